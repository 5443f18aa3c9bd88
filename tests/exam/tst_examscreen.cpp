/*
 * Tests the exam screen "Form211" against a fresh TestApp: a test builds the app for an edition,
 * places the fixture store, and runs SQL that reshapes the exam1 answer sheet. It then sets
 * CurrentExam, opens the screen and drives it through its buttons, radio buttons and check boxes.
 * Checks read back the question id shown in Text1, the counter label, the state's QuestionNumber,
 * and the marks the fixture reads from the store. cleanup drops the app and settles the event loop
 * after every test function, so no screen or store state outlives a test.
 */
#include "exam/examrun.h"
#include "exam/examscreen.h"
#include "fixture.h"
#include "shell/widgets.h"
#include "store/statement.h"
#include "store/store.h"
#include "testapp.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Lets QTest data columns carry a pointer to an edition profile, so one test function can run once
// per edition.
Q_DECLARE_METATYPE(const EditionProfile*)

namespace
{

// Data rows store the profile's address; the test dereferences it again before passing it to
// start.
const EditionProfile* pro()
{
    return &proProfile();
}
const EditionProfile* demo()
{
    return &demoProfile();
}

} // namespace

class TestExamScreen : public QObject
{
    Q_OBJECT

private:
    // Built by start and reset by cleanup; helpers below read it and need start to have run first.
    std::unique_ptr<TestApp> app;

