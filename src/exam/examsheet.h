#pragma once

#include "exam/answersheet.h"
#include "store/statement.h"

#include <optional>

// Writes one question's four marks into its row of `table` (found by ID), preparing
// `statement` at the first write and keeping it for the next. A row gone is a failure.
Result<> writeMarksRow(std::optional<Statement>& statement, Store& store, const QString& table, const QVariant& id,
                       const Marks& marks);

// An exam's sheet: the draw fills tblRandom from exam N's answer sheet, whose rows keep the
// marks; the key is exam N's bank; a reveal goes through the reveal table.
class ExamSheet : public AnswerSheet
{
public:
    // `revealExam`: the exam whose bank the reveal reads (an edition may read exam 1's always).
    ExamSheet(int exam, int questions, int revealExam, FractionSource fraction = {});

    DrawResult choose(Store& store) override;
    Result<QList<MarkedQuestion>> read(Store& store) override;
    Result<> write(Store& store, const QuestionValue& question, const Marks& marks) override;
    Result<MarkedQuestion> reveal(Store& store, const QuestionValue& question) override;
    Result<MarkedQuestion> shownAnswer(Store& store) override;
    Result<QList<DrawnAnswer>> answers(Store& store) override;
    Result<QList<WrongAnswer>> wrongAnswers(Store& store) override;
    Result<> clear(Store& store) override;

private:
    int m_exam;
    int m_questions;
    int m_revealExam;
    FractionSource m_fraction;
    // Parsed at the first write and kept for the run: every Next that changed a mark runs it.
    std::optional<Statement> m_write;
};
