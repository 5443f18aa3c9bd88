#include "exam/examscreen.h"

#include "exam/examflow.h"
#include "exam/examrun.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/questionpanel.h"
#include "shell/screens.h"
#include "shell/windowservices.h"
#include "store/schema.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

ExamScreen::ExamScreen(AppContext& context) : Screen(context, Handles::exam) {}

ExamScreen::~ExamScreen() = default;

ExamRun* ExamScreen::run() const
{
    return m_run.data();
}

int ExamScreen::countdownTicks() const
{
    return m_run ? m_run->ticks() : 0;
}

bool ExamScreen::countdownRunning() const
{
    return m_run && m_run->clockIsCounting();
}

bool ExamScreen::timeIsUp() const
{
    return m_run && m_run->timeIsUp();
}

QWidget* ExamScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_context.profile.examScreenCaption(m_context.state.CurrentExam));
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buildTopRow());

    // The question tops the choices' grid; each choice has an option button and a check box
    // side by side, of which the question's type shows one. Both are named with the choice's
    // text once a question is on view (see describeMarks).
    const QString mark = QStringLiteral("Mark choice %1 as your answer");
    QuestionPanelOptions options;
    options.question = QStringLiteral("text2_0");
    options.choices = numberedNames(QStringLiteral("text2_%1"), {1, 2, 4, 5});
    options.before = {{.kind = PanelMark::Kind::Option,
                       .names = numberedNames(QStringLiteral("Option%1")),
                       .accessibleName = QStringLiteral("Choice %1"),
                       .description = mark + QStringLiteral("; the only answer of this question")},
                      {.kind = PanelMark::Kind::Check,
                       .names = numberedNames(QStringLiteral("Check%1")),
                       .accessibleName = QStringLiteral("Choice %1"),
                       .description = mark + QStringLiteral("; one of the answers of this question")}};
    options.stack = MarkStack::SideBySide;
    options.questionInGrid = true;
    options.choicesStretch = 1;
    const QuestionPanel panel = addQuestionPanel(layout, m_binding, options);
    m_question = panel.question;
    m_marks = panel.marks;
    for (int k = 1; k <= ChoiceCount; ++k) {
        // The state, not the click: a key, a click and a screen reader's toggle are one mark.
        // Loading a question sets the options with their signals blocked, so it marks nothing.
        connect(m_marks.option[k - 1], &QRadioButton::toggled, this, [this, k](bool on) {
            if (on && m_run)
                m_run->setMark(k, true);
        });
        connect(m_marks.check[k - 1], &QCheckBox::toggled, this, [this, k](bool on) {
            if (m_run)
                m_run->setMark(k, on);
        });
    }

    layout->addWidget(makeColouredLabel(QStringLiteral("lblBestChoice"),
                                        QStringLiteral("Select the best Choice(s). Choose only ONE choice unless "
                                                       "specified above."),
                                        Colours::red()));
    layout->addLayout(buildBottomRow());
    // The time left sits outside the Tab order; a key reads it wherever the focus is.
    auto* timeKey = new QShortcut(clockKey(), window);
    connect(timeKey, &QShortcut::activated, this, &ExamScreen::tellTimeLeft);
    auto* paletteShortcut = new QShortcut(paletteKey(), window);
    connect(paletteShortcut, &QShortcut::activated, this, &ExamScreen::openPalette);
    window->setAccessibleDescription(
        QStringLiteral("Press %1 to hear the time left").arg(clockKey().toString(QKeySequence::PortableText)));
    // The candidate starts on the question: a screen reader reads it out, and Tab goes on
    // to the first choice.
    m_question->setFocus();
    return window;
}

QLayout* ExamScreen::buildTopRow()
{
    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(QStringLiteral("Label2"), QStringLiteral("Question No.")));
    m_recCount = makeLabel(QStringLiteral("LblRec_Count"), QString());
    nameWithValue(m_recCount, QStringLiteral("Question number"));
    top->addWidget(m_recCount);
    top->addStretch(1);
    top->addWidget(makeLabel(QStringLiteral("lblID"), QStringLiteral("ID")));
    m_id = new QLineEdit;
    m_id->setObjectName(QStringLiteral("Text1"));
    m_id->setReadOnly(true);
    m_id->setMaximumWidth(120);
    describe(m_id, QStringLiteral("Question ID"));
    m_binding.bind(m_id, QLatin1String(idField));
    top->addWidget(m_id);
    auto* type = new QLineEdit;
    type->setObjectName(QStringLiteral("Text3"));
    type->setVisible(false);
    describe(type, QStringLiteral("Question type"));
    m_binding.bind(type, QLatin1String(questionTypeField));
    top->addWidget(type);
    return top;
}