    const EditionProfile& profile() const { return app->context.profile; }
    // A run of the given edition with its store in place; the answer sheet changed by `sql`.
    bool start(const EditionProfile& edition, const QStringList& sql = {})
    {
        // placeStore runs first so the statements act on the placed store; if placement fails, &&
        // skips the SQL and start returns false.
        app = std::make_unique<TestApp>(edition);
        return fixture::placeStore(edition) && fixture::runStatements(edition, sql);
    }
    // Opens the exam screen; false (with the message boxes' texts in the log) if it did not open.
    bool openExam(int exam = 1)
    {
        // The screen takes its exam number from state, as the caption test shows, so it is set
        // before show.
        app->state().CurrentExam = exam;
        app->context.screens.show(QStringLiteral("Form211"));
        // show can end without the screen in view, as after a failed draw, so visibility is what
        // counts as opening.
        if (app->isVisible(QStringLiteral("Form211")))
            return true;
        // Joins every message box text with '|' into the warning log, so a failing
        // QVERIFY(openExam()) shows what the screen said.
        qWarning("%s", qPrintable(app->services.messageTexts().join(QLatin1Char('|'))));
        return false;
    }
    template <class T> T* control(const QString& name) { return app->control<T>(QStringLiteral("Form211"), name); }
    void click(const QString& name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    // Text1 holds the question's ID as text; toInt yields 0 when the text is not a number.
    int shownId() { return control<QLineEdit>(QStringLiteral("Text1"))->text().toInt(); }
    QString counter() { return control<QLabel>(QStringLiteral("LblRec_Count"))->text(); }
    // True only for the single-answer layout: radio buttons in view and check boxes hidden. A
    // screen showing both sets counts as false.
    bool optionsShown()
    {
        return !control<QRadioButton>(QStringLiteral("Option1"))->isHidden() &&
               control<QCheckBox>(QStringLiteral("Check1"))->isHidden();
    }

private slots:
    // Qt Test runs this after each test function; settle lets deferred deletions of the destroyed
    // screens finish before the next test builds its app.
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    // With the demo's 15 questions, the forward loop checks positions 1 to 15 and clicks Next 14
    // times. The backward loop then clicks Previous 14 times, checking positions 14 down to 1
    // against the same drawn order.
    void questionsComeInDrawingOrderAndTheCounterFollows()
    {
        QVERIFY(start(demoProfile()));
        QVERIFY(openExam());
        const QList<int> order = fixture::drawnOrder(profile());
        QCOMPARE(order.size(), profile().QuestionsPerExam);
        for (int position = 1; position <= order.size(); ++position) {
            QCOMPARE(shownId(), order.at(position - 1));
            QCOMPARE(app->state().QuestionNumber, position);
            QCOMPARE(counter(), QString::number(position));
            // No Next on the last question; moving past either end is covered by its own test.
            if (position < order.size())
                click(QStringLiteral("CmdNextQ"));
        }
        for (int position = order.size() - 1; position >= 1; --position) {
            click(QStringLiteral("cmdPrevQ"));
            QCOMPARE(shownId(), order.at(position - 1));
            QCOMPARE(counter(), QString::number(position));
        }
    }

    // One row clicks Previous on question 1; the other steps to the last question first and clicks
    // Next there.
    void movingPastEitherEndKeepsTheQuestion_data()
    {
        QTest::addColumn<bool>("atLast");
        QTest::addColumn<QString>("button");
        QTest::newRow("Previous on the first question") << false << QStringLiteral("cmdPrevQ");
        QTest::newRow("Next on the last question") << true << QStringLiteral("CmdNextQ");
    }
    void movingPastEitherEndKeepsTheQuestion()
    {
        QFETCH(bool, atLast);
        QFETCH(QString, button);
        QVERIFY(start(demoProfile()));
        QVERIFY(openExam());
        // QuestionsPerExam − 1 Next clicks reach the last question, for example 14 clicks for 15
        // questions.
        if (atLast)
            for (int i = 1; i < profile().QuestionsPerExam; ++i)
                click(QStringLiteral("CmdNextQ"));
        const int id = shownId();
        const int number = app->state().QuestionNumber;
        click(button);
        QCOMPARE(shownId(), id);
        QCOMPARE(app->state().QuestionNumber, number);
        QCOMPARE(counter(), QString::number(number));
        // Moving past an end neither closes the screen nor changes the id, number or counter.
        QVERIFY(app->isVisible(QStringLiteral("Form211")));
    }

    // Only the exact text single_answer shows radio buttons; a capital letter, a trailing blank,
    // another type or an empty column all give the other layout.
    void onlyTheExactTypeGivesOptionButtons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("options");
        QTest::newRow("single_answer") << QStringLiteral("single_answer") << true;
        QTest::newRow("capital letter") << QStringLiteral("Single_answer") << false;
        QTest::newRow("trailing blank") << QStringLiteral("single_answer ") << false;
        QTest::newRow("another type") << QStringLiteral("multiple_answer") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void onlyTheExactTypeGivesOptionButtons()
    {
        QFETCH(QString, type);
        QFETCH(bool, options);
        // The UPDATE has no WHERE, so every question drawn has this type. Checking again after
        // Next shows the layout is set again for each question.
        QVERIFY(start(demoProfile(), {QStringLiteral("UPDATE exam1 SET question_type = '%1'").arg(type)}));
        QVERIFY(openExam());
        QCOMPARE(optionsShown(), options);
        click(QStringLiteral("CmdNextQ"));
        QCOMPARE(optionsShown(), options);
    }

    // Both marks 2 and 4 are set on a single-answer row. Only Option2 shows checked, and leaving
    // the question writes back just mark 2, so the higher mark is dropped.
    void twoMarksOnASingleAnswerRowLeaveTheLower()
    {
        QVERIFY(start(demoProfile(), {QStringLiteral("UPDATE exam1 SET correctanswer1 = 0, correctanswer2 = 1, "
                                                     "correctanswer3 = 0, correctanswer4 = 1")}));
        QVERIFY(openExam());
        const int first = shownId();
        QVERIFY(control<QRadioButton>(QStringLiteral("Option2"))->isChecked());
        QVERIFY(!control<QRadioButton>(QStringLiteral("Option4"))->isChecked());
        click(QStringLiteral("CmdNextQ"));
        QCOMPARE(fixture::marksOf(profile(), 1, first), QList<int>{2});
    }

    // moveFirst Next clicks come before the choice. Three Next clicks put it on question 4, so
    // Previous leaves that row. Fourteen clicks reach question 15, where Next does not move but
    // still writes the choice.
    void aChoiceIsWrittenWhenTheCursorLeavesTheRow_data()
    {
        QTest::addColumn<int>("moveFirst"); // Next clicks before choosing
        QTest::addColumn<QString>("leave");
        QTest::newRow("Next") << 0 << QStringLiteral("CmdNextQ");
        QTest::newRow("Previous") << 3 << QStringLiteral("cmdPrevQ");
        QTest::newRow("Next on the last question") << 14 << QStringLiteral("CmdNextQ");
    }
    void aChoiceIsWrittenWhenTheCursorLeavesTheRow()
    {
        QFETCH(int, moveFirst);
        QFETCH(QString, leave);
        // Every row starts with mark 1, so the change to 3 is visible in the store.
        QVERIFY(start(demoProfile(), {QStringLiteral("UPDATE exam1 SET correctanswer1 = 1")}));
        QVERIFY(openExam());
        for (int i = 0; i < moveFirst; ++i)
            click(QStringLiteral("CmdNextQ"));
        const int id = shownId();
        QTest::mouseClick(control<QRadioButton>(QStringLiteral("Option3")), Qt::LeftButton);
        QVERIFY(control<QRadioButton>(QStringLiteral("Option3"))->isChecked());
        QVERIFY(!control<QRadioButton>(QStringLiteral("Option1"))->isChecked());
        // Choosing alone does not write the mark; the store still holds 1 until the question is
        // left.
        QCOMPARE(fixture::marksOf(profile(), 1, id), QList<int>{1}); // still pending
        click(leave);
        QCOMPARE(fixture::marksOf(profile(), 1, id), QList<int>{3});
    }

    // Each click toggles its own flag: Check2 on, Check4 on, Check1 on, Check2 off, leaving marks
    // {1, 4}. Previous reloads the question, and the boxes follow the stored marks.
    void checkBoxesSetAndClearTheirOwnFlag()
    {
        QVERIFY(start(demoProfile(), {QStringLiteral("UPDATE exam1 SET question_type = 'multiple_answer'")}));
        QVERIFY(openExam());
        const int id = shownId();
        for (const char* name : {"Check2", "Check4", "Check1", "Check2"})
            QTest::mouseClick(control<QCheckBox>(QString::fromLatin1(name)), Qt::LeftButton);
        click(QStringLiteral("CmdNextQ"));
        QCOMPARE(fixture::marksOf(profile(), 1, id), (QList<int>{1, 4}));
        click(QStringLiteral("cmdPrevQ"));
        QVERIFY(control<QCheckBox>(QStringLiteral("Check4"))->isChecked());
        QVERIFY(!control<QCheckBox>(QStringLiteral("Check2"))->isChecked());
    }

    // The choice is made and End Exam clicked with no move between, so the mark must still be
    // written before scoring.
    void aChangeFollowedDirectlyByEndExamIsScored()
    {
        QVERIFY(start(demoProfile()));
        QVERIFY(openExam());
        const int id = shownId();
        QTest::mouseClick(control<QRadioButton>(QStringLiteral("Option1")), Qt::LeftButton);
        click(QStringLiteral("cmdEndExam"));
        QCOMPARE(fixture::marksOf(profile(), 1, id), QList<int>{1});
        QVERIFY(app->isVisible(QStringLiteral("Form3")));
        // Ending unloads the exam screen rather than just hiding it.
        QVERIFY(!app->context.screens.existing(QStringLiteral("Form211"))->isLoaded());
        // One right answer of 15.
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"))->text(),
                 QStringLiteral("66/1000"));
    }

