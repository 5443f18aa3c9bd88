/*
 * Checks what a screen reader gets from the app through Qt's accessibility layer: names, values
 * and descriptions of controls, roles of windows, actions on marks and buttons, text and table
 * interfaces, and the announcements sent. AccessibilitySpy records what the reader is told.
 * TestApp's scripted services record each announcement with its source and supply scripted
 * answers, such as whether a printer works or whether a web page opens. Most rows open one screen
 * fresh through screenopener for the pro or demo edition, then drive it by keys, accessibility
 * actions or direct clock ticks. cleanup destroys the app and settles between rows.
 */
#include "accessibilityspy.h"
#include "exam/examscreen.h"
#include "exam/showanswerscreen.h"
#include "results/attempthistory.h"
#include "results/progressscreen.h"
#include "results/scoresheet.h"
#include "review/bankreviewscreen.h"
#include "screenopener.h"
#include "shell/handles.h"
#include "shell/windowservices.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

// Lets data columns carry a pointer to a const EditionProfile; QFETCH must use the same type.
Q_DECLARE_METATYPE(const EditionProfile*)

namespace
{

using screenopener::exhibitFile;

// Null when Qt has no accessible interface for the object; each caller checks for that.
QAccessibleInterface* face(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// What a screen reader reads of a control.
QString spoken(QObject* object, QAccessible::Text text = QAccessible::Name)
{
    // Returns a fixed placeholder instead of crashing when there is no interface, so a failed
    // compare shows readable text.
    QAccessibleInterface* interface = face(object);
    return interface ? interface->text(text) : QStringLiteral("<no interface>");
}

QStringList actionsOf(QObject* object)
{
    // An empty list means either no interface, no action interface, or no actions offered.
    // readOnlyBoxesRefuseEveryRoad expects exactly this empty list.
    QAccessibleInterface* interface = face(object);
    return interface && interface->actionInterface() ? interface->actionInterface()->actionNames() : QStringList();
}

bool doAction(QObject* object, const QString& action)
{
    // Returns false without acting when the action is not offered. This lets a refused action be
    // told apart from one that ran, and the whole-exam row uses the true result to press buttons.
    QAccessibleInterface* interface = face(object);
    if (!interface || !interface->actionInterface() || !interface->actionInterface()->actionNames().contains(action))
        return false;
    interface->actionInterface()->doAction(action);
    return true;
}

// A question long enough to take two lines of the question box, and a line of its own.
const QString longQuestion =
    QStringLiteral("A host takes its address from router advertisements and its other settings from a stateless "
                   "DHCPv6 server. How does it learn the addresses of its DNS servers, and which message does it "
                   "send first?\nChoose two.");

// The line a screen reader reads where the caret of a text box stands.
QString lineAtCaret(QObject* box)
{
    // A box without a text interface gives a placeholder that matches no real line.
    QAccessibleTextInterface* text = face(box) ? face(box)->textInterface() : nullptr;
    if (!text)
        return QStringLiteral("<no text>");
    // textAtOffset needs out parameters for the range; only the returned line is used. With
    // LineBoundary, the line includes its trailing newline, as the exhibit listing rows expect.
    int start = -1;
    int end = -1;
    return text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end);
}

// Presses Tab from the window's focus until `target` has it; false when the focus came round
// without reaching it.
bool reachedByTab(QWidget* window, QWidget* target)
{
    // Starts from the current focus. It fails at once when nothing in this window has the focus,
    // since then Tab would walk another window.
    QWidget* first = QApplication::focusWidget();
    if (!first || !window->isAncestorOf(first))
        return false;
    // The target is checked before each press, so a target that already has the focus counts as
    // reached. Coming back to the first widget means a full round. The cap of 60 presses ends a
    // Tab order that never comes back.
    for (int press = 0; press < 60; ++press) {
        if (QApplication::focusWidget() == target)
            return true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == first)
            return false;
    }
    return false;
}

// Builds one scored attempt for the progress history. wrong is derived from the score: for 800,
// 800*58/1000 = 46 right, so 12 wrong. passed is true from 700 up.
AttemptRecord scoredAttempt(int exam, int score)
{
    AttemptRecord a;
    a.taken = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
    a.edition = QStringLiteral("pro");
    a.exam = exam;
    a.candidate = QStringLiteral("Ann");
    a.asked = 58;
    a.wrong = 58 - score * 58 / 1000;
    a.score = score;
    a.passMark = 700;
    a.passed = score >= 700;
    a.seconds = 3600;
    a.domains = {{QStringLiteral("Routing"), 3, 1}, {QStringLiteral("Services"), 2, 2}};
    return a;
}

// Each entry reads "source: message", as in "Form3: Your score: ...". The clock and whole-exam
// rows compare against this form.
QStringList announcementsOf(const ScriptedServices& services)
{
    QStringList said;
    for (const ScriptedServices::Announcement& a : services.announcements)
        said << a.source + QStringLiteral(": ") + a.message;
    return said;
}

} // namespace

// What a candidate who cannot see the screen meets: values read with their captions, marks
// made by a screen reader's actions, windows announced as windows, and the clock speaking
// only when it matters.
// A table's header cells are made afresh for each asking and handed over to the caller.
void dropHeaderCells(const QList<QAccessibleInterface*>& cells)
{
    // Each cell is deleted by its unique ID. Its name must already have been read before this
    // runs.
    for (QAccessibleInterface* cell : cells)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cell));
}

