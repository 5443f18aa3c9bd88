#pragma once

#include "store/schema.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>

// One question as a run holds it, read once from its table and kept apart from the store:
// the screens show it without reaching the store, and a run can hand it on or keep it.
struct BankQuestion {
    qint64 id = 0;
    // The question_type field as stored; questionTypeFromText() tells what it asks for.
    QString typeText;
    QString text;
    // Choice k (1..choiceCount) at index k - 1: its text, and its flag (in a bank the key,
    // on an answer sheet the candidate's mark).
    std::array<QString, choiceCount> choices = {};
    std::array<bool, choiceCount> flags = {};
    QString explanation;
    // The diagram1 field: the exhibit picture's file, empty when the question has none.
    QString exhibit;
    // Where the store names it; empty otherwise.
    QString domain;

    bool isSingleAnswer() const { return questionTypeFromText(typeText) == QuestionType::SingleAnswer; }
    // The value under its table's field name ("question", "answer2", "correctanswer3", ...),
    // as a control bound to that field shows it; invalid for a name the question has not.
    QVariant field(const QString& name) const;
};
