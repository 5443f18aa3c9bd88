#include "review/bankreviewscreen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/questionpanel.h"
#include "shell/screens.h"
#include "shell/windowservices.h"
#include "store/schema.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

BankReviewScreen::BankReviewScreen(AppContext& context, int exam)
    : Screen(context, Handles::bankReview(exam)), m_exam(exam), m_run(context.profile.StoreFile, exam)
{
    connect(&m_run, &BankRun::clockChanged, this, [this](const QString& text) {
        if (m_clock)
            m_clock->setText(text);
    });
}

QWidget* BankReviewScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_context.profile.reviewScreenCaption(m_exam));
    auto* layout = new QVBoxLayout(window);
    m_binding = FieldBinding();
    layout->addLayout(buildTopRow());

    // A check box and an option button share the place beside each answer; the question's
    // type decides which of the two is shown. The key is for reading only, so what the
    // marks show is always the stored key. The four answer boxes are text2(1), text2(2),
    // text2(4) and text2(5): index 3 was never used.
    QuestionPanelOptions options;
    options.question = QStringLiteral("text2_0");
    options.choices = numberedNames(QStringLiteral("text2_%1"), {1, 2, 4, 5});
    options.before = {{.kind = PanelMark::Kind::Check,
                       .names = numberedNames(QStringLiteral("Check%1")),
                       .accessibleName = QStringLiteral("Correct choice %1"),
                       .displayOnly = true},
                      {.kind = PanelMark::Kind::Option,
                       .names = numberedNames(QStringLiteral("Option%1")),
                       .accessibleName = QStringLiteral("Correct choice %1"),
                       .displayOnly = true}};
    options.stack = MarkStack::Stacked;
    options.explanation = PanelExplanation{
        .label = QStringLiteral("Label1"), .caption = QStringLiteral("Explanation"), .box = QStringLiteral("Text3")};
    const QuestionPanel panel = addQuestionPanel(layout, m_binding, options);
    m_question = panel.question;
    m_marks = panel.marks;
    for (int k = 0; k < ChoiceCount; ++k)
        m_answer[k] = panel.choices[k];

    m_questionType = new QLineEdit;
    m_questionType->setObjectName(QStringLiteral("Text4"));
    m_questionType->setVisible(false);
    describe(m_questionType, QStringLiteral("Question type"));
    m_binding.bind(m_questionType, schemaName(questionTypeField));
    layout->addWidget(m_questionType);

    m_exhibit = makeExhibitButton(m_context.profile.ExhibitButton == ExhibitButtonStyle::Picture, this,
                                  [this] { openExhibit(); });
    layout->addLayout(commandRow(
        m_exhibit, this,
        {
            {QStringLiteral("cmdPrevQ"), QStringLiteral("&Previous Question"), [this] { previousQuestion(); }},
            {QStringLiteral("CmdNextQ"), QStringLiteral("&Next Question"), [this] { nextQuestion(); }},
            {QStringLiteral("cmdEnd"), QStringLiteral("&End"), [this] { end(); }},
        }));
    // The key that says the time spent, wherever the focus is; the window's description names it.
    auto* key = new QShortcut(clockKey(), window);
    connect(key, &QShortcut::activated, this, [this] { m_context.services.announce(m_clock, timeSpentText()); });
    window->setAccessibleDescription(
        QStringLiteral("Press %1 to hear the time spent").arg(clockKey().toString(QKeySequence::PortableText)));
    return window;
}

QLayout* BankReviewScreen::buildTopRow()
{
    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(QStringLiteral("lblID"), QStringLiteral("ID")));
    auto* id = new QLineEdit;
    id->setObjectName(QStringLiteral("Text1"));
    id->setEnabled(false);
    id->setMaximumWidth(id->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
    describe(id, QStringLiteral("Question ID"));
    m_binding.bind(id, QStringLiteral("ID"));
    top->addWidget(id);
    top->addSpacing(24);
    top->addWidget(makeLabel(QStringLiteral("Label2"), QStringLiteral("Question No.")));
    m_counterLabel = makeLabel(QStringLiteral("LblRec_Count%1").arg(AppState::bankCodeOf(m_exam)), QString());
    nameWithValue(m_counterLabel, QStringLiteral("Question number"));
    top->addWidget(m_counterLabel);
    top->addStretch(1);
    m_clock = makeLabel(QStringLiteral("lblClock"), QStringLiteral("ClockDisplay"));
    m_clock->setFrameShape(QFrame::Box);
    m_clock->setMargin(3);
    nameWithValue(m_clock, QStringLiteral("Time spent"));
    m_clock->setAccessibleDescription(QStringLiteral("Hours, minutes and seconds spent in this review"));
    top->addWidget(m_clock);
    return top;
}

