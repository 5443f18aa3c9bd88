#pragma once

#include "exam/examrun.h"
#include "results/practice.h"

struct AppContext;
struct EditionProfile;

// Where a practice run starts, from the Progress menu or the Progress screen: the questions
// chosen from the history, a sentence instead of a run when there is nothing to ask, then the
// run on the exam screen.
class PracticeStart
{
public:
    explicit PracticeStart(AppContext& context) : m_context(context) {}

    // Gives the Progress menu's entries their way here.
    static void install(AppContext& context);

    // Starts a run of `kind` over exam N's questions (0: the exam scored last). False when
    // nothing started; the candidate has been told why.
    bool start(PracticeKind kind, int exam = 0);

    // The run's length for `questions` questions: the exam's pace per question.
    static int lengthSeconds(const EditionProfile& profile, int questions);

private:
    AppContext& m_context;
};
