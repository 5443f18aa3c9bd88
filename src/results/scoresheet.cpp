#include "results/scoresheet.h"

#include "exam/examflow.h"
#include "exam/examrun.h"
#include "results/attempthistory.h"
#include "results/domainpanel.h"
#include "results/practicehistory.h"
#include "results/scoring.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QTime>
#include <QVBoxLayout>

#include <utility>

ScoreSheet::ScoreSheet(AppContext& context)
    : Screen(context, Handles::scoreSheet), m_teller(std::make_shared<WindowServices*>(&context.services))
{
}

void ScoreSheet::initialize()
{
    const AppState& state = m_context.state;
    const EditionProfile& profile = m_context.profile;
    m_exam = state.CurrentExam;
    m_candidate = state.CandidateName;
    const QLocale locale = QLocale::system();
    m_date = locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    m_time = locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    // Worked out by the run as it ended: this sheet only shows it, and Exit puts it to rest.
    ExamRun& run = ExamFlow::endedRun(m_context);
    connect(&run, &ExamRun::failed, this,
            [this](const QString& message) { m_context.services.messageBox(message, WindowServices::Buttons::Ok); });
    connect(&run, &ExamRun::finished, this, &ScoreSheet::leave);
    m_practice = run.setup().practice;
    const ExamRun::Score& outcome = run.score();
    m_endedByTime = outcome.endedByTime;
    if (!outcome.counted) {
        m_problem = outcome.problem;
        m_verdict = QStringLiteral("No score: the answers could not be counted.");
        return;
    }
    m_wrong = outcome.wrong;
    m_score = outcome.score;
    m_domains = outcome.domains;
    m_verdict = examVerdict(m_score, profile.PassMark, m_exam);
    // Recorded once the sheet has painted (load), off the way from End Exam to the score.
    if (const auto& attempt = run.attempt())
        m_attempt = *attempt;
}

