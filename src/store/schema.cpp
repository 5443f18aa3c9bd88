/*
 * Defines the store's tables: the names of the exam and bank tables, the question and
 * test-information field lists, and the CREATE statements for a new store. requiredShape lists
 * each table with the fields the program uses, and requiredFields looks one table up in the full
 * three-exam list. createSchema builds all its statements first, then runs them inside one
 * Transaction, returning at the first failure before commit is reached. examsInStore reads the
 * exam count back from whichever tables exist.
 */
#include "store/schema.h"

#include "store/queries.h"
#include "store/shape.h"
#include "store/statement.h"
#include "store/store.h"

namespace
{

Result<> runPlain(Store& store, const QString& sql)
{
    Statement query(store);
    // Every schema statement is run as a write, with no bound values.
    return query.run(sql, {}, true);
}

QString questionTableStatement(const QString& table)
{
    QStringList fields;
    fields << QStringLiteral("ID INTEGER NOT NULL") << QStringLiteral("question_type TEXT")
           << QStringLiteral("question TEXT");
    for (int k = 1; k <= choiceCount; ++k)
        fields << answerField(k) + QStringLiteral(" TEXT");
    // Yes/No fields: never empty, only 0 (No) or 1 (Yes).
    for (int k = 1; k <= choiceCount; ++k)
        fields << QStringLiteral("%1 INTEGER NOT NULL DEFAULT 0 CHECK (%1 IN (0, 1))").arg(flagField(k));
    fields << QStringLiteral("explanation TEXT") << QStringLiteral("diagram1 TEXT");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table), fields.join(QStringLiteral(", ")));
}

} // namespace

QString questionTypeText(QuestionType type)
{
    // Any type other than SingleAnswer gives multiple_answer. These two texts are the only ones
    // questionTypeFromText accepts.
    return type == QuestionType::SingleAnswer ? QStringLiteral("single_answer") : QStringLiteral("multiple_answer");
}

std::optional<QuestionType> questionTypeFromText(const QString& text)
{
    // The comparison is case-sensitive, so "Single_Answer" gives no type.
    for (const QuestionType type : {QuestionType::SingleAnswer, QuestionType::MultipleAnswer})
        if (text == questionTypeText(type))
            return type;
    return std::nullopt;
}

QString answerField(int k)
{
    return QStringLiteral("answer%1").arg(k);
}

QString flagField(int k)
{
    return QStringLiteral("correctanswer%1").arg(k);
}

QStringList questionFieldNames()
{
    QStringList names{QStringLiteral("ID"), QStringLiteral("question_type"), QStringLiteral("question")};
    for (int k = 1; k <= choiceCount; ++k)
        names << answerField(k);
    for (int k = 1; k <= choiceCount; ++k)
        names << flagField(k);
    names << QStringLiteral("explanation") << QStringLiteral("diagram1");
    return names;
}

QStringList testInformationFieldNames()
{
    return {QStringLiteral("test_name"),       QStringLiteral("author_name"),
            QStringLiteral("copyright_date"),  QStringLiteral("test_description"),
            QStringLiteral("test_disclaimer"), QStringLiteral("number_of_questions")};
}

QList<TableShape> requiredShape(int exams)
{
    QList<TableShape> tables;
    for (int exam = 1; exam <= exams; ++exam) {
        // An answer sheet and its bank share one field list, so the same checks apply to both.
        tables.append({answerSheetTable(exam), questionFieldNames()});
        tables.append({bankTable(exam), questionFieldNames()});
    }
    tables.append({schemaName(testInformationTable), testInformationFieldNames()});
    tables.append({schemaName(drawTable), {schemaName(drawOrderField), schemaName(idField)}});
    tables.append({schemaName(revealTable), {schemaName(revealOrderField), schemaName(revealIdField)}});
    return tables;
}

QStringList requiredFields(const QString& table)
{
    // The lookup uses the full three-exam shape, so exam3's fields are found even when checking a
    // one-exam store.
    for (const TableShape& shape : requiredShape(examCount))
        if (shape.name.compare(table, Qt::CaseInsensitive) == 0)
            return shape.fields;
    return {};
}

Result<> createSchema(Store& store, int exams)
{
    // The count is checked before anything is built, so a refused count changes nothing in the
    // store.
    if (exams < 1 || exams > examCount)
        return Failure{QStringLiteral("A store holds 1, 2 or 3 exams, not %1.").arg(exams)};
    QStringList statements;
    for (int exam = 1; exam <= exams; ++exam) {
        for (const QString& table : {answerSheetTable(exam), bankTable(exam)}) {
            statements << questionTableStatement(table);
            // Index names are global in the file, so each carries its table's name.
            statements << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (ID)")
                              .arg(quoteName(QStringLiteral("primaryKey_") + table), quoteName(table));
        }
    }
    // ID is UNIQUE, so a question can appear in the draw at most once.
    statements << QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 INTEGER UNIQUE)")
                      .arg(schemaName(drawTable), schemaName(drawOrderField), schemaName(idField));
    // The reveal writes its question by position into the second field; the first numbers
    // itself.
    statements << QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3 INTEGER)")
                      .arg(schemaName(revealTable), schemaName(revealOrderField), schemaName(revealIdField));
    statements << QStringLiteral("CREATE TABLE %1 (test_name TEXT, author_name TEXT, copyright_date TEXT, "
                                 "test_description TEXT, test_disclaimer TEXT, number_of_questions INTEGER)")
                      .arg(quoteName(QLatin1String(testInformationTable)));

    Transaction transaction(store);
    ZENQ_TRY(transaction.began());
    // Table creation runs in the transaction, so the statements are begun and committed as one
    // unit.
    for (const QString& sql : std::as_const(statements))
        ZENQ_TRY(runPlain(store, sql));
    ZENQ_TRY(transaction.commit());
    return {};
}

int examsInStore(const Store& store)
{
    // The count runs down from 3, and the first exam that has either table gives the result. A
    // store holding only exam2 and exam22 returns 2.
    for (int exam = 3; exam >= 1; --exam)
        if (store.hasTable(answerSheetTable(exam)) || store.hasTable(bankTable(exam)))
            return exam;
    return 0;
}

QString answerSheetTable(int exam)
{
    return exam >= 1 && exam <= examCount ? QStringLiteral("exam%1").arg(exam) : QString();
}

QString bankTable(int exam)
{
    // Multiplying by 11 gives exam11, exam22 and exam33; exam 2, for example, yields "exam22".
    return exam >= 1 && exam <= examCount ? QStringLiteral("exam%1").arg(exam * 11) : QString();
}
