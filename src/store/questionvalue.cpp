/*
 * Maps question-table field names to the values held in a QuestionValue or a MarkedQuestion, and
 * fills those values from a statement's current row. One static hash, built on first use, gives
 * each name a slot number: five fixed fields, then choiceCount answer slots, then choiceCount flag
 * slots. field() switches on that slot. questionOfRow copies a row column by column by name, and
 * flagsOfRow scans the columns for the flag names, optionally only those of one table.
 */
#include "store/questionvalue.h"

#include "store/statement.h"

#include <QHash>

namespace
{

// Where a field's value lies: screens look the same few names up on every move, so each is
// found by one hash lookup in the case the store's schema gives it.
enum Slot { Id, Type, Text, Explanation, Exhibit, FirstChoice, FirstFlag = FirstChoice + choiceCount };

const QHash<QString, int>& slotTable()
{
    // A function-local static is initialised once, on the first call, even when several threads
    // call at the same time.
    static const QHash<QString, int> byName = [] {
        QHash<QString, int> names{{schemaName(idField), Id},
                                  {schemaName(questionTypeField), Type},
                                  {schemaName(questionField), Text},
                                  {schemaName(explanationField), Explanation},
                                  {schemaName(exhibitField), Exhibit}};
        for (int k = 1; k <= choiceCount; ++k) {
            // With choiceCount 4, FirstChoice is 5 and FirstFlag is 9, so answer3 maps to slot 7
            // and correctanswer3 to slot 11.
            names.insert(answerField(k), FirstChoice + k - 1);
            names.insert(flagField(k), FirstFlag + k - 1);
        }
        return names;
    }();
    return byName;
}

int slotOf(const QString& name)
{
    const QHash<QString, int>& byName = slotTable();
    // The exact hash hit covers the usual case. The linear case-insensitive scan runs only on a
    // miss, and -1 for an unknown name falls through every test in field().
    if (const auto found = byName.constFind(name); found != byName.cend())
        return found.value();
    // Field names are matched without regard to case, as the store matches them.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return -1;
}

} // namespace

QVariant QuestionValue::field(const QString& name) const
{
    const int slot = slotOf(name);
    switch (slot) {
    case Id:
        return id;
    case Type:
        return typeText;
    case Text:
        return text;
    case Explanation:
        return explanation;
    case Exhibit:
        return exhibit;
    default:
        break;
    }
    // Flag slots lie outside this range, so a plain QuestionValue returns an invalid QVariant for
    // them; MarkedQuestion answers those names itself.
    if (slot >= FirstChoice && slot < FirstFlag)
        return choices.at(size_t(slot - FirstChoice));
    return {};
}

QVariant MarkedQuestion::field(const QString& name) const
{
    const int slot = slotOf(name);
    if (slot >= FirstFlag && slot < FirstFlag + choiceCount)
        return marks.at(size_t(slot - FirstFlag)) ? 1 : 0;
    return question.field(name);
}

QuestionValue questionOfRow(const Statement& row)
{
    QuestionValue question;
    question.id = row.value(schemaName(idField));
    question.typeText = row.value(schemaName(questionTypeField)).toString();
    // An unknown type word leaves type empty, while typeText keeps the word as stored.
    question.type = questionTypeFromText(question.typeText);
    question.text = row.value(schemaName(questionField)).toString();
    for (int k = 1; k <= choiceCount; ++k)
        question.choices[k - 1] = row.value(answerField(k)).toString();
    question.explanation = row.value(schemaName(explanationField)).toString();
    question.exhibit = row.value(schemaName(exhibitField)).toString();
    return question;
}

Marks flagsOfRow(const Statement& row, const QString& table)
{
    Marks marks{};
    for (int column = 0; column < row.columnCount(); ++column) {
        // With an empty table every column is considered, and a later column with the same flag
        // name overwrites the value of an earlier one.
        if (!table.isEmpty() && row.columnTable(column).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (int k = 1; k <= choiceCount; ++k)
            if (row.columnName(column).compare(flagField(k), Qt::CaseInsensitive) == 0)
                marks[k - 1] = row.value(column).toInt() != 0;
    }
    return marks;
}
