/*
 * Starts a practice run. It refuses while the store is read-only or an exam is running, then reads
 * the exam history to pick the exam and the candidate. It asks choosePractice for the questions on
 * a store connection that is closed again before the run begins. It then fills an ExamRun::Setup
 * and hands it, with a PracticeSheet of those questions, to ExamFlow. Each refusal is told to the
 * candidate in a message box, and notices from the history are told before any failure that
 * follows them. A run counts as started only when the exam screen ends up visible.
 */
#include "results/practicestart.h"

#include "exam/examflow.h"
#include "exam/practicesheet.h"
#include "results/practicehistory.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screen.h"
#include "shell/windowservices.h"
#include "store/store.h"

void PracticeStart::install(AppContext& context)
{
    // The hook captures the context by reference, so it must not outlive it. A word that names no
    // practice kind does nothing, and the run is for the exam scored last.
    context.practise = [&context](const QString& word) {
        if (const auto kind = practiceKindFromWord(word))
            PracticeStart(context).start(*kind);
    };
}

int PracticeStart::lengthSeconds(const EditionProfile& profile, int questions)
{
    // Without a per-exam question count there is no pace to scale by, so the whole exam's length
    // is given.
    if (profile.QuestionsPerExam <= 0)
        return profile.ExamLengthMinutes * 60;
    // The exam's seconds are scaled to the run and rounded to the nearest second, in 64 bits so
    // the product cannot overflow: 90 minutes, 65 per exam and 20 asked give (108000 + 32) / 65 =
    // 1662.
    const qint64 whole = qint64(profile.ExamLengthMinutes) * 60 * questions;
    return int((whole + profile.QuestionsPerExam / 2) / profile.QuestionsPerExam);
}

bool PracticeStart::start(PracticeKind kind, int exam)
{
    const EditionProfile& profile = m_context.profile;
    WindowServices& services = m_context.services;
    const auto say = [&services](const QString& text, bool warning) {
        services.messageBox(text, WindowServices::Buttons::Ok, warning);
    };
    // A practice run keeps its marks in the store as an exam does.
    if (!m_context.readOnlyReason.isEmpty()) {
        say(m_context.readOnlyReason, true);
        return false;
    }
    if (ExamFlow::run(m_context)) {
        say(QStringLiteral("An exam is in progress. Finish it before you start a practice run."), false);
        return false;
    }
    const AttemptHistory history(m_context.historyFile);
    QStringList notices;
    const auto tellNotices = [&say, &notices] {
        for (const QString& notice : std::as_const(notices))
            say(notice, true);
        notices.clear();
    };
    const Result<QList<AttemptRecord>> attempts = history.attempts(profile.InstallName, notices);
    // Notices are said as soon as each call returns, so a history set aside is reported before the
    // failure that may follow it.
    tellNotices();
    if (!attempts) {
        say(QStringLiteral("Your progress history could not be read.\n\n%1").arg(attempts.message()), true);
        return false;
    }
    // Exam 0 means the exam of the last scored attempt, or the first exam when there is no
    // history. An exam the edition does not offer falls back to 1.
    if (exam == 0)
        exam = attempts->isEmpty() ? 1 : attempts->last().exam;
    if (!profile.offersExam(exam))
        exam = 1;
    QList<qlonglong> questions;
    {
        // The choice reads the store and lets it go: the run opens its own connection.
        Store store;
        if (auto opened = store.open(profile.StoreFile); !opened) {
            say(opened.message(), true);
            return false;
        }
        // At most one exam's worth of questions, chosen as of today's date.
        const Result<PracticeChoice> choice = choosePractice(history, store, profile.InstallName, exam, kind,
                                                             profile.QuestionsPerExam, QDate::currentDate(), notices);
        tellNotices();
        if (!choice) {
            // The history was read just above: what fails here is the store's or a late turn of the history's.
            say(choice.message(), true);
            return false;
        }
        // Nothing to ask is no error: the choice's sentence is shown without the warning icon.
        if (choice->questions.isEmpty()) {
            say(choice->nothing, false);
            return false;
        }
        questions = choice->questions;
    }

    AppState& state = m_context.state;
    state.CurrentExam = exam;
    state.QuestionNumber = 0;
    // The candidate's name is taken from the last exam attempt, and is empty when there is none.
    state.CandidateName = attempts->isEmpty() ? QString() : attempts->last().candidate;
    ExamRun::Setup setup;
    setup.storeFile = profile.StoreFile;
    setup.lengthSeconds = lengthSeconds(profile, int(questions.size()));
    // The Progress screen's untimed check box writes this flag into the shared state.
    setup.timed = !state.PracticeUntimed;
    setup.exam = exam;
    setup.asked = int(questions.size());
    setup.passMark = profile.PassMark;
    setup.edition = profile.InstallName;
    setup.candidate = state.CandidateName;
    setup.historyFile = m_context.historyFile;
    setup.practice = kind;
    ExamFlow::prepareRun(m_context, setup, std::make_unique<PracticeSheet>(exam, questions));

    ScreenRegistry& screens = m_context.screens;
    screens.show(Handles::exam);
    // A run that could not start has already said why and put the main window back.
    const Screen* shown = screens.existing(Handles::exam);
    if (!shown || !shown->isVisible())
        return false;
    screens.hide(Handles::mainWindow);
    return true;
}
