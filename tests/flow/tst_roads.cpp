/*
 * Walks whole candidate journeys through the app for each edition, from the main window and back.
 * Each row builds a TestApp from an EditionProfile. start then seeds the store with one exhibit
 * picture on a question of exam N and of its bank table. The journey presses named controls by
 * screen handle and checks which handles are on view after each step. Once the journey ends, it
 * reads the store through fixture helpers. cleanup destroys the app and settles pending events, so
 * no screen from one row is still open when the next row starts.
 */
#include "exam/examscreen.h"
#include "fixture.h"
#include "testapp.h"

#include <QLabel>
#include <QSet>
#include <QTest>

// Lets a QTest data column hold a pointer to a const EditionProfile. The type in addColumn and in
// QFETCH must be exactly this one.
Q_DECLARE_METATYPE(const EditionProfile*)

namespace
{

// lookAtTheExhibit compares the shown pixmap with exhibitSize, so the picture written under this
// name must have that size for the check to pass.
const QString exhibitFile = QStringLiteral("exhibit.png");
const QSize exhibitSize(24, 16);

// Gives every journey the same two rows: the pro edition on exam 2 and the demo edition on exam 1.
// The column names must match the QFETCH calls in each test.
void editions()
{
    QTest::addColumn<const EditionProfile*>("edition");
    QTest::addColumn<int>("exam");
    QTest::newRow("pro, exam 2") << &proProfile() << 2;
    QTest::newRow("demo") << &demoProfile() << 1;
}

} // namespace

// The roads a candidate takes through the program, from the main window back to it, with
// the store looked at once the road is done.
class TestRoads : public QObject
{
    Q_OBJECT

private:
    // Owned here and destroyed in cleanup.
    std::unique_ptr<TestApp> app;

    // The edition's store with one exhibit, on question `exhibitId` of exam N and its bank.
    bool start(const EditionProfile& edition, int exam, int exhibitId)
    {
        // The app is created before the store is placed. The && chain stops at the first step that
        // fails and returns false, so QVERIFY(start(...)) reports it and no later statement runs.
        app = std::make_unique<TestApp>(edition);
        // One template updates both the exam table and its bank table, exam*11. For exam 2 and
        // exhibit 4, the statements are "UPDATE exam2 ... WHERE ID = 4" and "UPDATE exam22 ...
        // WHERE ID = 4". For exam 1, they run on exam1 and exam11.
        const QString set = QStringLiteral("UPDATE exam%1 SET diagram1 = '%2' WHERE ID = %3");
        return fixture::placeStore(edition) && fixture::writePicture(exhibitFile, exhibitSize) &&
               fixture::runStatements(edition, {set.arg(exam).arg(exhibitFile).arg(exhibitId),
                                                set.arg(exam * 11).arg(exhibitFile).arg(exhibitId)});
    }
    // Comparing this with a one-element list asserts that exactly that screen, and nothing else,
    // is on view.
    QStringList inView() const { return app->context.screens.visibleHandles(); }
    // nodiscard makes each caller wrap the click in QVERIFY, so a press that fails stops the row.
    [[nodiscard]] bool click(const QString& handle, const QString& name) { return app->click(handle, name); }
    QString text(const QString& handle, const QString& name) { return app->text(handle, name); }
    // Text1 on the exam screen holds the question's ID. toInt gives 0 for empty or non-numeric
    // text, which matches no real ID.
    int shownId() { return text(QStringLiteral("Form211"), QStringLiteral("Text1")).toInt(); }
    // Opens the exhibit from a screen, checks the picture and comes back by Return.
    [[nodiscard]] bool lookAtTheExhibit(const QString& opener)
    {
        // Fails when the click fails, when the exhibit screen is not shown, or when the opener's
        // visibility differs from the edition's ExhibitKeepsCaller flag. One edition keeps the
        // caller visible under the exhibit and the other hides it.
        if (!click(opener, QStringLiteral("Picture1")) || !app->isVisible(QStringLiteral("Form2C")) ||
            app->isVisible(opener) != app->context.profile.ExhibitKeepsCaller)
            return false;
        // A pixmap of 24×16 shows that the exhibit loaded the file the store names, and not some
        // other picture.
        auto* picture = app->control<QLabel>(QStringLiteral("Form2C"), QStringLiteral("Picture1"));
        if (picture->pixmap().size() != exhibitSize)
            return false;
        // Command1 must take the candidate back to the opener alone, with no exhibit left behind.
        return click(QStringLiteral("Form2C"), QStringLiteral("Command1")) && inView() == QStringList{opener};
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void anExamWithRevealExhibitAndTimeOut_data() { editions(); }
    // From the main window: the menu entry for exam N, the splash screen's Command1 and the
    // notice's OK. After that, the exam screen alone must be on view.
    void anExamWithRevealExhibitAndTimeOut()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, exam);
        const int exhibitId = 4;
        QVERIFY(start(*edition, exam, exhibitId));
        app->context.screens.show(QStringLiteral("Form1"));
        const QString exam211 = QStringLiteral("Form211");

