/*
 * Drives the question bank review that the main window's File menu opens, one screen per exam,
 * over a row store written before each case. Triggering an entry opens that exam's screen on the
 * lowest ID. CmdNextQ and cmdPrevQ move through the bank, the test calls tick by hand, Picture1
 * opens the exhibit screen Form2C, and cmdEnd returns to Form1. The cases check captions, moves,
 * how each question type is shown, the clock, the exhibit round trip, that nothing reaches the
 * store, and how store faults are reported.
 */
#include "fixture.h"
#include "review/bankreviewscreen.h"
#include "testapp.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace
{

QString reviewScreen(int exam)
{
    // Exam 2 gives Form12, which screenFollowsTheEdition checks the demo edition never builds.
    return QStringLiteral("Form1%1").arg(exam);
}

QString reviewEntry(int exam)
{
    // The File menu entry whose trigger opens that exam's review.
    return QStringLiteral("menuFileSubExam%1").arg(exam);
}

QString textOf(TestApp& app, int exam, const QString& name)
{
    return app.text(reviewScreen(exam), name);
}

void click(TestApp& app, int exam, const QString& name)
{
    QWidget* control = app.control<QWidget>(reviewScreen(exam), name);
    // Fails with the control's name when the screen has no such control.
    QVERIFY2(control, qPrintable(name));
    QTest::mouseClick(control, Qt::LeftButton);
}

BankReviewScreen* review(TestApp& app, int exam)
{
    // The screen object itself, for calls with no button: tick, openExhibit, reviewCounter and
    // ticks.
    return app.context.screens.get<BankReviewScreen>(reviewScreen(exam));
}

} // namespace

class TestBankReview : public QObject
{
    Q_OBJECT

private slots:
    // Only settles, since each case builds its own TestApp on the stack that is gone when the case
    // returns.
    void cleanup() { TestApp::settle(); }

    void screenFollowsTheEdition_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("counterLabel");
        QTest::addColumn<bool>("textButton");

