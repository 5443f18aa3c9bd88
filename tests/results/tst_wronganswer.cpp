/*
 * Drives the wrong-answers screen that the score sheet opens for one exam, through a test
 * application and a row store each case fills. start builds the application for an edition, stands
 * in for the score sheet and picks the exam's screen. The case then writes questions, key flags
 * and candidate marks, and viewAnswers draws the exam and swaps the score sheet for the screen.
 * Each case reads back texts, check boxes, labels, the title, the store and the recorded messages
 * and prints, and cleanup drops the application before the next case.
 */
#include "fixture.h"
#include "results/wronganswerscreen.h"
#include "shell/widgets.h"
#include "store/reviewflags.h"
#include "store/statement.h"
#include "store/store.h"
#include "testapp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

class TestWrongAnswer : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;
    // Default until start replaces it, matching exam 1's screen.
    QString screenName = QStringLiteral("Form41");

    fixture::RowStore start(const QString& edition, int exam = 1)
    {
        app = std::make_unique<TestApp>(editionNamed(edition));
        // The score sheet is owned elsewhere.
        app->standIn({QStringLiteral("Form3")});
        // Exam 2 gives Form42: each exam has its own screen, and every helper below reads controls
        // through this name.
        screenName = QStringLiteral("Form4%1").arg(exam);
        // Set before viewAnswers so the draw statement and the screen work on this exam.
        app->state().CurrentExam = exam;
        // The row store writes to the same file the application reads, with tables for every exam
        // offered.
        return fixture::RowStore(app->context.profile.StoreFile, app->context.profile.ExamsOffered);
    }
    // What the score sheet's View Answers does.
    void viewAnswers()
    {
        // The exam drew every question of the sheet (where there is a store to draw from).
        fixture::runStatements(app->context.profile, {fixture::drawEveryQuestion(app->state().CurrentExam)});
        // Hiding the score sheet first leaves the review as the only visible screen, which later
        // cases check through visibleHandles.
        app->context.screens.hide(QStringLiteral("Form3"));
        app->context.screens.show(screenName);
    }
    template <class T> T* control(const QString& name) { return app->control<T>(screenName, name); }
    void click(const QString& name)
    {
        QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton);
        // Settling after each click lets the next read see the state the click leads to.
        TestApp::settle();
    }
    QString questionShown() { return control<QPlainTextEdit>(QStringLiteral("Text1"))->toPlainText(); }
    bool exhibitButtonShown()
    {
        QWidget* button = control<QWidget>(QStringLiteral("Picture1"));
        // Visibility is taken against the control's own window, so the answer holds whether or not
        // that window is mapped.
        return button->isVisibleTo(button->window());
    }
    // Gives 1-based positions in the list passed in, not numbers from the names, so exam 2's list
    // maps Check3 to choice 2.
    QList<int> checked(const QStringList& boxes)
    {
        QList<int> on;
        for (int k = 1; k <= boxes.size(); ++k) {
            if (control<QCheckBox>(boxes.at(k - 1))->isChecked())
                on << k;
        }
        return on;
    }
    // The four flags of one row, straight from the store.
    QList<int> flagsInStore(const QString& table, int id)
    {
        // Opens its own connection to read what was written to the file. A {-1} on a failed open
        // or query never equals a real flag list, so the caller's comparison fails instead of
        // passing as empty.
        Store store;
        if (!store.open(app->context.profile.StoreFile))
            return {-1};
        Statement query(store);
        if (!query.run(QStringLiteral("SELECT correctanswer1, correctanswer2, correctanswer3, correctanswer4 FROM %1 "
                                      "WHERE ID = ?")
                           .arg(table),
                       {id}, false) ||
            !query.next())
            return {-1};
        QList<int> on;
        // Any nonzero column counts as set, and positions 1 to 4 follow the four selected columns.
        for (int k = 1; k <= 4; ++k) {
            if (query.value(k - 1).toInt() != 0)
                on << k;
        }
        return on;
    }