        // Queued before the menu is triggered, because the name prompt shown on the way takes its
        // answer from this queue.
        app->services.inputAnswers.enqueue(QStringLiteral("Ann"));
        QVERIFY(app->trigger(QStringLiteral("mnuExamsub%1").arg(exam)));
        QVERIFY(click(QStringLiteral("frmSplash"), QStringLiteral("Command1")));
        QVERIFY(click(QStringLiteral("Dialog"), QStringLiteral("OKButton")));
        QCOMPARE(inView(), QStringList{exam211});

        // Choice 1 is the key: every question up to the exhibit is answered right, the
        // exhibit's question wrong, the rest not at all.
        QList<int> seen;
        // Records each shown ID in order and stops at the exhibit's question. Choice 1 on the ones
        // before gives the right count used for the score later. The guard on seen.size() ends the
        // row if the exhibit never comes up within one exam's length.
        for (;;) {
            seen << shownId();
            if (shownId() == exhibitId)
                break;
            QVERIFY(click(exam211, QStringLiteral("Option1")));
            QVERIFY(click(exam211, QStringLiteral("CmdNextQ")));
            QVERIFY(seen.size() < edition->QuestionsPerExam);
        }
        // Option2 is not the key, so the exhibit's question counts as wrong.
        QVERIFY(click(exam211, QStringLiteral("Option2")));
        QVERIFY(lookAtTheExhibit(exam211));

        // Command1 on the exam opens the show-answer screen for the question on view. Its question
        // text must be the exhibit's, and cmdEnd must leave the exam alone on view.
        QVERIFY(click(exam211, QStringLiteral("Command1")));
        QVERIFY(app->isVisible(QStringLiteral("Form5")));
        QCOMPARE(text(QStringLiteral("Form5"), QStringLiteral("text2_0")), fixture::RowStore::questionText(exhibitId));
        QVERIFY(click(QStringLiteral("Form5"), QStringLiteral("cmdEnd")));
        QCOMPARE(inView(), QStringList{exam211});

