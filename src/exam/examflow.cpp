#include "exam/examflow.h"

#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screen.h"

void ExamFlow::install(AppContext& context)
{
    context.screens.setGiveUp(Handles::exam, [&context] { ExamFlow(context).end(End::Failed); });
}

QStringList ExamFlow::screens()
{
    return {Handles::exam,           Handles::showAnswer,      Handles::exhibit,
            Handles::scoreSheet,     Handles::wrongAnswers(1), Handles::wrongAnswers(2),
            Handles::wrongAnswers(3)};
}

void ExamFlow::end(End how)
{
    AppState& state = m_context.state;
    state.CurrentExam = 0;
    state.WrongAnswersExam = 0;
    state.QuestionNumber = 0;
    ScreenRegistry& registry = m_context.screens;
    const bool answerOutlivesTheExam = !m_context.profile.RevealReturnReleases;
    for (const QString& handle : screens()) {
        if (how == End::Finished && answerOutlivesTheExam && handle == Handles::showAnswer) {
            // Put away as its own Return would have done; its fields stay for the next exam.
            registry.unload(handle);
            continue;
        }
        registry.release(handle);
    }
}

void ExamFlow::putAwayRevealScreens()
{
    ScreenRegistry& registry = m_context.screens;
    if (Screen* reveal = registry.existing(Handles::showAnswer); reveal && reveal->isLoaded()) {
        if (m_context.profile.RevealReturnReleases)
            registry.release(Handles::showAnswer);
        else
            registry.unload(Handles::showAnswer);
    }
    if (Screen* exhibit = registry.existing(Handles::exhibit); exhibit && exhibit->isLoaded()) {
        if (m_context.profile.ExhibitKeepsCaller)
            registry.release(Handles::exhibit);
        else
            registry.unload(Handles::exhibit);
    }
}

void ExamFlow::keepAWindowInView()
{
    ScreenRegistry& registry = m_context.screens;
    if (!registry.visibleHandles().isEmpty())
        return;
    if (!registry.showIfLoaded(Handles::scoreSheet))
        registry.show(Handles::mainWindow);
}
