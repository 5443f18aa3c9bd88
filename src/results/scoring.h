#pragma once

#include "store/result.h"

#include <QString>

// Score out of 1000: floor(1000 * (Q - W) / Q). When the answer sheet holds more rows than
// were asked, W can pass Q and the score goes below zero; it is shown as it comes out.
int examScore(int questions, int wrong);

// A score equal to the pass mark passes.
bool examPassed(int score, int passMark);

// The verdict under the score. Exam 3 has always said its "Sorry" on a fail.
QString examVerdict(int score, int passMark, int exam);

// Counts the rows of exam N's answer sheet whose four marks differ from the key, every row
// of the table, drawn or not; a Failure when the store cannot be read.
Result<int> countWrongAnswers(const QString& storeFile, int exam);

// Sets every mark of exam N's answer sheet back to No; the other exams keep theirs.
Result<> resetAnswerSheet(const QString& storeFile, int exam);
