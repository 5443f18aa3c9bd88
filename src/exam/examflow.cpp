/*
 * Applies an exam's screen rules through the shared AppContext. The current run lives in
 * context.run and is found again with qobject_cast; newRun and prepareRun replace it, and endedRun
 * reuses an ended run or rebuilds one from the store. end clears the state's exam numbers, lets go
 * of each exam screen and drops the run, whose deleter closes it.
 */
#include "exam/examflow.h"

#include "exam/examrun.h"
#include "exam/examsheet.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screen.h"

void ExamFlow::install(AppContext& context)
{
    // The context is captured by reference, so it must outlive the registry's hold on this
    // callback; each give-up builds a fresh ExamFlow.
    context.screens.setGiveUp(Handles::exam, [&context] { ExamFlow(context).end(End::Failed); });
}

ExamRun* ExamFlow::run(const AppContext& context)
{
    return qobject_cast<ExamRun*>(context.run.get());
}

ExamRun& ExamFlow::newRun(AppContext& context)
{
    // A practice run already made and not started is kept, so its chosen questions are not
    // replaced.
    if (ExamRun* ready = run(context); ready && ready->isPractice() && ready->isUnstarted())
        return *ready;
    const AppState& state = context.state;
    const EditionProfile& profile = context.profile;
    // The demo has one exam only, whatever number it is handed.
    const int exam = profile.offersExam(state.CurrentExam) ? state.CurrentExam : 1;
    const int revealExam = profile.RevealReadsCurrentExam ? state.CurrentExam : 1;
    ExamRun::Setup setup;
    setup.storeFile = profile.StoreFile;
    setup.lengthSeconds = profile.ExamLengthMinutes * 60;
    // For example, with CurrentExam 3 on an edition that does not offer it, the sheet reads exam 1
    // while setup.exam still records 3.
    setup.exam = state.CurrentExam;
    setup.asked = profile.QuestionsPerExam;
    setup.passMark = profile.PassMark;
    setup.edition = profile.InstallName;
    setup.candidate = state.CandidateName;
    setup.historyFile = context.historyFile;
    return prepareRun(context, setup, std::make_unique<ExamSheet>(exam, profile.QuestionsPerExam, revealExam));
}

ExamRun& ExamFlow::prepareRun(AppContext& context, const ExamRun::Setup& setup, std::unique_ptr<AnswerSheet> sheet)
{
    // The run may be dropped from inside one of its own signals (a screen that fails as the
    // exam ends): it is put away at once and the object goes once that call has returned.
    auto* run = new ExamRun(setup, std::move(sheet));
    // Resetting or replacing context.run runs this deleter: close() saves a running run's flags
    // and marks and closes its store, and deleteLater defers destruction to the event loop.
    context.run = std::shared_ptr<QObject>(run, [](QObject* dropped) {
        if (auto* made = qobject_cast<ExamRun*>(dropped))
            made->close();
        dropped->deleteLater();
    });
    return *run;
}

ExamRun& ExamFlow::endedRun(AppContext& context)
{
    if (ExamRun* ended = run(context); ended && ended->hasEnded())
        return *ended;
    ExamRun& takenUp = newRun(context);
    takenUp.takeUp(context.state.ExamSeconds);
    return takenUp;
}

QStringList ExamFlow::screens()
{
    return {Handles::exam,       Handles::palette,         Handles::showAnswer,      Handles::exhibit,
            Handles::scoreSheet, Handles::wrongAnswers(1), Handles::wrongAnswers(2), Handles::wrongAnswers(3)};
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
        // Only a finished exam, where Return does not release the answer screen, unloads that
        // screen instead of releasing it.
        if (how == End::Finished && answerOutlivesTheExam && handle == Handles::showAnswer) {
            // Put away as its own Return would have done; its fields stay for the next exam.
            registry.unload(handle);
            continue;
        }
        registry.release(handle);
    }
    // The run goes last, after every screen has been let go.
    m_context.run.reset();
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
    // Any visible window is enough; nothing changes then.
    if (!registry.visibleHandles().isEmpty())
        return;
    if (!registry.showIfLoaded(Handles::scoreSheet))
        registry.show(Handles::mainWindow);
}
