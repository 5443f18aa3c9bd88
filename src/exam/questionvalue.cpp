/*
 * Moves a question between a store row and a QuestionValue: field() gives a value by the question
 * tables' field name, questionOfRow() builds a question from a statement's current row, and
 * flagsOfRow() collects the choice flags, from one table of a join where one is named.
 */
#include "exam/questionvalue.h"

#include "store/statement.h"

QVariant QuestionValue::field(const QString& name) const
{
    if (name.compare(schemaName(idField), Qt::CaseInsensitive) == 0)
        return id;
    if (name.compare(schemaName(questionField), Qt::CaseInsensitive) == 0)
        return text;
    if (name.compare(schemaName(explanationField), Qt::CaseInsensitive) == 0)
        return explanation;
    if (name.compare(schemaName(exhibitField), Qt::CaseInsensitive) == 0)
        return exhibit;
    // A question with no type gives an empty string.
    if (name.compare(schemaName(questionTypeField), Qt::CaseInsensitive) == 0)
        return type ? questionTypeText(*type) : QString();
    // answerField(k) names choice k counting from 1, hence choices[k - 1].
    for (int k = 1; k <= choiceCount; ++k)
        if (name.compare(answerField(k), Qt::CaseInsensitive) == 0)
            return choices[k - 1];
    return {};
}

QuestionValue questionOfRow(const Statement& row)
{
    QuestionValue question;
    question.id = row.value(schemaName(idField));
    question.type = questionTypeFromText(row.value(schemaName(questionTypeField)).toString());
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
    // Walks the columns by position so that each column's table can be checked where a join
    // repeats the flag names; an empty table accepts every column, and a later match overwrites an
    // earlier one.
    for (int column = 0; column < row.columnCount(); ++column) {
        if (!table.isEmpty() && row.columnTable(column).compare(table, Qt::CaseInsensitive) != 0)
            continue;
        for (int k = 1; k <= choiceCount; ++k)
            if (row.columnName(column).compare(flagField(k), Qt::CaseInsensitive) == 0)
                marks[k - 1] = row.value(column).toInt() != 0;
    }
    return marks;
}