QWidget* ScoreSheet::build()
{
    const EditionProfile& profile = m_context.profile;
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_practice ? QStringLiteral("Score Sheet - ") + practiceHeading(*m_practice)
                                      : QStringLiteral("Score Sheet"));
    auto* layout = new QVBoxLayout(window);
    layout->addStretch(1);

    QLabel* heading = makeLabel(QStringLiteral("lblScoreReport"), QStringLiteral("Examination Score Report"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setUnderline(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    layout->addSpacing(24);
    layout->addLayout(buildLines());
    layout->addSpacing(24);

    QLabel* verdict = makeColouredLabel(QStringLiteral("Label1"), m_verdict, Colours::red());
    nameWithValue(verdict, QStringLiteral("Verdict"));
    window->setAccessibleDescription(outcome());
    verdict->setAlignment(Qt::AlignCenter);
    layout->addWidget(verdict);
    // Below what every sheet shows, and only where the store names domains.
    if (!m_domains.isEmpty()) {
        layout->addSpacing(16);
        layout->addWidget(makeDomainPanel(m_domains, QStringLiteral("Results by domain")));
    }
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addCommands(buttons, this,
                {
                    {QStringLiteral("cmdPrint"), QStringLiteral("&Print"), [this] { print(); }},
                    {QStringLiteral("CmdAnswers"), profile.ViewAnswersCaption, [this] { viewAnswers(); }},
                    {QStringLiteral("CmdExit"), QStringLiteral("&Exit "), [this] { exitSheet(); }},
                });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return window;
}

QLayout* ScoreSheet::buildLines()
{
    const EditionProfile& profile = m_context.profile;
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(3, 1);
    grid->setHorizontalSpacing(16);
    int row = 0;
    // Each value is read with its caption ("Your score: 672/1000"), so a screen reader says
    // both what the value is and the value itself.
    auto addRow = [&](QLabel* caption, const QString& spoken, QLabel* value, QLabel* extra = nullptr) {
        nameWithValue(value, spoken);
        caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(caption, row, 1);
        if (extra) {
            // The time follows the date closely instead of standing past the longest value.
            nameWithValue(extra, QStringLiteral("Time"));
            auto* both = new QHBoxLayout;
            both->setSpacing(grid->horizontalSpacing());
            both->addWidget(value);
            both->addWidget(extra);
            both->addStretch(1);
            grid->addLayout(both, row, 2);
        } else {
            grid->addWidget(value, row, 2);
        }
        ++row;
    };
    // The name is whatever the candidate typed; a long one wraps instead of widening the sheet.
    QLabel* name = makeLabel(QStringLiteral("lblCandName"), m_candidate);
    name->setWordWrap(true);
    addRow(makeLabel(QStringLiteral("lblname"), QStringLiteral("Name")), QStringLiteral("Name"), name);
    addRow(makeLabel(QStringLiteral("lblDate"), QStringLiteral("Date")), QStringLiteral("Date"),
           makeLabel(QStringLiteral("lblExamDate"), m_date), makeLabel(QStringLiteral("lblExamTime"), m_time));
    addRow(makeLabel(QStringLiteral("lblExamination"), QStringLiteral("Examination:")), QStringLiteral("Examination"),
           makeLabel(QStringLiteral("lblExamTitle"), profile.ScoreSheetTitle));
    if (m_practice)
        addRow(makeLabel(QStringLiteral("lblPractice"), QStringLiteral("Practice:")), QStringLiteral("Practice"),
               makeLabel(QStringLiteral("lblPracticeKind"), practiceKindTitle(*m_practice)));
    addRow(makeLabel(QStringLiteral("lblPassingScore"), QStringLiteral("Pass Score:")), QStringLiteral("Pass score"),
           makeColouredLabel(QStringLiteral("lblPassScore"), QStringLiteral("%1/1000").arg(profile.PassMark),
                             Colours::red()));
    addRow(makeLabel(QStringLiteral("lblYourScore"), QStringLiteral("Your Score:")), QStringLiteral("Your score"),
           makeColouredLabel(QStringLiteral("lblScoreObtained"),
                             m_problem.isEmpty() ? QStringLiteral("%1/1000").arg(m_score) : QString(), Colours::red()));
    return grid;
}

QString ScoreSheet::outcome() const
{
    QString said = m_practice ? practiceHeading(*m_practice) + QStringLiteral(". ") : QString();
    if (m_endedByTime)
        said += QStringLiteral("Time is up. ");
    if (m_problem.isEmpty())
        said +=
            QStringLiteral("Your score: %1/1000. Pass mark: %2/1000. ").arg(m_score).arg(m_context.profile.PassMark);
    return said + m_verdict;
}

void ScoreSheet::load()
{
    // The outcome, and why the sheet came up when the time ran out, is said as it opens:
    // the candidate did not move the focus here.
    m_context.services.announce(window(), outcome());
    // Recorded once, after the sheet first paints; what became of it is said then. Each
    // notice says the record could not be kept as it was: a warning, with its icon.
    if (m_attempt) {
        // The write may come after the sheet is gone (the program's end, a test's): its window
        // is deleted last, by the screen's own destructor or later still, when the services
        // may be gone too. The sheet drops its teller as it goes, and then no one is told.
        const std::weak_ptr<WindowServices*> teller = m_teller;
        const AttemptHistory::Told tell = [teller](const Result<>& recorded, const QStringList& notices) {
            const std::shared_ptr<WindowServices*> told = teller.lock();
            if (!told)
                return;
            WindowServices& services = **told;
            for (const QString& notice : notices)
                services.messageBox(notice, WindowServices::Buttons::Ok, true);
            if (!recorded)
                services.messageBox(QStringLiteral("This attempt could not be recorded in your progress "
                                                   "history. Your score stands as shown.\n\n%1")
                                        .arg(recorded.message()),
                                    WindowServices::Buttons::Ok, true);
        };
        const AttemptHistory history(m_context.historyFile);
        AttemptRecord attempt = *std::exchange(m_attempt, std::nullopt);
        if (m_practice) {
            // A practice run is kept apart from the exams: never on their chart.
            const PracticeAttempt practice{*m_practice, std::move(attempt)};
            history.writeAfterPaint([practice](const AttemptHistory& h,
                                               QStringList& notices) { return recordPractice(h, practice, notices); },
                                    window(), tell);
        } else {
            history.recordAfterPaint(attempt, window(), tell);
        }
    }
    if (m_problem.isEmpty())
        return;
    // Without the count there is no score to give, nor wrong answers to show; Exit is what
    // is left, and it clears nothing, since nothing was scored.
    m_context.services.messageBox(m_problem, WindowServices::Buttons::Ok, true);
    for (const char* name : {"cmdPrint", "CmdAnswers"})
        if (auto* button = control<QPushButton>(QString::fromLatin1(name)))
            button->setEnabled(false);
}

void ScoreSheet::print()
{
    // A missing or failing printer brings up no box; the sheet stays as it is. Only a screen
    // reader hears what became of the print, which a sighted candidate sees at the printer.
    m_context.services.announce(
        control<QWidget>(QStringLiteral("cmdPrint")),
        printedSentence(QStringLiteral("The score sheet"), m_context.services.printScreen(window())));
}

void ScoreSheet::viewAnswers()
{
    if (!m_problem.isEmpty())
        return;
    const QString review = Handles::wrongAnswers(m_context.state.CurrentExam);
    if (m_context.state.CurrentExam < 1 || m_context.state.CurrentExam > ExamCount || !m_context.screens.has(review))
        return;
    hide();
    m_context.screens.show(review);
}

void ScoreSheet::exitSheet()
{
    // The run clears the marks it counted and closes its store, then says it has finished
    // (leave); held by another program, the sheet stays and the next Exit tries again.
    ExamRun* run = ExamFlow::run(m_context);
    if (run && !run->isFinished())
        run->finish();
    else
        leave();
}

void ScoreSheet::leave()
{
    // This object goes with the exam; m_context is the program's and stays.
    AppContext& context = m_context;
    hide();
    ExamFlow(context).end(ExamFlow::End::Finished);
    context.screens.show(Handles::mainWindow);
}

void ScoreSheet::closeBox()
{
    exitSheet();
}

void registerScoreSheet(AppContext& context)
{
    context.screens.add(Handles::scoreSheet, [](AppContext& c) { return std::make_unique<ScoreSheet>(c); });
}
