/*
 * Drives one exam with the mouse as a candidate would. The run goes from a menu entry on the main
 * window, through the splash and notice screens, to the exam and the score sheet, and back to the
 * main window. It then starts the same exam again to see that nothing carries over. Each data row
 * gives the edition, the menu entry, the exam number, how many final questions are left blank, and
 * the expected score text and verdict. Each row builds its own TestApp and store, and cleanup
 * drops them after the row.
 */
#include "fixture.h"
#include "testapp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

// Lets a column carry a pointer to an EditionProfile; the rows hold the addresses returned by
// proProfile() and demoProfile().
Q_DECLARE_METATYPE(const EditionProfile*)

// One exam from the main window to the score sheet and back, as a candidate takes it.
class TestExamRoad : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // QVERIFY returns from this helper only. After a failed click the test body carries on, though
    // the row is still reported as failed.
    void click(const QString& handle, const QString& name) { QVERIFY(app->click(handle, name)); }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void anExamFromTheMenuToTheScoreSheetAndBack_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("exam");
        QTest::addColumn<int>("unanswered");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("pro exam 2") << &proProfile() << QStringLiteral("mnuExamsub2") << 2 << 17
                                    << QStringLiteral("706/1000") << QStringLiteral("Congratulations!");
        QTest::newRow("demo") << &demoProfile() << QStringLiteral("mnuExamsub1") << 1 << 5 << QStringLiteral("666/1000")
                              << QStringLiteral("Please try again!");
    }
    void anExamFromTheMenuToTheScoreSheetAndBack()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(QString, entry);
        QFETCH(int, exam);
        QFETCH(int, unanswered);
        QFETCH(QString, score);
        QFETCH(QString, verdict);
        app = std::make_unique<TestApp>(*edition);
        QVERIFY(fixture::placeStore(*edition));
        app->context.screens.show(QStringLiteral("Form1"));

        // Queued before the menu entry is triggered; the score sheet's lblCandName is later
        // required to read this same name.
        app->services.inputAnswers.enqueue(QStringLiteral("Ann"));
        QVERIFY(app->trigger(entry));
        QVERIFY(app->isVisible(QStringLiteral("frmSplash")));
        click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
        QVERIFY(app->isVisible(QStringLiteral("Dialog")));
        click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
        // After OK only the exam screen is in view; the splash and notice screens must be gone.
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form211")});

        // Choice 1 is the key of every question; the last few are left unanswered.
        const int questions = edition->QuestionsPerExam;
        for (int position = 1; position <= questions; ++position) {
            // Positions 1 up to questions minus unanswered get Option1; with unanswered 5, the
            // last five positions stay blank.
            if (position <= questions - unanswered)
                QTest::mouseClick(app->control<QRadioButton>(QStringLiteral("Form211"), QStringLiteral("Option1")),
                                  Qt::LeftButton);
            // Next is not pressed on the last question, so QuestionNumber ends equal to the
            // question count, as checked below.
            if (position < questions)
                click(QStringLiteral("Form211"), QStringLiteral("CmdNextQ"));
        }
        QCOMPARE(app->state().QuestionNumber, questions);
        click(QStringLiteral("Form211"), QStringLiteral("cmdEndExam"));

        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form3")});
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblCandName"))->text(),
                 QStringLiteral("Ann"));
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"))->text(), score);
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form3"), QStringLiteral("Label1"))->text(), verdict);
        // The store holds one marked row per answered question for this exam.
        QCOMPARE(fixture::markedRows(*edition, exam), questions - unanswered);

        click(QStringLiteral("Form3"), QStringLiteral("CmdExit"));
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
        // Exit clears the exam's marked rows and resets the exam number, the wrong-answers exam
        // and the question number to 0, and shows no message.
        QCOMPARE(fixture::markedRows(*edition, exam), 0);
        QCOMPARE(app->state().CurrentExam, 0);
        QCOMPARE(app->state().WrongAnswersExam, 0);
        QCOMPARE(app->state().QuestionNumber, 0);
        QVERIFY(app->services.messages.isEmpty());

        // The next exam starts afresh: a new draw and question 1.
        TestApp::settle();
        QVERIFY(app->trigger(entry));
        click(QStringLiteral("frmSplash"), QStringLiteral("Command1"));
        click(QStringLiteral("Dialog"), QStringLiteral("OKButton"));
        // The second run must start at question 1, with the clock label back at its design text
        // and Option1 unchecked.
        QCOMPARE(app->state().QuestionNumber, 1);
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form211"), QStringLiteral("lblClock"))->text(),
                 QStringLiteral("ClockDisplay"));
        QVERIFY(!app->control<QRadioButton>(QStringLiteral("Form211"), QStringLiteral("Option1"))->isChecked());
    }
};

QTEST_MAIN(TestExamRoad)
#include "tst_examroad.moc"
