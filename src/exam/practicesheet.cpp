/*
 * Keeps a practice run's marks in a table of its own and answers the AnswerSheet calls from it and
 * from exam N's bank. choose() has to run first: it makes the table when needed, empties it and
 * lays out the chosen IDs in order. rows() then joins that table with the bank, and with the
 * domain table where there is one; read(), answers() and wrongAnswers() each reshape those rows.
 * write() works through the statement kept in m_write, and reveal() keeps its key in m_shown for
 * shownAnswer().
 */
#include "exam/practicesheet.h"

#include "exam/examsheet.h"

#include "store/domains.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/store.h"

namespace
{

// The marks sit in fields named as an answer sheet's, so a row reads the same way.
QString createSheetStatement()
{
    // sl_no holds the order choose() lays out, and rows() sorts by it; each choice's flag column
    // starts at 0, so a question not yet answered reads as no marks.
    QStringList fields{QStringLiteral("sl_no INTEGER PRIMARY KEY"), QStringLiteral("exam INTEGER NOT NULL"),
                       QStringLiteral("ID INTEGER NOT NULL")};
    for (int k = 1; k <= choiceCount; ++k)
        fields << flagField(k) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    // IF NOT EXISTS lets choose() run at every practice start: the table is made once and then
    // reused.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(quoteName(PracticeSheet::tableName()), fields.join(QStringLiteral(", ")));
}

// The failure that choose(), rows() and reveal() return when the store resolves no bank table for
// the exam.
Failure noBank(const Store& store, int exam)
{
    return Failure{QStringLiteral("The store %1 has no questions for exam %2.").arg(store.fileName()).arg(exam)};
}

} // namespace

PracticeSheet::PracticeSheet(int exam, QList<qlonglong> questions) : m_exam(exam), m_questions(std::move(questions)) {}

QString PracticeSheet::tableName()
{
    return QStringLiteral("practice_sheet");
}

DrawResult PracticeSheet::choose(Store& store)
{
    // Drops the statement kept from an earlier run before the table it writes to is emptied and
    // laid out again.
    m_write.reset();
    const QString bank = store.resolveTable(bankTable(m_exam));
    if (bank.isEmpty())
        return noBank(store, m_exam);
    const QString sheet = quoteName(tableName());
    // Laid out whole or not at all: the marks of an earlier run go with it.
    Transaction transaction(store);
    ZENQ_TRY(transaction.began());
    ZENQ_TRY(store.execute(createSheetStatement()));
    ZENQ_TRY(store.execute(QStringLiteral("DELETE FROM %1").arg(sheet)));
    // Only the questions the bank still holds: one gone since the choice is skipped.
    Statement add(store);
    // INSERT ... SELECT copies a row only where the bank has the ID, so rowsAffected() is 1 for a
    // question still held and 0 for one gone.
    ZENQ_TRY(add.prepare(QStringLiteral("INSERT INTO %1 (sl_no, exam, ID) SELECT ?, ?, ID FROM %2 WHERE ID = ?")
                             .arg(sheet, quoteName(bank)),
                         true));
    // laid counts the rows inserted and gives the next sl_no, so the numbers stay consecutive past
    // skipped IDs: with 11, 12 and 13 chosen and 12 gone, 11 gets sl_no 1 and 13 gets 2.
    int laid = 0;
    for (qlonglong id : std::as_const(m_questions)) {
        ZENQ_TRY(add.exec({laid + 1, m_exam, id}));
        laid += add.rowsAffected() > 0 ? 1 : 0;
        add.finish();
    }
    ZENQ_TRY(transaction.commit());
    // The commit comes before this check, so even when nothing was laid out the earlier sheet has
    // already been emptied in the store.
    if (laid == 0)
        return Failure{QStringLiteral("None of the questions chosen to practise is in the store %1 any more.")
                           .arg(store.fileName())};
    return DrawOutcome::Drawn;
}

