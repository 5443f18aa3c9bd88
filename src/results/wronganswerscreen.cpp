#include "results/wronganswerscreen.h"

#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/screens.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"
#include "store/domains.h"
#include "store/queries.h"
#include "store/store.h"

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
    const char* yourChoice[ChoiceCount];
};

const ScreenNames screenNames[ExamCount] = {
    {"LblYourChoice",
     "Your Choice(s):",
     "Label2",
     {"ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"}},
    {"Label2", "Your Choice", "Label3", {"ChkYourChoice1", "Check3", "Check2", "Check1"}},
    {"Label2", "Your Choice", "Label3", {"ChkYourChoice1", "Check1", "Check2", "Check3"}},
};

// The key's flag of choice k, alike on every screen.
const char* const keyChoice[ChoiceCount] = {"Chk1", "chk2", "ch3", "Ch4"};

const ScreenNames& namesOf(int exam)
{
    return screenNames[qBound(1, exam, ExamCount) - 1];
}

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

} // namespace

WrongAnswerScreen::WrongAnswerScreen(AppContext& context, int exam)
    : Screen(context, Handles::wrongAnswers(exam)), m_exam(exam)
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

    m_domain = makeLabel(QStringLiteral("lblQuestionDomain"), QString());
    m_domain->setVisible(false);
    layout->addWidget(m_domain);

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

    m_exhibit = makeExhibitButton(m_context.profile.ExhibitButton == ExhibitButtonStyle::Picture, this,
                                  [this] { openExhibit(); });
    layout->addLayout(commandRow(
        m_exhibit, this,
        {
            {QStringLiteral("cmdPrevQ"), QStringLiteral("&Previous Question"), [this] { previousQuestion(); }},
            {QStringLiteral("cmdNextQ"), QStringLiteral("&Next Question"), [this] { nextQuestion(); }},
            {QStringLiteral("cmdPrintQ"), QStringLiteral("&Print Question"), [this] { printQuestion(); }},
            {QStringLiteral("cmdScoreRep"), QStringLiteral("&Score Report"), [this] { scoreReport(); }},
        }));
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
    for (int k = 1; k <= ChoiceCount; ++k) {
        QCheckBox* key = makeCheckBox(latin(keyChoice[k - 1]));
        QPlainTextEdit* answer = makeTextBox(QStringLiteral("Text%1").arg(k + 1), true, true);
        QCheckBox* yours = makeCheckBox(latin(names.yourChoice[k - 1]));
        // Flags on this screen only show the store: a click or key that toggles one is undone.
        makeDisplayOnly(key);
        makeDisplayOnly(yours);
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
    return boxed(grid);
}

void WrongAnswerScreen::load()
{
    m_context.state.WrongAnswersExam = m_exam;
    window()->setWindowTitle(m_context.profile.wrongAnswersCaption(m_exam));

    {
        Store store;
        m_withDomain = store.open(m_context.profile.StoreFile) && store.hasTable(QLatin1String(questionDomainTable));
    }
    // Only the questions drawn for this exam: a bank may hold more than were asked.
    if (!openView(m_view, drawnReviewQuery(m_exam, m_withDomain), ViewKind::Snapshot)) {
        giveUp(m_view.error());
        return;
    }
    // With every question answered right there is no row: the screen stays empty, quietly.
    if (m_view.moveLast()) {
        if (auto first = m_view.moveFirst(); !first) {
            giveUp(first.message());
            return;
        }
    }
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
    for (int k = 0; k < ChoiceCount; ++k) {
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
    if (m_domain) {
        QString domain = m_view.hasCurrentRow() ? m_view.field(QStringLiteral("domain")).toString() : QString();
        if (domain.isEmpty())
            domain = noDomainName();
        m_domain->setText(QStringLiteral("Domain: %1").arg(domain));
        m_domain->setAccessibleName(m_domain->text());
        m_domain->setVisible(m_withDomain && m_view.hasCurrentRow());
    }
    AppState& state = m_context.state;
    if (m_view.hasCurrentRow())
        state.ExhibitPath = m_view.field(QStringLiteral("diagram1")).toString();
    if (m_exhibit)
        m_exhibit->setVisible(m_view.hasCurrentRow() && state.hasExhibit());
}

void WrongAnswerScreen::step(bool forward)
{
    if (!m_view.hasCurrentRow())
        return;
    // A snapshot has no edits to write, so a step cannot fail.
    stepThrough(m_view, forward);
    const QuestionMove move(m_question);
    showCurrentRow();
    if (const QString said = move.pendingAnnouncement(); !said.isEmpty())
        m_context.services.announce(m_question, said);
}

void WrongAnswerScreen::openExhibit()
{
    if (!m_view.hasCurrentRow())
        return;
    openExhibitOf(m_view.field(QStringLiteral("diagram1")));
}

void WrongAnswerScreen::printQuestion()
{
    // No printer, or a failed print, leaves the screen as it was, without a box; a screen
    // reader hears what became of it.
    const bool printed = m_context.services.printScreen(window());
    m_context.services.announce(control<QWidget>(QStringLiteral("cmdPrintQ")),
                                printed ? QStringLiteral("The question was sent to the printer")
                                        : QStringLiteral("The question could not be printed"));
}

void WrongAnswerScreen::scoreReport()
{
    AppContext& context = m_context;
    hide();
    if (!context.profile.WrongAnswersKeepPlace)
        context.screens.release(handle());
    context.screens.show(Handles::scoreSheet);
}

void WrongAnswerScreen::closeBox()
{
    scoreReport();
}

void registerWrongAnswerScreens(AppContext& context)
{
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        context.screens.add(Handles::wrongAnswers(n),
                            [n](AppContext& c) { return std::make_unique<WrongAnswerScreen>(c, n); });
}
