/*
 * Shows, one at a time, the questions of an ended exam that the candidate got wrong, with the
 * key's choices, the candidate's own and the explanation. build lays out a question panel whose
 * flags only display and binds its fields into m_binding. load takes the wrong answers, flagged
 * ids and domain support from the ended run and sets m_position, with -1 standing for an empty
 * review. showCurrentRow refills every control from the row at m_position through valueOf, and
 * step moves that position. scoreReport leaves for the score sheet.
 */
#include "results/wronganswerscreen.h"

#include "exam/examflow.h"
#include "exam/examrun.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/questionpanel.h"
#include "shell/screens.h"
#include "shell/widgets.h"
#include "shell/windowservices.h"
#include "store/domains.h"
#include "store/schema.h"

#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace
{

// The controls whose names differ between the three screens.
struct ScreenNames {
    const char* yourHeading;
    const char* yourHeadingText;
    const char* explanationLabel;
    // Indexed by choice from 0; the order differs by screen, so exam 2's choices 2 to 4 are
    // Check3, Check2, Check1 while exam 3's are Check1, Check2, Check3.
    const char* yourChoice[ChoiceCount];
};

// Entry n-1 holds exam n's names.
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

// The exam number is clamped before indexing, so exam 0 reads exam 1's names and any number past
// ExamCount reads the last entry, never out of the table.
const ScreenNames& namesOf(int exam)
{
    return screenNames[qBound(1, exam, ExamCount) - 1];
}

QString latin(const char* text)
{
    return QString::fromLatin1(text);
}

// Taking the array by reference fixes its length to ChoiceCount at compile time, so each of the
// four slots is always filled.
std::array<QString, ChoiceCount> latinNames(const char* const (&names)[ChoiceCount])
{
    std::array<QString, ChoiceCount> texts;
    for (int k = 0; k < ChoiceCount; ++k)
        texts[k] = latin(names[k]);
    return texts;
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
    // A fresh binding per build, so the fields filled later are only the ones this window's panel
    // adds.
    m_binding = FieldBinding();

    QLabel* heading = makeLabel(QStringLiteral("lblAnsEspl"), QStringLiteral("Correct Answers With Explanations"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    m_domain = makeLabel(QStringLiteral("lblQuestionDomain"), QString());
    m_domain->setVisible(false);
    makeReadableByTab(m_domain);
    layout->addWidget(m_domain);
    m_flagged = makeLabel(QStringLiteral("lblFlagged"), QStringLiteral("You flagged this question for review."));
    m_flagged->setVisible(false);
    makeReadableByTab(m_flagged);
    layout->addWidget(m_flagged);

    // The key's choices beside the candidate's own. Flags on this screen only show the
    // store: a click or key that toggles one is undone.
    QuestionPanelOptions options;
    options.question = QStringLiteral("Text1");
    options.choices = numberedNames(QStringLiteral("Text%1"), {2, 3, 4, 5});
    options.choiceTable = bankTable(m_exam);
    // The key's flags come from the bank table and the candidate's from the answer sheet table;
    // valueOf tells the two apart by that table name.
    options.before = {{.kind = PanelMark::Kind::Check,
                       .names = latinNames(keyChoice),
                       .table = bankTable(m_exam),
                       .accessibleName = QStringLiteral("Correct choice %1"),
                       .displayOnly = true}};
    options.after = PanelMark{.kind = PanelMark::Kind::Check,
                              .names = latinNames(names.yourChoice),
                              .table = answerSheetTable(m_exam),
                              .accessibleName = QStringLiteral("Your choice %1"),
                              .displayOnly = true};
    options.choicesHeading =
        makeColouredLabel(QStringLiteral("LblCorrect"), QStringLiteral("Correct Choice(s):"), Colours::green());
    options.afterHeading = makeColouredLabel(latin(names.yourHeading), latin(names.yourHeadingText), Colours::red());
    options.explanation = PanelExplanation{.label = latin(names.explanationLabel),
                                           .caption = QStringLiteral("Explanation:"),
                                           .box = QStringLiteral("Text6")};
    const QuestionPanel panel = addQuestionPanel(layout, m_binding, options);
    m_question = panel.question;
    // panel.marks.check holds the key's boxes and panel.after the candidate's; showCurrentRow
    // reads both to describe each choice.
    for (int k = 0; k < ChoiceCount; ++k) {
        m_key[k] = panel.marks.check[k];
        m_answer[k] = panel.choices[k];
        m_yours[k] = panel.after[k];
    }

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
    // The clock's key, pressed here from habit, says that no time runs rather than nothing.
    auto* timeKey = new QShortcut(clockKey(), window);
    // The clock's key answers with a sentence spoken on the question, so the keypress is not met
    // with silence.
    connect(timeKey, &QShortcut::activated, this, [this] {
        m_context.services.announce(m_question, QStringLiteral("The exam has ended. No time is running."));
    });
    return window;
}

void WrongAnswerScreen::load()
{
    // Shared state records whose review is on show.
    m_context.state.WrongAnswersExam = m_exam;
    window()->setWindowTitle(m_context.profile.wrongAnswersCaption(m_exam));

    // Only the questions drawn for this exam: a bank may hold more than were asked.
    ExamRun& run = ExamFlow::endedRun(m_context);
    m_withDomain = run.hasDomains();
    m_flaggedIds = run.flaggedIds();
    // A failed read gives up the screen and leaves m_answers and m_position as they were.
    auto wrong = run.wrongAnswers();
    if (!wrong) {
        giveUp(wrong.message());
        return;
    }
    // With every question answered right there is no row: the screen stays empty, quietly.
    m_answers = *wrong;
    // -1 when nothing was wrong; every later step checks for a current row before reading
    // m_answers.
    m_position = m_answers.isEmpty() ? -1 : 0;
    showCurrentRow();
    if (m_question)
        m_question->setFocus();
}

void WrongAnswerScreen::unloading()
{
    m_answers.clear();
    m_position = -1;
}

// Fields come as "table.name" or a bare name. A choice flag whose table matches the answer sheet
// reads answer.yours[k-1], and any other table, or none, reads answer.key. The result is 1 or 0.
// Other names go to the question's own fields. Called only with a current row, since
// at(m_position) needs a valid index.
QVariant WrongAnswerScreen::valueOf(const QString& field) const
{
    const WrongAnswer& answer = m_answers.at(m_position);
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    const QString table = dot < 0 ? QString() : field.left(dot);
    const QString name = field.mid(dot + 1);
    for (int k = 1; k <= ChoiceCount; ++k) {
        if (name.compare(flagField(k), Qt::CaseInsensitive) == 0) {
            const bool yours = table.compare(answerSheetTable(m_exam), Qt::CaseInsensitive) == 0;
            return (yours ? answer.yours : answer.key)[k - 1] ? 1 : 0;
        }
    }
    return answer.question.field(name);
}

void WrongAnswerScreen::showCurrentRow()
{
    if (hasCurrentRow())
        m_binding.fill([this](const QString& field) { return valueOf(field); });
    else
        m_binding.clear();
    // Runs after the binding is filled, so the key and answer boxes already hold this row's flags
    // when each choice is described.
    for (int k = 0; k < ChoiceCount; ++k) {
        if (!m_answer[k])
            continue;
        if (hasCurrentRow())
            describeChoice(m_answer[k], m_key[k]->isChecked(), m_yours[k]->isChecked());
        else
            m_answer[k]->setAccessibleDescription(QString());
    }
    // Flagged ids are compared as 64-bit numbers, so the question id is converted before the
    // lookup.
    const bool flagged = hasCurrentRow() && m_flaggedIds.contains(m_answers.at(m_position).question.id.toLongLong());
    if (m_question && hasCurrentRow())
        m_question->setAccessibleName(QStringLiteral("Question %1 of %2 answered wrongly%3")
                                          .arg(m_position + 1)
                                          .arg(m_answers.size())
                                          .arg(flagged ? QStringLiteral(", flagged for review") : QString()));
    if (m_flagged)
        m_flagged->setVisible(flagged);
    if (m_domain) {
        QString domain = hasCurrentRow() ? m_answers.at(m_position).question.domain : QString();
        // A question with no domain is labelled with noDomainName; the label shows only when the
        // run has domains and there is a row.
        if (domain.isEmpty())
            domain = noDomainName();
        m_domain->setText(QStringLiteral("Domain: %1").arg(domain));
        m_domain->setAccessibleName(m_domain->text());
        m_domain->setVisible(m_withDomain && hasCurrentRow());
    }
    AppState& state = m_context.state;
    // The exhibit path is set before hasExhibit is asked, so the button follows this row's
    // exhibit. With no row the old path stays, but the button hides anyway.
    if (hasCurrentRow())
        state.ExhibitPath = m_answers.at(m_position).question.exhibit;
    if (m_exhibit)
        m_exhibit->setVisible(hasCurrentRow() && state.hasExhibit());
}

void WrongAnswerScreen::step(bool forward)
{
    if (!hasCurrentRow())
        return;
    // At either end the review stays on the last (first) question.
    m_position = std::clamp(m_position + (forward ? 1 : -1), 0, int(m_answers.size()) - 1);
    // The move is taken before the panel is refilled; whatever it has pending afterwards is
    // announced on the question.
    const QuestionMove move(m_question);
    showCurrentRow();
    if (const QString said = move.pendingAnnouncement(); !said.isEmpty())
        m_context.services.announce(m_question, said);
}

void WrongAnswerScreen::openExhibit()
{
    if (!hasCurrentRow())
        return;
    // The exhibit opened is the current row's, not the one held in shared state.
    openExhibitOf(m_answers.at(m_position).question.exhibit);
}
void WrongAnswerScreen::printQuestion()
{
    // No printer, or a failed print, leaves the screen as it was, without a box; a screen
    // reader hears what became of it.
    m_context.services.announce(
        control<QWidget>(QStringLiteral("cmdPrintQ")),
        printedSentence(QStringLiteral("The question"), m_context.services.printScreen(window())));
}

// The context is held in a local so the calls after release do not go through this screen.
void WrongAnswerScreen::scoreReport()
{
    AppContext& context = m_context;
    hide();
    // Unless the profile keeps the place, the screen is released before the score sheet is shown.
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
    // One screen per exam offered, each handle made from its number; n is captured by value so
    // each factory builds its own exam.
    for (int n = 1; n <= context.profile.ExamsOffered; ++n)
        context.screens.add(Handles::wrongAnswers(n),
                            [n](AppContext& c) { return std::make_unique<WrongAnswerScreen>(c, n); });
}