        // The time runs out while the answer of another question is in front: the next one,
        // or the one before when the draw put the exhibit's question last.
        if (seen.size() < edition->QuestionsPerExam) {
            // The next question was reached in draw order, so it is appended to seen. drawnOrder
            // is later compared with seen position by position.
            QVERIFY(click(exam211, QStringLiteral("CmdNextQ")));
            seen << shownId();
        } else {
            // The previous question is already in seen, so nothing is appended.
            QVERIFY(click(exam211, QStringLiteral("cmdPrevQ")));
        }
        // The question whose answer is open at time-up. At the end, the store must hold this ID as
        // the only reveal.
        const int revealed = shownId();
        QVERIFY(revealed != exhibitId);
        QVERIFY(click(exam211, QStringLiteral("Command1")));
        QVERIFY(app->isVisible(QStringLiteral("Form5")));
        // Ticks the countdown directly, one call per second, for at most the whole exam length.
        // For a 90-minute exam, that is at most 5400 calls. The loop stops as soon as time-up
        // closes the show-answer screen.
        auto* examScreen = app->context.screens.get<ExamScreen>(exam211);
        for (int second = 0; second < edition->ExamLengthMinutes * 60 && app->isVisible(QStringLiteral("Form5"));
             ++second)
            examScreen->countdownTick();
        // Lets the queued closing and opening of screens run before the single score sheet is
        // expected.
        TestApp::settle();
        QCOMPARE(inView(), QStringList{QStringLiteral("Form3")});
        // The show-answer screen may be kept as an object, but it must not stay loaded after
        // time-up.
        QVERIFY(!app->context.screens.existing(QStringLiteral("Form5")) ||
                !app->context.screens.existing(QStringLiteral("Form5"))->isLoaded());
        // The index of the exhibit in seen equals the number of questions answered right before
        // it. The score is 1000*right/QuestionsPerExam in integer division: with right 3 of 58,
        // 3000/58 gives "51/1000".
        const int right = seen.indexOf(exhibitId);
        QCOMPARE(text(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained")),
                 QStringLiteral("%1/1000").arg(1000 * right / edition->QuestionsPerExam));

        // The wrong-answers screen for exam N: Form41 for exam 1, Form42 for exam 2.
        const QString wrongAnswers = QStringLiteral("Form4%1").arg(exam);
        QVERIFY(click(QStringLiteral("Form3"), QStringLiteral("CmdAnswers")));
        QCOMPARE(inView(), QStringList{wrongAnswers});
        // Presses cmdNextQ until Text1 shows the exhibit's question, at most once per question of
        // the exam. The compare after the loop fails if it was never reached.
        for (int step = 0; step < edition->QuestionsPerExam &&
                           text(wrongAnswers, QStringLiteral("Text1")) != fixture::RowStore::questionText(exhibitId);
             ++step)
            QVERIFY(click(wrongAnswers, QStringLiteral("cmdNextQ")));
        QCOMPARE(text(wrongAnswers, QStringLiteral("Text1")), fixture::RowStore::questionText(exhibitId));
        QVERIFY(lookAtTheExhibit(wrongAnswers));
        // From the wrong answers, cmdScoreRep goes back to the score sheet and CmdExit goes back
        // to the main window. On failure, any message boxes shown on the way are printed joined by
        // "|".
        QVERIFY(click(wrongAnswers, QStringLiteral("cmdScoreRep")));
        QCOMPARE(inView(), QStringList{QStringLiteral("Form3")});
        QVERIFY(click(QStringLiteral("Form3"), QStringLiteral("CmdExit")));
        QCOMPARE(inView(), QStringList{QStringLiteral("Form1")});
        QVERIFY2(app->services.messages.isEmpty(), qPrintable(app->services.messageTexts().join(QLatin1Char('|'))));

        // The store after the road: the answer sheet cleared, the draw and the last reveal kept.
        QCOMPARE(fixture::markedRows(*edition, exam), 0);
        // The draw holds every question of the exam once. Its first entries are the questions in
        // the order they were met, and the set size equal to the list size rules out duplicates.
        const QList<int> drawn = fixture::drawnOrder(*edition);
        QCOMPARE(drawn.size(), edition->QuestionsPerExam);
        QCOMPARE(drawn.mid(0, seen.size()), seen);
        QCOMPARE(QSet<int>(drawn.begin(), drawn.end()).size(), drawn.size());
        // Only the reveal on view at time-up is kept; the exhibit's reveal before it is not.
        QCOMPARE(fixture::revealedIds(*edition), QList<int>{revealed});
    }

