/*
 * ExamSheet keeps one exam's answer sheet in the store. choose draws the questions, read joins
 * each drawn question with its marks, and write updates one question's marks through a prepared
 * statement kept between writes. reveal stores the question in the reveal table and reads back the
 * answer to show, and clear resets the flags. choose drops the kept statement, so the first write
 * after a draw prepares it again. Every failure comes back as a Result rather than being thrown.
 */
#include "exam/examsheet.h"

#include "exam/shownanswer.h"
#include "store/dialect.h"
#include "store/domains.h"
#include "store/queries.h"
#include "store/store.h"

namespace
{

// Runs a statement of the screens' dialect that gives rows.
Result<> query(Statement& statement, const QString& text)
{
    // The text is translated from the screens' dialect before it runs, and no values are bound.
    return statement.run(translateStatement(text), {}, false);
}

} // namespace

ExamSheet::ExamSheet(int exam, int questions, int revealExam, FractionSource fraction)
    : m_exam(exam), m_questions(questions), m_revealExam(revealExam), m_fraction(std::move(fraction))
{
}

DrawResult ExamSheet::choose(Store& store)
{
    // Dropping the kept statement means the next write prepares a new one for this draw.
    m_write.reset();
    return DrawQuestions(store, m_exam, m_questions, m_fraction);
}

Result<QList<MarkedQuestion>> ExamSheet::read(Store& store)
{
    Statement rows(store);
    ZENQ_TRY(query(rows, examJoinQuery(m_exam)));
    QList<MarkedQuestion> questions;
    // Each row carries both the question's fields and its mark flags, read side by side.
    while (rows.next())
        questions.append({questionOfRow(rows), flagsOfRow(rows)});
    ZENQ_TRY(rows.status());
    return questions;
}

Result<> writeMarksRow(std::optional<Statement>& statement, Store& store, const QString& table, const QVariant& id,
                       const Marks& marks)
{
    // The statement is prepared once as "UPDATE t SET f1 = ?, …, fN = ? WHERE id = ?", with one
    // placeholder per choice.
    if (!statement) {
        QStringList sets;
        for (int k = 1; k <= choiceCount; ++k)
            sets << quoteName(flagField(k)) + QStringLiteral(" = ?");
        statement.emplace(store);
        if (auto prepared = statement->prepare(
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(quoteName(table), sets.join(QStringLiteral(", ")), quoteName(schemaName(idField))),
                true);
            !prepared) {
            // A failed prepare empties the optional, so the next call tries to prepare it again.
            statement.reset();
            return prepared;
        }
    }
    // Values are bound in placeholder order: a 1 or 0 per mark, then the ID for the WHERE clause.
    // For example, marks on, off, off, on give 1, 0, 0, 1, id.
    QVariantList values;
    for (bool on : marks)
        values << (on ? 1 : 0);
    values << id;
    ZENQ_TRY(statement->exec(values));
    // Zero rows changed means no row had that ID.
    if (statement->rowsAffected() == 0)
        return Failure{QStringLiteral("The change could not be saved to the store \"%1\": the row is no longer in "
                                      "table \"%2\".")
                           .arg(store.fileName(), table)};
    return {};
}

Result<> ExamSheet::write(Store& store, const QuestionValue& question, const Marks& marks)
{
    return writeMarksRow(m_write, store, answerSheetTable(m_exam), question.id, marks);
}

Result<MarkedQuestion> ExamSheet::reveal(Store& store, const QuestionValue& question)
{
    {
        // The question goes by position into the reveal table's second field; the first
        // numbers itself. Emptied and filled in one change, so a reveal is there whole.
        const auto fields = store.columnNames(schemaName(revealTable));
        ZENQ_TRY(fields);
        // With fewer than two fields, there is no second field to take the question ID.
        if (fields->size() < 2)
            return Failure{QStringLiteral("Table \"%1\" has no field at position 1.").arg(schemaName(revealTable))};
        Transaction transaction(store);
        ZENQ_TRY(transaction.began());
        ZENQ_TRY(store.execute(clearRevealStatement()));
        Statement add(store);
        ZENQ_TRY(add.run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                             .arg(quoteName(schemaName(revealTable)), quoteName(fields->at(1))),
                         {question.id}, true));
        ZENQ_TRY(transaction.commit());
    }
    // The reveal stands once it is written. A key that cannot be read (its bank gone) is told
    // by the show-answer screen as it opens, by the rule for a screen that cannot open.
    return shownAnswer(store).valueOr(MarkedQuestion{});
}

Result<MarkedQuestion> ExamSheet::shownAnswer(Store& store)
{
    return readShownAnswer(store, m_revealExam);
}

Result<QList<DrawnAnswer>> ExamSheet::answers(Store& store)
{
    return readDrawnAnswers(store, m_exam);
}

Result<QList<WrongAnswer>> ExamSheet::wrongAnswers(Store& store)
{
    // The domain is only asked for where its table exists. Each row then gives the bank's flags
    // (the key) and the sheet's flags (the candidate's marks), told apart by their table.
    const bool withDomain = store.hasTable(schemaName(questionDomainTable));
    Statement rows(store);
    ZENQ_TRY(query(rows, drawnReviewQuery(m_exam, withDomain)));
    QList<WrongAnswer> wrong;
    while (rows.next()) {
        WrongAnswer answer{questionOfRow(rows), flagsOfRow(rows, bankTable(m_exam)),
                           flagsOfRow(rows, answerSheetTable(m_exam))};
        answer.question.domain = rows.value(QStringLiteral("domain")).toString();
        wrong.append(answer);
    }
    ZENQ_TRY(rows.status());
    return wrong;
}

Result<> ExamSheet::clear(Store& store)
{
    const QString statement = resetFlagsStatement(m_exam);
    // An empty statement leaves nothing to reset, so this succeeds without touching the store.
    if (statement.isEmpty())
        return {};
    return store.execute(statement);
}