        QTest::newRow("pro exam 1") << false << 1 << "Review - Exam #1"
                                    << "LblRec_Count11" << true;
        QTest::newRow("pro exam 2") << false << 2 << "Review - Exam #2"
                                    << "LblRec_Count22" << true;
        QTest::newRow("pro exam 3") << false << 3 << "Review - Exam #3"
                                    << "LblRec_Count33" << true;
        // The demo caption ends in a blank and names no exam number, and demo uses exam 1's
        // counter label.
        QTest::newRow("demo keeps the trailing blank and uses a picture") << true << 1 << "Review - Demo Exam "
                                                                          << "LblRec_Count11" << false;
    }

    void screenFollowsTheEdition()
    {
        QFETCH(bool, demo);
        QFETCH(int, exam);
        QFETCH(QString, caption);
        QFETCH(QString, counterLabel);
        QFETCH(bool, textButton);

        TestApp app(demo ? demoProfile() : proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, app.context.profile.ExamsOffered);
        store.questions(exam, 2);
        QVERIFY2(store.ok(), qPrintable(store.error()));

        QVERIFY(app.trigger(reviewEntry(exam)));
        // The review works on the bank numbered 11 times the exam, so exam 2 reads as 22, matching
        // the exam22 table named in the fault cases.
        QCOMPARE(app.state().CurrentExam, 11 * exam);
        QVERIFY(app.isVisible(reviewScreen(exam)));
        QVERIFY(!app.isVisible(QStringLiteral("Form1")));
        QCOMPARE(app.screen(reviewScreen(exam))->window()->windowTitle(), caption);
        // Opening shows the first question as position 1.
        QCOMPARE(textOf(app, exam, counterLabel), QStringLiteral("1"));
        // Before any tick the clock label keeps its placeholder text.
        QCOMPARE(textOf(app, exam, QStringLiteral("lblClock")), QStringLiteral("ClockDisplay"));
        auto* button = app.control<QPushButton>(reviewScreen(exam), QStringLiteral("Picture1"));
        // In demo Picture1 is not a push button, so the typed lookup finds nothing.
        QCOMPARE(button != nullptr, textButton);
        if (button)
            QCOMPARE(button->text(), QStringLiteral("E x h i b i t"));
        if (demo)
            QCOMPARE(app.screen(QStringLiteral("Form12")), nullptr);
    }

    void movesStayOnTheEnds_data()
    {
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("counter");

        QTest::newRow("opens on the lowest ID") << 1 << "" << 1 << 1;
        QTest::newRow("previous on the first stays") << 1 << "P" << 1 << 1;
        QTest::newRow("next follows the IDs, not the insertion") << 1 << "N" << 2 << 2;
        QTest::newRow("next on the last stays") << 1 << "NNNN" << 3 << 3;
        // NNNP goes from 1 to 2 to 3, the fourth N stays on 3, and P goes back to 2.
        QTest::newRow("previous after bumping the last end") << 1 << "NNNP" << 2 << 2;
        QTest::newRow("next after bumping the first end") << 1 << "PPN" << 2 << 2;
        QTest::newRow("exam 3 counts in its own label") << 3 << "NNN" << 3 << 3;
    }

    void movesStayOnTheEnds()
    {
        QFETCH(int, exam);
        QFETCH(QString, moves);
        QFETCH(int, id);
        QFETCH(int, counter);

        TestApp app(proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        // Inserted as 3, 1, 2, so the order can only come from the IDs.
        store.question(exam, 3).question(exam, 1).question(exam, 2);
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QVERIFY(app.trigger(reviewEntry(exam)));

        // N clicks CmdNextQ and anything else clicks cmdPrevQ. The two names differ in case and
        // are used as they stand.
        for (QChar move : moves)
            click(app, exam, move == QLatin1Char('N') ? QStringLiteral("CmdNextQ") : QStringLiteral("cmdPrevQ"));

        // text2_0 holds the question, text2_5 the fourth answer, Text3 the explanation and Text1
        // the ID, and the counter label and reviewCounter must agree.
        QCOMPARE(textOf(app, exam, QStringLiteral("text2_0")), fixture::RowStore::questionText(id));
        QCOMPARE(textOf(app, exam, QStringLiteral("text2_5")), fixture::RowStore::answerText(4, id));
        QCOMPARE(textOf(app, exam, QStringLiteral("Text3")), fixture::RowStore::explanationText(id));
        QCOMPARE(textOf(app, exam, QStringLiteral("Text1")), QString::number(id));
        QCOMPARE(textOf(app, exam, QStringLiteral("LblRec_Count%1").arg(11 * exam)), QString::number(counter));
        QCOMPARE(review(app, exam)->reviewCounter(), counter);
    }

    void presentQuestion_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("key");
        QTest::addColumn<bool>("optionsShown");
        QTest::addColumn<QList<int>>("marked");

        // Two flags on a single-answer question: radio buttons are exclusive, so the later option
        // 4 is the one left on.
        QTest::newRow("flags 2 and 4: option 4 alone") << "single_answer" << QList<int>{2, 4} << true << QList<int>{4};
        QTest::newRow("one flag: its option") << "single_answer" << QList<int>{3} << true << QList<int>{3};
        QTest::newRow("no flag: no option, though the question before had one on")
            << "single_answer" << QList<int>{} << true << QList<int>{};
        // Only the exact lowercase type with no blank picks radio buttons. Anything else falls
        // back to check boxes with every flag shown.
        QTest::newRow("letter case differs: check boxes")
            << "Single_Answer" << QList<int>{2, 4} << false << QList<int>{2, 4};
        QTest::newRow("trailing blank: check boxes") << "single_answer " << QList<int>{1} << false << QList<int>{1};
        QTest::newRow("empty type: check boxes") << "" << QList<int>{1, 3} << false << QList<int>{1, 3};
    }

    void presentQuestion()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, key);
        QFETCH(bool, optionsShown);
        QFETCH(QList<int>, marked);

        TestApp app(proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        // The question before has option 1 on, so the case under test must also turn it off.
        store.question(1, 1, QStringLiteral("single_answer"), {1}).question(1, 2, type, key);
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QVERIFY(app.trigger(reviewEntry(1)));
        // Confirms the earlier question left Option1 on, so an empty key must actively clear it.
        QVERIFY(app.control<QRadioButton>(reviewScreen(1), QStringLiteral("Option1"))->isChecked());
        click(app, 1, QStringLiteral("CmdNextQ"));

        QWidget* window = app.screen(reviewScreen(1))->window();
        for (int k = 1; k <= 4; ++k) {
            auto* option = app.control<QRadioButton>(reviewScreen(1), QStringLiteral("Option%1").arg(k));
            auto* check = app.control<QCheckBox>(reviewScreen(1), QStringLiteral("Check%1").arg(k));
            // Shown and hidden sets are tested against the window, so they hold without the window
            // being mapped.
            QCOMPARE(option->isVisibleTo(window), optionsShown);
            QCOMPARE(check->isVisibleTo(window), !optionsShown);
            // Only the visible set is checked for which choices are on.
            QAbstractButton* shown = optionsShown ? static_cast<QAbstractButton*>(option) : check;
            QVERIFY2(shown->isChecked() == marked.contains(k), qPrintable(QStringLiteral("choice %1").arg(k)));
        }
    }

    void endThenTheSameEntryStartsOverWithTheClockRunning()
    {
        TestApp app(proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        // Four plain questions, then a fifth with an exhibit, reached by four nexts.
        store.questions(2, 4).question(2, 5, QStringLiteral("single_answer"), {1}, QStringLiteral("e.png"));
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QVERIFY(app.trigger(reviewEntry(2)));
        BankReviewScreen* screen = review(app, 2);
        QWidget* window = screen->window();

        for (int i = 0; i < 3; ++i)
            screen->tick();
        for (int i = 0; i < 4; ++i)
            click(app, 2, QStringLiteral("CmdNextQ"));
        QVERIFY(app.control<QWidget>(reviewScreen(2), QStringLiteral("Picture1"))->isVisibleTo(window));

        // cmdEnd hides the review and brings back Form1 but keeps CurrentExam at 22.
        click(app, 2, QStringLiteral("cmdEnd"));
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
        QVERIFY(!app.isVisible(reviewScreen(2)));
        QCOMPARE(app.state().CurrentExam, 22);
        // Hidden, the clock goes on.
        screen->tick();
        screen->tick();

        // The same entry reuses the screen and its window and opens again on question 1. The clock
        // reads 3 + 2 = 5 ticks as 00:00:05, so it was not reset.
        QVERIFY(app.trigger(reviewEntry(2)));
        QCOMPARE(review(app, 2), screen);
        QCOMPARE(screen->window(), window);
        QVERIFY(app.isVisible(reviewScreen(2)));
        QCOMPARE(textOf(app, 2, QStringLiteral("text2_0")), fixture::RowStore::questionText(1));
        QCOMPARE(textOf(app, 2, QStringLiteral("LblRec_Count22")), QStringLiteral("1"));
        QCOMPARE(textOf(app, 2, QStringLiteral("lblClock")), QStringLiteral("00:00:05"));
        // Question 1 has no exhibit, so the button hides and ExhibitPath no longer holds question
        // 5's path.
        QVERIFY(!app.control<QWidget>(reviewScreen(2), QStringLiteral("Picture1"))->isVisibleTo(window));
        QVERIFY(app.state().ExhibitPath.isEmpty());
    }

    void clockHoldsAtItsLimit()
    {
        TestApp app(proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        store.questions(1, 1);
        QVERIFY(app.trigger(reviewEntry(1)));
        BankReviewScreen* screen = review(app, 1);
        // Ten ticks past the limit must not wrap or grow.
        for (int i = 0; i < 32767 + 10; ++i)
            screen->tick();
        QCOMPARE(screen->ticks(), 32767);
        // 32767 seconds is 9 hours (32400), 6 minutes (360) and 7 seconds, shown as 09:06:07.
        QCOMPARE(textOf(app, 1, QStringLiteral("lblClock")), QStringLiteral("09:06:07"));
    }

    void exhibitAndReturnComeBackToTheSameQuestion_data()
    {
        QTest::addColumn<bool>("demo");
        QTest::addColumn<bool>("reviewStaysShown");

        QTest::newRow("pro hides the review under the exhibit") << false << false;
        QTest::newRow("demo keeps the review beneath") << true << true;
    }

    void exhibitAndReturnComeBackToTheSameQuestion()
    {
        QFETCH(bool, demo);
        QFETCH(bool, reviewStaysShown);

        TestApp app(demo ? demoProfile() : proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, app.context.profile.ExamsOffered);
        store.question(1, 1)
            .question(1, 2, QStringLiteral("single_answer"), {2}, QStringLiteral("exhibit.png"))
            .question(1, 3);
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QVERIFY(app.trigger(reviewEntry(1)));
        BankReviewScreen* screen = review(app, 1);
        QWidget* picture = app.control<QWidget>(reviewScreen(1), QStringLiteral("Picture1"));
        // Question 1 has no exhibit, so the picture starts hidden.
        QVERIFY(!picture->isVisible());

        click(app, 1, QStringLiteral("CmdNextQ"));
        QVERIFY(picture->isVisible());
        QCOMPARE(app.state().ExhibitPath, QStringLiteral("exhibit.png"));
        // One tick before the exhibit opens and one while it is up. The clock shows 00:00:02 after
        // return, so it keeps counting under the exhibit.
        screen->tick();
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(app.isVisible(QStringLiteral("Form2C")));
        // Pro hides the review under Form2C, while demo leaves it shown.
        QCOMPARE(app.isVisible(reviewScreen(1)), reviewStaysShown);
        screen->tick();

        QTest::mouseClick(app.control<QPushButton>(QStringLiteral("Form2C"), QStringLiteral("Command1")),
                          Qt::LeftButton);
        TestApp::settle();
        QVERIFY(!app.isVisible(QStringLiteral("Form2C")));
        QVERIFY(app.isVisible(reviewScreen(1)));
        // Returning lands on question 2 with counter 2, not at the start of the bank.
        QCOMPARE(textOf(app, 1, QStringLiteral("text2_0")), fixture::RowStore::questionText(2));
        QCOMPARE(textOf(app, 1, QStringLiteral("LblRec_Count11")), QStringLiteral("2"));
        QCOMPARE(textOf(app, 1, QStringLiteral("lblClock")), QStringLiteral("00:00:02"));
    }

    void aQuestionWithoutExhibitOpensNothing()
    {
        TestApp app(proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        store.question(1, 1, QStringLiteral("single_answer"), {1}, QString());
        QVERIFY(app.trigger(reviewEntry(1)));
        // openExhibit is called directly since the button is hidden. With a null path it must not
        // even create Form2C, and the review stays.
        review(app, 1)->openExhibit();
        QVERIFY(!app.context.screens.isCreated(QStringLiteral("Form2C")));
        QVERIFY(app.isVisible(reviewScreen(1)));
    }

    void clicksAndTypingNeverReachTheStore()
    {
        TestApp app(proProfile());
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        // "multiple" is not single_answer, so question 1 uses check boxes with key {1}, while
        // question 2 uses radio buttons with key {2}.
        store.question(1, 1, QStringLiteral("multiple"), {1}).question(1, 2, QStringLiteral("single_answer"), {2});
        QVERIFY2(store.ok(), qPrintable(store.error()));
        // A byte snapshot of the store, compared at the end to prove nothing was written.
        const QByteArray before = fixture::readFile(app.context.profile.StoreFile);
        QVERIFY(!before.isEmpty());
        QVERIFY(app.trigger(reviewEntry(1)));

        auto* check2 = app.control<QCheckBox>(reviewScreen(1), QStringLiteral("Check2"));
        // Clicks on check boxes do not change them, so Check2 stays off.
        click(app, 1, QStringLiteral("Check2"));
        click(app, 1, QStringLiteral("Check1"));
        QVERIFY(!check2->isChecked());
        auto* explanation = app.control<QPlainTextEdit>(reviewScreen(1), QStringLiteral("Text3"));
        explanation->setFocus();
        // Typing into the explanation leaves its text as stored.
        QTest::keyClicks(explanation, QStringLiteral("typed"));
        QCOMPARE(explanation->toPlainText(), fixture::RowStore::explanationText(1));

        click(app, 1, QStringLiteral("CmdNextQ"));
        // Clicking Option1 leaves the key's Option2 on. Going back still shows Check1 on and
        // Check2 off.
        click(app, 1, QStringLiteral("Option1"));
        QVERIFY(app.control<QRadioButton>(reviewScreen(1), QStringLiteral("Option2"))->isChecked());
        click(app, 1, QStringLiteral("cmdPrevQ"));
        QVERIFY(app.control<QCheckBox>(reviewScreen(1), QStringLiteral("Check1"))->isChecked());
        QVERIFY(!check2->isChecked());
        click(app, 1, QStringLiteral("cmdEnd"));

        // Even after cmdEnd the file matches the snapshot byte for byte.
        QCOMPARE(fixture::readFile(app.context.profile.StoreFile), before);
    }

    void anEmptyBankShowsAnEmptyScreen()
    {
        TestApp app(proProfile());
        // The tables exist but hold no rows.
        fixture::RowStore store(app.context.profile.StoreFile, 3);
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QVERIFY(app.trigger(reviewEntry(1)));
        QVERIFY(app.isVisible(reviewScreen(1)));
        QVERIFY(textOf(app, 1, QStringLiteral("text2_0")).isEmpty());
        // Moves over an empty bank keep the counter at 1.
        for (const char* button : {"CmdNextQ", "cmdPrevQ", "CmdNextQ"})
            click(app, 1, QString::fromLatin1(button));
        QCOMPARE(textOf(app, 1, QStringLiteral("LblRec_Count11")), QStringLiteral("1"));
        // With no question there is no exhibit, so Form2C is not created.
        review(app, 1)->openExhibit();
        QVERIFY(!app.context.screens.isCreated(QStringLiteral("Form2C")));
        click(app, 1, QStringLiteral("cmdEnd"));
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
        QVERIFY(app.services.messages.isEmpty());
    }

    // A question the store will not give halfway through is said, never shown as the end of
    // the bank: the review goes, the main window comes back, and the next entry starts afresh.
    void aFailedReadHalfwayIsToldAndLeavesTheMainWindow()
    {
        TestApp app(proProfile());
        const QString file = app.context.profile.StoreFile;
        fixture::RowStore store(file, 3);
        store.questions(1, 3);
        QVERIFY2(store.ok(), qPrintable(store.error()));
        QVERIFY(app.trigger(reviewEntry(1)));
        click(app, 1, QStringLiteral("CmdNextQ"));
        QCOMPARE(textOf(app, 1, QStringLiteral("LblRec_Count11")), QStringLiteral("2"));

        // Drops the bank table while the screen is on question 2, so the next read fails.
        QVERIFY(fixture::runSql(file, QStringLiteral("DROP TABLE exam11")));
        click(app, 1, QStringLiteral("CmdNextQ"));
        // Settles so the close and the message that follow the failed read have run before the
        // checks.
        TestApp::settle();
        QCOMPARE(app.services.messages.size(), 1);
        const QString message = app.services.messages.first().text;
        QVERIFY2(message.contains(file) && message.contains(QLatin1String("exam11")), qPrintable(message));
        // Unlike cmdEnd, which keeps the screen for reuse, a failed read destroys it, so the next
        // entry builds a new one.
        QVERIFY(!app.context.screens.isCreated(reviewScreen(1)));
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
    }

    void anUnusableStoreLeavesTheMainWindow_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("exam");
        QTest::addColumn<QString>("named");

        // The named text must appear in the message beside the store path: the file's name, the
        // missing exam22 table or the dropped diagram1 field.
        QTest::newRow("no store file") << "nofile" << 1 << "zenq09.mdb";
        QTest::newRow("bank table missing") << "oneexam" << 2 << "exam22";
        QTest::newRow("exhibit field missing") << "nodiagram" << 1 << "diagram1";
    }

    void anUnusableStoreLeavesTheMainWindow()
    {
        QFETCH(QString, fault);
        QFETCH(int, exam);
        QFETCH(QString, named);

        TestApp app(proProfile());
        const QString file = app.context.profile.StoreFile;
        if (fault != QLatin1String("nofile")) {
            // The oneexam fault builds only exam 1's tables, so exam 2's bank is missing.
            fixture::RowStore store(file, fault == QLatin1String("oneexam") ? 1 : 3);
            store.questions(1, 2);
            if (fault == QLatin1String("nodiagram"))
                store.sql(QStringLiteral("ALTER TABLE exam11 DROP COLUMN diagram1"));
            QVERIFY2(store.ok(), qPrintable(store.error()));
        }
        // Snapshot taken before the entry is triggered, since the store must come out unchanged.
        const QByteArray before = fixture::readFile(file);

        QVERIFY(app.trigger(reviewEntry(exam)));
        // QTRY_COMPARE waits because the message may arrive after trigger returns.
        QTRY_COMPARE(app.services.messages.size(), 1);
        TestApp::settle();
        const QString message = app.services.messages.first().text;
        QVERIFY2(message.contains(file), qPrintable(message));
        QVERIFY2(message.contains(named), qPrintable(message));
        QVERIFY(!app.isVisible(reviewScreen(exam)));
        QVERIFY(app.isVisible(QStringLiteral("Form1")));
        QCOMPARE(fixture::readFile(file), before);
        // The store file exists afterwards exactly when the case built one, so a missing file is
        // reported, not created.
        QVERIFY(!QFile::exists(file) == (fault == QLatin1String("nofile")));
    }
};

QTEST_MAIN(TestBankReview)
#include "tst_bankreview.moc"
