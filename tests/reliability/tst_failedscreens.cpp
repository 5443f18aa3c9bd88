// A screen that cannot open hands the candidate back to the screen that opened it; only a
// failure that makes the exam impossible ends it, and then whole. Each row breaks the store
// just before one step of a whole exam road and walks the rest of the road as a candidate
// would, clicking whatever is in view.

#include "exam/draw.h"
#include "exam/examscreen.h"
#include "fixture.h"
#include "plainsqlite.h"
#include "results/scoring.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QTest>

Q_DECLARE_METATYPE(const EditionProfile*)

namespace
{

// The road: each step is a control of a screen (a menu entry of the main window first).
struct Step {
    const char* handle;
    const char* control;
};
const Step road[] = {
    {"Form1", "mnuExamsub1"},  // 0 choose the exam
    {"frmSplash", "Command1"}, // 1 Next on the test information
    {"Dialog", "OKButton"},    // 2 OK on the notice: the draw
    {"Form211", "Option2"},    // 3 a wrong answer to the first question
    {"Form211", "CmdNextQ"},   // 4
    {"Form211", "Option1"},    // 5 a right answer to the second
    {"Form211", "Command1"},   // 6 Show Answer
    {"Form5", "cmdEnd"},       // 7 Return
    {"Form211", "cmdEndExam"}, // 8 End Exam: the count
    {"Form3", "CmdAnswers"},   // 9 View Answers
    {"Form41", "cmdScoreRep"}, // 10 Score Report
    {"Form3", "CmdExit"},      // 11 Exit: the reset
};
enum StepIndex { ChooseExam = 0, Ok = 2, ShowAnswer = 6, EndExam = 8, ViewAnswers = 9 };

const QStringList examScreens = {QStringLiteral("Form211"), QStringLiteral("Form5"),  QStringLiteral("Form2C"),
                                 QStringLiteral("Form3"),   QStringLiteral("Form41"), QStringLiteral("Form42"),
                                 QStringLiteral("Form43")};

const QString bankAway = QStringLiteral("ALTER TABLE exam11 RENAME TO exam11_away");
const QString bankBack = QStringLiteral("ALTER TABLE exam11_away RENAME TO exam11");

// The score of exam 1 worked out here from the store, independently of the score sheet.
int scoreInStore(const EditionProfile& profile)
{
    PlainSqlite store(profile.StoreFile);
    const QVariant wrong = store.value(QStringLiteral(
        "SELECT count(*) FROM exam1 JOIN exam11 ON exam1.ID = exam11.ID WHERE exam1.correctanswer1 <> "
        "exam11.correctanswer1 OR exam1.correctanswer2 <> exam11.correctanswer2 OR exam1.correctanswer3 <> "
        "exam11.correctanswer3 OR exam1.correctanswer4 <> exam11.correctanswer4"));
    return wrong.isValid() ? examScore(profile.QuestionsPerExam, wrong.toInt()) : -1;
}

} // namespace

