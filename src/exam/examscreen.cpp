#include "exam/examscreen.h"

#include "exam/answering.h"
#include "exam/draw.h"
#include "exam/examflow.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/questionpanel.h"
#include "shell/screens.h"
#include "shell/windowservices.h"
#include "store/boundview.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

ExamScreen::ExamScreen(AppContext& context) : Screen(context, Handles::exam), m_zdq(std::make_unique<BoundView>())
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    connect(m_timer, &QTimer::timeout, this, &ExamScreen::countdownTick);
}

ExamScreen::~ExamScreen() = default;

bool ExamScreen::countdownRunning() const
{
    return m_countdown.isRunning() && m_timer->isActive();
}

bool ExamScreen::timeIsUp() const
{
    return m_countdown.ticks() >= m_context.profile.ExamLengthMinutes * 60;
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
            if (on)
                chooseOption(k);
        });
        connect(m_marks.check[k - 1], &QCheckBox::toggled, this, [this, k](bool on) { toggleFlag(k, on); });
    }

    layout->addWidget(makeColouredLabel(QStringLiteral("lblBestChoice"),
                                        QStringLiteral("Select the best Choice(s). Choose only ONE choice unless "
                                                       "specified above."),
                                        Colours::red()));
    layout->addLayout(buildBottomRow());
    // The time left sits outside the Tab order; a key reads it wherever the focus is.
    auto* timeKey = new QShortcut(clockKey(), window);
    connect(timeKey, &QShortcut::activated, this, &ExamScreen::tellTimeLeft);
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
    m_binding.bind(m_id, QStringLiteral("tblRandom.ID"));
    top->addWidget(m_id);
    auto* type = new QLineEdit;
    type->setObjectName(QStringLiteral("Text3"));
    type->setVisible(false);
    describe(type, QStringLiteral("Question type"));
    m_binding.bind(type, QStringLiteral("question_type"));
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
    addCommands(bottom, this,
                {
                    {QStringLiteral("cmdPrevQ"), QStringLiteral("&Previous Question"), [this] { previousQuestion(); }},
                    {QStringLiteral("CmdNextQ"), QStringLiteral("&Next Question"), [this] { nextQuestion(); }},
                    {QStringLiteral("Command1"), QStringLiteral("Show Answer Now !"), [this] { showAnswer(); },
                     QStringLiteral("Shows the correct answer of this question")},
                    {QStringLiteral("cmdEndExam"), QStringLiteral("&End Exam"), [this] { endExam(); },
                     QStringLiteral("Ends the exam and shows your score")},
                });
    return bottom;
}

void ExamScreen::load()
{
    AppState& state = m_context.state;
    const EditionProfile& profile = m_context.profile;
    m_timer->start(ClockTick);
    ++state.QuestionNumber;
    showQuestionNumber();
    window()->setWindowTitle(profile.examScreenCaption(state.CurrentExam));

    // The demo has one exam only, whatever number it is handed.
    const int exam = profile.offersExam(state.CurrentExam) ? state.CurrentExam : 1;
    const DrawResult draw = drawAndOpenExam(*m_zdq, profile.StoreFile, exam, profile.QuestionsPerExam);
    if (!draw || *draw != DrawOutcome::Drawn) {
        // Too few questions is the draw's own plain message; a store fault is a fault.
        abandonOpening(draw ? drawTooFewMessage() : draw.message(), !draw.ok());
        return;
    }
    if (!m_zdq->hasCurrentRow()) {
        abandonOpening(QString(), true);
        return;
    }
    presentQuestion();
    showQuestionNumber();
    showExhibitButton();
}

void ExamScreen::abandonOpening(const QString& message, bool warningIcon)
{
    // An exam with no questions is no exam: it ends whole, the candidate is put back on the
    // main window and the next exam starts from a fresh screen, counting from question 1.
    m_timer->stop();
    m_context.screens.fail(handle(), message, warningIcon);
}

void ExamScreen::unloading()
{
    m_timer->stop();
    m_zdq->close();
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
    if (m_question && m_zdq->hasCurrentRow())
        m_question->setAccessibleName(
            QStringLiteral("Question %1 of %2").arg(m_context.state.QuestionNumber).arg(m_zdq->recordCount()));
}

void ExamScreen::describeMarks()
{
    for (int k = 1; k <= ChoiceCount; ++k) {
        const QString text = m_zdq->field(QStringLiteral("answer%1").arg(k)).toString().simplified();
        const QString name = QStringLiteral("Choice %1: %2").arg(k).arg(text);
        m_marks.option[k - 1]->setAccessibleName(name);
        m_marks.check[k - 1]->setAccessibleName(name);
    }
}

void ExamScreen::presentQuestion()
{
    m_binding.fill(*m_zdq);
    describeMarks();
    // Exactly the single-answer text, in its case, makes a question single-answer.
    if (questionTypeFromText(m_zdq->field(QStringLiteral("question_type")).toString()) != QuestionType::SingleAnswer) {
        m_marks.showFor(false);
        return;
    }
    m_marks.setOptionsQuietly([](int) { return false; });
    Marks held{};
    for (int k = 1; k <= ChoiceCount; ++k)
        held[k - 1] = m_zdq->field(flagField(k)).toInt() != 0;
    // The choice that stays is chosen again, which clears the others' flags.
    if (const int k = singleAnswerChoice(held)) {
        const QSignalBlocker block(m_marks.option[k - 1]);
        m_marks.option[k - 1]->setChecked(true);
        chooseOption(k);
    }
    m_marks.showFor(true);
}