QLayout* ExamScreen::buildBottomRow()
{
    auto* bottom = new QHBoxLayout;
    m_pause = new ClickableLabel;
    m_pause->setObjectName(QStringLiteral("LblPause"));
    m_pause->setCaption(QStringLiteral("Pause Timer"));
    m_pause->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pause->setMargin(4);
    connect(m_pause, &ClickableLabel::clicked, this, &ExamScreen::pauseOrRestart);
    // Centred, so a row made taller by the exhibit picture does not stretch its box.
    bottom->addWidget(m_pause, 0, Qt::AlignVCenter);
    bottom->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Time Left:")));
    m_clock = makeLabel(QStringLiteral("lblClock"), QStringLiteral("ClockDisplay"));
    nameWithValue(m_clock, QStringLiteral("Time left"));
    m_clock->setAccessibleDescription(QStringLiteral("Hours, minutes and seconds left in this exam"));
    bottom->addWidget(m_clock);
    bottom->addStretch(1);
    m_picture = makePictureButton(QStringLiteral("Picture1"), QStringLiteral("Exhibit"));
    m_picture->setAccessibleDescription(QStringLiteral("Shows the exhibit of this question"));
    m_picture->setVisible(false);
    connect(m_picture, &ClickableLabel::clicked, this, &ExamScreen::openExhibit);
    bottom->addWidget(m_picture);
    // Made after the choices' marks, so a look for the first mark box finds a choice.
    m_flag = makeCheckBox(QStringLiteral("chkFlag"));
    m_flag->setText(QStringLiteral("&Flag for review"));
    m_flag->setAccessibleDescription(QStringLiteral("Marks this question to come back to; the question palette "
                                                    "shows the flagged ones"));
    connect(m_flag, &QCheckBox::toggled, this, [this](bool on) {
        if (m_run && m_run->hasQuestion())
            m_run->setFlagged(m_run->position(), on);
    });
    bottom->addWidget(m_flag, 0, Qt::AlignVCenter);
    addCommands(bottom, this,
                {
                    {QStringLiteral("cmdPrevQ"), QStringLiteral("&Previous Question"), [this] { previousQuestion(); }},
                    {QStringLiteral("CmdNextQ"), QStringLiteral("&Next Question"), [this] { nextQuestion(); }},
                    {QStringLiteral("Command1"), QStringLiteral("Show Answer Now !"), [this] { showAnswer(); },
                     QStringLiteral("Shows the correct answer of this question")},
                    {QStringLiteral("cmdPalette"), QStringLiteral("&Question Palette"), [this] { openPalette(); },
                     QStringLiteral("Every question at a glance: answered, unanswered and flagged (%1)")
                         .arg(paletteKey().toString(QKeySequence::NativeText))},
                    {QStringLiteral("cmdEndExam"), QStringLiteral("&End Exam"), [this] { endExam(); },
                     QStringLiteral("Ends the exam and shows your score")},
                });
    return bottom;
}

void ExamScreen::load()
{
    AppState& state = m_context.state;
    const EditionProfile& profile = m_context.profile;
    ++state.QuestionNumber;
    showQuestionNumber();
    window()->setWindowTitle(profile.examScreenCaption(state.CurrentExam));

    m_run = &ExamFlow::newRun(m_context);
    if (const auto practice = m_run->setup().practice)
        window()->setWindowTitle(profile.examScreenCaption(state.CurrentExam) + QStringLiteral(" - ") +
                                 practiceHeading(*practice));
    // Without a time limit the clock counts the time used.
    nameWithValue(m_clock, m_run->setup().timed ? QStringLiteral("Time left") : QStringLiteral("Time used"));
    connectRun();
    // The run tells how the draw went (startFinished), at once or once a busy store is free.
    (void)m_run->start();
}

void ExamScreen::showStart()
{
    const DrawResult& draw = m_run->drawResult();
    if (!draw || *draw != DrawOutcome::Drawn) {
        // Too few questions is the draw's own plain message; a store fault is a fault.
        abandonOpening(draw ? drawTooFewMessage() : draw.message(), !draw.ok());
        return;
    }
    if (!m_run->hasQuestion()) {
        abandonOpening(QString(), true);
        return;
    }
    presentQuestion();
    showQuestionNumber();
    showExhibitButton();
}