class TestFailedScreens : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // Clicks the step's control if its screen is in view and the control can be used.
    bool act(const Step& step)
    {
        const QString handle = QString::fromLatin1(step.handle);
        const QString name = QString::fromLatin1(step.control);
        if (handle == QLatin1String("Form1"))
            return app->isVisible(handle) && app->trigger(name);
        if (!app->isVisible(handle))
            return false;
        auto* control = app->control<QAbstractButton>(handle, name);
        if (!control || !control->isVisible() || !control->isEnabled())
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
        TestApp::settle();
        return true;
    }
    // Whenever the main window is in view, no screen of an exam is alive behind it.
    void checkNothingHalfOpen(const QString& when)
    {
        const QStringList inView = app->context.screens.visibleHandles();
        QVERIFY2(!inView.isEmpty(), qPrintable(when));
        if (!inView.contains(QStringLiteral("Form1")))
            return;
        for (const QString& handle : examScreens) {
            const Screen* screen = app->context.screens.existing(handle);
            // The Demo's show-answer screen is put away, not dropped: its clock counts over the run.
            if (screen && handle == QLatin1String("Form5") && !app->context.profile.RevealReturnReleases)
                QVERIFY2(!screen->isLoaded(), qPrintable(when + QStringLiteral(": Form5 loaded")));
            else
                QVERIFY2(!screen, qPrintable(when + QStringLiteral(": ") + handle));
        }
        // The test information and the notice stand over the main window with the exam chosen.
        if (inView.size() > 1)
            return;
        QCOMPARE(app->state().CurrentExam, 0);
        QCOMPARE(app->state().QuestionNumber, 0);
        QCOMPARE(app->state().WrongAnswersExam, 0);
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void aScreenThatCannotOpenHandsBack_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<int>("breakAt");          // the step the store is broken just before
        QTest::addColumn<QStringList>("breakage"); // statements run on the store from outside
        QTest::addColumn<QStringList>("mending");  // run right after that step, if any
        QTest::addColumn<QString>("shownAfter");   // the one screen in view after that step
        QTest::addColumn<QString>("told");         // what its message says
        QTest::addColumn<bool>("warned");          // whether that message carries the warning icon
        QTest::addColumn<bool>("scored");          // whether the score sheet gave a score
        QTest::addColumn<bool>("cleared");         // whether the marks are cleared at the end

        const QStringList dropBank{QStringLiteral("DROP TABLE exam11")};
        const QString bankMissing = QStringLiteral("table \"exam11\" is missing");
        for (const EditionProfile* edition : {&proProfile(), &demoProfile()}) {
            const QString ed = edition->isPro() ? QStringLiteral("pro: ") : QStringLiteral("demo: ");
            const auto row = [&ed](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(ed + QLatin1String(name)));
            };
            row("show-answer without its bank goes back to the exam; no score, nothing cleared")
                << edition << int(ShowAnswer) << dropBank << QStringList() << "Form211" << bankMissing << true << false
                << false;
            row("show-answer failing once goes back to the exam; the score is right")
                << edition << int(ShowAnswer) << QStringList{bankAway} << QStringList{bankBack} << "Form211"
                << bankMissing << true << true << true;
            row("wrong answers failing go back to the score sheet; the score is right")
                << edition << int(ViewAnswers) << QStringList{bankAway} << QStringList{bankBack} << "Form3"
                << bankMissing << true << true << true;
            row("score sheet that cannot count gives no score and clears nothing")
                << edition << int(EndExam) << dropBank << QStringList() << "Form3" << bankMissing << true << false
                << false;
            row("exam screen that cannot draw ends the exam, its message without an icon")
                << edition << int(Ok) << QStringList{QStringLiteral("DELETE FROM exam1 WHERE ID > 3")} << QStringList()
                << "Form1" << drawTooFewMessage() << false << false << false;
            row("test information without a field is refused by name")
                << edition << int(ChooseExam)
                << QStringList{QStringLiteral("ALTER TABLE \"Test Information\" DROP COLUMN author_name")}
                << QStringList() << "Form1"
                << QStringLiteral("The store \"%1\" is not a Brevantis store (field \"author_name\" is missing "
                                  "from table \"Test Information\").")
                       .arg(edition->StoreFile)
                << true << false << false;
        }
    }
    void aScreenThatCannotOpenHandsBack()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, breakAt);
        QFETCH(QStringList, breakage);
        QFETCH(QStringList, mending);
        QFETCH(QString, shownAfter);
        QFETCH(QString, told);
        QFETCH(bool, warned);
        QFETCH(bool, scored);
        QFETCH(bool, cleared);

        app = std::make_unique<TestApp>(*edition);
        QVERIFY(fixture::placeStore(*edition));
        app->context.screens.show(QStringLiteral("Form1"));
        QString scoreShown;
        QByteArray bytesAtBreak;
        int stepsTaken = 0;
        for (int i = 0; i < int(std::size(road)); ++i) {
            const QString when = QStringLiteral("step %1 (%2.%3)").arg(i).arg(road[i].handle, road[i].control);
            if (i == breakAt) {
                QVERIFY(fixture::runStatements(*edition, breakage));
                bytesAtBreak = fixture::readFile(edition->StoreFile);
            }
            const qsizetype messagesBefore = app->services.messages.size();
            const AppState stateBefore = app->state();
            stepsTaken += act(road[i]) ? 1 : 0;
            checkNothingHalfOpen(when);
            if (i == breakAt) {
                QCOMPARE(app->context.screens.visibleHandles(), QStringList{shownAfter});
                QCOMPARE(app->services.messages.size(), messagesBefore + 1);
                QVERIFY2(app->services.messages.last().text.contains(told),
                         qPrintable(app->services.messages.last().text));
                QCOMPARE(app->services.messages.last().warning, warned);
                if (shownAfter == QLatin1String("Form211")) {
                    // The exam goes on where it was, its clock too.
                    QCOMPARE(app->state().CurrentExam, 1);
                    QCOMPARE(app->state().QuestionNumber, stateBefore.QuestionNumber);
                    QVERIFY(app->context.screens.get<ExamScreen>(shownAfter)->countdownRunning());
                    QVERIFY(!app->context.screens.isCreated(QString::fromLatin1(road[i + 1].handle)));
                }
                if (shownAfter == QLatin1String("Form3") && i == ViewAnswers)
                    QCOMPARE(app->state().WrongAnswersExam, 0);
                if (i == ChooseExam)
                    QCOMPARE(fixture::readFile(edition->StoreFile), bytesAtBreak); // refused before any write
                if (!mending.isEmpty())
                    QVERIFY(fixture::runStatements(*edition, mending));
            }
            if (app->isVisible(QStringLiteral("Form3")) && scoreShown.isNull()) {
                scoreShown = app->text(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained"));
                if (scored)
                    QCOMPARE(scoreShown, QStringLiteral("%1/1000").arg(scoreInStore(*edition)));
                else
                    QCOMPARE(scoreShown, QString());
            }
            if (app->isVisible(QStringLiteral("Form3")))
                QCOMPARE(app->text(QStringLiteral("Form3"), QStringLiteral("lblScoreObtained")), scoreShown);
        }
        QVERIFY(stepsTaken > breakAt);
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form1")});
        // Exit clears the answer sheet only after a score was given; before the draw there was nothing to mark.
        const int marked = fixture::markedRows(*edition, 1);
        QCOMPARE(marked, breakAt <= Ok || cleared ? 0 : 2);
        if (!scored && breakAt > Ok)
            QVERIFY(!app->services.messageTexts().filter(told).isEmpty());
    }
};

QTEST_MAIN(TestFailedScreens)
#include "tst_failedscreens.moc"
