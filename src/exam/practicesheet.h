#pragma once

#include "exam/answersheet.h"
#include "store/statement.h"

#include <QList>

#include <optional>

// A practice run's sheet: the questions chosen from the candidate's history, in their order,
// with the marks given, in a table of its own in the store (practice_sheet, made when first
// needed). The key is exam N's bank, read straight from it. An exam's draw, answer sheet and
// reveal table are never touched, so a practice run beside an unfinished exam leaves that
// exam as it was; the marks are in the store once written, as an exam's are.
class PracticeSheet : public AnswerSheet
{
public:
    PracticeSheet(int exam, QList<qlonglong> questions);

    // The table the marks are kept in.
    static QString tableName();

    DrawResult choose(Store& store) override;
    Result<QList<MarkedQuestion>> read(Store& store) override;
    Result<> write(Store& store, const QuestionValue& question, const Marks& marks) override;
    Result<MarkedQuestion> reveal(Store& store, const QuestionValue& question) override;
    Result<MarkedQuestion> shownAnswer(Store& store) override;
    Result<QList<DrawnAnswer>> answers(Store& store) override;
    Result<QList<WrongAnswer>> wrongAnswers(Store& store) override;
    Result<> clear(Store& store) override;

private:
    // One question of the sheet with the bank's key beside the marks given.
    struct Row {
        QuestionValue question;
        Marks key{};
        Marks yours{};
        bool right() const { return key == yours; }
    };
    // The sheet's rows joined with the bank (and the domains, where the store names them), in
    // the order asked. A question the bank no longer holds is left out, never shown empty.
    Result<QList<Row>> rows(Store& store);

    int m_exam;
    QList<qlonglong> m_questions;
    // Prepared at the first write and kept for the run, as the exam's is.
    std::optional<Statement> m_write;
    // The last answer revealed: the reveal table is the exams', so the sheet keeps its own.
    MarkedQuestion m_shown;
};
