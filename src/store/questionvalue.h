#pragma once

#include "store/schema.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class Statement;

// The flags held on a question, choice by choice (choice k at index k - 1): the marks a sheet
// holds, or the key.
using Marks = std::array<bool, choiceCount>;

// One question as a run holds it: read once from its row and handed to the screens by value,
// so no screen reads the store to show it. The exam, its reveal, the reviews and practice all
// hold their questions in this one shape.
struct QuestionValue {
    QVariant id; // as the store holds it: a number, or the text a hand-made store put there
    // The question_type field as stored, and what it asks for (none for a word the program
    // does not know).
    QString typeText;
    std::optional<QuestionType> type;
    QString text;
    std::array<QString, choiceCount> choices;
    QString explanation;
    QString exhibit; // the exhibit picture's path; empty for none
    QString domain;  // empty where the store names none

    bool singleAnswer() const { return type == QuestionType::SingleAnswer; }
    bool hasExhibit() const { return !exhibit.isEmpty(); }
    // A field by the question tables' name for it (any case), for controls bound by field
    // name; an invalid QVariant for a name the question has no value of.
    QVariant field(const QString& name) const;
};

// A question with a set of flags beside it: the marks a sheet holds, or the key.
struct MarkedQuestion {
    QuestionValue question;
    Marks marks{};

    // As QuestionValue::field, and the flag fields ("correctanswer2") as 1 or 0.
    QVariant field(const QString& name) const;
};

// A question answered wrongly: the key's texts and flags beside the candidate's marks.
struct WrongAnswer {
    QuestionValue question;
    Marks key{};
    Marks yours{};
};

// The question and the four flags of a statement's current row, by the question tables' field
// names (a missing field reads as empty); the flags of `table` where the row joins several.
QuestionValue questionOfRow(const Statement& row);
Marks flagsOfRow(const Statement& row, const QString& table = QString());
