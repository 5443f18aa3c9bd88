/*
 * Drives the score sheet screen, Form3, in a test app built for the pro or demo edition. Each test
 * places a fresh store, keys choice 1 as right on the first questions of one exam, draws every
 * question and shows the sheet. The tests then read the sheet's labels and buttons for the score,
 * verdict, title and captions. They also check that rows added after the draw are ignored, that
 * shown values survive a trip to the answer review, that leaving clears that exam and its screens,
 * and that printing never raises a message.
 */
#include "fixture.h"
#include "results/scoresheet.h"
#include "testapp.h"

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTest>

// Lets a data column hold a pointer to an edition profile, so one test can run against both
// editions.
Q_DECLARE_METATYPE(const EditionProfile*)

class TestScoreSheet : public QObject
{
    Q_OBJECT

private:
    // Made inside openSheet for whichever edition the test needs, and dropped in cleanup.
    std::unique_ptr<TestApp> app;

    // The store of an edition where the first `right` questions of exam N were answered
    // right (every key is choice 1) and the score sheet of that exam opened.
    bool openSheet(const EditionProfile& edition, int exam, int right, const QStringList& more = {})
    {
        app = std::make_unique<TestApp>(edition);
        if (!fixture::placeStore(edition) ||
            !fixture::runStatements(
                edition,
                QStringList{QStringLiteral("UPDATE exam%1 SET correctanswer1 = 1 WHERE ID <= %2").arg(exam).arg(right),
                            fixture::drawEveryQuestion(exam)} +
                    more))
            return false;
        app->state().CurrentExam = exam;
        app->state().CandidateName = QStringLiteral("Ann <b>Lee</b>");
        app->context.screens.show(QStringLiteral("Form3"));
        return app->isVisible(QStringLiteral("Form3"));
    }
    QString label(const QString& name) { return app->control<QLabel>(QStringLiteral("Form3"), name)->text(); }
    void click(const QString& name)
    {
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Form3"), name), Qt::LeftButton);
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void showsTheResultOfTheExam_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<int>("exam");
        QTest::addColumn<int>("right");
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("answersCaption");

        const QString proTitle = QStringLiteral("ZENQ 2000(408-317) Practice Exam");
        const QString demoTitle = QStringLiteral("ZENQ 2000 408-317 Exam Demo");
        // 41 of 58 right: 41000/58 truncates to 706, a pass at 700.
        QTest::newRow("pro exam 1, 17 wrong passes")
            << &proProfile() << 1 << 41 << QStringLiteral("706/1000") << QStringLiteral("Congratulations!") << proTitle
            << QStringLiteral("&View Answers");
        // 40 right gives 689, one question short of passing.
        QTest::newRow("pro exam 3, 18 wrong fails")
            << &proProfile() << 3 << 40 << QStringLiteral("689/1000") << QStringLiteral("Sorry, Please try again!")
            << proTitle << QStringLiteral("&View Answers");
        // The demo exam asks 15 questions, and 10 right gives 666. The demo edition words the fail
        // verdict and the answers button differently.
        QTest::newRow("demo, 5 wrong fails")
            << &demoProfile() << 1 << 10 << QStringLiteral("666/1000") << QStringLiteral("Please try again!")
            << demoTitle << QStringLiteral("&View Wrong Answers");
    }
    void showsTheResultOfTheExam()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, exam);
        QFETCH(int, right);
        QFETCH(QString, score);
        QFETCH(QString, verdict);
        QFETCH(QString, title);
        QFETCH(QString, answersCaption);
        QVERIFY(openSheet(*edition, exam, right));

        QCOMPARE(app->screen(QStringLiteral("Form3"))->window()->windowTitle(), QStringLiteral("Score Sheet"));
        QCOMPARE(label(QStringLiteral("lblScoreObtained")), score);
        QCOMPARE(label(QStringLiteral("Label1")), verdict);
        QCOMPARE(label(QStringLiteral("lblExamTitle")), title);
        QCOMPARE(label(QStringLiteral("lblPassScore")), QStringLiteral("700/1000"));
        QCOMPARE(label(QStringLiteral("lblCandName")), QStringLiteral("Ann <b>Lee</b>"));
        // Plain text format keeps the tags in the name from being rendered.
        QCOMPARE(app->control<QLabel>(QStringLiteral("Form3"), QStringLiteral("lblCandName"))->textFormat(),
                 Qt::PlainText);
        // The date label is the current day in the system locale's short format.
        QCOMPARE(label(QStringLiteral("lblExamDate")),
                 QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
        QCOMPARE(app->control<QPushButton>(QStringLiteral("Form3"), QStringLiteral("CmdAnswers"))->text(),
                 answersCaption);
        QCOMPARE(app->control<QPushButton>(QStringLiteral("Form3"), QStringLiteral("CmdExit"))->text(),
                 QStringLiteral("&Exit "));
    }

    void unansweredRowsBeyondTheDrawDoNotCount()
    {
        // Two rows more than the exam asks for, never drawn, unmarked, keyed: not asked, so not
        // wrong either; every drawn question was answered right.
        QVERIFY(
            openSheet(demoProfile(), 1, 15,
                      {QStringLiteral("INSERT INTO exam1 SELECT ID + 100, question_type, question, answer1, answer2, "
                                      "answer3, answer4, 0, 0, 0, 0, explanation, diagram1 FROM exam1 WHERE ID <= 2"),
                       QStringLiteral("INSERT INTO exam11 SELECT ID + 100, question_type, question, answer1, "
                                      "answer2, answer3, answer4, 1, 0, 0, 0, explanation, diagram1 FROM exam11 "
                                      "WHERE ID <= 2")}));
        // A full score shows the two extra keyed rows were not counted. As wrong answers they
        // would have made it 15 of 17, which is 882.
        QCOMPARE(label(QStringLiteral("lblScoreObtained")), QStringLiteral("1000/1000"));
    }

    void theValuesStayAfterTheWrongAnswerReview()
    {
        // Exam 2 with 41 of 58 right.
        QVERIFY(openSheet(proProfile(), 2, 41));
        const QString score = label(QStringLiteral("lblScoreObtained"));
        const QString time = label(QStringLiteral("lblExamTime"));
        // Clearing exam 2's marks in the store makes any recount give a different score, so equal
        // labels afterwards show the sheet kept its first values.
        QVERIFY(fixture::runStatements(proProfile(), {QStringLiteral("UPDATE exam2 SET correctanswer1 = 0")}));
        click(QStringLiteral("CmdAnswers"));
        QVERIFY(!app->isVisible(QStringLiteral("Form3")));
        QVERIFY(app->isVisible(QStringLiteral("Form42")));
        app->context.screens.hide(QStringLiteral("Form42"));
        app->context.screens.show(QStringLiteral("Form3"));
        QCOMPARE(label(QStringLiteral("lblScoreObtained")), score);
        QCOMPARE(label(QStringLiteral("lblExamTime")), time);
    }

    void exitClearsThatExamAndReturnsToIdle_data()
    {
        QTest::addColumn<bool>("throughCloseBox");
        QTest::newRow("Exit button") << false;
        QTest::newRow("close box") << true;
    }
    void exitClearsThatExamAndReturnsToIdle()
    {
        QFETCH(bool, throughCloseBox);
        // Exam 2 is all right with one extra mark on row 9. Exam 1 row 7 has choice 2 marked and
        // must keep it, while exam 2's marks are all cleared.
        QVERIFY(openSheet(proProfile(), 2, 58,
                          {QStringLiteral("UPDATE exam1 SET correctanswer2 = 1 WHERE ID = 7"),
                           QStringLiteral("UPDATE exam2 SET correctanswer3 = 1 WHERE ID = 9")}));
        AppState& state = app->state();
        state.WrongAnswersExam = 2;
        state.QuestionNumber = 58;
        state.ExhibitPath = QStringLiteral("q.png");
        // Form211 is created here so the check below can show that leaving the sheet destroys it
        // too.
        app->context.screens.get(QStringLiteral("Form211"));
        if (throughCloseBox)
            app->screen(QStringLiteral("Form3"))->window()->close();
        else
            click(QStringLiteral("CmdExit"));

        QCOMPARE(fixture::markedRows(proProfile(), 2), 0);
        QCOMPARE(fixture::marksOf(proProfile(), 1, 7), QList<int>{2});
        // Only the exam-position fields return to 0; the candidate name and exhibit path are kept.
        QCOMPARE(state.CurrentExam, 0);
        QCOMPARE(state.WrongAnswersExam, 0);
        QCOMPARE(state.QuestionNumber, 0);
        QCOMPARE(state.CandidateName, QStringLiteral("Ann <b>Lee</b>"));
        QCOMPARE(state.ExhibitPath, QStringLiteral("q.png"));
        // None of these exam screens, the sheet included, may still exist after leaving.
        for (const char* handle : {"Form211", "Form3", "Form41", "Form42", "Form43", "Form2C"})
            QVERIFY2(!app->context.screens.isCreated(QString::fromLatin1(handle)), handle);
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
    }

    void printingIgnoresAFailingPrinter_data()
    {
        QTest::addColumn<bool>("printerWorks");
        QTest::newRow("printer works") << true;
        QTest::newRow("no printer") << false;
    }
    void printingIgnoresAFailingPrinter()
    {
        QFETCH(bool, printerWorks);
        QVERIFY(openSheet(demoProfile(), 1, 15));
        // The test services' printer is made to work or fail before the click.
        app->services.printerWorks = printerWorks;
        click(QStringLiteral("cmdPrint"));
        // A working printer receives the sheet's window once; a failing one receives nothing.
        QCOMPARE(app->services.printed.size(), printerWorks ? 1 : 0);
        if (printerWorks)
            QCOMPARE(app->services.printed.first(), app->screen(QStringLiteral("Form3"))->window());
        // Either way no message is shown and the sheet stays open.
        QVERIFY(app->services.messages.isEmpty());
        QVERIFY(app->isVisible(QStringLiteral("Form3")));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed for the Q_OBJECT class declared in this
// .cpp.
QTEST_MAIN(TestScoreSheet)
#include "tst_scoresheet.moc"
