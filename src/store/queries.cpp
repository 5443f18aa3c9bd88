/*
 * Builds the SQL text each screen runs by putting the table names from answerSheetTable and
 * bankTable into fixed templates. Every public builder checks the exam number first and returns an
 * empty QString for one outside 1..examCount, so no statement is ever formed from a bad number.
 * The helpers in the anonymous namespaces expand the choiceCount flag and text columns and the
 * "any mark differs" condition. The score sheet, the review and the drawn variants therefore all
 * compare the same four pairs. The drawn variants start from tblRandom, and drawnFrom and
 * domainColumn must be given the same withDomain, because the domain column refers to the joined
 * table.
 */
#include "store/queries.h"

#include "store/schema.h"

#include <QStringList>

namespace
{

bool validExam(int exam)
{
    return exam >= 1 && exam <= examCount;
}

// The condition shared by the score sheet and the review: any of the four marks differs.
QString differsCondition(const QString& sheet, const QString& bank)
{
    QStringList parts;
    // The first arg fills %1 and %2; the remaining %3 is then the lowest marker and takes k. For
    // exam 1 the first term is ([exam1].[correctanswer1]<>[exam11].[correctanswer1]).
    for (int k = 1; k <= choiceCount; ++k)
        parts << QStringLiteral("([%1].[correctanswer%3]<>[%2].[correctanswer%3])").arg(sheet, bank).arg(k);
    // The outer parentheses let a caller put NOT or AND in front of the whole OR of the four
    // terms, as drawnAnswersQuery and the WHERE clauses do.
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

QString flagColumns(const QString& table)
{
    QStringList columns;
    for (int k = 1; k <= choiceCount; ++k)
        columns << QStringLiteral("%1.correctanswer%2").arg(table).arg(k);
    return columns.join(QStringLiteral(", "));
}

QString textColumns(const QString& table)
{
    QStringList columns;
    columns << table + QStringLiteral(".question");
    for (int k = 1; k <= choiceCount; ++k)
        columns << QStringLiteral("%1.answer%2").arg(table).arg(k);
    // The column order is question, answer1..answer4, explanation.
    columns << table + QStringLiteral(".explanation");
    return columns.join(QStringLiteral(", "));
}

} // namespace

QString examJoinQuery(int exam)
{
    if (!validExam(exam))
        return {};
    // Rows follow tblRandom.sl_no, and the inner join returns no row for a question that was not
    // drawn.
    return QStringLiteral("SELECT tblRandom.id, %1.* FROM %1 INNER JOIN tblRandom ON tblRandom.ID = %1.ID "
                          "ORDER BY tblRandom.sl_no;")
        .arg(answerSheetTable(exam));
}

QString showAnswerQuery(int exam)
{
    if (!validExam(exam))
        return {};
    return QStringLiteral("SELECT %1.* FROM %1 INNER JOIN showans ON %1.ID = showans.id;").arg(bankTable(exam));
}

QString wrongAnswerQuery(int exam)
{
    if (!validExam(exam))
        return {};
    const QString sheet = answerSheetTable(exam);
    const QString bank = bankTable(exam);
    // The five-argument arg fills %1 to %5 in order. The flag and text columns come from the
    // sheet, and only rows where some mark differs from the bank's key are returned.
    return QStringLiteral("SELECT %1.ID, %3, %4 FROM %1 INNER JOIN %2 ON %1.ID = %2.ID WHERE %5;")
        .arg(sheet, bank, flagColumns(sheet), textColumns(sheet), differsCondition(sheet, bank));
}

QString reviewQuery(int exam)
{
    if (!validExam(exam))
        return {};
    const QString sheet = answerSheetTable(exam);
    const QString bank = bankTable(exam);
    // The texts and the first flag set come from the bank (the key), and the second flag set from
    // the sheet. Both sets carry the same column names, so a reader tells them apart by table, as
    // flagsOfRow's table argument does.
    return QStringLiteral("SELECT %1.ID, %3, %4, %2.diagram1, %5 FROM %1 INNER JOIN %2 ON %1.ID = %2.ID WHERE %6;")
        .arg(sheet, bank, flagColumns(bank), textColumns(bank), flagColumns(sheet), differsCondition(sheet, bank));
}

namespace
{

// The drawn rows first: CROSS JOIN keeps SQLite from choosing to walk a large bank instead.
QString drawnFrom(int exam, bool withDomain)
{
    const QString sheet = answerSheetTable(exam);
    const QString bank = bankTable(exam);
    // Both joins act as inner joins: a drawn ID that is missing from the sheet or the bank yields
    // no row.
    QString from =
        QStringLiteral("tblRandom CROSS JOIN %1 ON %1.ID = tblRandom.ID CROSS JOIN %2 ON %2.ID = tblRandom.ID")
            .arg(sheet, bank);
    if (withDomain)
        from += QStringLiteral(" LEFT JOIN question_domain ON question_domain.exam = %1 AND question_domain.ID = "
                               "tblRandom.ID")
                    .arg(exam);
    return from;
}

QString domainColumn(bool withDomain)
{
    return withDomain ? QStringLiteral("coalesce(question_domain.domain, '') AS domain")
                      : QStringLiteral("'' AS domain");
}

} // namespace

QString drawnAnswersQuery(int exam, bool withDomain)
{
    if (!validExam(exam))
        return {};
    // NOT of the differs condition gives 1 when all four marks equal the key, otherwise 0. For
    // example, marks 1,0,0,0 against key 1,0,0,0 give 1, while marks 1,1,0,0 against the same key
    // give 0.
    return QStringLiteral("SELECT tblRandom.ID, NOT %1 AS answered_right, %2 FROM %3 ORDER BY tblRandom.sl_no")
        .arg(differsCondition(answerSheetTable(exam), bankTable(exam)), domainColumn(withDomain),
             drawnFrom(exam, withDomain));
}

QString drawnReviewQuery(int exam, bool withDomain)
{
    if (!validExam(exam))
        return {};
    const QString sheet = answerSheetTable(exam);
    const QString bank = bankTable(exam);
    // The FROM clause is the drawn join, but the rows are ordered by ID and not by the draw.
    return QStringLiteral("SELECT %1.ID, %3, %4, %2.diagram1, %5, %6 FROM %7 WHERE %8 ORDER BY %1.ID;")
        .arg(sheet, bank, flagColumns(bank), textColumns(bank), flagColumns(sheet), domainColumn(withDomain),
             drawnFrom(exam, withDomain), differsCondition(sheet, bank));
}

QString resetFlagsStatement(int exam)
{
    if (!validExam(exam))
        return {};
    QStringList sets;
    for (int k = 1; k <= choiceCount; ++k)
        sets << QStringLiteral("%1.correctanswer%2 = No").arg(answerSheetTable(exam)).arg(k);
    return QStringLiteral("UPDATE %1 SET %2;").arg(answerSheetTable(exam), sets.join(QStringLiteral(", ")));
}

QString clearDrawStatement()
{
    return QStringLiteral("delete * from tblrandom;");
}

QString clearRevealStatement()
{
    return QStringLiteral("delete * from showans;");
}