void ExamScreen::showExhibitButton()
{
    AppState& state = m_context.state;
    state.ExhibitPath = m_zdq->field(QStringLiteral("diagram1")).toString();
    m_picture->setVisible(state.hasExhibit());
}

bool ExamScreen::setFlag(int k, bool on)
{
    if (!m_zdq->hasCurrentRow())
        return true;
    // Only real changes become pending edits, so leafing through writes nothing.
    if ((m_zdq->field(flagField(k)).toInt() != 0) != on && !m_zdq->setField(flagField(k), on)) {
        // A mark that cannot even wait for the move is not shown as made.
        tell(m_zdq->error());
        showHeldMarks();
        return false;
    }
    showValue(m_marks.check[k - 1], on ? 1 : 0);
    return true;
}

void ExamScreen::showHeldMarks()
{
    const auto held = [this](int k) { return m_zdq->field(flagField(k)).toInt() != 0; };
    m_marks.setOptionsQuietly(held);
    for (int k = 1; k <= ChoiceCount; ++k)
        showValue(m_marks.check[k - 1], held(k) ? 1 : 0);
}

void ExamScreen::chooseOption(int k)
{
    for (int j = 1; j <= ChoiceCount; ++j)
        if (!setFlag(j, j == k))
            return;
}

void ExamScreen::toggleFlag(int k, bool on)
{
    setFlag(k, on);
}

void ExamScreen::step(bool forward)
{
    if (!m_zdq->hasCurrentRow())
        return;
    const RowStep result = stepThrough(*m_zdq, forward);
    if (result == RowStep::Failed) {
        tell(m_zdq->error()); // the marks could not be written; stay on the question
        return;
    }
    if (result == RowStep::Moved)
        m_context.state.QuestionNumber += forward ? 1 : -1;
    const QuestionMove move(m_question);
    presentQuestion();
    showQuestionNumber();
    showExhibitButton();
    if (const QString said = move.pendingAnnouncement(); !said.isEmpty())
        m_context.services.announce(m_question, said);
}

void ExamScreen::pauseOrRestart()
{
    // The caption changes under the candidate's focus, which a screen reader does not
    // tell; so the change is said.
    if (m_countdown.isRunning()) {
        m_countdown.pause();
        m_timer->stop();
        m_pause->setCaption(QStringLiteral("Restart Timer"));
        m_context.services.announce(m_pause, QStringLiteral("Timer paused"));
    } else {
        m_countdown.restart();
        m_timer->start(ClockTick);
        m_pause->setCaption(QStringLiteral("Pause Timer"));
        m_context.services.announce(m_pause, QStringLiteral("Timer restarted"));
    }
}

QString ExamScreen::timeLeftText() const
{
    const int left = m_context.profile.ExamLengthMinutes * 60 - m_countdown.ticks();
    QString said = QStringLiteral("Time left: ") + FormatClock(qMax(0, left));
    if (!m_countdown.isRunning())
        said += QStringLiteral(", timer paused");
    return said;
}

void ExamScreen::tellTimeLeft()
{
    m_context.services.announce(m_clock, timeLeftText());
}

void ExamScreen::countdownTick()
{
    // A closed screen has no clock; a paused one does not count.
    if (!isLoaded() || !m_countdown.isRunning())
        return;
    const int length = m_context.profile.ExamLengthMinutes * 60;
    const Countdown::Step step = m_countdown.tick(length);
    m_clock->setText(step.text);
    if (step.ended) {
        endExam();
        return;
    }
    // Only these moments are worth interrupting the candidate for.
    const int left = length - m_countdown.ticks();
    if (left == 600 || left == 300)
        m_context.services.announce(m_clock, QStringLiteral("%1 minutes left").arg(left / 60));
    else if (left == 60)
        m_context.services.announce(m_clock, QStringLiteral("1 minute left"));
}

void ExamScreen::showAnswer()
{
    if (!m_zdq->hasCurrentRow())
        return;
    const EditionProfile& profile = m_context.profile;
    if (auto revealed = writeReveal(profile.StoreFile, m_id->text()); !revealed) {
        tell(revealed.message());
        return;
    }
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
    if (!m_zdq->hasCurrentRow())
        return;
    showExhibitButton();
    openExhibitOf(m_context.state.ExhibitPath);
}

void ExamScreen::endExam()
{
    if (!isLoaded())
        return;
    const bool counting = m_timer->isActive();
    m_timer->stop();
    // The move to the first row writes the marks of the question on view. Marks that another
    // program kept from the store stay on screen, and the next End Exam tries again (the clock
    // goes on unless the time is up); a store that cannot take them at all ends the exam as it is.
    if (m_zdq->hasCurrentRow() && !(m_zdq->moveFirst() && m_zdq->moveLast())) {
        tell(m_zdq->error());
        if (m_zdq->hasPendingEdits() && isBusyCode(m_zdq->errorCode())) {
            if (counting && m_countdown.ticks() < m_context.profile.ExamLengthMinutes * 60)
                m_timer->start(ClockTick);
            return;
        }
    }
    ExamFlow(m_context).putAwayRevealScreens();
    m_context.state.ExamSeconds = m_countdown.ticks();
    // The exam's view is closed, writing what it can, before the score sheet counts the store.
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
