#include "review/bankreviewscreen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/questionpanel.h"
#include "shell/screens.h"
#include "shell/windowservices.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

BankReviewScreen::BankReviewScreen(AppContext& context, int exam)
    : ClockedViewScreen(context, Handles::bankReview(exam)), m_exam(exam)
{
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
    m_binding.bind(m_questionType, QStringLiteral("question_type"));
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
    addClockKey(window);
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

QString BankReviewScreen::openBank()
{
    const QString file = m_context.profile.StoreFile;
    // An empty answer means the bank opened, so a failure always says something.
    if (auto opened = openView(m_view, bankTable(m_exam), ViewKind::Snapshot); !opened)
        return opened.message().isEmpty() ? QStringLiteral("The store \"%1\" could not be read.").arg(file)
                                          : opened.message();
    // The screen shows or acts on every field of a question; a bank without one is no bank.
    for (const QString& field : questionFieldNames()) {
        if (!m_view.hasField(field)) {
            m_view.close();
            return missingField(file, bankTable(m_exam), field).message;
        }
    }
    return {};
}

void BankReviewScreen::load()
{
    const QString problem = openBank();
    if (!problem.isEmpty()) {
        // The review entry hides the main window right after showing this screen, so the
        // way back is taken once that entry has run to its end; otherwise no window would
        // be left in view.
        QTimer::singleShot(0, this, [this, problem] { abandon(problem); });
        return;
    }
    m_timer.start();
    ++m_reviewCounter;
    showCounter();
    // The view opens on its first row; an empty bank leaves an empty screen.
    showRow();
}

void BankReviewScreen::abandon(const QString& problem)
{
    AppContext& context = m_context;
    const QString self = handle();
    giveUp(problem);
    // The next review entry starts afresh, and finds the store as it is by then.
    context.screens.release(self);
}

void BankReviewScreen::showRow()
{
    m_binding.fill(m_view);
    presentQuestion();
    applyExhibitRule();
    describeChoices();
}

void BankReviewScreen::describeChoices()
{
    // Whichever of option or check box is in view tells the key.
    const bool single = m_questionType && questionTypeFromText(m_questionType->text()) == QuestionType::SingleAnswer;
    for (int k = 0; k < ChoiceCount; ++k) {
        if (!m_answer[k])
            continue;
        const QAbstractButton* flag = single ? static_cast<QAbstractButton*>(m_marks.option[k]) : m_marks.check[k];
        if (m_view.hasCurrentRow())
            describeChoice(m_answer[k], flag->isChecked());
        else
            m_answer[k]->setAccessibleDescription(QString());
    }
}

void BankReviewScreen::presentQuestion()
{
    if (!m_questionType)
        return;
    const bool single = questionTypeFromText(m_questionType->text()) == QuestionType::SingleAnswer;
    if (single) {
        // Turning the options on one after another in a group leaves the last one turned
        // on: of several flags the highest-numbered wins, and with none no option is on.
        int chosen = 0;
        for (int k = 1; k <= ChoiceCount; ++k) {
            if (m_view.hasCurrentRow() && m_view.field(flagField(k)).toInt() != 0)
                chosen = k;
        }
        m_marks.setOptionsQuietly([chosen](int k) { return k == chosen; });
    }
    m_marks.showFor(single);
}

void BankReviewScreen::applyExhibitRule()
{
    AppState& state = m_context.state;
    state.ExhibitPath = m_view.hasCurrentRow() ? m_view.field(QStringLiteral("diagram1")).toString() : QString();
    if (m_exhibit)
        m_exhibit->setVisible(state.hasExhibit());
}

void BankReviewScreen::showCounter()
{
    if (m_counterLabel)
        m_counterLabel->setText(QString::number(m_reviewCounter));
    if (m_question && m_view.isOpen())
        m_question->setAccessibleName(
            QStringLiteral("Question %1 of %2").arg(m_reviewCounter).arg(m_view.recordCount()));
}

void BankReviewScreen::step(bool forward)
{
    if (!m_view.isOpen())
        return;
    // Past either end the cursor goes back onto the end row, and the counter keeps its number.
    if (stepThrough(m_view, forward) == RowStep::Moved)
        m_reviewCounter += forward ? 1 : -1;
    const QuestionMove move(m_question);
    showCounter();
    showRow();
    if (const QString said = move.pendingAnnouncement(); !said.isEmpty())
        m_context.services.announce(m_question, said);
}

void BankReviewScreen::end()
{
    if (m_view.isOpen() && m_view.recordCount() > 0) {
        // The next review starts on the first question; a bank that cannot be read is told.
        if (auto first = m_view.moveFirst(); !first)
            m_context.services.messageBox(first.message(), WindowServices::Buttons::Ok);
    }
    m_reviewCounter = 1;
    showCounter();
    showRow();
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
    if (!m_view.hasCurrentRow())
        return;
    openExhibitOf(m_view.field(QStringLiteral("diagram1")));
}

void registerBankReviewScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        context.screens.add(Handles::bankReview(n),
                            [n](AppContext& c) { return std::make_unique<BankReviewScreen>(c, n); });
}
