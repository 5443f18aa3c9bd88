/*
 * Qt tests of the exam screen's countdown clock, driven by calling countdownTick directly instead
 * of waiting for a timer. Each test builds a TestApp for an edition, places the fixture store,
 * sets CurrentExam to 1, shows Form211 and reads its lblClock label. Data rows pair each edition
 * with its exam length in seconds and the text shown after the first tick. The tests cover the
 * first text shown, the exam ending on the tick that reaches zero, pausing and resuming, and time
 * running out while a reveal screen is in front.
 */
#include "exam/examscreen.h"
#include "fixture.h"
#include "shell/widgets.h"
#include "testapp.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(const EditionProfile*)

class TestExamClock : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    // Replaces any earlier app first, then returns null if the store can't be placed or Form211
    // fails to show.
    ExamScreen* openExam(const EditionProfile& edition)
    {
        app = std::make_unique<TestApp>(edition);
        if (!fixture::placeStore(edition))
            return nullptr;
        app->state().CurrentExam = 1;
        app->context.screens.show(QStringLiteral("Form211"));
        if (!app->isVisible(QStringLiteral("Form211")))
            return nullptr; // the message box says why
        return app->context.screens.get<ExamScreen>(QStringLiteral("Form211"));
    }
    QString clockText() { return app->control<QLabel>(QStringLiteral("Form211"), QStringLiteral("lblClock"))->text(); }
    void tick(ExamScreen* exam, int count)
    {
        for (int i = 0; i < count; ++i)
            exam->countdownTick();
    }
    // The length is in seconds and firstText is that length less one second as hh:mm:ss, e.g. 900
    // - 1 = 899 s = 00:14:59.
    static void editions()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("firstText");
        QTest::newRow("pro") << &proProfile() << 5400 << QStringLiteral("01:29:59");
        QTest::newRow("demo") << &demoProfile() << 900 << QStringLiteral("00:14:59");
    }

private slots:
    // Drops the app and lets pending events settle, so the next test starts without leftover
    // screens.
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void firstTickShowsTheTimeLeft_data() { editions(); }
    void firstTickShowsTheTimeLeft()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(QString, firstText);
        ExamScreen* exam = openExam(*edition);
        QVERIFY(exam);
        // Before any tick the label still holds its placeholder text.
        QCOMPARE(clockText(), QStringLiteral("ClockDisplay"));
        exam->countdownTick();
        QCOMPARE(clockText(), firstText);
    }

    void examEndsOnTheTickThatShowsZero_data() { editions(); }
    void examEndsOnTheTickThatShowsZero()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(int, length);
        ExamScreen* exam = openExam(*edition);
        QVERIFY(exam);
        // After length - 1 ticks one second is left, e.g. 899 of 900 ticks show 00:00:01, and the
        // exam screen stays up.
        tick(exam, length - 1);
        QCOMPARE(clockText(), QStringLiteral("00:00:01"));
        QVERIFY(app->isVisible(QStringLiteral("Form211")));
        QVERIFY(!app->context.screens.isCreated(QStringLiteral("Form3")));

        exam->countdownTick();
        QVERIFY(app->isVisible(QStringLiteral("Form3")));
        QVERIFY(!exam->isLoaded());
        // The final tick brings the count to the full length.
        QCOMPARE(exam->countdownTicks(), length);
    }

    void pauseKeepsTheTextAndTheCount()
    {
        ExamScreen* exam = openExam(demoProfile());
        QVERIFY(exam);
        tick(exam, 3);
        auto* pause = app->control<ClickableLabel>(QStringLiteral("Form211"), QStringLiteral("LblPause"));
        QCOMPARE(pause->text(), QStringLiteral("Pause Timer"));

        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pause->text(), QStringLiteral("Restart Timer"));
        QVERIFY(!exam->countdownRunning());
        tick(exam, 5); // ticks that arrive anyway change nothing
        // Three ticks from 900 leave 897 s = 00:14:57, and the five ticks given while paused leave
        // it there.
        QCOMPARE(clockText(), QStringLiteral("00:14:57"));
        QCOMPARE(exam->countdownTicks(), 3);
        // Answering and moving go on while paused.
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Form211"), QStringLiteral("CmdNextQ")),
                          Qt::LeftButton);
        QCOMPARE(app->state().QuestionNumber, 2);

        QTest::mouseClick(pause, Qt::LeftButton);
        QCOMPARE(pause->text(), QStringLiteral("Pause Timer"));
        QVERIFY(exam->countdownRunning());
        exam->countdownTick();
        // Resuming carries on from 897, so one tick shows 896 s.
        QCOMPARE(clockText(), QStringLiteral("00:14:56"));
    }

    void timeRunningOutBehindARevealScreenClosesIt_data()
    {
        QTest::addColumn<const EditionProfile*>("edition");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("front");
        QTest::newRow("pro, answer shown") << &proProfile() << QStringLiteral("Command1") << QStringLiteral("Form5");
        QTest::newRow("demo, answer shown") << &demoProfile() << QStringLiteral("Command1") << QStringLiteral("Form5");
        QTest::newRow("pro, exhibit shown") << &proProfile() << QStringLiteral("Picture1") << QStringLiteral("Form2C");
        QTest::newRow("demo, exhibit shown")
            << &demoProfile() << QStringLiteral("Picture1") << QStringLiteral("Form2C");
    }
    void timeRunningOutBehindARevealScreenClosesIt()
    {
        QFETCH(const EditionProfile*, edition);
        QFETCH(QString, opener);
        QFETCH(QString, front);
        app = std::make_unique<TestApp>(*edition);
        QVERIFY(fixture::placeStore(*edition));
        // Giving every question a diagram lets Picture1 open the exhibit screen Form2C.
        QVERIFY(fixture::runStatements(*edition, {QStringLiteral("UPDATE exam1 SET diagram1 = 'q.png'")}));
        app->state().CurrentExam = 1;
        app->context.screens.show(QStringLiteral("Form211"));
        auto* exam = app->context.screens.get<ExamScreen>(QStringLiteral("Form211"));
        // Command1 is clicked as a push button; Picture1 has no push button, so it is clicked as a
        // ClickableLabel.
        if (auto* button = app->control<QPushButton>(QStringLiteral("Form211"), opener))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            app->control<ClickableLabel>(QStringLiteral("Form211"), opener)->click();
        QVERIFY(app->isVisible(front));

        // ExamLengthMinutes * 60 ticks run the whole clock out while the reveal screen is in
        // front.
        tick(exam, edition->ExamLengthMinutes * 60);

        QVERIFY(app->isVisible(QStringLiteral("Form3")));
        const Screen* reveal = app->context.screens.existing(front);
        // The reveal screen passes whether it was never created or was unloaded.
        QVERIFY(!reveal || !reveal->isLoaded());
        // Form3 must be the only visible screen.
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{QStringLiteral("Form3")});
    }
};

QTEST_MAIN(TestExamClock)
#include "tst_examclock.moc"
