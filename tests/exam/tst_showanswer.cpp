/*
 * Drives the show-answer screen Form5 through a TestApp. Each test first builds an edition's app
 * and question store with start, then reveals one question with revealAnswer, and then reads the
 * screen through the helpers text, ticked and form5. revealAnswer writes to the showans source of
 * the store file named by the profile that start set up, so start must always run first. cleanup
 * drops the app after every row, so each row begins on a new app.
 */
#include "exam/showanswerscreen.h"
#include "fixture.h"
#include "store/boundview.h"
#include "store/queries.h"
#include "store/store.h"
#include "testapp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace
{

// One question for the fixture store: the exam whose bank holds it, its ID, its question type and
// the choice numbers (1 to 4) that make up its key; ticked() is compared with key.
struct Question {
    int exam;
    int id;
    QString type;
    QList<int> key;
};

} // namespace
// Lets a Question be held in a QVariant.
Q_DECLARE_METATYPE(Question)

class TestShowAnswer : public QObject
{
    Q_OBJECT

private:
    // Built by start and reset by cleanup; every helper dereferences it, so none of them may run
    // before start.
    std::unique_ptr<TestApp> app;

    // The exam screen and the score sheet are owned elsewhere; `realScoreSheet` keeps the
    // score sheet, for a road that ends the exam.
    void start(const QString& edition, const QList<Question>& questions, bool realScoreSheet = false)
    {
        // The edition text of the data row picks the profile, and its StoreFile is the file that
        // revealAnswer later opens.
        app = std::make_unique<TestApp>(editionNamed(edition));
        app->standIn({QStringLiteral("Form211")});
        if (!realScoreSheet)
            app->standIn({QStringLiteral("Form3")});
        fixture::RowStore store(app->context.profile.StoreFile, app->context.profile.ExamsOffered);
        for (const Question& q : questions)
            store.question(q.exam, q.id, q.type, q.key);
        // A QVERIFY2 failure here returns only from start; the test is marked failed, but its
        // caller goes on.
        QVERIFY2(store.ok(), qPrintable(store.error()));
    }
    // What the exam screen's "Show Answer Now !" does: the reveal table gets exactly this
    // question, the exam screen is put away and the show-answer screen comes up.
    bool revealAnswer(int id)
    {
        const QString file = app->context.profile.StoreFile;
        Store store;
        // The reveal table is emptied first, so the one row added below is its only content and a
        // second reveal in the same test cannot show the first question.
        if (!store.open(file) || !store.execute(clearRevealStatement()))
            return false;
        BoundView data;
        data.setStoreFile(file);
        data.setSource(QStringLiteral("showans"));
        // If the view fails to open or the row cannot be added, revealAnswer returns false, and
        // every caller checks that with QVERIFY.
        if (!data.open() || !data.addRow(1, id))
            return false;
        data.close();
        // Form211 is shown and then hidden, so it is created but out of view; returnResumesTheExam
        // expects it to be the only visible handle after Return.
        app->context.screens.show(QStringLiteral("Form211"));
        app->context.screens.hide(QStringLiteral("Form211"));
        app->context.screens.show(QStringLiteral("Form5"));
        return true;
    }
    ShowAnswerScreen* form5() { return app->context.screens.get<ShowAnswerScreen>(QStringLiteral("Form5")); }
    QString text(const QString& name)
    {
        return app->control<QPlainTextEdit>(QStringLiteral("Form5"), name)->toPlainText();
    }
    // Choice numbers are collected in ascending order, so key {2, 3} gives [2, 3]; this is why the
    // keys in the data are written in ascending order.
    QList<int> ticked()
    {
        QList<int> choices;
        for (int k = 1; k <= 4; ++k) {
            auto* box = app->control<QCheckBox>(QStringLiteral("Form5"), QStringLiteral("Check%1").arg(k));
            // The box is judged against its own window, so the result does not depend on that
            // window being on screen, and a hidden box is left out even when it is checked.
            if (box->isVisibleTo(box->window()) && box->isChecked())
                choices << k;
        }
        return choices;
    }
    void clickReturn()
    {
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Form5"), QStringLiteral("cmdEnd")), Qt::LeftButton);
        // The caller reads visibility right after Return, so settle runs before the function
        // returns.
        TestApp::settle();
    }

private slots:
    void cleanup()
    {
        // Each row gets its own app from start, so dropping it here keeps one row's screens and
        // store away from the next row.
        app.reset();
        TestApp::settle();
    }