void ExamScreen::connectRun()
{
    ExamRun* run = m_run;
    connect(run, &ExamRun::questionChanged, this, [this] {
        m_context.state.QuestionNumber = m_run->position() + 1;
        const QuestionMove move(m_question);
        presentQuestion();
        showQuestionNumber();
        showExhibitButton();
        if (const QString said = move.pendingAnnouncement(); !said.isEmpty())
            m_context.services.announce(m_question, said);
    });
    connect(run, &ExamRun::marksChanged, this, &ExamScreen::showMarks);
    connect(run, &ExamRun::flagChanged, this, &ExamScreen::showFlag);
    connect(run, &ExamRun::timeChanged, this, [this](const QString& text) {
        if (m_clock)
            m_clock->setText(text);
    });
    connect(run, &ExamRun::minutesLeft, this, &ExamScreen::tellMinutesLeft);
    connect(run, &ExamRun::pausedChanged, this, &ExamScreen::showPaused);
    connect(run, &ExamRun::failed, this, &ExamScreen::tell);
    connect(run, &ExamRun::startFinished, this, &ExamScreen::showStart);
    connect(run, &ExamRun::answerRevealed, this, &ExamScreen::showRevealed);
    connect(run, &ExamRun::ended, this, &ExamScreen::leaveForScoreSheet);
    connect(run, &ExamRun::busyChanged, this, [this](bool busy) {
        // Input goes on while the store is held; the pointer says the step is waiting.
        if (!isLoaded())
            return;
        if (busy)
            window()->setCursor(Qt::BusyCursor);
        else
            window()->unsetCursor();
    });
}

void ExamScreen::abandonOpening(const QString& message, bool warningIcon)
{
    disconnect(m_run, nullptr, this, nullptr);
    // An exam with no questions is no exam: it ends whole, the candidate is put back on the
    // main window and the next exam starts from a fresh screen, counting from question 1.
    m_context.screens.fail(handle(), message, warningIcon);
}

void ExamScreen::unloading()
{
    // A run that has not ended goes with its window, keeping what it can; an ended one stays
    // for the score sheet until the exam ends whole.
    if (m_run && !m_run->hasEnded())
        m_context.run.reset();
}

void ExamScreen::tell(const QString& message)
{
    m_context.services.messageBox(message, WindowServices::Buttons::Ok);
}

void ExamScreen::showQuestionNumber()
{
    m_recCount->setText(QString::number(m_context.state.QuestionNumber));
    // The question box is where the candidate lands on every move, so it says which
    // question this is; a new name is told even when the focus was there already.
    if (m_question && m_run && m_run->hasQuestion())
        m_question->setAccessibleName(
            QStringLiteral("Question %1 of %2").arg(m_context.state.QuestionNumber).arg(m_run->count()));
}

void ExamScreen::describeMarks()
{
    const QuestionValue& question = m_run->current();
    for (int k = 1; k <= ChoiceCount; ++k) {
        const QString name = QStringLiteral("Choice %1: %2").arg(k).arg(question.choices[k - 1].simplified());
        m_marks.option[k - 1]->setAccessibleName(name);
        m_marks.check[k - 1]->setAccessibleName(name);
    }
}

void ExamScreen::presentQuestion()
{
    const QuestionValue& question = m_run->current();
    const Marks marks = m_run->marks();
    m_binding.fill([&question, &marks](const QString& field) -> QVariant {
        for (int k = 1; k <= ChoiceCount; ++k)
            if (field == flagField(k))
                return marks[k - 1] ? 1 : 0;
        return question.field(field);
    });
    describeMarks();
    showMarks();
    m_marks.showFor(question.singleAnswer());
    const QSignalBlocker quiet(m_flag);
    m_flag->setChecked(m_run->isFlagged(m_run->position()));
}

void ExamScreen::showFlag(int index)
{
    if (!m_run || index != m_run->position())
        return;
    const bool flagged = m_run->isFlagged(index);
    {
        const QSignalBlocker quiet(m_flag);
        m_flag->setChecked(flagged);
    }
    // Said whatever became of it: a flag the store refused is told unflagged.
    m_context.services.announce(m_flag, flagged ? QStringLiteral("Question %1 flagged for review").arg(index + 1)
                                                : QStringLiteral("Question %1 not flagged").arg(index + 1));
}