    // The marks are placed in the store before the screen opens, as an unfinished exam would leave
    // them. They show on view and are scored without being chosen again.
    void marksLeftByAnUnfinishedExamShowAgainAndCount()
    {
        QVERIFY(start(demoProfile(), {QStringLiteral("UPDATE exam1 SET correctanswer1 = 1")}));
        QVERIFY(openExam());
        QVERIFY(control<QRadioButton>(QStringLiteral("Option1"))->isChecked());
        click(QStringLiteral("cmdEndExam"));
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"))->text(),
                 QStringLiteral("1000/1000"));
    }

    // Pro captions carry the exam number; the demo row expects a fixed caption.
    void captionNamesTheExam_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("caption");
        QTest::newRow("pro exam 2") << pro() << 2 << QStringLiteral("Exam #2");
        QTest::newRow("pro exam 3") << pro() << 3 << QStringLiteral("Exam #3");
        QTest::newRow("demo") << demo() << 1 << QStringLiteral("Demo Exam");
    }
    void captionNamesTheExam()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, exam);
        QFETCH(QString, caption);
        QVERIFY(start(*edition));
        QVERIFY(openExam(exam));
        QVERIFY(app->isVisible(QStringLiteral("Form211")));
        QCOMPARE(app->screen(QStringLiteral("Form211"))->window()->windowTitle(), caption);
    }

    // Row 15 is deleted, so the draw asks for more rows than exam1 holds and fails once Dialog's
    // OK is clicked. Row 3 is given mark 2 beforehand. The checks then show that the failed draw
    // returns to Form1, leaves QuestionNumber at 0, and leaves row 3 as the only marked row, with
    // its mark unchanged.
    void aFailedDrawGoesBackToTheMainWindow()
    {
        QVERIFY(start(demoProfile(), {QStringLiteral("DELETE FROM exam1 WHERE ID = 15"),
                                      QStringLiteral("UPDATE exam1 SET correctanswer2 = 1 WHERE ID = 3")}));
        // Dialog's OK opens the exam for the exam number held in state, so it is set before Dialog
        // is shown.
        app->state().CurrentExam = 1;
        app->context.screens.show(QStringLiteral("Dialog"));
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Dialog"), QStringLiteral("OKButton")),
                          Qt::LeftButton);
        QCOMPARE(app->services.messageTexts(),
                 QStringList{QStringLiteral("Request is greated than the total number of records.")});
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
        QVERIFY(!app->isVisible(QStringLiteral("Form211")));
        QVERIFY(!app->isVisible(QStringLiteral("Dialog")));
        QCOMPARE(app->state().QuestionNumber, 0);
        QCOMPARE(fixture::marksOf(profile(), 1, 3), QList<int>{2});
        QCOMPARE(fixture::markedRows(profile(), 1), 1);
    }

    // showans starts with a row for id 999. After Command1 it holds exactly one row, the id of the
    // question on view. One Next first makes that id differ from the opening question's.
    void showAnswerRecordsTheQuestionAndHandsOver_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::newRow("pro") << pro();
        QTest::newRow("demo") << demo();
    }
    void showAnswerRecordsTheQuestionAndHandsOver()
    {
        QFETCH(const EditionProfile*, edition);
        QVERIFY(start(*edition, {QStringLiteral("INSERT INTO showans (id) VALUES (999)")}));
        QVERIFY(openExam());
        click(QStringLiteral("CmdNextQ"));
        const int id = shownId();
        click(QStringLiteral("Command1"));
        // A separate Store connection on the profile's StoreFile reads what the screen wrote.
        Store store;
        QVERIFY(store.open(profile().StoreFile));
        Statement query(store);
        QVERIFY(query.run(QStringLiteral("SELECT id FROM showans"), {}, false));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), id);
        QVERIFY(!query.next());
        QVERIFY(app->isVisible(QStringLiteral("Form5")));
        QVERIFY(!app->isVisible(QStringLiteral("Form211")));
    }

    // Only question ID 5 has a diagram. The picture stays hidden on every other question. The loop
    // is bounded by QuestionsPerExam, so a draw without ID 5 ends and fails the QCOMPARE below.
    void exhibitButtonFollowsTheQuestion_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<bool>("examStaysInView");
        QTest::newRow("pro hides the exam") << pro() << false;
        QTest::newRow("demo keeps the exam in view") << demo() << true;
    }
    void exhibitButtonFollowsTheQuestion()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(bool, examStaysInView);
        QVERIFY(start(*edition, {QStringLiteral("UPDATE exam1 SET diagram1 = 'pictures/q.png' WHERE ID = 5")}));
        QVERIFY(openExam());
        auto* picture = control<ClickableLabel>(QStringLiteral("Picture1"));
        for (int i = 0; i < profile().QuestionsPerExam && shownId() != 5; ++i) {
            QVERIFY(picture->isHidden());
            click(QStringLiteral("CmdNextQ"));
        }
        QCOMPARE(shownId(), 5);
        QVERIFY(!picture->isHidden());
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(app->state().ExhibitPath, QStringLiteral("pictures/q.png"));
        QVERIFY(app->isVisible(QStringLiteral("Form2C")));
        QCOMPARE(app->isVisible(QStringLiteral("Form211")), examStaysInView);
    }

    // Closing the window by its close box ends the exam and brings up the score screen Form3.
    void closeBoxEndsTheExam()
    {
        QVERIFY(start(demoProfile()));
        QVERIFY(openExam());
        app->screen(QStringLiteral("Form211"))->window()->close();
        QVERIFY(app->isVisible(QStringLiteral("Form3")));
        QVERIFY(!app->isVisible(QStringLiteral("Form211")));
    }

    // The refused rows create review_flag with a trigger that aborts each insert, so setting a
    // flag fails in the store.
    void theFlagBoxFlagsTheQuestionOnView_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<bool>("refused");
        QTest::newRow("pro") << pro() << false;
        QTest::newRow("demo") << demo() << false;
        QTest::newRow("pro, a flag the store refuses") << pro() << true;
        QTest::newRow("demo, a flag the store refuses") << demo() << true;
    }
    void theFlagBoxFlagsTheQuestionOnView()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(bool, refused);
        QStringList sql;
        if (refused)
            sql << QStringLiteral("CREATE TABLE review_flag (exam INTEGER NOT NULL, ID INTEGER NOT NULL)")
                << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON review_flag BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END");
        QVERIFY(start(*edition, sql));
        QVERIFY(openExam());
        auto* flag = control<QCheckBox>(QStringLiteral("chkFlag"));
        QCOMPARE(flag->text(), QStringLiteral("&Flag for review"));
        QVERIFY(!flag->isChecked());
        QTest::mouseClick(control<QRadioButton>(QStringLiteral("Option2")), Qt::LeftButton);
        QTest::mouseClick(flag, Qt::LeftButton);
        // The cast reaches the ExamRun behind the screen; isFlagged takes a zero-based position,
        // so 0 is question 1.
        ExamScreen* screen = dynamic_cast<ExamScreen*>(app->screen(QStringLiteral("Form211")));
        const auto& said = app->services.announcements;
        QVERIFY(!said.isEmpty());
        QCOMPARE(said.last().source, QStringLiteral("chkFlag"));
        // A refused flag gives exactly one message box. The box stays unchecked, the run stays
        // unflagged, the announcement says so, and Option2 chosen beforehand is still checked.
        if (refused) {
            // Told once, shown unflagged, and the mark given stays on view.
            QCOMPARE(app->services.messageTexts().size(), 1);
            QVERIFY(!flag->isChecked());
            QVERIFY(!screen->run()->isFlagged(0));
            QCOMPARE(said.last().message, QStringLiteral("Question 1 not flagged"));
            QVERIFY(control<QRadioButton>(QStringLiteral("Option2"))->isChecked());
            return;
        }
        QVERIFY(flag->isChecked());
        QVERIFY(screen->run()->isFlagged(0));
        QCOMPARE(said.last().message, QStringLiteral("Question 1 flagged for review"));
        // The box shows the flag of each question on view.
        click(QStringLiteral("CmdNextQ"));
        QVERIFY(!flag->isChecked());
        click(QStringLiteral("cmdPrevQ"));
        QVERIFY(flag->isChecked());
        QTest::mouseClick(flag, Qt::LeftButton);
        QVERIFY(!screen->run()->isFlagged(0));
        QCOMPARE(said.last().message, QStringLiteral("Question 1 not flagged"));
        // A flag the store accepts raises no message box at all.
        QVERIFY(app->services.messageTexts().isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because this Q_OBJECT class is defined in the .cpp.
QTEST_MAIN(TestExamScreen)
#include "tst_examscreen.moc"