// Every row builds its own app, through openOn or make_unique, and cleanup destroys it, so no
// window or accessible interface outlives a row.
class TestScreenReader : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // demo picks the edition, and questionType fills the store with single- or multiple-answer
    // questions. Returns the screen's window, or null when it could not be opened.
    QWidget* openOn(bool demo, const QString& handle, const QString& questionType = QStringLiteral("single_answer"))
    {
        return screenopener::openFresh(app, demo, handle, questionType);
    }
    template <class T> T* control(const QString& handle, const QString& name) { return app->control<T>(handle, name); }
    // Null when the exam screen is not open or is not an ExamScreen.
    ExamScreen* examScreen() { return dynamic_cast<ExamScreen*>(app->screen(QStringLiteral("Form211"))); }
    // Leaves the question on view for the next (or previous) one, as the access key does.
    void move(const QString& button)
    {
        // Clicks, then settles, so the screen has finished leaving the question and loading the
        // next one before the caller reads the store or the marks.
        auto* push = control<QAbstractButton>(QStringLiteral("Form211"), button);
        QVERIFY(push);
        push->click();
        TestApp::settle();
    }
    // Text1 on the exam screen holds the shown question's ID.
    int shownId() { return control<QLineEdit>(QStringLiteral("Form211"), QStringLiteral("Text1"))->text().toInt(); }
    // One tick of whatever clock the screen has.
    void tick(const QString& handle)
    {
        // Picks the clock by the screen's type. A screen of none of these three types is left as
        // it was, so the caption rows can call this on the score sheet too.
        Screen* screen = app->screen(handle);
        if (auto* exam = dynamic_cast<ExamScreen*>(screen))
            exam->countdownTick();
        else if (auto* reveal = dynamic_cast<ShowAnswerScreen*>(screen))
            reveal->tick();
        else if (auto* review = dynamic_cast<BankReviewScreen*>(screen))
            review->tick();
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    // Crosses both editions with every row of the table, giving row names such as "demo
    // Form211.lblClock".
    void valuesAreReadWithTheirCaptions_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("caption");
        const struct {
            const char* handle;
            const char* control;
            const char* caption;
        } rows[] = {
            {"Form211", "lblClock", "Time left"},
            {"Form211", "LblRec_Count", "Question number"},
            {"Form5", "lblClock", "Time spent"},
            {"Form3", "lblCandName", "Name"},
            {"Form3", "lblExamDate", "Date"},
            {"Form3", "lblExamTime", "Time"},
            {"Form3", "lblExamTitle", "Examination"},
            {"Form3", "lblPassScore", "Pass score"},
            {"Form3", "lblScoreObtained", "Your score"},
            {"Form3", "Label1", "Verdict"},
            {"Form11", "LblRec_Count11", "Question number"},
            {"Form11", "lblClock", "Time spent"},
        };
        for (bool demo : {false, true})
            for (const auto& row : rows)
                QTest::addRow("%s %s.%s", demo ? "demo" : "pro", row.handle, row.control)
                    << demo << QString::fromLatin1(row.handle) << QString::fromLatin1(row.control)
                    << QString::fromLatin1(row.caption);
    }
    // The caption alone told nothing: "Your score" without the score.
    void valuesAreReadWithTheirCaptions()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, control);
        QFETCH(QString, caption);
        QVERIFY(openOn(demo, handle));
        // One tick first, so a clock label shows a running value. Screens without a clock are left
        // alone.
        tick(handle);
        auto* label = this->control<QLabel>(handle, control);
        QVERIFY(label);
        QVERIFY(!label->text().isEmpty());
        // The name joins the caption and the value, for example "Question number: 1". The value
        // alone stays the label's text.
        QCOMPARE(spoken(label), caption + QStringLiteral(": ") + label->text());
        QCOMPARE(spoken(label, QAccessible::Value), label->text());

        // The name follows the value on view.
        const QString before = label->text();
        // A second tick changes clocks but not fixed labels, so the name is checked again only
        // when the text moved.
        tick(handle);
        if (label->text() != before)
            QCOMPARE(spoken(label), caption + QStringLiteral(": ") + label->text());
    }

    void theScoreSheetTellsTheOutcomeAsItOpens_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::newRow("pro") << false;
        QTest::newRow("demo") << true;
    }
    // Score, pass mark and verdict, said once the sheet is in front, and kept as its
    // description for the reader's "where am I".
    void theScoreSheetTellsTheOutcomeAsItOpens()
    {
        // The spy is created before the sheet opens, so the announcement made as it opens is
        // caught.
        QFETCH(bool, demo);
        AccessibilitySpy spy;
        QWidget* sheet = openOn(demo, QStringLiteral("Form3"));
        QVERIFY(sheet);
        const QString score = control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"))->text();
        const QString passMark = control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblPassScore"))->text();
        const QString verdict = control<QLabel>(QStringLiteral("Form3"), QStringLiteral("Label1"))->text();
        // The same sentence is the window's description and what is announced, built from the
        // three labels shown.
        const QString outcome = QStringLiteral("Your score: %1. Pass mark: %2. %3").arg(score, passMark, verdict);
        QCOMPARE(spoken(sheet, QAccessible::Description), outcome);
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        // QTRY waits, because the announcement comes only once the sheet is the active window.
        QTRY_COMPARE(spy.announcements(), QStringList{outcome});
        // Back from the wrong answers nothing new is said.
        QVERIFY(doAction(control<QWidget>(QStringLiteral("Form3"), QStringLiteral("CmdAnswers")),
                         QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(app->isVisible(QStringLiteral("Form41")));
        QVERIFY(doAction(control<QWidget>(QStringLiteral("Form41"), QStringLiteral("cmdScoreRep")),
                         QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(app->isVisible(QStringLiteral("Form3")));
        TestApp::settle();
        QCOMPARE(spy.announcements(), QStringList{outcome});
    }

    // said holds what is expected after the first press, then after the second. Pause alternates
    // its text, while print says the same each time.
    void whatAButtonDidIsSaid_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("printerWorks");
        QTest::addColumn<QStringList>("said"); // after one press, then after a second
        QTest::newRow("pause, then restart")
            << "Form211"
            << "LblPause" << true << QStringList{QStringLiteral("Timer paused"), QStringLiteral("Timer restarted")};
        QTest::newRow("score sheet printed") << "Form3"
                                             << "cmdPrint" << true
                                             << QStringList{QStringLiteral("The score sheet was sent to the printer"),
                                                            QStringLiteral("The score sheet was sent to the printer")};
        QTest::newRow("score sheet without a printer")
            << "Form3"
            << "cmdPrint" << false
            << QStringList{
                   QStringLiteral("The score sheet could not be printed. No printer is set up on this computer."),
                   QStringLiteral("The score sheet could not be printed. No printer is set up on this computer.")};
        QTest::newRow("wrong answer printed") << "Form41"
                                              << "cmdPrintQ" << true
                                              << QStringList{QStringLiteral("The question was sent to the printer"),
                                                             QStringLiteral("The question was sent to the printer")};
        QTest::newRow("wrong answer without a printer")
            << "Form41"
            << "cmdPrintQ" << false
            << QStringList{QStringLiteral("The question could not be printed. No printer is set up on this computer."),
                           QStringLiteral("The question could not be printed. No printer is set up on this computer.")};
    }
    // A caption that changes under the focus, or a print that leaves the screen as it was,
    // is otherwise silent for a candidate who cannot see it.
    void whatAButtonDidIsSaid()
    {
        QFETCH(QString, handle);
        QFETCH(QString, control);
        QFETCH(bool, printerWorks);
        QFETCH(QStringList, said);
        QWidget* window = openOn(false, handle);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Set before any press, because each press asks the services whether printing worked.
        app->services.printerWorks = printerWorks;
        auto* target = this->control<QWidget>(handle, control);
        QVERIFY(target);
        target->setFocus();
        TestApp::settle();
        // Made after the focus has settled, so only what the presses cause is recorded.
        AccessibilitySpy spy;
        // Each Space press adds exactly one announcement, matching the expected prefix, and leaves
        // the focus on the button that was pressed.
        for (int press = 0; press < said.size(); ++press) {
            QTest::keyClick(target, Qt::Key_Space);
            TestApp::settle();
            QCOMPARE(spy.announcements(), said.mid(0, press + 1));
            QCOMPARE(QApplication::focusWidget(), target);
        }
        // Pause then restart must leave the countdown running.
        if (control == QLatin1String("LblPause"))
            QVERIFY(examScreen()->countdownRunning());
    }

    // Expected sentences: the pro exam starts at 01:30:00. The demo's 15 minutes less 60 ticks
    // gives 00:14:00. Five ticks and a pause give 01:29:55 with the paused note. The wrong-answers
    // screen has no clock.
    void aKeySaysTheClock_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("said");
        QTest::newRow("pro exam, before the first tick") << false << "Form211" << 0 << false << "Time left: 01:30:00";
        QTest::newRow("demo exam after a minute") << true << "Form211" << 60 << false << "Time left: 00:14:00";
        QTest::newRow("pro exam, paused") << false << "Form211" << 5 << true << "Time left: 01:29:55, timer paused";
        QTest::newRow("pro show answer") << false << "Form5" << 3 << false << "Time spent: 00:00:03";
        QTest::newRow("demo bank review") << true << "Form11" << 61 << false << "Time spent: 00:01:01";
        QTest::newRow("pro wrong answers, after the exam")
            << false << "Form41" << 0 << false << "The exam has ended. No time is running.";
    }
    // The clocks stay out of the Tab order; one key says them wherever the focus is, and the
    // screen's description names it.
    void aKeySaysTheClock()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(int, ticks);
        QFETCH(bool, paused);
        QFETCH(QString, said);
        QWidget* window = openOn(demo, handle);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (int i = 0; i < ticks; ++i)
            tick(handle);
        // The pause is pressed after the ticks, so the time said is the one frozen at the pause.
        if (paused)
            QVERIFY(app->click(handle, QStringLiteral("LblPause")));
        // A screen without a clock does not offer the key; pressed from habit, it still answers.
        if (said.startsWith(QLatin1String("Time")))
            QVERIFY2(spoken(window, QAccessible::Description).contains(QStringLiteral("Ctrl+T")),
                     qPrintable(spoken(window, QAccessible::Description)));
        // Ctrl+T goes to whatever has the focus inside the window. It must cause exactly one
        // announcement and leave the focus where it was.
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && window->isAncestorOf(focus));
        AccessibilitySpy spy;
        QTest::keyClick(focus, Qt::Key_T, Qt::ControlModifier);
        TestApp::settle();
        QCOMPARE(spy.announcements(), QStringList{said});
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // Six screens crossed with five roads give 30 rows. The counts follow the edition: 58
    // questions for pro, 15 for demo.
    void movingOnReadsTheNewQuestion_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("questionBox");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("road");
        const struct {
            const char* name;
            bool demo;
            const char* handle;
            const char* box;
            const char* first;
            const char* second;
        } screens[] = {
            {"pro exam", false, "Form211", "text2_0", "Question 1 of 58", "Question 2 of 58"},
            {"demo exam", true, "Form211", "text2_0", "Question 1 of 15", "Question 2 of 15"},
            {"demo bank review", true, "Form11", "text2_0", "Question 1 of 15", "Question 2 of 15"},
            {"pro bank review", false, "Form12", "text2_0", "Question 1 of 58", "Question 2 of 58"},
            {"pro wrong answers", false, "Form41", "Text1", "Question 1 of 58 answered wrongly",
             "Question 2 of 58 answered wrongly"},
            {"demo wrong answers", true, "Form41", "Text1", "Question 1 of 15 answered wrongly",
             "Question 2 of 15 answered wrongly"},
        };
        for (const auto& s : screens)
            for (const char* road :
                 {"click on Next", "Space on Next", "Enter on Next", "Alt+N in the question box", "Alt+N on a choice"})
                QTest::addRow("%s, %s", s.name, road)
                    << s.demo << QString::fromLatin1(s.handle) << QString::fromLatin1(s.box)
                    << QString::fromLatin1(s.first) << QString::fromLatin1(s.second) << QString::fromLatin1(road);
    }
    // Every move is heard: "Question 2 of 58", then its text. A screen reader speaks a box
    // that gets the focus only if the focus arrives before the new text; where the focus
    // already was in the box, the move is announced instead.
    void movingOnReadsTheNewQuestion()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, questionBox);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, road);
        QWidget* window = openOn(demo, handle);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* box = control<QPlainTextEdit>(handle, questionBox);
        QCOMPARE(spoken(box), first);
        const QString firstText = box->toPlainText();
        // The button is CmdNextQ on some screens and cmdNextQ on the wrong answers, so both
        // spellings are matched. value(0) gives null when neither is found.
        auto* next =
            window->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^[Cc]mdNextQ$"))).value(0);
        QVERIFY(next);
        // The starting widget is Next for the three key and click roads, the question box for
        // Alt+N from the box, or the window's third plain text box as a choice. The check ensures
        // that the start is the question box on the box road and only there.
        const bool fromTheBox = road == QLatin1String("Alt+N in the question box");
        QWidget* start = next;
        if (fromTheBox)
            start = box;
        else if (road == QLatin1String("Alt+N on a choice"))
            start = window->findChildren<QPlainTextEdit*>().value(2); // a choice's text box
        QVERIFY(start && (start != box) == !fromTheBox);
        start->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), start);

        // Created once the focus is in place, so only events caused by the move are heard.
        AccessibilitySpy spy;
        if (road == QLatin1String("click on Next"))
            next->click();
        else if (road == QLatin1String("Space on Next"))
            QTest::keyClick(next, Qt::Key_Space);
        else if (road == QLatin1String("Enter on Next"))
            QTest::keyClick(next, Qt::Key_Return);
        else
            QTest::keyClick(start, Qt::Key_N, Qt::AltModifier);
        // An access key presses its button a moment later, as a click shows it pressed.
        QTRY_COMPARE(spoken(box), second);
        TestApp::settle();
        // The text must have changed, and the focus must end on the question box after every road.
        QVERIFY(box->toPlainText() != firstText);
        QCOMPARE(screenopener::focusName(), questionBox);
        // The expected announcement is the name, then the text with its whitespace simplified, for
        // example "Question 2 of 58. " followed by the question text.
        const QString newQuestion = second + QStringLiteral(". ") + box->toPlainText().simplified();
        if (fromTheBox) {
            QCOMPARE(spy.announcements(), QStringList{newQuestion});
        } else {
            // The reader asks the box for its name and text when it takes the focus event,
            // which it must have before any sign of the new text.
            const qsizetype focus = spy.indexOf(QAccessible::Focus, questionBox);
            QVERIFY2(focus >= 0, "the question box never took the focus");
            QCOMPARE(spy.heard[focus].value, firstText);
            QCOMPARE(spy.announcements(), QStringList());
        }
    }

    void eachMarkIsNamedWithItsChoice_data()
    {
        QTest::addColumn<QString>("questionType");
        QTest::addColumn<QString>("mark");
        QTest::newRow("option button") << "single_answer"
                                       << "Option";
        QTest::newRow("check box") << "multiple_answer"
                                   << "Check";
    }
    void eachMarkIsNamedWithItsChoice()
    {
        QFETCH(QString, questionType);
        QFETCH(QString, mark);
        // Demo edition, so each pass checks the four marks of the shown question, then moves on
        // and checks the next one.
        QVERIFY(openOn(true, QStringLiteral("Form211"), questionType));
        for (int pass = 0; pass < 2; ++pass) {
            const int id = shownId();
            for (int k = 1; k <= 4; ++k) {
                auto* box = control<QAbstractButton>(QStringLiteral("Form211"), mark + QString::number(k));
                QVERIFY(box->isVisible());
                // Each mark reads "Choice k: " followed by that choice's answer text for the shown
                // ID, taken from the fixture's rows.
                QCOMPARE(spoken(box), QStringLiteral("Choice %1: %2").arg(k).arg(fixture::RowStore::answerText(k, id)));
            }
            move(QStringLiteral("CmdNextQ"));
        }
    }

    void aMarkByAnyRoadIsOneMark_data()
    {
        QTest::addColumn<QString>("questionType");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<QString>("road");
        // Option buttons and check boxes offer a screen reader the toggle action alone.
        for (const char* road : {"mouse", "space key", "toggle action", "set by the program"}) {
            QTest::addRow("option button, %s", road) << "single_answer"
                                                     << "Option3" << road;
            QTest::addRow("check box, %s", road) << "multiple_answer"
                                                 << "Check3" << road;
        }
    }
    // Whatever turned it on, the mark is in the store once the candidate moves on, and is
    // on screen again on the way back.
    void aMarkByAnyRoadIsOneMark()
    {
        QFETCH(QString, questionType);
        QFETCH(QString, mark);
        QFETCH(QString, road);
        // Always the demo edition and exam 1, which the store checks below rely on.
        QVERIFY(openOn(true, QStringLiteral("Form211"), questionType));
        auto* box = control<QAbstractButton>(QStringLiteral("Form211"), mark);
        const int id = shownId();
        if (road == QLatin1String("mouse"))
            QTest::mouseClick(box, Qt::LeftButton);
        else if (road == QLatin1String("space key"))
            QTest::keyClick(box, Qt::Key_Space);
        else if (road == QLatin1String("toggle action"))
            QVERIFY(doAction(box, QAccessibleActionInterface::toggleAction()));
        else
            box->setChecked(true);
        // QTRY, because a click or an action may be applied after the event loop runs.
        QTRY_VERIFY(box->isChecked());

        // Moving on stores mark 3 for the question and clears the box for the next one. Moving
        // back shows it ticked again and leaves the store with that single mark, not a second
        // copy.
        move(QStringLiteral("CmdNextQ"));
        QCOMPARE(fixture::marksOf(demoProfile(), 1, id), QList<int>{3});
        QVERIFY(!box->isChecked());
        move(QStringLiteral("cmdPrevQ"));
        QCOMPARE(shownId(), id);
        QVERIFY(box->isChecked());
        QCOMPARE(fixture::marksOf(demoProfile(), 1, id), QList<int>{3});
    }

    void leafingThroughMarksNothing_data()
    {
        QTest::addColumn<QString>("questionType");
        QTest::newRow("option buttons") << "single_answer";
        QTest::newRow("check boxes") << "multiple_answer";
    }
    // Showing a question's marks is not marking: the stored marks stay as they were.
    void leafingThroughMarksNothing()
    {
        QFETCH(QString, questionType);
        const EditionProfile& edition = demoProfile();
        app = std::make_unique<TestApp>(edition);
        // The statement sets correctanswer2 on every even ID. With the demo's 15 questions, that
        // is the seven rows 2, 4, …, 14.
        QVERIFY(screenopener::prepareStore(edition, questionType));
        QVERIFY(
            fixture::runStatements(edition, {QStringLiteral("UPDATE exam1 SET correctanswer2 = 1 WHERE ID % 2 = 0")}));
        app->state().CurrentExam = 1;
        app->context.screens.show(QStringLiteral("Form211"));
        TestApp::settle();
        // Forward to the last question and back to the first, QuestionsPerExam-1 presses each way,
        // then the exam is ended.
        for (int i = 1; i < edition.QuestionsPerExam; ++i)
            move(QStringLiteral("CmdNextQ"));
        for (int i = 1; i < edition.QuestionsPerExam; ++i)
            move(QStringLiteral("cmdPrevQ"));
        examScreen()->endExam();
        TestApp::settle();
        // Exactly the even rows hold mark 2 and the odd ones none, so showing a question's marks
        // wrote nothing of its own.
        QCOMPARE(fixture::markedRows(edition, 1), edition.QuestionsPerExam / 2);
        for (int id = 1; id <= edition.QuestionsPerExam; ++id)
            QCOMPARE(fixture::marksOf(edition, 1, id), id % 2 == 0 ? QList<int>{2} : QList<int>{});
    }

    void readOnlyBoxesRefuseEveryRoad_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("questionType");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("road");
        const struct {
            bool demo;
            const char* handle;
            const char* type;
            const char* box;
        } boxes[] = {
            {true, "Form11", "multiple_answer", "Check1"}, {false, "Form12", "multiple_answer", "Check2"},
            {true, "Form11", "single_answer", "Option1"},  {false, "Form11", "single_answer", "Option2"},
            {false, "Form41", "single_answer", "Chk1"},    {true, "Form41", "single_answer", "ChkYourChoice2"},
            {false, "Form5", "single_answer", "Check1"},   {true, "Form5", "multiple_answer", "Check2"},
        };
        // Eight read-only boxes crossed with four roads give 32 rows.
        for (const auto& b : boxes)
            for (const char* road : {"toggle action", "press action", "mouse", "space key"})
                QTest::addRow("%s %s.%s, %s", b.demo ? "demo" : "pro", b.handle, b.box, road)
                    << b.demo << QString::fromLatin1(b.handle) << QString::fromLatin1(b.type)
                    << QString::fromLatin1(b.box) << QString::fromLatin1(road);
    }
    // The key and past marks only show: a screen reader reads them ticked or not and can
    // change none, so the choices' descriptions always agree with the boxes.
    void readOnlyBoxesRefuseEveryRoad()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, questionType);
        QFETCH(QString, box);
        QFETCH(QString, road);
        QVERIFY(openOn(demo, handle, questionType));
        auto* button = control<QAbstractButton>(handle, box);
        QVERIFY(button && button->isVisible());
        const bool shown = button->isChecked();
        QAccessibleInterface* interface = face(button);
        // The box must say it is read-only yet checkable, report the checked state shown, and
        // offer no action at all.
        QVERIFY(interface->state().readOnly);
        QVERIFY(interface->state().checkable);
        QCOMPARE(bool(interface->state().checked), shown);
        QCOMPARE(actionsOf(button), QStringList());

        // Both actions are refused through doAction. The mouse and Space are sent, and the state
        // after settling must be unchanged, both on the widget and through the interface.
        if (road == QLatin1String("toggle action"))
            QVERIFY(!doAction(button, QAccessibleActionInterface::toggleAction()));
        else if (road == QLatin1String("press action"))
            QVERIFY(!doAction(button, QAccessibleActionInterface::pressAction()));
        else if (road == QLatin1String("mouse"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(button, Qt::Key_Space);
        TestApp::settle();
        QCOMPARE(button->isChecked(), shown);
        QCOMPARE(bool(face(button)->state().checked), shown);
    }

    void everyWindowIsAnnounced_data()
    {
        // screenopener supplies the demo and handle columns and one row per edition and screen.
        // The lambda adds the expected role: Dialog for the splash, the notice and the about box,
        // Window for every other screen.
        screenopener::addColumns();
        QTest::addColumn<QAccessible::Role>("role");
        screenopener::addRows([](QTestData& row, const EditionProfile&, const QString& handle) {
            const bool box = handle == QLatin1String("frmSplash") || handle == QLatin1String("Dialog") ||
                             handle == QLatin1String("frmAbout");
            row << (box ? QAccessible::Dialog : QAccessible::Window);
        });
    }
    // A frame for a full screen, a dialog for a box, each named: never a nameless filler.
    void everyWindowIsAnnounced()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QAccessible::Role, role);
        QWidget* window = openOn(demo, handle);
        QVERIFY(window);
        QCOMPARE(face(window)->role(), role);
        // The splash is named by a fixed title, and every other screen by its window title, which
        // must not be empty.
        const QString name =
            handle == QLatin1String("frmSplash") ? QStringLiteral("Fixture Test") : window->windowTitle();
        QVERIFY(!name.isEmpty());
        QCOMPARE(spoken(window), name);
        if (handle == QLatin1String("frmSplash"))
            QCOMPARE(spoken(window, QAccessible::Description),
                     QStringLiteral("Press Alt+N to go on; any other key closes this screen"));
        if (handle == QLatin1String("frmAbout"))
            QCOMPARE(spoken(window, QAccessible::Description), QStringLiteral("Version 2.5.1"));
        if (handle == QLatin1String("Dialog")) {
            // Read once, as the box's own text, not again as its description.
            QCOMPARE(spoken(control<QLabel>(handle, QStringLiteral("Label1"))), app->context.profile.NoticeText);
            QCOMPARE(spoken(window, QAccessible::Description), QString());
        }
    }

    void theClockSpeaksWhenItMatters_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        // -1 means tick until the time is up.
        QTest::addColumn<int>("ticks"); // -1: until the time is up
        QTest::addColumn<QStringList>("said");
        const QStringList all = {QStringLiteral("lblClock: 10 minutes left"),
                                 QStringLiteral("lblClock: 5 minutes left"), QStringLiteral("lblClock: 1 minute left")};
        // Demo exams last 15 minutes. Ending after 7*60 ticks leaves 480 seconds, past the
        // 10-minute warning only. Pro lasts 90 minutes: 600 ticks leave 4800 seconds, before any
        // warning.
        QTest::newRow("pro, until the time is up") << &proProfile() << -1 << all;
        QTest::newRow("demo, until the time is up") << &demoProfile() << -1 << all;
        QTest::newRow("demo, ended by the candidate with 8 minutes left")
            << &demoProfile() << 7 * 60 << QStringList{QStringLiteral("lblClock: 10 minutes left")};
        QTest::newRow("pro, ended early") << &proProfile() << 600 << QStringList();
    }
    // Ten, five and one minute before the end, and the end itself; never on the other ticks.
    // The score sheet then says why it opened, when the time ran out, with the outcome.
    void theClockSpeaksWhenItMatters()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, ticks);
        QFETCH(QStringList, said);
        app = std::make_unique<TestApp>(*edition);
        QVERIFY(fixture::placeStore(*edition));
        app->state().CurrentExam = 1;
        app->context.screens.show(QStringLiteral("Form211"));
        TestApp::settle();
        ExamScreen* exam = examScreen();
        QVERIFY(exam && exam->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(exam->window()));
        // last is the whole length when the row runs to time-up, otherwise the given tick count.
        const int length = edition->ExamLengthMinutes * 60;
        const int last = ticks < 0 ? length : ticks;
        AccessibilitySpy spy;
        for (int tick = 1; tick <= last; ++tick) {
            const qsizetype before = app->services.announcements.size();
            const qsizetype heardBefore = spy.announcements().size();
            exam->countdownTick();
            // left counts the seconds after this tick. Warnings fall at 600, 300 and 60.
            const int left = length - tick;
            const bool threshold = left == 600 || left == 300 || left == 60;
            // At zero the exam ends itself and the score sheet opens, so the per-tick checks below
            // do not apply.
            if (left == 0)
                break;
            // Both the services and the spy grow by one only on a warning tick. The spy's entry is
            // the message without its source, and the focus stays on the question box throughout.
            QCOMPARE(app->services.announcements.size(), before + (threshold ? 1 : 0));
            // What the reader is sent, at once and without a move of the focus.
            QCOMPARE(spy.announcements().size(), heardBefore + (threshold ? 1 : 0));
            if (threshold)
                QCOMPARE(spy.announcements().last(), app->services.announcements.last().message);
            QCOMPARE(screenopener::focusName(), QStringLiteral("text2_0"));
        }
        // An exam ended early is closed here; at time-up it has already closed itself.
        if (ticks >= 0)
            exam->endExam();
        TestApp::settle();
        QVERIFY(app->isVisible(QStringLiteral("Form3")));
        auto* sheet = app->context.screens.get<ScoreSheet>(QStringLiteral("Form3"));
        const QString outcome = sheet->outcome();
        // "Time is up." opens the outcome only when the clock ran out.
        QCOMPARE(outcome.startsWith(QStringLiteral("Time is up. Your score: ")), ticks < 0);
        QVERIFY2(outcome.contains(QStringLiteral("Pass mark: 700/1000. ")), qPrintable(outcome));
        // The services hold the warnings with their "lblClock: " source, then the sheet's outcome
        // with "Form3: ".
        QCOMPARE(announcementsOf(app->services), said + QStringList{QStringLiteral("Form3: ") + outcome});
        QVERIFY(QTest::qWaitForWindowActive(sheet->window()));
        // Waits until the outcome is heard, right after the warnings.
        QTRY_COMPARE(spy.announcements().value(said.size()), outcome);
        // replaceInStrings changes said in place to strip the source, and the outcome is appended
        // to the same list.
        QCOMPARE(spy.announcements(), said.replaceInStrings(QStringLiteral("lblClock: "), QString()) << outcome);
    }

    void tabOnTheTestInformationScreen_data()
    {
        // Key and modifiers are kept as int and cast back before the press.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after"); // "moves", "closes" or "goes on"
        QTest::newRow("Tab moves to the next field") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "moves";
        QTest::newRow("Shift+Tab moves back") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "moves";
        QTest::newRow("Space closes") << int(Qt::Key_Space) << int(Qt::NoModifier) << "closes";
        QTest::newRow("Enter closes") << int(Qt::Key_Return) << int(Qt::NoModifier) << "closes";
        QTest::newRow("Escape closes") << int(Qt::Key_Escape) << int(Qt::NoModifier) << "closes";
        QTest::newRow("Backspace closes") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << "closes";
        QTest::newRow("a letter closes") << int(Qt::Key_Q) << int(Qt::NoModifier) << "closes";
        QTest::newRow("Alt+N goes on") << int(Qt::Key_N) << int(Qt::AltModifier) << "goes on";
    }
    void tabOnTheTestInformationScreen()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        QWidget* window = openOn(false, QStringLiteral("frmSplash"));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* first = control<QLineEdit>(QStringLiteral("frmSplash"), QStringLiteral("Text1"));
        first->setFocus();
        QCOMPARE(screenopener::focusName(), QStringLiteral("Text1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        TestApp::settle();
        // Tab and Shift+Tab keep the splash open and move the focus to another widget in it. The
        // closing keys leave neither the splash nor the notice, only the main window. Alt+N brings
        // the notice, later, so QTRY waits for it.
        if (after == QLatin1String("moves")) {
            QVERIFY(app->isVisible(QStringLiteral("frmSplash")));
            QVERIFY(screenopener::focusName() != QLatin1String("Text1"));
            QVERIFY(window->isAncestorOf(QApplication::focusWidget()));
        } else if (after == QLatin1String("closes")) {
            QVERIFY(!app->isVisible(QStringLiteral("frmSplash")));
            QVERIFY(!app->isVisible(QStringLiteral("Dialog")));
            QVERIFY(app->isVisible(QStringLiteral("Form1")));
        } else {
            QTRY_VERIFY(app->isVisible(QStringLiteral("Dialog")));
        }
    }

    void warningsAreHeardWithAnotherScreenInFront_data()
    {
        QTest::addColumn<bool>("demo");
        // The front screen, once open, must stay the active window while the warnings are said.
        QTest::addColumn<QString>("opener"); // the exam's control that brings the other screen
        QTest::addColumn<QString>("front");
        QTest::newRow("demo, the exhibit in front") << true << "Picture1"
                                                    << "Form2C";
        QTest::newRow("pro, the exhibit in front") << false << "Picture1"
                                                   << "Form2C";
        QTest::newRow("demo, the show-answer screen in front") << true << "Command1"
                                                               << "Form5";
        QTest::newRow("pro, the show-answer screen in front") << false << "Command1"
                                                              << "Form5";
    }
    // The Demo's exhibit leaves the exam in view beneath it: a warning waited for the exam
    // to be in front again, and one at time-up was never said.
    void warningsAreHeardWithAnotherScreenInFront()
    {
        QFETCH(bool, demo);
        QFETCH(QString, opener);
        QFETCH(QString, front);
        QWidget* exam = openOn(demo, QStringLiteral("Form211"));
        QVERIFY(exam);
        QVERIFY(QTest::qWaitForWindowActive(exam));
        // The opener brings the other screen over the exam. The spy starts only after it is active
        // and settled.
        QVERIFY(app->click(QStringLiteral("Form211"), opener));
        QTRY_VERIFY(app->isVisible(front));
        QWidget* other = app->screen(front)->window();
        QVERIFY(QTest::qWaitForWindowActive(other));
        TestApp::settle();
        AccessibilitySpy spy;
        const int length = app->context.profile.ExamLengthMinutes * 60;
        // Ticks down to one minute left; for the demo, that is 840 of 900 ticks.
        for (int tick = 1; tick <= length - 60; ++tick) {
            examScreen()->countdownTick();
            const int left = length - tick;
            // Heard as the tick tells it, not when the exam is in front again.
            if (left == 300)
                QCOMPARE(spy.announcements().value(1), QStringLiteral("5 minutes left"));
        }
        QCOMPARE(spy.announcements(), (QStringList{QStringLiteral("10 minutes left"), QStringLiteral("5 minutes left"),
                                                   QStringLiteral("1 minute left")}));
        // All three warnings were heard while the other screen kept the focus.
        QVERIFY(other->isActiveWindow());
    }

    void aQuestionIsReadWholeWhereverTheFocusCameFrom_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("questionBox");
        QTest::addColumn<QString>("road");
        const struct {
            const char* name;
            bool demo;
            const char* handle;
            const char* box;
        } screens[] = {
            {"pro exam", false, "Form211", "text2_0"},
            {"demo exam", true, "Form211", "text2_0"},
            {"demo bank review", true, "Form11", "text2_0"},
            {"pro wrong answers", false, "Form41", "Text1"},
        };
        // Four screens crossed with three roads, less Alt+P on the wrong answers, give 11 rows;
        // the two opening rows of the show-answer screen make 13.
        for (const auto& s : screens)
            for (const char* road : {"Space on Next", "Alt+N on a choice", "Alt+P on Next"})
                // Alt+P is Print Question's as well on the wrong answers.
                if (QByteArray(road) != "Alt+P on Next" || QByteArray(s.handle) != "Form41")
                    QTest::addRow("%s, %s", s.name, road) << s.demo << QString::fromLatin1(s.handle)
                                                          << QString::fromLatin1(s.box) << QString::fromLatin1(road);
        QTest::newRow("pro show answer, as it opens") << false << "Form5"
                                                      << "text2_0"
                                                      << "opening";
        QTest::newRow("demo show answer, as it opens") << true << "Form5"
                                                       << "text2_0"
                                                       << "opening";
    }
    // A reader reads the line at the caret as the box takes the focus: a question of two
    // screen lines was cut at the end of the first.
    void aQuestionIsReadWholeWhereverTheFocusCameFrom()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, questionBox);
        QFETCH(QString, road);
        const EditionProfile& edition = demo ? demoProfile() : proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        QStringList statements;
        // Every question of exam 1 and of its bank table gets the long text, so any question shown
        // is long.
        for (int table : {1, 11})
            statements << QStringLiteral("UPDATE exam%1 SET question = '%2'").arg(table).arg(longQuestion);
        QVERIFY(fixture::runStatements(edition, statements));
        // Opened on the prepared store, not the fresh one openOn would make, so the long text is
        // kept.
        QWidget* window = screenopener::open(*app, handle);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* box = control<QPlainTextEdit>(handle, questionBox);
        QVERIFY(box);
        if (road != QLatin1String("opening")) {
            auto* next =
                window->findChildren<QAbstractButton*>(QRegularExpression(QStringLiteral("^[Cc]mdNextQ$"))).value(0);
            QVERIFY(next);
            if (road == QLatin1String("Alt+P on Next")) {
                // Previous needs a question before it, so Next is clicked once first.
                next->click(); // Previous needs a question before
                TestApp::settle();
            }
            // The choice is the third plain text box under the question box's parent; every other
            // road starts from Next.
            QWidget* start = road == QLatin1String("Alt+N on a choice")
                                 ? static_cast<QWidget*>(box->parentWidget()->findChildren<QPlainTextEdit*>().value(2))
                                 : next;
            start->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), start);
            if (road == QLatin1String("Space on Next"))
                QTest::keyClick(next, Qt::Key_Space);
            else if (road == QLatin1String("Alt+N on a choice"))
                QTest::keyClick(start, Qt::Key_N, Qt::AltModifier);
            else
                QTest::keyClick(start, Qt::Key_P, Qt::AltModifier);
        }
        // Every road, including the opening, must end with the focus on the question box.
        QTRY_COMPARE(screenopener::focusName(), questionBox);
        TestApp::settle();
        // Two lines on the screen, and more than one line of text.
        QVERIFY(box->document()->firstBlock().layout()->lineCount() >= 2);
        QVERIFY(box->toPlainText().contains(QLatin1Char('\n')));
        QCOMPARE(lineAtCaret(box), box->toPlainText());

        // Once the candidate moves in the box, a line is a line on the screen again.
        QTest::keyClick(box, Qt::Key_Down);
        const QString second = lineAtCaret(box);
        QVERIFY(!second.isEmpty());
        QVERIFY2(second.size() < box->toPlainText().size() / 2, qPrintable(second));
        QVERIFY(box->toPlainText().contains(second));
    }

    void shownTextsRefuseEveryRoad_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("road");
        const struct {
            bool demo;
            const char* handle;
            const char* box;
        } boxes[] = {
            {false, "Form5", "Text3"}, {true, "Form5", "Text3"},      {false, "Form33", "Text1"},
            {true, "Form34", "Text2"}, {false, "Form211", "text2_0"}, {true, "Form41", "Text2"},
        };
        // Six boxes crossed with five roads give 30 rows.
        for (const auto& b : boxes)
            for (const char* road : {"a letter", "Alt+R", "a paste", "the reader's insert", "the reader's delete"})
                QTest::addRow("%s %s.%s, %s", b.demo ? "demo" : "pro", b.handle, b.box, road)
                    << b.demo << QString::fromLatin1(b.handle) << QString::fromLatin1(b.box)
                    << QString::fromLatin1(road);
    }
    // Alt+R on the Read Me typed an "r" into it; the show-answer screen's explanation took
    // any key. They only show, yet can be read, selected and copied.
    void shownTextsRefuseEveryRoad()
    {
        QFETCH(bool, demo);
        QFETCH(QString, handle);
        QFETCH(QString, box);
        QFETCH(QString, road);
        QWidget* window = openOn(demo, handle);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* text = control<QPlainTextEdit>(handle, box);
        QVERIFY(text && text->isVisible());
        const QString shown = text->toPlainText();
        QVERIFY(!shown.isEmpty());
        text->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), text);
        QAccessibleInterface* interface = face(text);
        // The box must say it is read-only before any road is tried.
        QVERIFY(interface->state().readOnly);
        if (road == QLatin1String("a letter")) {
            QTest::keyClicks(text, QStringLiteral("r"));
        } else if (road == QLatin1String("Alt+R")) {
            QTest::keyClick(text, Qt::Key_R, Qt::AltModifier);
        } else if (road == QLatin1String("a paste")) {
            // The clipboard gets known text, so a paste that got through would show.
            QApplication::clipboard()->setText(QStringLiteral("pasted"));
            QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
        } else if (QAccessibleEditableTextInterface* editable = interface->editableTextInterface()) {
            if (road == QLatin1String("the reader's insert"))
                editable->insertText(0, QStringLiteral("inserted"));
            else
                editable->deleteText(0, 3);
        }
        TestApp::settle();
        // The text is compared only while the screen is still on view.
        if (app->isVisible(handle))
            QCOMPARE(text->toPlainText(), shown);

        // Still read and selected by the keys and the reader.
        QAccessibleTextInterface* readable = face(text)->textInterface();
        QVERIFY(readable);
        // The whole text is readable through the text interface and selectable by keys. A reader's
        // selection of characters 0 to 4 must show as the widget's own selection.
        QCOMPARE(readable->text(0, readable->characterCount()), shown);
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        readable->setSelection(0, 0, 4);
        QCOMPARE(text->textCursor().selectedText(), shown.left(4));
    }

    void resultsAreReachedByTab_data()
    {
        QTest::addColumn<QString>("handle");
        QTest::addColumn<QString>("result");
        QTest::newRow("score sheet, the domain table") << "Form3"
                                                       << "tblDomains";
        QTest::newRow("score sheet, the weakest domain") << "Form3"
                                                         << "lblWeakestDomain";
        QTest::newRow("wrong answers, the question's domain") << "Form41"
                                                              << "lblQuestionDomain";
    }
    // They were reached only by a reader's flat review.
    void resultsAreReachedByTab()
    {
        QFETCH(QString, handle);
        QFETCH(QString, result);
        const EditionProfile& edition = proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        // Two domains are set up: IDs 1 to 5 in Routing and the rest in Services. correctanswer1
        // is set on every ID above 3.
        QVERIFY(fixture::runStatements(
            edition,
            {QStringLiteral(
                 "CREATE TABLE domain (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, weight REAL)"),
             QStringLiteral("INSERT INTO domain VALUES (1, 'Routing', 50), (2, 'Services', 50)"),
             QStringLiteral("CREATE TABLE question_domain (exam INTEGER NOT NULL, ID INTEGER NOT NULL, domain TEXT NOT "
                            "NULL, PRIMARY KEY (exam, ID)) WITHOUT ROWID"),
             QStringLiteral("INSERT INTO question_domain SELECT 1, ID, CASE WHEN ID <= 5 THEN 'Routing' ELSE "
                            "'Services' END FROM exam1"),
             QStringLiteral("UPDATE exam1 SET correctanswer1 = 1 WHERE ID > 3")}));
        QWidget* window = screenopener::open(*app, handle);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* target = control<QWidget>(handle, result);
        QVERIFY(target && target->isVisible());
        // The result must be reached by Tab from the window's first focus, within one round.
        QVERIFY(reachedByTab(window, target));
        // Read once: by its own text, not again by a name that repeats it.
        if (auto* label = qobject_cast<QLabel*>(target)) {
            QVERIFY(!label->text().isEmpty());
            QCOMPARE(spoken(label), label->text());
        }
    }

    // The table says each figure once, cell by cell under its column's header; the lines
    // were read three times ("Routing: 1 of 5 right, 20%" by the name, the figures and the bar).
    void theDomainTableReadsEachFigureOnce()
    {
        const EditionProfile& edition = proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        // Only IDs 1 to 5 get a domain, all Routing, and only ID 1 gets correctanswer1. That gives
        // the figures "1 of 5" and 20% checked below.
        QVERIFY(fixture::runStatements(
            edition, {QStringLiteral("CREATE TABLE question_domain (exam INTEGER NOT NULL, ID INTEGER NOT NULL, domain "
                                     "TEXT NOT NULL, PRIMARY KEY (exam, ID)) WITHOUT ROWID"),
                      QStringLiteral("INSERT INTO question_domain SELECT 1, ID, 'Routing' FROM exam1 WHERE ID <= 5"),
                      QStringLiteral("UPDATE exam1 SET correctanswer1 = 1 WHERE ID = 1")}));
        QWidget* window = screenopener::open(*app, QStringLiteral("Form3"));
        QVERIFY(window);
        auto* table = control<QTableWidget>(QStringLiteral("Form3"), QStringLiteral("tblDomains"));
        QVERIFY(table);
        QAccessibleInterface* tableFace = face(table);
        QCOMPARE(tableFace->role(), QAccessible::Table);
        QAccessibleTableInterface* cells = tableFace->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->columnCount(), 3);
        QStringList headers;
        QStringList routing;
        // Each cell of the first row must have exactly one column header. The header's name is
        // read before its interface is dropped.
        for (int column = 0; column < 3; ++column) {
            QAccessibleInterface* cell = cells->cellAt(0, column);
            QVERIFY(cell && cell->tableCellInterface());
            const QList<QAccessibleInterface*> header = cell->tableCellInterface()->columnHeaderCells();
            QCOMPARE(header.size(), 1);
            headers << header.first()->text(QAccessible::Name);
            dropHeaderCells(header);
            routing << cell->text(QAccessible::Name);
        }
        QCOMPARE(headers, (QStringList{QStringLiteral("Domain"), QStringLiteral("Right"), QStringLiteral("Share")}));
        QCOMPARE(routing, (QStringList{QStringLiteral("Routing"), QStringLiteral("1 of 5"), QStringLiteral("20%")}));
        // Nothing else in the window says the figures again (the weakest domain is a result
        // of its own).
        QWidget* weakest = control<QWidget>(QStringLiteral("Form3"), QStringLiteral("lblWeakestDomain"));
        // Every visible widget outside the table, its children and the weakest-domain label must
        // keep these figures out of its name.
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget == table || widget == weakest || table->isAncestorOf(widget) || !widget->isVisible())
                continue;
            const QString name = spoken(widget);
            QVERIFY2(!name.contains(QLatin1String("1 of 5")) && !name.contains(QLatin1String("20%")) &&
                         !name.contains(QLatin1String("1/5")),
                     qPrintable(widget->objectName() + QStringLiteral(": ") + name));
        }
    }

    void theProgressScreenSaysWhatItShows_data()
    {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("step"); // what the candidate does after the opening
        QTest::addColumn<QStringList>("said");
        const QString one = QStringLiteral("Practice Exam 1: 1 attempt; the last scored 800/1000, a pass.");
        // The sentence for one attempt scored 800 is the one scoredAttempt records.
        QTest::newRow("opening with an attempt") << 1 << "" << QStringList{one};
        QTest::newRow("opening without a history")
            << 0 << ""
            << QStringList{QStringLiteral("No exam has been scored yet. Each exam you finish is recorded here with "
                                          "its score, so you can see whether you are getting better.")};
        QTest::newRow("another exam chosen")
            << 1 << "choose" << QStringList{one, QStringLiteral("Practice Exam 2 has not been scored yet.")};
        QTest::newRow("the history cleared")
            << 1 << "clear" << QStringList{one, QStringLiteral("The progress history was cleared.")};
    }
    // The exam chosen was never said, nor a change of it, nor that the history was cleared.
    void theProgressScreenSaysWhatItShows()
    {
        QFETCH(int, attempts);
        QFETCH(QString, step);
        QFETCH(QStringList, said);
        app = std::make_unique<TestApp>(proProfile());
        QVERIFY(fixture::placeStore(proProfile()));
        for (int i = 0; i < attempts; ++i) {
            QStringList notices;
            // The attempts are written to the history file before the screen opens, so it shows
            // them as it opens.
            QVERIFY(AttemptHistory(app->context.historyFile).record(scoredAttempt(1, 800), notices));
        }
        // The spy starts before the screen is shown, so the opening announcement is its first.
        AccessibilitySpy spy;
        app->context.screens.show(Handles::progress);
        QWidget* window = app->screen(Handles::progress)->window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(spy.announcements().size(), 1);
        auto* choice = control<QComboBox>(Handles::progress, QStringLiteral("cboExam"));
        QCOMPARE(QApplication::focusWidget(), choice);
        // Down on the combo box picks the next exam. Clear is confirmed by a queued Yes before the
        // button is clicked.
        if (step == QLatin1String("choose")) {
            QTest::keyClick(choice, Qt::Key_Down);
        } else if (step == QLatin1String("clear")) {
            app->services.messageAnswers.enqueue(WindowServices::Yes);
            QVERIFY(app->click(Handles::progress, QStringLiteral("cmdClearHistory")));
        }
        TestApp::settle();
        QTRY_COMPARE(spy.announcements(), said);

        // The sentence of an empty history is reached by Tab; the table, where there is one,
        // walked cell by cell.
        auto* table = control<QTableWidget>(Handles::progress, QStringLiteral("tblAttempts"));
        auto* empty = control<QLabel>(Handles::progress, QStringLiteral("lblEmptyHistory"));
        // An empty history shows its sentence, and a history with attempts shows the table.
        // Whichever is shown must be reached by Tab.
        if (empty->isVisible()) {
            QVERIFY(reachedByTab(window, empty));
        } else {
            QVERIFY(reachedByTab(window, table));
            const int column = table->currentColumn();
            // Right moves one column and leaves a single selected cell. That cell's header must
            // carry the same text as the table's header item.
            QTest::keyClick(table, Qt::Key_Right);
            QCOMPARE(table->currentColumn(), column + 1);
            QCOMPARE(table->selectedItems().size(), 1);
            QAccessibleInterface* cell = face(table)->tableInterface()->cellAt(table->currentRow(), column + 1);
            const QList<QAccessibleInterface*> header = cell->tableCellInterface()->columnHeaderCells();
            QVERIFY(!header.isEmpty());
            const QString headerName = header.first()->text(QAccessible::Name);
            dropHeaderCells(header);
            QCOMPARE(headerName, table->horizontalHeaderItem(column + 1)->text());
        }
    }

    // A link whose page does not come up said nothing.
    void aLinkThatFailsSaysSo()
    {
        QWidget* window = openOn(false, QStringLiteral("Form31"));
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Set before the click, so opening the link reports that it failed.
        app->services.programsStart = false;
        AccessibilitySpy spy;
        QVERIFY(app->click(QStringLiteral("Form31"), QStringLiteral("HyperLink1")));
        QTRY_COMPARE(spy.announcements(), QStringList{QStringLiteral("The web page could not be opened")});
    }

    void theExhibitTellsWhatItShows_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("description");
        const QString create = QStringLiteral("CREATE TABLE exhibit_text (diagram TEXT PRIMARY KEY, description TEXT)");
        QTest::newRow("pro, described") << false
                                        << QStringList{create, QStringLiteral("INSERT INTO exhibit_text VALUES ('%1', "
                                                                              "'A blue square on white.')")
                                                                   .arg(exhibitFile)}
                                        << "A blue square on white.";
        QTest::newRow("demo, described") << true
                                         << QStringList{create, QStringLiteral("INSERT INTO exhibit_text VALUES "
                                                                               "('%1', 'Two routers.')")
                                                                    .arg(exhibitFile)}
                                         << "Two routers.";
        // Without the table, and with a description only for another picture, the exhibit falls
        // back to its file name.
        QTest::newRow("a store without descriptions") << true << QStringList() << exhibitFile;
        QTest::newRow("another picture described") << false
                                                   << QStringList{create, QStringLiteral("INSERT INTO exhibit_text "
                                                                                         "VALUES ('other.png', 'x')")}
                                                   << exhibitFile;
    }
    void theExhibitTellsWhatItShows()
    {
        QFETCH(bool, demo);
        QFETCH(QStringList, statements);
        QFETCH(QString, description);
        const EditionProfile& edition = demo ? demoProfile() : proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        // An empty list runs no statement, so the store keeps no description table.
        QVERIFY(fixture::runStatements(edition, statements));
        QVERIFY(screenopener::open(*app, QStringLiteral("Form2C")));
        QCOMPARE(
            spoken(control<QLabel>(QStringLiteral("Form2C"), QStringLiteral("Picture1")), QAccessible::Description),
            description);
    }

    // A listing shown as a picture is stepped through line by line, reached by Tab and left
    // as it is; a store without the text shows no empty box.
    void theExhibitTextIsReadLineByLine_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("described");
        QTest::newRow("pro, a listing") << false << true;
        QTest::newRow("demo, a listing") << true << true;
        QTest::newRow("a store without descriptions") << false << false;
    }
    void theExhibitTextIsReadLineByLine()
    {
        QFETCH(bool, demo);
        QFETCH(bool, described);
        const EditionProfile& edition = demo ? demoProfile() : proProfile();
        app = std::make_unique<TestApp>(edition);
        QVERIFY(screenopener::prepareStore(edition, QStringLiteral("single_answer")));
        // Three lines joined by char(10) in SQL make the listing.
        if (described)
            QVERIFY(fixture::runStatements(
                edition, {QStringLiteral("CREATE TABLE exhibit_text (diagram TEXT PRIMARY KEY, description TEXT)"),
                          QStringLiteral("INSERT INTO exhibit_text VALUES ('%1', ';; ANSWER SECTION:' || char(10) || "
                                         "'www. 300 IN A 192.0.2.7' || char(10) || ';; Query time: 4 msec')")
                              .arg(exhibitFile)}));
        QVERIFY(screenopener::open(*app, QStringLiteral("Form2C")));
        auto* text = control<QPlainTextEdit>(QStringLiteral("Form2C"), QStringLiteral("txtExhibitText"));
        QVERIFY(text);
        // The text box is shown only when the store describes the picture, and the row ends there
        // when it does not.
        QCOMPARE(text->isVisible(), described);
        if (!described)
            return;
        QCOMPARE(spoken(text), QStringLiteral("Exhibit text"));
        QWidget* window = app->screen(QStringLiteral("Form2C"))->window();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(reachedByTab(window, text));
        // Down walks one line at a time. The first two lines carry their newline, while the last
        // has none.
        QCOMPARE(lineAtCaret(text), QStringLiteral(";; ANSWER SECTION:\n"));
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(lineAtCaret(text), QStringLiteral("www. 300 IN A 192.0.2.7\n"));
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(lineAtCaret(text), QStringLiteral(";; Query time: 4 msec"));
        // Shown, never changed.
        QTest::keyClicks(text, QStringLiteral("x"));
        QVERIFY(text->isReadOnly());
        QVERIFY(!text->toPlainText().contains(QLatin1Char('x')));
    }

    void aWholeExamByScreenReader_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("verdict");
        // Two wrong answers: pro 56 of 58 right gives 56000/58 = 965, and demo 13 of 15 gives
        // 13000/15 = 866.
        QTest::newRow("pro") << &proProfile() << 2 << "965/1000"
                             << "Congratulations!";
        QTest::newRow("demo") << &demoProfile() << 2 << "866/1000"
                              << "Congratulations!";
    }
    // Start, hear each question and its choices, mark by the screen reader's action, end,
    // hear the score and the verdict, review the wrong answers: keys and actions only.
    void aWholeExamByScreenReader()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, wrong);
        QFETCH(QString, score);
        QFETCH(QString, verdict);
        app = std::make_unique<TestApp>(*edition);
        QVERIFY(fixture::placeStore(*edition));
        // Queued before the menu, because the name prompt on the way takes its answer from the
        // services.
        app->services.inputAnswers.enqueue(QStringLiteral("Kim"));
        app->context.screens.show(QStringLiteral("Form1"));
        QWidget* main = app->screen(QStringLiteral("Form1"))->window();
        QVERIFY(QTest::qWaitForWindowActive(main));
        // Alt+E opens the menu, and Return picks its current entry, which starts the exam.
        QTest::keyClick(main, Qt::Key_E, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTest::keyClick(menu, Qt::Key_Return);
        TestApp::settle();

        QTRY_VERIFY(app->isVisible(QStringLiteral("frmSplash")));
        QWidget* splash = app->screen(QStringLiteral("frmSplash"))->window();
        QCOMPARE(face(splash)->role(), QAccessible::Dialog);
        QVERIFY(QTest::qWaitForWindowActive(splash));
        // Alt+N goes to the focus if any, otherwise to the splash window itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : splash, Qt::Key_N, Qt::AltModifier);
        QTRY_VERIFY(app->isVisible(QStringLiteral("Dialog")));
        QCOMPARE(spoken(control<QLabel>(QStringLiteral("Dialog"), QStringLiteral("Label1"))), edition->NoticeText);
        QVERIFY(doAction(control<QWidget>(QStringLiteral("Dialog"), QStringLiteral("OKButton")),
                         QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(app->isVisible(QStringLiteral("Form211")));
        QWidget* examWindow = app->screen(QStringLiteral("Form211"))->window();
        QVERIFY(QTest::qWaitForWindowActive(examWindow));

        // Choice 1 is the key of every question; the first `wrong` questions get choice 4.
        const int questions = edition->QuestionsPerExam;
        QList<int> wrongIds;
        // At each position, the focus must be on the question box, whose name is "Question p of n"
        // and whose value is the question's text.
        for (int position = 1; position <= questions; ++position) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QCOMPARE(focus->objectName(), QStringLiteral("text2_0"));
            QCOMPARE(spoken(focus), QStringLiteral("Question %1 of %2").arg(position).arg(questions));
            const int id = shownId();
            QCOMPARE(spoken(focus, QAccessible::Value), fixture::RowStore::questionText(id));
            // The first `wrong` positions get choice 4; every other position gets choice 1, the
            // key.
            const int choice = position <= wrong ? 4 : 1;
            if (choice != 1)
                wrongIds << id;
            QAbstractButton* mark = nullptr;
            // The choice is found by its spoken name ending with the answer text, as a reader
            // would find it, and is ticked by the toggle action.
            for (QAbstractButton* option : examWindow->findChildren<QRadioButton*>())
                if (option->isVisible() && spoken(option).endsWith(fixture::RowStore::answerText(choice, id)))
                    mark = option;
            QVERIFY(mark);
            QVERIFY(doAction(mark, QAccessibleActionInterface::toggleAction()));
            QVERIFY(mark->isChecked());
            if (position < questions) {
                // Alt+N from the question box moves on, and QuestionNumber and the focus are
                // awaited before the next position.
                QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier);
                QTRY_COMPARE(app->state().QuestionNumber, position + 1);
                QTRY_COMPARE(screenopener::focusName(), QStringLiteral("text2_0"));
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(app->isVisible(QStringLiteral("Form3")));
        // Every wrong question holds mark 4, and every row of the exam holds a mark.
        for (int id : wrongIds)
            QCOMPARE(fixture::marksOf(*edition, 1, id), QList<int>{4});
        QCOMPARE(fixture::markedRows(*edition, 1), questions);

        QWidget* sheet = app->screen(QStringLiteral("Form3"))->window();
        QCOMPARE(face(sheet)->role(), QAccessible::Window);
        QCOMPARE(spoken(control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"))),
                 QStringLiteral("Your score: ") + score);
        QCOMPARE(spoken(control<QLabel>(QStringLiteral("Form3"), QStringLiteral("Label1"))),
                 QStringLiteral("Verdict: ") + verdict);

        // The wrong answers, each read with what was chosen and what is right.
        QVERIFY(doAction(control<QWidget>(QStringLiteral("Form3"), QStringLiteral("CmdAnswers")),
                         QAccessibleActionInterface::pressAction()));
        const QString review = QStringLiteral("Form41");
        QTRY_VERIFY(app->isVisible(review));
        // Each wrong answer is read as "Question n of wrong answered wrongly". The second word of
        // the question box's value must be one of the IDs answered wrongly.
        for (int n = 1; n <= wrong; ++n) {
            auto* question = control<QPlainTextEdit>(review, QStringLiteral("Text1"));
            QCOMPARE(spoken(question), QStringLiteral("Question %1 of %2 answered wrongly").arg(n).arg(wrong));
            QVERIFY(wrongIds.contains(spoken(question, QAccessible::Value).section(QLatin1Char(' '), 1).toInt()));
            // Text2 holds the key that was not chosen, and Text5 holds the choice made that is not
            // correct.
            QCOMPARE(spoken(control<QWidget>(review, QStringLiteral("Text2")), QAccessible::Description),
                     QStringLiteral("Correct answer; not your choice"));
            QCOMPARE(spoken(control<QWidget>(review, QStringLiteral("Text5")), QAccessible::Description),
                     QStringLiteral("Not a correct answer; your choice"));
            if (n < wrong) {
                QVERIFY(doAction(control<QWidget>(review, QStringLiteral("cmdNextQ")),
                                 QAccessibleActionInterface::pressAction()));
                QTRY_COMPARE(spoken(question),
                             QStringLiteral("Question %1 of %2 answered wrongly").arg(n + 1).arg(wrong));
            }
        }
        QVERIFY(doAction(control<QWidget>(review, QStringLiteral("cmdScoreRep")),
                         QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(app->isVisible(QStringLiteral("Form3")));
        QVERIFY(doAction(control<QWidget>(QStringLiteral("Form3"), QStringLiteral("CmdExit")),
                         QAccessibleActionInterface::pressAction()));
        QTRY_VERIFY(app->isVisible(QStringLiteral("Form1")));
        // Leaving by CmdExit clears every mark of exam 1.
        QCOMPARE(fixture::markedRows(*edition, 1), 0);
        QVERIFY(app->services.messages.isEmpty());
        // Said without a move of the focus: each move made from the question box, and the outcome.
        const QStringList said = announcementsOf(app->services);
        // Announced: each of the questions-1 moves in the exam, the outcome, then the wrong-1
        // moves in the review. For pro, that is 57 + 1 + 1 = 59.
        QCOMPARE(said.size(), (questions - 1) + 1 + (wrong - 1));
        for (int n = 2; n <= questions; ++n)
            QVERIFY2(
                said[n - 2].startsWith(QStringLiteral("text2_0: Question %1 of %2. Question ").arg(n).arg(questions)),
                qPrintable(said[n - 2]));
        // The outcome follows the exam's moves, at index questions-1. The review's moves follow it
        // from index questions.
        QCOMPARE(said[questions - 1],
                 QStringLiteral("Form3: Your score: %1. Pass mark: 700/1000. %2").arg(score, verdict));
        for (int n = 2; n <= wrong; ++n)
            QVERIFY2(said[questions - 2 + n].startsWith(
                         QStringLiteral("Text1: Question %1 of %2 answered wrongly. Question ").arg(n).arg(wrong)),
                     qPrintable(said[questions - 2 + n]));
    }
};

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