Result<QList<PracticeSheet::Row>> PracticeSheet::rows(Store& store)
{
    const QString bank = store.resolveTable(bankTable(m_exam));
    if (bank.isEmpty())
        return noBank(store, m_exam);
    // Without the domain table the query selects NULL under the same alias, so reading "domain"
    // below works either way and gives an empty string.
    const bool withDomain = store.hasTable(schemaName(questionDomainTable));
    QStringList fields;
    for (const QString& field : questionFieldNames())
        fields << QStringLiteral("b.") + quoteName(field);
    for (int k = 1; k <= choiceCount; ++k)
        fields << QStringLiteral("s.") + quoteName(flagField(k));
    fields << (withDomain ? QStringLiteral("d.domain") : QStringLiteral("NULL AS domain"));
    // LEFT JOIN keeps a question that has no domain row, while the inner JOIN with the bank drops
    // a sheet row whose ID the bank no longer holds.
    const QString domainJoin = withDomain ? QStringLiteral(" LEFT JOIN %1 d ON d.exam = s.exam AND d.ID = s.ID")
                                                .arg(quoteName(schemaName(questionDomainTable)))
                                          : QString();
    Statement query(store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT %1 FROM %2 s JOIN %3 b ON b.ID = s.ID%4 ORDER BY s.sl_no")
                           .arg(fields.join(QStringLiteral(", ")), quoteName(tableName()), quoteName(bank), domainJoin),
                       {}, false));
    QList<Row> list;
    while (query.next()) {
        // The bank and the sheet share flag column names, so flagsOfRow tells them apart by each
        // column's table: the bank's flags are the key, the sheet's are the candidate's marks.
        Row row{questionOfRow(query), flagsOfRow(query, bank), flagsOfRow(query, tableName())};
        row.question.domain = query.value(QStringLiteral("domain")).toString();
        list.append(row);
    }
    // The status is checked after the loop, so an error partway through fails the whole read
    // instead of returning the rows read so far.
    ZENQ_TRY(query.status());
    return list;
}

Result<QList<MarkedQuestion>> PracticeSheet::read(Store& store)
{
    const auto all = rows(store);
    ZENQ_TRY(all);
    QList<MarkedQuestion> questions;
    for (const Row& row : *all)
        questions.append({row.question, row.yours});
    return questions;
}

// The marks row is found by the question's id in the practice table; m_write carries the prepared
// statement from one call to the next.
Result<> PracticeSheet::write(Store& store, const QuestionValue& question, const Marks& marks)
{
    return writeMarksRow(m_write, store, tableName(), question.id, marks);
}

Result<MarkedQuestion> PracticeSheet::reveal(Store& store, const QuestionValue& question)
{
    // Read straight from the bank: the reveal table belongs to the exams.
    const QString bank = store.resolveTable(bankTable(m_exam));
    if (bank.isEmpty())
        return noBank(store, m_exam);
    Statement row(store);
    ZENQ_TRY(row.run(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(quoteName(bank)), {question.id}, false));
    // When the bank has no row for the ID, key keeps its default: an empty question with no flags,
    // not a failure.
    MarkedQuestion key;
    if (row.next())
        key = {questionOfRow(row), flagsOfRow(row)};
    ZENQ_TRY(row.status());
    row.finish();
    // The bank query reads no domain, so it is taken from the question passed in.
    key.question.domain = question.domain;
    // shownAnswer() returns this, so called before any reveal it gives an empty MarkedQuestion.
    m_shown = key;
    return key;
}

Result<MarkedQuestion> PracticeSheet::shownAnswer(Store& /*store*/)
{
    return m_shown;
}

Result<QList<DrawnAnswer>> PracticeSheet::answers(Store& store)
{
    const auto all = rows(store);
    ZENQ_TRY(all);
    QList<DrawnAnswer> answers;
    for (const Row& row : *all)
        answers.append({row.question.id.toLongLong(), row.right(), row.question.domain});
    return answers;
}

Result<QList<WrongAnswer>> PracticeSheet::wrongAnswers(Store& store)
{
    const auto all = rows(store);
    ZENQ_TRY(all);
    QList<WrongAnswer> wrong;
    for (const Row& row : *all)
        if (!row.right())
            wrong.append({row.question, row.key, row.yours});
    return wrong;
}

Result<> PracticeSheet::clear(Store& store)
{
    // With no table yet there is nothing to clear: this succeeds without making one.
    if (!store.hasTable(tableName()))
        return {};
    return store.execute(QStringLiteral("DELETE FROM %1").arg(quoteName(tableName())));
}
