#include "exam/showanswerscreen.h"

#include "exam/exhibitscreen.h"
#include "shell/accessibility.h"
#include "shell/appcontext.h"
#include "shell/screens.h"
#include "shell/webhost.h"
#include "shell/widgets.h"
#include "store/queries.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

const QString examScreen = QStringLiteral("Form211");

QWidget* boxed(QLayout* layout)
{
    auto* widget = new QWidget;
    layout->setContentsMargins(0, 0, 0, 0);
    widget->setLayout(layout);
    return widget;
}

} // namespace

ShowAnswerScreen::ShowAnswerScreen(AppContext& context) : Screen(context, QStringLiteral("Form5"))
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &ShowAnswerScreen::tick);
}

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

    QPlainTextEdit* question = makeTextBox(QStringLiteral("text2_0"), true, true);
    describe(question, QStringLiteral("Question"));
    m_binding.bind(question, QStringLiteral("question"));
    layout->addWidget(question, 3);

    // The key is always shown in check boxes, whatever the question's type. The view is a
    // snapshot, so a box ticked here never reaches the bank.
    auto* answers = new QGridLayout;
    for (int k = 1; k <= 4; ++k) {
        QCheckBox* check = makeCheckBox(QStringLiteral("Check%1").arg(k));
        QPlainTextEdit* answer = makeTextBox(QStringLiteral("text2_%1").arg(k + 1), true, true);
        describe(check, QStringLiteral("Correct choice %1").arg(k));
        describe(answer, QStringLiteral("Choice %1").arg(k));
        m_binding.bind(check, QStringLiteral("correctanswer%1").arg(k));
        m_binding.bind(answer, QStringLiteral("answer%1").arg(k));
        answers->addWidget(check, k - 1, 0, Qt::AlignTop);
        answers->addWidget(answer, k - 1, 1);
        answers->setRowStretch(k - 1, 1);
    }
    answers->setColumnStretch(1, 1);
    layout->addWidget(boxed(answers), 6);

    layout->addWidget(makeLabel(QStringLiteral("Label1"), QStringLiteral("Explanation")));
    QPlainTextEdit* explanation = makeTextBox(QStringLiteral("Text3"), false);
    describe(explanation, QStringLiteral("Explanation"));
    m_binding.bind(explanation, QStringLiteral("explanation"));
    layout->addWidget(explanation, 3);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(makeColouredLabel(QStringLiteral("Label2"),
                                        QStringLiteral("Click \"Return\" to close this Window and resume test."),
                                        Colours::red()));
    bottom->addStretch(1);
    QPushButton* back = makeButton(QStringLiteral("cmdEnd"), QStringLiteral("&Return"));
    connect(back, &QPushButton::clicked, this, &ShowAnswerScreen::returnToExam);
    bottom->addWidget(back);
    layout->addLayout(bottom);
    question->setFocus();
    return window;
}

void ShowAnswerScreen::load()
{
    // Pro counts each look at the key from zero; Demo adds up the time spent on this screen
    // over the whole run, so its counter lives on between openings.
    if (m_context.profile.isPro())
        m_elapsed = ElapsedClock();
    m_timer.start();

    const int exam = m_context.profile.isPro() ? m_context.state.CurrentExam : 1;
    const QString password = storePassword();
    m_view.close();
    m_view.setStoreFile(m_context.profile.StoreFile);
    m_view.setConnect(m_context.profile.isPro() ? QStringLiteral(";") + password : QStringLiteral(";pwd=") + password);
    m_view.setKind(ViewKind::Snapshot);
    m_view.setSource(showAnswerQuery(exam));
    if (!m_view.open()) {
        const QString problem = m_view.error();
        giveUp(problem.isEmpty() ? QStringLiteral("The answer of exam %1 cannot be shown.").arg(exam) : problem);
        return;
    }
    m_view.moveFirst();
    m_binding.fill(m_view);
}

void ShowAnswerScreen::unloading()
{
    m_timer.stop();
    m_view.close();
}

void ShowAnswerScreen::tick()
{
    const QString text = m_elapsed.tick();
    if (m_clock)
        m_clock->setText(text);
}

void ShowAnswerScreen::returnToExam()
{
    AppContext& context = m_context;
    if (context.profile.isPro()) {
        unload();
        showIfLoaded(context, examScreen);
        context.screens.release(handle());
    } else {
        showIfLoaded(context, examScreen);
        unload();
    }
    // The exam may have ended behind this screen; then the score sheet is what is left.
    keepAWindowInView(context);
}

void ShowAnswerScreen::closeBox()
{
    returnToExam();
}

void registerRevealScreens(AppContext& context)
{
    context.screens.add(QStringLiteral("Form5"), [](AppContext& c) { return std::make_unique<ShowAnswerScreen>(c); });
    context.screens.add(QStringLiteral("Form2C"), [](AppContext& c) { return std::make_unique<ExhibitScreen>(c); });
}
