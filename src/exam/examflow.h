#pragma once

#include "exam/examrun.h"

#include <QStringList>

#include <memory>

struct AppContext;

// The rules of an exam's run of screens, kept apart from any one window: which screens go
// with an exam, how it ends, and which window stays in view once one of them has closed.
// It holds nothing of its own (the screens are the registry's, the state the context's), so
// any screen makes one where it needs it.
class ExamFlow
{
public:
    explicit ExamFlow(AppContext& context) : m_context(context) {}

    // Has the registry end the exam whole when a screen fails where the candidate cannot be
    // handed back (the exam screen itself, or a screen whose opener is gone).
    static void install(AppContext& context);

    // The run of the exam in progress (or just ended, until its Exit); null when there is none.
    static ExamRun* run(const AppContext& context);
    // A new run of the exam the state names, on the edition's store, in place of any other:
    // the exam screen's, as it opens. Not started yet.
    // A practice run made ready by prepareRun() and not yet started is taken up instead.
    static ExamRun& newRun(AppContext& context);
    // A run over `sheet` in place of any other, not started yet: the exam screen starts it as
    // it opens (a practice run, whose questions are chosen before the screen opens).
    static ExamRun& prepareRun(AppContext& context, const ExamRun::Setup& setup, std::unique_ptr<AnswerSheet> sheet);
    // The run whose score a screen shows: the one just ended, or, where a screen of the
    // exam's end opens with none (the exam ended in an earlier session of the screens), the
    // exam as the store holds it, taken up and ended at once.
    static ExamRun& endedRun(AppContext& context);

    // The screens that go with an exam: the exam screen, its answer and exhibit screens, the
    // score sheet and the wrong-answer reviews.
    static QStringList screens();

    // How an exam ends: finished by the candidate, or given up because it could not go on.
    enum class End { Finished, Failed };
    // Ends the exam in progress whole: its screens released (which stops their clocks), its
    // run dropped (closing its store), CurrentExam, WrongAnswersExam and QuestionNumber 0. Writes nothing of its own.
    // Where the show-answer screen's Return keeps it, a finished exam only puts it away, so its clock counts over the
    // whole run; a failed exam releases it too.
    void end(End how = End::Failed);

    // The time can run out while the answer or the exhibit is in front. They go with the exam,
    // so no Return can bring back an exam that has ended; each is put away the way its own
    // Return would, so a clock that runs on through the whole program keeps its count.
    void putAwayRevealScreens();

    // After a screen closes itself: if the exam ended behind it and nothing is left in view,
    // bring up the score sheet it left behind, or else the main window, so the program never
    // runs on without a visible window.
    void keepAWindowInView();

private:
    AppContext& m_context;
};