    void aBankReviewAndBackAgain_data() { editions(); }
    // The exhibit goes on question 3. The store file's bytes are kept here so that the end of the
    // row can show that reviewing the bank wrote nothing.
    void aBankReviewAndBackAgain()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, exam);
        QVERIFY(start(*edition, exam, 3));
        const QByteArray before = fixture::readFile(edition->StoreFile);
        app->context.screens.show(QStringLiteral("Form1"));
        // The names follow the exam number. For exam 2, they are menuFileSubExam2, Form12 and
        // LblRec_Count22; for exam 1, they are menuFileSubExam1, Form11 and LblRec_Count11.
        const QString entry = QStringLiteral("menuFileSubExam%1").arg(exam);
        const QString review = QStringLiteral("Form1%1").arg(exam);
        const QString counter = QStringLiteral("LblRec_Count%1").arg(11 * exam);

        QVERIFY(app->trigger(entry));
        QCOMPARE(inView(), QStringList{review});
        QCOMPARE(text(review, QStringLiteral("text2_0")), fixture::RowStore::questionText(1));
        // Two presses from question 1 reach question 3, where the exhibit is, and the counter must
        // read "3".
        QVERIFY(click(review, QStringLiteral("CmdNextQ")));
        QVERIFY(click(review, QStringLiteral("CmdNextQ")));
        QCOMPARE(text(review, QStringLiteral("text2_0")), fixture::RowStore::questionText(3));
        QCOMPARE(text(review, counter), QStringLiteral("3"));
        QVERIFY(lookAtTheExhibit(review));
        // Coming back from the exhibit leaves the review on the same question.
        QCOMPARE(text(review, QStringLiteral("text2_0")), fixture::RowStore::questionText(3));

        // The screen object is kept so that reopening can be shown to reuse it. After cmdEnd and
        // the menu entry again, the same object must start over at question 1 with the counter at
        // "1".
        Screen* screen = app->context.screens.existing(review);
        QVERIFY(click(review, QStringLiteral("cmdEnd")));
        QCOMPARE(inView(), QStringList{QStringLiteral("Form1")});
        QVERIFY(app->trigger(entry));
        QCOMPARE(inView(), QStringList{review});
        QCOMPARE(app->context.screens.existing(review), screen);
        QCOMPARE(text(review, QStringLiteral("text2_0")), fixture::RowStore::questionText(1));
        QCOMPARE(text(review, counter), QStringLiteral("1"));

        QCOMPARE(fixture::readFile(edition->StoreFile), before);
        QVERIFY(app->services.messages.isEmpty());
    }

    void helpAndAbout_data() { editions(); }
    // No store is placed here. Each help screen opens above the main window, with both visible,
    // and its Command1 closes it back to the main window alone.
    void helpAndAbout()
    {
        QFETCH(const EditionProfile*, edition);
        app = std::make_unique<TestApp>(*edition);
        app->context.screens.show(QStringLiteral("Form1"));
        const struct {
            const char* entry;
            const char* screen;
        } helps[] = {{"mnuHelpsubNavigate", "Form31"},
                     {"mnuHelpSubCer", "Form32"},
                     {"mnuhelpsubmnureadme", "Form33"},
                     {"mnuhelpsubmnuorder", "Form34"}};
        for (const auto& help : helps) {
            const QString screen = QString::fromLatin1(help.screen);
            QVERIFY(app->trigger(QString::fromLatin1(help.entry)));
            QVERIFY(app->isVisible(screen));
            QVERIFY(app->isVisible(QStringLiteral("Form1")));
            QVERIFY(click(screen, QStringLiteral("Command1")));
            QCOMPARE(inView(), QStringList{QStringLiteral("Form1")});
        }

        const QString about = QStringLiteral("frmAbout");
        // The about box is opened twice, once closed by Return and once by Escape. Settling lets
        // the close finish before the main window is expected alone.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            QVERIFY(app->trigger(QStringLiteral("mnuHelpsubCertification")));
            QWidget* box = app->screen(about)->window();
            QVERIFY(QTest::qWaitForWindowActive(box));
            QTest::keyClick(box, key);
            TestApp::settle();
            QCOMPARE(inView(), QStringList{QStringLiteral("Form1")});
        }
        // No message box was shown and services.opened recorded nothing during the help and about
        // screens.
        QVERIFY(app->services.messages.isEmpty());
        QVERIFY(app->services.opened.isEmpty());
    }
};

QTEST_MAIN(TestRoads)
#include "tst_roads.moc"
