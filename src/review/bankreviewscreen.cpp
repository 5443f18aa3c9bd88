#include "review/bankreviewscreen.h"

#include "shell/appcontext.h"
#include "shell/screens.h"
#include "shell/webhost.h"
#include "shell/widgets.h"
#include "store/queries.h"
#include "store/storeerror.h"

#include <sqlite3.h>

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace
{

const QString singleAnswer = QStringLiteral("single_answer");

// The fields this screen shows or acts on; a bank without one of them is not a bank.
const char* const bankFields[] = {"ID",          "question",       "answer1",        "answer2",        "answer3",
                                  "answer4",     "correctanswer1", "correctanswer2", "correctanswer3", "correctanswer4",
                                  "explanation", "question_type",  "diagram1"};

// The four answer boxes are text2(1), text2(2), text2(4) and text2(5): index 3 was never used.
const int answerBoxIndex[4] = {1, 2, 4, 5};

QString flagField(int k)
{
    return QStringLiteral("correctanswer%1").arg(k);
}

// The key is for reading only: the boxes take neither the focus nor any click or key that
// still finds its way to them, so what they show is always the stored key.
class DisplayOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

void displayOnly(QAbstractButton* button)
{
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(new DisplayOnly(button));
}

QWidget* boxed(QLayout* layout)
{
    auto* widget = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

} // namespace

BankReviewScreen::BankReviewScreen(AppContext& context, int exam)
    : Screen(context, QStringLiteral("Form1%1").arg(exam)), m_exam(exam)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &BankReviewScreen::tick);
}

QWidget* BankReviewScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_context.profile.reviewScreenCaption(m_exam));
    auto* layout = new QVBoxLayout(window);
    m_binding = FieldBinding();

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
    m_counterLabel = makeLabel(QStringLiteral("LblRec_Count%1").arg(11 * m_exam), QString());
    describe(m_counterLabel, QStringLiteral("Question number"));
    top->addWidget(m_counterLabel);
    top->addStretch(1);
    m_clock = makeLabel(QStringLiteral("lblClock"), QStringLiteral("ClockDisplay"));
    m_clock->setFrameShape(QFrame::Box);
    m_clock->setMargin(3);
    describe(m_clock, QStringLiteral("Time spent"), QStringLiteral("Hours, minutes and seconds spent in this review"));
    top->addWidget(m_clock);
    layout->addLayout(top);

    QPlainTextEdit* question = makeTextBox(QStringLiteral("text2_0"), true, true);
    describe(question, QStringLiteral("Question"));
    m_binding.bind(question, QStringLiteral("question"));
    layout->addWidget(question, 3);

    layout->addWidget(buildChoices(), 6);

    layout->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Explanation")));
    QPlainTextEdit* explanation = makeTextBox(QStringLiteral("Text3"), true);
    describe(explanation, QStringLiteral("Explanation"));
    m_binding.bind(explanation, QStringLiteral("explanation"));
    layout->addWidget(explanation, 3);

    m_questionType = new QLineEdit;
    m_questionType->setObjectName(QStringLiteral("Text4"));
    m_questionType->setVisible(false);
    describe(m_questionType, QStringLiteral("Question type"));
    m_binding.bind(m_questionType, QStringLiteral("question_type"));
    layout->addWidget(m_questionType);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buildExhibitButton());
    buttons->addStretch(1);
    const struct {
        const char* name;
        const char* caption;
        void (BankReviewScreen::*handler)();
    } commands[] = {
        {"cmdPrevQ", "&Previous Question", &BankReviewScreen::previousQuestion},
        {"CmdNextQ", "&Next Question", &BankReviewScreen::nextQuestion},
        {"cmdEnd", "&End", &BankReviewScreen::end},
    };
    for (const auto& command : commands) {
        QPushButton* button = makeButton(QString::fromLatin1(command.name), QString::fromLatin1(command.caption));
        connect(button, &QPushButton::clicked, this, command.handler);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    return window;
}

QWidget* BankReviewScreen::buildChoices()
{
    auto* grid = new QGridLayout;
    m_options = new QButtonGroup(this);
    for (int k = 1; k <= 4; ++k) {
        // A check box and an option button share the place beside each answer; the
        // question's type decides which of the two is shown.
        m_check[k - 1] = makeCheckBox(QStringLiteral("Check%1").arg(k));
        m_option[k - 1] = makeOption(QStringLiteral("Option%1").arg(k));
        displayOnly(m_check[k - 1]);
        displayOnly(m_option[k - 1]);
        describe(m_check[k - 1], QStringLiteral("Correct choice %1").arg(k));
        describe(m_option[k - 1], QStringLiteral("Correct choice %1").arg(k));
        m_option[k - 1]->setVisible(false);
        m_options->addButton(m_option[k - 1], k);
        m_binding.bind(m_check[k - 1], flagField(k));

        auto* marks = new QVBoxLayout;
        marks->addWidget(m_check[k - 1]);
        marks->addWidget(m_option[k - 1]);
        marks->addStretch(1);
        grid->addLayout(marks, k - 1, 0);

        QPlainTextEdit* answer = makeTextBox(QStringLiteral("text2_%1").arg(answerBoxIndex[k - 1]), true, true);
        describe(answer, QStringLiteral("Choice %1").arg(k));
        m_answer[k - 1] = answer;
        m_binding.bind(answer, QStringLiteral("answer%1").arg(k));
        grid->addWidget(answer, k - 1, 1);
        grid->setRowStretch(k - 1, 1);
    }
    m_options->setExclusive(true);
    grid->setColumnStretch(1, 1);
    return boxed(grid);
}

