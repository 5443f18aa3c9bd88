#pragma once

#include "exam/draw.h"
#include "results/scoring.h"
#include "store/questionvalue.h"
#include "store/result.h"

#include <QList>

class Store;

// Which questions a run asks and where it keeps the candidate's marks. A run (ExamRun) does
// everything else the same whatever its sheet: an exam draws into tblRandom and marks its
// answer sheet (ExamSheet); a practice run chooses its questions and keeps its marks its own
// way. Every call works on the run's one connection, handed in.
class AnswerSheet
{
public:
    virtual ~AnswerSheet() = default;

    // Chooses the run's questions afresh: TooFew where the store has not enough.
    virtual DrawResult choose(Store& store) = 0;
    // The chosen questions in the order they are asked, each with the marks the sheet holds.
    virtual Result<QList<MarkedQuestion>> read(Store& store) = 0;
    // Keeps one question's marks; once it returns they are in the store.
    virtual Result<> write(Store& store, const QuestionValue& question, const Marks& marks) = 0;
    // Makes this the question whose answer is shown, and reads it with its key. A question
    // the key does not know, or a key that cannot be read, comes back empty.
    virtual Result<MarkedQuestion> reveal(Store& store, const QuestionValue& question) = 0;
    // The question whose answer is shown now, read afresh with its key; empty when there is
    // none. Unlike reveal(), a key that cannot be read is a failure, for the screen to tell.
    virtual Result<MarkedQuestion> shownAnswer(Store& store) = 0;
    // Each question asked, right or not, in the order asked: what the score is made of.
    virtual Result<QList<DrawnAnswer>> answers(Store& store) = 0;
    // The questions answered wrongly, with the key's texts and flags and the marks given.
    virtual Result<QList<WrongAnswer>> wrongAnswers(Store& store) = 0;
    // Puts the sheet to rest once the run is over (the exam clears every mark it holds).
    virtual Result<> clear(Store& store) = 0;
};
