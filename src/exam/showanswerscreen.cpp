#include "exam/showanswerscreen.h"

#include "exam/examflow.h"
#include "exam/examrun.h"
#include "exam/exhibitscreen.h"
#include "exam/shownanswer.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/handles.h"
#include "shell/questionpanel.h"
#include "shell/screens.h"
#include "shell/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ShowAnswerScreen::ShowAnswerScreen(AppContext& context) : ClockedScreen(context, Handles::showAnswer) {}

QWidget* ShowAnswerScreen::build()
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(m_context.profile.ShowAnswerCaption);
    auto* layout = new QVBoxLayout(window);
    m_binding = FieldBinding();

    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(QStringLiteral("lblID"), QStringLiteral("ID")));
    QPlainTextEdit* id = makeTextBox(QStringLiteral("text2_1"), true, true);
    id->setEnabled(false);
    id->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    id->setFixedHeight(id->fontMetrics().height() * 2);
    id->setMaximumWidth(id->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 14);
    describe(id, QStringLiteral("Question ID"));
    m_binding.bind(id, QStringLiteral("ID"));
    top->addWidget(id);
    top->addStretch(1);
    m_clock = makeLabel(QStringLiteral("lblClock"), QStringLiteral("ClockDisplay"));
    nameWithValue(m_clock, QStringLiteral("Time spent"));
    m_clock->setAccessibleDescription(QStringLiteral("Hours, minutes and seconds spent on this answer"));
    top->addWidget(m_clock);
    layout->addLayout(top);

    // The key is always shown in check boxes, whatever the question's type; they only show
    // it, as the explanation only shows its text.
    QuestionPanelOptions options;
    options.question = QStringLiteral("text2_0");
    // text2(1) is the question's ID.
    options.choices = numberedNames(QStringLiteral("text2_%1"), {2, 3, 4, 5});
    options.before = {{.kind = PanelMark::Kind::Check,
                       .names = numberedNames(QStringLiteral("Check%1")),
                       .accessibleName = QStringLiteral("Correct choice %1"),
                       .displayOnly = true}};
    options.explanation = PanelExplanation{
        .label = QStringLiteral("Label1"), .caption = QStringLiteral("Explanation"), .box = QStringLiteral("Text3")};
    const QuestionPanel panel = addQuestionPanel(layout, m_binding, options);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makeColouredLabel(QStringLiteral("Label2"),
                                        QStringLiteral("Click \"Return\" to close this Window and resume test."),
                                        Colours::red()));
    bottom->addStretch(1);
    QPushButton* back = makeButton(QStringLiteral("cmdEnd"), QStringLiteral("&Return"));
    connect(back, &QPushButton::clicked, this, &ShowAnswerScreen::returnToExam);
    bottom->addWidget(back);
    layout->addLayout(bottom);
    addClockKey(window);
    panel.question->setFocus();
    return window;
}

void ShowAnswerScreen::load()
{
    const EditionProfile& profile = m_context.profile;
    // Where the clock does not restart, it adds up the time spent on this screen over the
    // whole run, so its counter lives on between openings.
    if (profile.AnswerClockRestarts)
        m_elapsed.reset();
    m_elapsed.start();

    // The run reads the answer on its own connection; a reveal shown without one reads the
    // store afresh. A reveal with no question shows empty fields; a key that cannot be read
    // is told, and the screen does not open.
    const int exam = profile.RevealReadsCurrentExam ? m_context.state.CurrentExam : 1;
    ExamRun* run = ExamFlow::run(m_context);
    const Result<MarkedQuestion> key =
        run && !run->isFinished() ? run->shownAnswer() : readShownAnswer(profile.StoreFile, exam);
    if (!key) {
        giveUp(key.message().isEmpty() ? QStringLiteral("The answer of exam %1 cannot be shown.").arg(exam)
                                       : key.message());
        return;
    }
    m_binding.fill([&key](const QString& field) { return key->field(field); });
}

void ShowAnswerScreen::returnToExam()
{
    ScreenRegistry& screens = m_context.screens;
    if (m_context.profile.RevealReturnReleases) {
        unload();
        screens.showIfLoaded(Handles::exam);
        screens.release(handle());
    } else {
        screens.showIfLoaded(Handles::exam);
        unload();
    }
    // The exam may have ended behind this screen; then the score sheet is what is left.
    ExamFlow(m_context).keepAWindowInView();
}

void ShowAnswerScreen::closeBox()
{
    returnToExam();
}

void registerRevealScreens(AppContext& context)
{
    context.screens.add(Handles::showAnswer, [](AppContext& c) { return std::make_unique<ShowAnswerScreen>(c); });
    context.screens.add(Handles::exhibit, [](AppContext& c) { return std::make_unique<ExhibitScreen>(c); });
}