QWidget* BankReviewScreen::buildExhibitButton()
{
    m_exhibit = makeExhibitButton(m_context.profile.ExhibitButton == ExhibitButtonStyle::Picture, this,
                                  [this] { openExhibit(); });
    return m_exhibit;
}

QString BankReviewScreen::openBank()
{
    const QString file = m_context.profile.StoreFile;
    m_zdq.close();
    m_zdq.setStoreFile(file);
    m_zdq.setConnect(QStringLiteral(";pwd=") + storePassword());
    m_zdq.setKind(ViewKind::Snapshot);
    m_zdq.setSource(bankTable(m_exam));
    if (!m_zdq.open()) {
        const QString problem = m_zdq.error();
        return problem.isEmpty()
                   ? storeErrorMessage(file, SQLITE_ERROR, QStringLiteral("cannot read ") + bankTable(m_exam),
                                       StoreAction::Read)
                   : problem;
    }
    for (const char* field : bankFields) {
        if (!m_zdq.hasField(QString::fromLatin1(field))) {
            m_zdq.close();
            return storeErrorMessage(
                file, SQLITE_ERROR,
                QStringLiteral("no such column: %1.%2").arg(bankTable(m_exam), QString::fromLatin1(field)),
                StoreAction::Read);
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

void BankReviewScreen::unloading()
{
    m_timer.stop();
    m_zdq.close();
}

void BankReviewScreen::tick()
{
    const QString text = m_elapsed.tick();
    if (m_clock)
        m_clock->setText(text);
}

void BankReviewScreen::showRow()
{
    m_binding.fill(m_zdq);
    presentQuestion();
    applyExhibitRule();
    describeChoices();
}

void BankReviewScreen::describeChoices()
{
    // Whichever of option or check box is in view tells the key.
    const bool single = m_questionType && m_questionType->text() == singleAnswer;
    for (int k = 0; k < 4; ++k) {
        if (!m_answer[k])
            continue;
        const QAbstractButton* flag = single ? static_cast<QAbstractButton*>(m_option[k]) : m_check[k];
        if (m_zdq.hasCurrentRow())
            describeChoice(m_answer[k], flag->isChecked());
        else
            m_answer[k]->setAccessibleDescription(QString());
    }
}

void BankReviewScreen::presentQuestion()
{
    if (!m_questionType)
        return;
    if (m_questionType->text() == singleAnswer) {
        // Turning the options on one after another in a group leaves the last one turned
        // on: of several flags the highest-numbered wins, and with none no option is on.
        // An exclusive group refuses to have its last option turned off, so it is opened
        // up for the moment it takes to set them.
        int chosen = 0;
        for (int k = 1; k <= 4; ++k) {
            if (m_zdq.hasCurrentRow() && m_zdq.field(flagField(k)).toInt() != 0)
                chosen = k;
        }
        m_options->setExclusive(false);
        for (int k = 1; k <= 4; ++k) {
            const QSignalBlocker block(m_option[k - 1]);
            m_option[k - 1]->setChecked(k == chosen);
        }
        m_options->setExclusive(true);
        for (int k = 0; k < 4; ++k) {
            m_check[k]->setVisible(false);
            m_option[k]->setVisible(true);
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            m_option[k]->setVisible(false);
            m_check[k]->setVisible(true);
        }
    }
}

void BankReviewScreen::applyExhibitRule()
{
    AppState& state = m_context.state;
    state.ExhibitPath = m_zdq.hasCurrentRow() ? m_zdq.field(QStringLiteral("diagram1")).toString() : QString();
    if (m_exhibit)
        m_exhibit->setVisible(state.hasExhibit());
}

void BankReviewScreen::showCounter()
{
    if (m_counterLabel)
        m_counterLabel->setText(QString::number(m_reviewCounter));
}

void BankReviewScreen::nextQuestion()
{
    if (!m_zdq.isOpen())
        return;
    m_zdq.moveNext();
    if (m_zdq.eof()) {
        // Past the last question: back onto it, and the counter keeps its number.
        m_zdq.moveLast();
    } else {
        ++m_reviewCounter;
    }
    showCounter();
    showRow();
}

void BankReviewScreen::previousQuestion()
{
    if (!m_zdq.isOpen())
        return;
    m_zdq.movePrevious();
    if (m_zdq.bof()) {
        m_zdq.moveFirst();
    } else {
        --m_reviewCounter;
    }
    showCounter();
    showRow();
}

void BankReviewScreen::end()
{
    if (m_zdq.isOpen())
        m_zdq.moveFirst();
    m_reviewCounter = 1;
    showCounter();
    showRow();
    // The clock goes on counting: the screen is only hidden.
    m_context.screens.show(QStringLiteral("Form1"));
    hide();
}

void BankReviewScreen::closeBox()
{
    end();
}

void BankReviewScreen::openExhibit()
{
    if (!m_zdq.hasCurrentRow())
        return;
    openExhibitOf(m_zdq.field(QStringLiteral("diagram1")));
}

void registerBankReviewScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        context.screens.add(QStringLiteral("Form1%1").arg(n),
                            [n](AppContext& c) { return std::make_unique<BankReviewScreen>(c, n); });
}
