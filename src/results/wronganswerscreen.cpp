#include "results/wronganswerscreen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/screens.h"
#include "shell/webhost.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"
#include "store/queries.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The controls whose names differ between the three screens.
struct ScreenNames {
    const char* yourHeading;
    const char* yourHeadingText;
    const char* explanationLabel;
    const char* yourChoice[4];
};

const ScreenNames screenNames[3] = {
    {"LblYourChoice",
     "Your Choice(s):",
     "Label2",
     {"ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"}},
    {"Label2", "Your Choice", "Label3", {"ChkYourChoice1", "Check3", "Check2", "Check1"}},
    {"Label2", "Your Choice", "Label3", {"ChkYourChoice1", "Check1", "Check2", "Check3"}},
};

// The key's flag of choice k, alike on every screen.
const char* const keyChoice[4] = {"Chk1", "chk2", "ch3", "Ch4"};

const ScreenNames& namesOf(int exam)
{
    return screenNames[qBound(1, exam, 3) - 1];
}

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

WrongAnswerScreen::WrongAnswerScreen(AppContext& context, int exam)
    : Screen(context, QStringLiteral("Form4%1").arg(exam)), m_exam(exam)
{
}

QWidget* WrongAnswerScreen::build()
{
    const ScreenNames& names = namesOf(m_exam);
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_context.profile.wrongAnswersCaption(m_exam));
    auto* layout = new QVBoxLayout(window);
    m_binding = FieldBinding();

    QLabel* heading = makeLabel(QStringLiteral("lblAnsEspl"), QStringLiteral("Correct Answers With Explanations"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    QPlainTextEdit* question = makeTextBox(QStringLiteral("Text1"), true, true);
    describe(question, QStringLiteral("Question"));
    m_question = question;
    m_binding.bind(question, QStringLiteral("question"));
    layout->addWidget(question, 3);

    layout->addWidget(buildChoices(), 6);

    layout->addWidget(makeLabel(latin(names.explanationLabel), QStringLiteral("Explanation:")));
    QPlainTextEdit* explanation = makeTextBox(QStringLiteral("Text6"), true);
    describe(explanation, QStringLiteral("Explanation"));
    m_binding.bind(explanation, QStringLiteral("explanation"));
    layout->addWidget(explanation, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(buildExhibitButton());
    buttons->addStretch(1);
    const struct {
        const char* name;
        const char* caption;
        void (WrongAnswerScreen::*handler)();
    } commands[] = {
        {"cmdPrevQ", "&Previous Question", &WrongAnswerScreen::previousQuestion},
        {"cmdNextQ", "&Next Question", &WrongAnswerScreen::nextQuestion},
        {"cmdPrintQ", "&Print Question", &WrongAnswerScreen::printQuestion},
        {"cmdScoreRep", "&Score Report", &WrongAnswerScreen::scoreReport},
    };
    for (const auto& command : commands) {
        QPushButton* button = makeButton(latin(command.name), latin(command.caption));
        connect(button, &QPushButton::clicked, this, command.handler);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    return window;
}

QWidget* WrongAnswerScreen::buildChoices()
{
    const ScreenNames& names = namesOf(m_exam);
    const QString bank = bankTable(m_exam);
    const QString sheet = answerSheetTable(m_exam);

    auto* grid = new QGridLayout;
    grid->addWidget(
        makeColouredLabel(QStringLiteral("LblCorrect"), QStringLiteral("Correct Choice(s):"), Colours::green()), 0, 0,
        1, 2);
    grid->addWidget(makeColouredLabel(latin(names.yourHeading), latin(names.yourHeadingText), Colours::red()), 0, 2,
                    Qt::AlignRight);
    for (int k = 1; k <= 4; ++k) {
        QCheckBox* key = makeCheckBox(latin(keyChoice[k - 1]));
        QPlainTextEdit* answer = makeTextBox(QStringLiteral("Text%1").arg(k + 1), true, true);
        QCheckBox* yours = makeCheckBox(latin(names.yourChoice[k - 1]));
        showOnly(key);
        showOnly(yours);
        describe(key, QStringLiteral("Correct choice %1").arg(k));
        describe(answer, QStringLiteral("Choice %1").arg(k));
        describe(yours, QStringLiteral("Your choice %1").arg(k));
        m_key[k - 1] = key;
        m_answer[k - 1] = answer;
        m_yours[k - 1] = yours;
        m_binding.bind(key, QStringLiteral("%1.correctanswer%2").arg(bank).arg(k));
        m_binding.bind(answer, QStringLiteral("%1.answer%2").arg(bank).arg(k));
        m_binding.bind(yours, QStringLiteral("%1.correctanswer%2").arg(sheet).arg(k));
        grid->addWidget(key, k, 0, Qt::AlignTop);
        grid->addWidget(answer, k, 1);
        grid->addWidget(yours, k, 2, Qt::AlignTop | Qt::AlignHCenter);
        grid->setRowStretch(k, 1);
    }
    grid->setColumnStretch(1, 1);
    auto* choices = new QWidget;
    grid->setContentsMargins(0, 0, 0, 0);
    choices->setLayout(grid);
    return choices;
}

QWidget* WrongAnswerScreen::buildExhibitButton()
{
    m_exhibit = makeExhibitButton(m_context.profile.ExhibitButton == ExhibitButtonStyle::Picture, this,
                                  [this] { openExhibit(); });
    return m_exhibit;
}

void WrongAnswerScreen::showOnly(QCheckBox* box)
{
    makeDisplayOnly(box);
}

void WrongAnswerScreen::load()
{
    m_context.state.WrongAnswersExam = m_exam;
    window()->setWindowTitle(m_context.profile.wrongAnswersCaption(m_exam));

    m_view.close();
    m_view.setStoreFile(m_context.profile.StoreFile);
    m_view.setConnect(QStringLiteral(";pwd=") + storePassword());
    m_view.setKind(ViewKind::Snapshot);
    m_view.setSource(reviewQuery(m_exam));
    if (!m_view.open()) {
        giveUp(m_view.error());
        return;
    }
    // With every question answered right there is no row: the screen stays empty, quietly.
    if (m_view.moveLast())
        m_view.moveFirst();
    showCurrentRow();
    if (m_question)
        m_question->setFocus();
}

void WrongAnswerScreen::unloading()
{
    m_view.close();
}

void WrongAnswerScreen::showCurrentRow()
{
    m_binding.fill(m_view);
    for (int k = 0; k < 4; ++k) {
        if (!m_answer[k])
            continue;
        if (m_view.hasCurrentRow())
            describeChoice(m_answer[k], m_key[k]->isChecked(), m_yours[k]->isChecked());
        else
            m_answer[k]->setAccessibleDescription(QString());
    }
    if (m_question && m_view.hasCurrentRow())
        m_question->setAccessibleName(
            QStringLiteral("Question %1 of %2 answered wrongly").arg(m_view.position() + 1).arg(m_view.recordCount()));
    AppState& state = m_context.state;
    if (m_view.hasCurrentRow())
        state.ExhibitPath = m_view.field(QStringLiteral("diagram1")).toString();
    if (m_exhibit)
        m_exhibit->setVisible(m_view.hasCurrentRow() && state.hasExhibit());
}

void WrongAnswerScreen::nextQuestion()
{
    if (!m_view.hasCurrentRow())
        return;
    if (!m_view.moveNext() && m_view.eof())
        m_view.moveLast();
    showCurrentRow();
    if (m_question)
        m_question->setFocus();
}

void WrongAnswerScreen::previousQuestion()
{
    if (!m_view.hasCurrentRow())
        return;
    if (!m_view.movePrevious() && m_view.bof())
        m_view.moveFirst();
    showCurrentRow();
    if (m_question)
        m_question->setFocus();
}

void WrongAnswerScreen::openExhibit()
{
    if (!m_view.hasCurrentRow())
        return;
    openExhibitOf(m_view.field(QStringLiteral("diagram1")));
}

void WrongAnswerScreen::printQuestion()
{
    // No printer, or a failed print, leaves the screen as it was, without a word.
    m_context.services.printScreen(window());
}

void WrongAnswerScreen::scoreReport()
{
    AppContext& context = m_context;
    hide();
    // Demo: the next view of the wrong answers starts afresh, on the first question.
    if (!context.profile.isPro())
        context.screens.release(handle());
    context.screens.show(QStringLiteral("Form3"));
}

void WrongAnswerScreen::closeBox()
{
    scoreReport();
}

void registerWrongAnswerScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        context.screens.add(QStringLiteral("Form4%1").arg(n),
                            [n](AppContext& c) { return std::make_unique<WrongAnswerScreen>(c, n); });
}
