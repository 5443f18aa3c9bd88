#pragma once

#include "exam/answering.h"
#include "store/schema.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

class Statement;

// One question as a run shows it: read once from its row and handed to the screens by value,
// so no screen reads the store to show it.
struct QuestionValue {
    QVariant id; // as the store holds it: a number, or the text a hand-made store put there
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