private slots:
    void cleanup()
    {
        // The application is dropped before settling, so its windows are gone before the next case
        // builds a new one.
        app.reset();
        TestApp::settle();
    }

    void eachScreenShowsTheKeyBesideTheCandidatesMarks_data()
    {
        QTest::addColumn<int>("exam");
        QTest::addColumn<QStringList>("yourChoices");
        QTest::addColumn<QString>("yourHeading");
        QTest::addColumn<QString>("explanationLabel");
        QTest::newRow("exam 1") << 1
                                << QStringList{"ChkYourChoice1", "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"}
                                << "LblYourChoice"
                                << "Label2";
        QTest::newRow("exam 2") << 2 << QStringList{"ChkYourChoice1", "Check3", "Check2", "Check1"} << "Label2"
                                << "Label3";
        QTest::newRow("exam 3") << 3 << QStringList{"ChkYourChoice1", "Check1", "Check2", "Check3"} << "Label2"
                                << "Label3";
    }
    void eachScreenShowsTheKeyBesideTheCandidatesMarks()
    {
        QFETCH(int, exam);
        QFETCH(QStringList, yourChoices);
        QFETCH(QString, yourHeading);
        QFETCH(QString, explanationLabel);
        // Another exam has a wrong answer too: a review that read the wrong tables would show it.
        fixture::RowStore store = start(QStringLiteral("pro"), exam);
        // The other exam is 2 for exam 1 and 1 otherwise. Its question 1 keeps key {1,3} with no
        // marks.
        store.question(exam == 1 ? 2 : 1, 1, "multiple_answer", {1, 3}).question(exam, 7, "multiple_answer", {1, 3});
        // Question 7 has key {1,3} against marks {2,4}, so it is wrong. Question 8 carries marks
        // {1} and, by the checks after the moves, is not listed as wrong.
        store.question(exam, 8).marks(exam, 8, {1}).marks(exam, 7, {2, 4});
        QVERIFY2(store.ok(), qPrintable(store.error()));

        viewAnswers();
        // WrongAnswersExam records the exam the screen was opened for.
        QCOMPARE(app->state().WrongAnswersExam, exam);
        QCOMPARE(app->screen(screenName)->window()->windowTitle(), QStringLiteral("Exam #%1 wrong answers").arg(exam));
        QCOMPARE(questionShown(), fixture::RowStore::questionText(7));
        // Answers 1 to 4 sit in Text2 to Text5, one past their number, and Text6 holds the
        // explanation.
        for (int k = 1; k <= 4; ++k)
            QCOMPARE(control<QPlainTextEdit>(QStringLiteral("Text%1").arg(k + 1))->toPlainText(),
                     fixture::RowStore::answerText(k, 7));
        QCOMPARE(control<QPlainTextEdit>(QStringLiteral("Text6"))->toPlainText(),
                 fixture::RowStore::explanationText(7));
        // The key boxes keep these irregular names on every exam screen. The key {1,3} shows there
        // and the marks {2,4} in the exam's own boxes.
        QCOMPARE(checked({"Chk1", "chk2", "ch3", "Ch4"}), (QList<int>{1, 3}));
        QCOMPARE(checked(yourChoices), (QList<int>{2, 4}));
        // Exam 1 labels the candidate's column with a plural and a colon, while the other exams
        // drop both.
        QCOMPARE(control<QLabel>(yourHeading)->text(),
                 exam == 1 ? QStringLiteral("Your Choice(s):") : QStringLiteral("Your Choice"));
        QCOMPARE(control<QLabel>(explanationLabel)->text(), QStringLiteral("Explanation:"));

        // Only one question of this exam was answered wrongly: the buttons keep it.
        click(QStringLiteral("cmdNextQ"));
        QCOMPARE(questionShown(), fixture::RowStore::questionText(7));
        click(QStringLiteral("cmdPrevQ"));
        QCOMPARE(questionShown(), fixture::RowStore::questionText(7));
    }

    void noWrongAnswerGivesAQuietEmptyScreen_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro") << "pro";
        QTest::newRow("demo") << "demo";
    }
    void aFlaggedQuestionSaysSo_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro") << QStringLiteral("pro");
        QTest::newRow("demo") << QStringLiteral("demo");
    }
    void aFlaggedQuestionSaysSo()
    {
        QFETCH(QString, edition);
        // Questions 7 and 9 answered wrongly, 7 flagged during the exam; 8 answered right and
        // flagged, and exam 2's question 9 flagged: neither may show here.
        fixture::RowStore store = start(edition);
        // 7 marked {2} and 9 marked {3} are wrong, while 8 marked {1} is left out, since the count
        // below is 2.
        store.question(1, 7).question(1, 8).question(1, 9).marks(1, 7, {2}).marks(1, 8, {1}).marks(1, 9, {3});
        // The flag table comes from the application's own create statement, so the test rows land
        // in the layout the screen queries.
        store.sql(createReviewFlagTableStatement())
            .sql(QStringLiteral("INSERT INTO review_flag (exam, ID) VALUES (1, 7), (1, 8), (2, 9)"));
        QVERIFY2(store.ok(), qPrintable(store.error()));

        viewAnswers();
        auto* flagged = control<QLabel>(QStringLiteral("lblFlagged"));
        QCOMPARE(questionShown(), fixture::RowStore::questionText(7));
        QVERIFY(!flagged->isHidden());
        QCOMPARE(flagged->text(), QStringLiteral("You flagged this question for review."));
        // The accessible name carries the position among wrong answers and the flag, giving a
        // screen reader what the label shows.
        QCOMPARE(control<QPlainTextEdit>(QStringLiteral("Text1"))->accessibleName(),
                 QStringLiteral("Question 1 of 2 answered wrongly, flagged for review"));
        click(QStringLiteral("cmdNextQ"));
        QCOMPARE(questionShown(), fixture::RowStore::questionText(9));
        // Exam 2's flag on ID 9 must not leak into exam 1, so the label hides again.
        QVERIFY(flagged->isHidden());
        QCOMPARE(control<QPlainTextEdit>(QStringLiteral("Text1"))->accessibleName(),
                 QStringLiteral("Question 2 of 2 answered wrongly"));
    }

    void noWrongAnswerGivesAQuietEmptyScreen()
    {
        QFETCH(QString, edition);
        fixture::RowStore store = start(edition);
        // Key {2} and marks {2} agree, so this exam has no wrong answer even though the question
        // has an exhibit.
        store.question(1, 1, "single_answer", {2}, "exhibit.png").marks(1, 1, {2});
        QVERIFY(store.ok());
        viewAnswers();
        // The screen still opens, on an empty question, and the last check shows nothing was
        // reported.
        QVERIFY(app->isVisible(screenName));
        QCOMPARE(app->state().WrongAnswersExam, 1);
        QCOMPARE(app->screen(screenName)->window()->windowTitle(), app->context.profile.wrongAnswersCaption(1));
        QVERIFY(questionShown().isEmpty());
        QVERIFY(!exhibitButtonShown());
        // Moves over an empty list keep the screen empty and the exhibit button hidden.
        click(QStringLiteral("cmdNextQ"));
        click(QStringLiteral("cmdPrevQ"));
        QVERIFY(questionShown().isEmpty());
        QVERIFY(!exhibitButtonShown());
        QVERIFY(app->services.messages.isEmpty());
    }

    void nextAndPreviousStayOnTheEnds()
    {
        fixture::RowStore store = start(QStringLiteral("pro"));
        // Three questions, all of which the review walks below.
        store.questions(1, 3);
        QVERIFY(store.ok());
        viewAnswers();
        const QString first = questionShown();
        // Previous on the first stays put.
        click(QStringLiteral("cmdPrevQ"));
        QCOMPARE(questionShown(), first);
        click(QStringLiteral("cmdNextQ"));
        const QString second = questionShown();
        click(QStringLiteral("cmdNextQ"));
        const QString last = questionShown();
        // Three distinct texts prove the moves reached three different questions.
        QCOMPARE(QSet<QString>({first, second, last}).size(), 3);
        // Next on the last stays, and one previous step then lands on the middle one.
        click(QStringLiteral("cmdNextQ"));
        QCOMPARE(questionShown(), last);
        click(QStringLiteral("cmdPrevQ"));
        QCOMPARE(questionShown(), second);
    }

    void theExhibitButtonFollowsTheQuestion_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro text button") << "pro";
        QTest::newRow("demo picture") << "demo";
    }
    void theExhibitButtonFollowsTheQuestion()
    {
        QFETCH(QString, edition);
        fixture::RowStore store = start(edition);
        // With, with an empty path, without any value.
        store.question(1, 1, "single_answer", {1}, "exhibit.png").question(1, 2, "single_answer", {1}, "");
        // A null path and an empty one both count as no exhibit, and ExhibitPath stays empty for
        // each.
        store.question(1, 3, "single_answer", {1}, QString());
        QVERIFY(store.ok());
        viewAnswers();
        QSet<QString> seen;
        for (int step = 0; step < 3; ++step) {
            // The visiting order is not assumed: whether the shown question is ID 1 decides what
            // the button must do.
            const bool withExhibit = questionShown() == fixture::RowStore::questionText(1);
            QCOMPARE(exhibitButtonShown(), withExhibit);
            QCOMPARE(app->state().ExhibitPath, withExhibit ? QStringLiteral("exhibit.png") : QString());
            seen << questionShown();
            click(QStringLiteral("cmdNextQ"));
        }
        QCOMPARE(seen.size(), 3);
        // Pro shows a spaced-out text button, while demo shows a clickable picture label, and both
        // are named Picture1.
        if (edition == QLatin1String("pro"))
            QCOMPARE(control<QPushButton>(QStringLiteral("Picture1"))->text(), QStringLiteral("E x h i b i t"));
        else
            QVERIFY(qobject_cast<ClickableLabel*>(control<QWidget>(QStringLiteral("Picture1"))));
    }

    void theExhibitReturnsToTheSameQuestion_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::newRow("pro hides the review") << "pro";
        QTest::newRow("demo keeps the review in view") << "demo";
    }
    void theExhibitReturnsToTheSameQuestion()
    {
        QFETCH(QString, edition);
        fixture::RowStore store = start(edition);
        store.question(1, 1).question(1, 2, "single_answer", {1}, "exhibit.png").question(1, 3);
        QVERIFY(store.ok());
        // A real 4 by 4 image at the exhibit path gives the exhibit screen a file to load.
        QImage(4, 4, QImage::Format_RGB32).save(app->dir.filePath(QStringLiteral("exhibit.png")));
        viewAnswers();
        // Steps forward until the question with the exhibit is shown, wherever it falls in the
        // order.
        while (!exhibitButtonShown())
            click(QStringLiteral("cmdNextQ"));
        const QString question = questionShown();

        QWidget* exhibitButton = control<QWidget>(QStringLiteral("Picture1"));
        // Pro and demo use different widget types for the button, so each is clicked its own way.
        if (auto* button = qobject_cast<QPushButton*>(exhibitButton))
            button->click();
        else
            qobject_cast<ClickableLabel*>(exhibitButton)->click();
        QVERIFY(app->isVisible(QStringLiteral("Form2C")));
        // ExhibitKeepsCaller decides whether the wrong-answers screen stays shown under Form2C.
        QCOMPARE(app->isVisible(screenName), app->context.profile.ExhibitKeepsCaller);

        // Command1 closes the exhibit. Afterwards the review must be the only visible screen and
        // still on the same question.
        QTest::mouseClick(app->control<QPushButton>(QStringLiteral("Form2C"), QStringLiteral("Command1")),
                          Qt::LeftButton);
        TestApp::settle();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{screenName});
        QCOMPARE(questionShown(), question);
    }

    void scoreReportAndBack_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("closeBox");
        QTest::addColumn<bool>("backOnTheQuestionLeft");
        QTest::newRow("pro returns to the question last shown") << "pro" << false << true;
        QTest::newRow("pro close box is score report") << "pro" << true << true;
        QTest::newRow("demo starts again on the first") << "demo" << false << false;
    }
    void scoreReportAndBack()
    {
        QFETCH(QString, edition);
        QFETCH(bool, closeBox);
        QFETCH(bool, backOnTheQuestionLeft);
        fixture::RowStore store = start(edition);
        store.questions(1, 3);
        QVERIFY(store.ok());
        // The score sheet is shown first so the case can see it come back.
        app->context.screens.show(QStringLiteral("Form3"));
        viewAnswers();
        const QString first = questionShown();
        click(QStringLiteral("cmdNextQ"));
        const QString left = questionShown();
        QVERIFY(left != first);

        // close() returning false means the window refused to close. The close box then does what
        // Score Report does.
        if (closeBox)
            QVERIFY(!app->screen(screenName)->window()->close());
        else
            click(QStringLiteral("cmdScoreRep"));
        TestApp::settle();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{"Form3"});

        // Opening again reruns the draw. Pro keeps its place on the question left, while demo
        // starts over on the first.
        viewAnswers();
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{screenName});
        QCOMPARE(questionShown(), backOnTheQuestionLeft ? left : first);
    }

    void checkBoxesChangeNothing()
    {
        fixture::RowStore store = start(QStringLiteral("pro"));
        // Key {1,2} against mark {3}.
        store.question(1, 1, "multiple_answer", {1, 2}).marks(1, 1, {3});
        QVERIFY(store.ok());
        viewAnswers();
        const QStringList boxes = {"Chk1",           "chk2",           "ch3",           "Ch4", "ChkYourChoice1",
                                   "ChkYourChoice2", "ChkYourChoice3", "ChkYourChoice4"};
        for (const QString& name : boxes) {
            QCheckBox* box = control<QCheckBox>(name);
            // Three toggles per box is an odd number, so any box that took input would end
            // flipped.
            QTest::mouseClick(box, Qt::LeftButton);
            box->click();
            QTest::keyClick(box, Qt::Key_Space);
        }
        // Positions 1 and 2 are the key boxes and 7 is ChkYourChoice3 holding the mark, the same
        // state as before the clicks.
        QCOMPARE(checked(boxes), (QList<int>{1, 2, 7}));
        click(QStringLiteral("cmdNextQ"));
        // The store is read only after moving on and leaving through Score Report, so anything
        // those steps wrote would show.
        click(QStringLiteral("cmdScoreRep"));
        // exam1 holds the candidate's mark for row 1 and exam11 its key, and both stay as written.
        QCOMPARE(flagsInStore(QStringLiteral("exam1"), 1), (QList<int>{3}));
        QCOMPARE(flagsInStore(QStringLiteral("exam11"), 1), (QList<int>{1, 2}));
    }

    void printingFailsQuietly_data()
    {
        QTest::addColumn<bool>("printerWorks");
        QTest::newRow("printed") << true;
        QTest::newRow("no printer") << false;
    }
    void printingFailsQuietly()
    {
        QFETCH(bool, printerWorks);
        fixture::RowStore store = start(QStringLiteral("pro"));
        store.questions(1, 2);
        QVERIFY(store.ok());
        app->services.printerWorks = printerWorks;
        viewAnswers();
        const QString question = questionShown();
        click(QStringLiteral("cmdPrintQ"));
        // A working printer receives the review window once, and a failed print records nothing.
        // Either way no message appears and the screen stays on the same question.
        QCOMPARE(app->services.printed,
                 printerWorks ? QList<QWidget*>{app->screen(screenName)->window()} : QList<QWidget*>{});
        QVERIFY(app->services.messages.isEmpty());
        QCOMPARE(app->context.screens.visibleHandles(), QStringList{screenName});
        QCOMPARE(questionShown(), question);
    }

    void aMissingStoreIsReported()
    {
        start(QStringLiteral("pro"));
        // start used the pro edition, so this is the file the application will open.
        QVERIFY(QFile::remove(proProfile().StoreFile));
        viewAnswers();
        // Exactly one message, naming the store file. The review never shows and the main window
        // is left visible.
        QCOMPARE(app->services.messages.size(), 1);
        QVERIFY(app->services.messages.first().text.contains(proProfile().StoreFile));
        QVERIFY(!app->isVisible(screenName));
        QVERIFY(app->isVisible(QStringLiteral("Form1")));
    }
};

QTEST_MAIN(TestWrongAnswer)
#include "tst_wronganswer.moc"