void BankReviewScreen::load()
{
    if (const Result<> started = m_run.start(); !started) {
        // The review entry hides the main window right after showing this screen, so the
        // way back is taken once that entry has run to its end; otherwise no window would
        // be left in view.
        const QString problem = started.message();
        QTimer::singleShot(0, this, [this, problem] { abandon(problem); });
        return;
    }
    showCounter();
    // The run opens on its first question; an empty bank leaves an empty screen.
    showQuestion();
}

void BankReviewScreen::unloading()
{
    m_run.stop();
}

void BankReviewScreen::abandon(const QString& problem)
{
    AppContext& context = m_context;
    const QString self = handle();
    m_run.stop();
    giveUp(problem);
    // The next review entry starts afresh, and finds the store as it is by then.
    context.screens.release(self);
}

void BankReviewScreen::showQuestion()
{
    const MarkedQuestion& question = m_run.question();
    if (m_run.hasQuestion())
        m_binding.fill([&question](const QString& field) { return question.field(field); });
    else
        m_binding.clear();
    presentQuestion();
    AppState& state = m_context.state;
    state.ExhibitPath = m_run.hasQuestion() ? question.question.exhibit : QString();
    if (m_exhibit)
        m_exhibit->setVisible(state.hasExhibit());
    describeChoices();
}

void BankReviewScreen::describeChoices()
{
    // Whichever of option or check box is in view tells the key.
    const bool single = m_run.question().question.singleAnswer();
    for (int k = 0; k < ChoiceCount; ++k) {
        if (!m_answer[k])
            continue;
        const QAbstractButton* flag = single ? static_cast<QAbstractButton*>(m_marks.option[k]) : m_marks.check[k];
        if (m_run.hasQuestion())
            describeChoice(m_answer[k], flag->isChecked());
        else
            m_answer[k]->setAccessibleDescription(QString());
    }
}

void BankReviewScreen::presentQuestion()
{
    const MarkedQuestion& question = m_run.question();
    const bool single = question.question.singleAnswer();
    if (single) {
        // Turning the options on one after another in a group leaves the last one turned
        // on: of several flags the highest-numbered wins, and with none no option is on.
        int chosen = 0;
        for (int k = 1; k <= ChoiceCount; ++k) {
            if (m_run.hasQuestion() && question.marks.at(size_t(k - 1)))
                chosen = k;
        }
        m_marks.setOptionsQuietly([chosen](int k) { return k == chosen; });
    }
    m_marks.showFor(single);
}

void BankReviewScreen::showCounter()
{
    if (m_counterLabel)
        m_counterLabel->setText(QString::number(m_run.number()));
    if (m_question && m_run.isRunning())
        m_question->setAccessibleName(QStringLiteral("Question %1 of %2").arg(m_run.number()).arg(m_run.count()));
}

void BankReviewScreen::step(BankRun::Step step)
{
    if (!m_run.isRunning())
        return;
    // A question the store would not give is no end of the bank: the review says why and
    // puts itself away, as it does when the bank cannot be opened.
    if (step == BankRun::Step::Failed) {
        abandon(m_run.failure());
        return;
    }
    const QuestionMove move(m_question);
    showCounter();
    showQuestion();
    if (const QString said = move.pendingAnnouncement(); !said.isEmpty())
        m_context.services.announce(m_question, said);
}

void BankReviewScreen::end()
{
    // The next review starts on the first question; a bank that cannot be read by then is
    // told, and the next entry opens it afresh.
    if (m_run.isRunning() && m_run.rewind() == BankRun::Step::Failed) {
        abandon(m_run.failure());
        return;
    }
    showCounter();
    showQuestion();
    // The clock goes on counting: the screen is only hidden.
    m_context.screens.show(Handles::mainWindow);
    hide();
}

void BankReviewScreen::closeBox()
{
    end();
}

void BankReviewScreen::openExhibit()
{
    if (!m_run.hasQuestion())
        return;
    openExhibitOf(m_run.question().question.exhibit);
}

QString BankReviewScreen::timeSpentText() const
{
    return QStringLiteral("Time spent: ") + FormatClock(m_run.ticks());
}

void registerBankReviewScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        context.screens.add(Handles::bankReview(n),
                            [n](AppContext& c) { return std::make_unique<BankReviewScreen>(c, n); });
}
