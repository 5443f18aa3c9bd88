#pragma once

#include "store/result.h"

#include <QList>
#include <QString>

class Store;

// Score out of 1000: floor(1000 * (Q - W) / Q). Should W ever pass Q (a store changed behind
// the program's back), the score goes below zero and is shown as it comes out.
int examScore(int questions, int wrong);

// A score equal to the pass mark passes.
bool examPassed(int score, int passMark);

// The verdict under the score. Exam 3 has always said its "Sorry" on a fail.
QString examVerdict(int score, int passMark, int exam);

// One question drawn for the exam just ended: whether its four marks match the key, and the
// domain it belongs to (empty where the store names none).
struct DrawnAnswer {
    qlonglong id = 0;
    bool right = false;
    QString domain;
};

// The questions drawn for exam N (the rows of tblRandom), in the order of the draw. A bank
// may hold more questions than an exam asks; only the drawn ones were put to the candidate.
Result<QList<DrawnAnswer>> readDrawnAnswers(const QString& storeFile, int exam);
Result<QList<DrawnAnswer>> readDrawnAnswers(Store& store, int exam);

// Counts the drawn questions of exam N whose four marks differ from the key; a Failure when
// the store cannot be read.
Result<int> countWrongAnswers(const QString& storeFile, int exam);

// Sets every mark of exam N's answer sheet back to No; the other exams keep theirs.
Result<> resetAnswerSheet(const QString& storeFile, int exam);