void ExamScreen::openPalette()
{
    if (!isLoaded() || !m_run || !m_run->hasQuestion() || !m_run->isRunning())
        return;
    // The palette comes up first, so a palette that cannot open leaves the exam in view.
    m_context.screens.show(Handles::palette);
    if (Screen* palette = m_context.screens.existing(Handles::palette); palette && palette->isVisible())
        hide();
}

void ExamScreen::showMarks()
{
    if (!m_run || !m_run->hasQuestion())
        return;
    const Marks marks = m_run->marks();
    m_marks.setOptionsQuietly([&marks](int k) { return marks[k - 1]; });
    for (int k = 1; k <= ChoiceCount; ++k) {
        const QSignalBlocker quiet(m_marks.check[k - 1]);
        showValue(m_marks.check[k - 1], marks[k - 1] ? 1 : 0);
    }
}

void ExamScreen::showExhibitButton()
{
    AppState& state = m_context.state;
    state.ExhibitPath = m_run->current().exhibit;
    m_picture->setVisible(state.hasExhibit());
}

void ExamScreen::step(bool forward)
{
    // The run shows the question it lands on (questionChanged); a refused write is told.
    if (m_run && m_run->hasQuestion())
        forward ? m_run->next() : m_run->previous();
}

void ExamScreen::pauseOrRestart()
{
    if (!m_run)
        return;
    if (m_run->isPaused())
        m_run->restart();
    else
        m_run->pause();
}

void ExamScreen::showPaused(bool paused)
{
    // The caption changes under the candidate's focus, which a screen reader does not
    // tell; so the change is said.
    m_pause->setCaption(paused ? QStringLiteral("Restart Timer") : QStringLiteral("Pause Timer"));
    m_context.services.announce(m_pause, paused ? QStringLiteral("Timer paused") : QStringLiteral("Timer restarted"));
}

QString ExamScreen::timeLeftText() const
{
    const int left = m_run ? m_run->secondsLeft() : m_context.profile.ExamLengthMinutes * 60;
    QString said = m_run && !m_run->setup().timed ? QStringLiteral("Time used: ") + FormatClock(m_run->ticks())
                                                  : QStringLiteral("Time left: ") + FormatClock(left);
    if (m_run && m_run->isPaused())
        said += QStringLiteral(", timer paused");
    return said;
}

void ExamScreen::tellTimeLeft()
{
    m_context.services.announce(m_clock, timeLeftText());
}

void ExamScreen::tellMinutesLeft(int minutes)
{
    m_context.services.announce(m_clock, minutes == 1 ? QStringLiteral("1 minute left")
                                                      : QStringLiteral("%1 minutes left").arg(minutes));
}

void ExamScreen::countdownTick()
{
    // A closed screen has no clock.
    if (isLoaded() && m_run)
        m_run->tick();
}

void ExamScreen::showAnswer()
{
    // The run writes the reveal and says so (answerRevealed), or tells why it could not.
    if (m_run && m_run->hasQuestion())
        m_run->reveal();
}

void ExamScreen::showRevealed()
{
    const EditionProfile& profile = m_context.profile;
    if (profile.ExamHidesBeforeReveal) {
        hide();
        m_context.screens.show(Handles::showAnswer);
    } else {
        m_context.screens.show(Handles::showAnswer);
        // A screen that could not open has handed the candidate back here.
        if (Screen* reveal = m_context.screens.existing(Handles::showAnswer); reveal && reveal->isVisible())
            hide();
    }
}

void ExamScreen::openExhibit()
{
    if (!m_run || !m_run->hasQuestion())
        return;
    showExhibitButton();
    openExhibitOf(m_context.state.ExhibitPath);
}

void ExamScreen::endExam()
{
    // The run writes the marks on view and ends (ended() brings up the score sheet), or says
    // why it could not and goes on.
    if (isLoaded() && m_run)
        m_run->end();
}

void ExamScreen::leaveForScoreSheet()
{
    // The run goes on to the score sheet, which tells what becomes of it from here.
    disconnect(m_run, nullptr, this, nullptr);
    ExamFlow(m_context).putAwayRevealScreens();
    m_context.state.ExamSeconds = m_run->ticks();
    AppContext& context = m_context;
    unload();
    context.screens.show(Handles::scoreSheet);
}

void ExamScreen::closeBox()
{
    endExam();
}

void registerExamScreen(AppContext& context)
{
    context.screens.add(Handles::exam, [](AppContext& c) { return std::make_unique<ExamScreen>(c); });
}