    void eachRevealShowsItsOwnQuestion_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("exam");
        QTest::newRow("pro exam 1") << "pro" << 1;
        QTest::newRow("pro exam 3 reads the bank of exam 3") << "pro" << 3;
        QTest::newRow("demo") << "demo" << 1;
    }
    void eachRevealShowsItsOwnQuestion()
    {
        QFETCH(QString, edition);
        QFETCH(int, exam);
        // Exam 1's bank lacks these IDs, so a join with the wrong bank shows nothing.
        const int first = exam == 1 ? 4 : 17, second = exam == 1 ? 9 : 23;
        // Both questions go in the same exam's bank with different two-choice keys, so each reveal
        // must tick its own pair.
        start(edition, {{exam, first, "multiple_answer", {2, 3}}, {exam, second, "multiple_answer", {1, 4}}});

        // The second pass reuses Form5 after a Return, so a key or text left over from the first
        // question fails that pass.
        for (const auto& [id, key] : {std::pair{first, QList<int>{2, 3}}, std::pair{second, QList<int>{1, 4}}}) {
            // The screen reads the bank of CurrentExam, which is set again before each reveal.
            app->state().CurrentExam = exam;
            QVERIFY(revealAnswer(id));
            QVERIFY(app->isVisible(QStringLiteral("Form5")));
            QCOMPARE(text("text2_0"), fixture::RowStore::questionText(id));
            QCOMPARE(text("text2_1"), QString::number(id));
            // text2_1 holds the ID, so answers 1 to 4 sit in text2_2 to text2_5, hence k + 1.
            for (int k = 1; k <= 4; ++k)
                QCOMPARE(text(QStringLiteral("text2_%1").arg(k + 1)), fixture::RowStore::answerText(k, id));
            QCOMPARE(text("Text3"), fixture::RowStore::explanationText(id));
            QCOMPARE(ticked(), key);
            clickReturn();
        }
        // Neither reveal nor either Return may raise a message.
        QVERIFY(app->services.messages.isEmpty());
    }

    void theKeyIsTickedInCheckBoxes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QList<int>>("key");
        QTest::newRow("single answer, third choice") << "single_answer" << QList<int>{3};
        QTest::newRow("multiple answers") << "multiple_answer" << QList<int>{1, 2, 4};
    }
    void theKeyIsTickedInCheckBoxes()
    {
        QFETCH(QString, type);
        QFETCH(QList<int>, key);
        // Only question 5 of exam 1 is used; whatever the type, the key is shown as ticked check
        // boxes.
        start(QStringLiteral("pro"), {{1, 5, type, key}});
        app->state().CurrentExam = 1;
        QVERIFY(revealAnswer(5));
        QCOMPARE(ticked(), key);
        // The caption comes from proProfile, which matches because this test always starts the pro
        // edition.
        QCOMPARE(form5()->window()->windowTitle(), proProfile().ShowAnswerCaption);
    }

    void theClockAcrossTwoOpenings_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("laterExam"); // the score sheet's Exit and a new exam in between
        QTest::addColumn<QString>("afterReopening");
        QTest::newRow("pro starts again") << "pro" << false << "00:00:01";
        QTest::newRow("demo goes on") << "demo" << false << "00:00:41";
        QTest::newRow("pro starts again in a later exam") << "pro" << true << "00:00:01";
        QTest::newRow("demo goes on in a later exam") << "demo" << true << "00:00:41";
    }
    void theClockAcrossTwoOpenings()
    {
        QFETCH(QString, edition);
        QFETCH(bool, laterExam);
        QFETCH(QString, afterReopening);
        // laterExam is also passed as realScoreSheet, so the CmdExit clicked below belongs to the
        // real score sheet.
        start(edition, {{1, 1, "single_answer", {1}}, {1, 2, "single_answer", {2}}}, laterExam);
        app->state().CurrentExam = 1;
        auto clock = [this] { return app->control<QLabel>(QStringLiteral("Form5"), QStringLiteral("lblClock")); };

        QVERIFY(revealAnswer(1));
        // Before any tick the label still reads ClockDisplay; the same check follows the second
        // reveal.
        QCOMPARE(clock()->text(), QStringLiteral("ClockDisplay"));
        for (int i = 0; i < 40; ++i)
            form5()->tick();
        QCOMPARE(clock()->text(), QStringLiteral("00:00:40"));
        clickReturn();

        if (laterExam) {
            // Hiding Form211 and showing Form3 plays the end of the exam. CmdExit must then bring
            // back Form1 and reset CurrentExam to 0, which is why CurrentExam is set to 1 again.
            app->context.screens.hide(QStringLiteral("Form211"));
            app->context.screens.show(QStringLiteral("Form3"));
            QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Form3"), QStringLiteral("CmdExit")),
                              Qt::LeftButton);
            TestApp::settle();
            QVERIFY(app->isVisible(QStringLiteral("Form1")));
            QCOMPARE(app->state().CurrentExam, 0);
            app->state().CurrentExam = 1;
        }
        QVERIFY(revealAnswer(2));
        QCOMPARE(clock()->text(), QStringLiteral("ClockDisplay"));
        form5()->tick();
        // After 40 ticks the clock read 00:00:40, so one tick now gives 00:00:01 where the count
        // starts over (pro) and 00:00:41 where it goes on (demo).
        QCOMPARE(clock()->text(), afterReopening);
    }

    void returnResumesTheExam_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("released");
        QTest::newRow("pro return releases") << "pro" << false << true;
        QTest::newRow("pro close box is return") << "pro" << true << true;
        QTest::newRow("demo return keeps the screen") << "demo" << false << false;
    }
    void returnResumesTheExam()
    {
        QFETCH(QString, edition);
        QFETCH(bool, closeBox);
        QFETCH(bool, released);
        start(edition, {{1, 1, "single_answer", {1}}});
        app->state().CurrentExam = 1;
        QVERIFY(revealAnswer(1));
        if (closeBox) {
            // close() returns false because the close is refused: the close box must act as Return
            // instead of closing the window.
            QVERIFY(!form5()->window()->close());
            TestApp::settle();
        } else {
            clickReturn();
        }
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{"Form211"});
        // released means Form5 is no longer created; the demo edition keeps it created but not
        // loaded.
        QCOMPARE(!app->context.screens.isCreated(QStringLiteral("Form5")), released);
        if (!released)
            QVERIFY(!form5()->isLoaded());
    }

    void returnAfterTheExamEndedBehindShowsTheScoreSheet_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro") << "pro";
        QTest::newRow("demo") << "demo";
    }
    void returnAfterTheExamEndedBehindShowsTheScoreSheet()
    {
        QFETCH(QString, edition);
        start(edition, {{1, 1, "single_answer", {1}}});
        app->state().CurrentExam = 1;
        QVERIFY(revealAnswer(1));
        // The countdown ran out behind: the score sheet came up and the exam screen closed.
        app->context.screens.show(QStringLiteral("Form3"));
        app->context.screens.hide(QStringLiteral("Form3"));
        app->context.screens.unload(QStringLiteral("Form211"));
        TestApp::settle();
        // Form211 is unloaded by now, so Return brings up Form3, and Form211 must stay unloaded.
        clickReturn();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{"Form3"});
        QVERIFY(!app->context.screens.existing(QStringLiteral("Form211"))->isLoaded());
    }

    void aStoreWithoutTheRevealTableIsReported()
    {
        start(QStringLiteral("pro"), {{1, 1, "single_answer", {1}}});
        Store store;
        QVERIFY(store.open(proProfile().StoreFile));
        // With showans dropped, showing Form5 cannot read its question.
        QVERIFY(store.execute(QStringLiteral("DROP TABLE showans")));
        store.close();
        app->state().CurrentExam = 1;
        app->context.screens.show(QStringLiteral("Form5"));
        // The failure must raise exactly one message that names the store file, leave Form5
        // unloaded and leave Form1 in view.
        QCOMPARE(app->services.messages.size(), 1);
        QVERIFY(app->services.messages.first().text.contains(proProfile().StoreFile));
        QVERIFY(!form5()->isLoaded());
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
    }
};

QTEST_MAIN(TestShowAnswer)
#include "tst_showanswer.moc"
