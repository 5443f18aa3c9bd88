// Practice runs as a candidate takes them: started from the Progress menu or the Progress
// screen, the questions each kind puts and in what order, the boxes they move, the exam's
// tables left alone, and the sentence instead of a run when there is nothing to practise.

#include "exam/examflow.h"
#include "exam/examrun.h"
#include "exam/examsheet.h"
#include "fixture.h"
#include "results/practicehistory.h"
#include "results/practicestart.h"
#include "shell/handles.h"
#include "store/domains.h"
#include "store/store.h"
#include "testapp.h"

#include <QAbstractButton>
#include <QTest>

namespace
{

// Questions 1-4 are in "Alpha", 5-8 in "Beta".
QString domainOf(qlonglong id)
{
    // The same split that placeStoreWithDomains writes into the store and writeHistory tallies
    // into each attempt.
    return id <= 4 ? QStringLiteral("Alpha") : QStringLiteral("Beta");
}

// "1+ 2- 9-": each question's ID and whether it was answered right.
QList<std::pair<qlonglong, bool>> parseAnswers(const QString& text)
{
    QList<std::pair<qlonglong, bool>> answers;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        answers.append({word.chopped(1).toLongLong(), word.endsWith(QLatin1Char('+'))});
    return answers;
}

// Joins the IDs with spaces, so the questions a run drew compare directly with a row's "1 3".
QString idsOf(const QList<qlonglong>& ids)
{
    QStringList out;
    for (qlonglong id : ids)
        out << QString::number(id);
    return out.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(PracticeKind)

class TestPracticeRun : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestApp> app;

    const QString& storeFile() const { return app->context.profile.StoreFile; }
    // Builds a new AttemptHistory over the context's file on each call, so nothing is held between
    // the test's reads and writes.
    AttemptHistory history() const { return AttemptHistory(app->context.historyFile); }

    // "exam -5: 1- 2-; practice -1: 1+": attempts at exam 1, each so many days before today,
    // with the domains of the questions as the score sheet counts them.
    void writeHistory(const QString& script)
    {
        int n = 0;
        for (const QString& part : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList halves = part.split(QLatin1Char(':'));
            const QStringList head = halves.at(0).simplified().split(QLatin1Char(' '));
            AttemptRecord a;
            // Each attempt counts from today's real date and gets one more minute past 9:00, so
            // attempts on the same day keep their order.
            a.taken = QDateTime(QDate::currentDate().addDays(head.at(1).toInt()), QTime(9, 0).addSecs(60 * ++n));
            a.edition = app->context.profile.InstallName;
            a.exam = 1;
            a.candidate = QStringLiteral("Ann");
            a.passMark = app->context.profile.PassMark;
            a.questions = parseAnswers(halves.at(1));
            a.asked = int(a.questions.size());
            // std::as_const keeps the range-for from detaching the Qt list it reads.
            for (const auto& [id, right] : std::as_const(a.questions)) {
                a.wrong += right ? 0 : 1;
                auto d = std::find_if(a.domains.begin(), a.domains.end(),
                                      [id = id](const DomainResult& r) { return r.name == domainOf(id); });
                if (d == a.domains.end()) {
                    a.domains.append({domainOf(id), 0, 0});
                    d = a.domains.end() - 1;
                }
                ++d->asked;
                d->right += right ? 1 : 0;
            }
            QStringList notices;
            // Only a part headed "exam" goes in as an exam attempt; the rest go in as Missed
            // practice runs.
            const Result<> done = head.at(0) == QLatin1String("exam")
                                      ? history().record(a, notices)
                                      : recordPractice(history(), {PracticeKind::Missed, a}, notices);
            QVERIFY2(done, qPrintable(done.message()));
        }
    }
    // The edition's store, with questions 1-8 of exam 1 in two domains.
    void placeStoreWithDomains()
    {
        QVERIFY(fixture::placeStore(app->context.profile));
        QStringList statements{createQuestionDomainTableStatement()};
        for (int id = 1; id <= 8; ++id)
            statements << QStringLiteral("INSERT INTO question_domain (exam, ID, domain) VALUES (1, %1, '%2')")
                              .arg(id)
                              .arg(domainOf(id));
        QVERIFY(fixture::runStatements(app->context.profile, statements));
    }
    // Every row of every table of the store but the practice sheet, as text.
    QString examTables() const
    {
        QStringList all;
        const QStringList tables =
            fixture::queryRows(storeFile(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                           "name <> 'practice_sheet' ORDER BY name"))
                .split(QLatin1Char('|'));
        // queryRows joins its results with '|', which is why the table names are split on it
        // above.
        for (const QString& table : tables)
            all << table + QStringLiteral(": ") +
                       fixture::queryRows(storeFile(), QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        return all.join(QLatin1Char('\n'));
    }
    // The boxes of these questions of exam 1, "1:2 3:1".
    QString boxesOf(const QList<qlonglong>& ids) const
    {
        Store store;
        QStringList notices;
        // A history that cannot be opened returns a marker string, so the comparison fails with
        // readable text.
        if (!history().open(store, notices))
            return QStringLiteral("<no history>");
        const auto standings = standingsOf(answersOf(store, app->context.profile.InstallName, 1).valueOr({}));
        QStringList out;
        for (qlonglong id : ids)
            out << QStringLiteral("%1:%2").arg(id).arg(standings.value(id).box);
        return out.join(QLatin1Char(' '));
    }
    // Answers the run's questions in turn ('+' right: the key is choice 1; '-' wrong), then
    // ends it by End Exam.
    void answerAndEnd(const QString& answers)
    {
        // The run must hold exactly as many questions as answers given, one sign per question.
        ExamRun* run = ExamFlow::run(app->context);
        QVERIFY(run);
        QCOMPARE(run->count(), int(answers.size()));
        for (const QChar answer : answers) {
            // Choice 1 is the key in the fixture store, so '+' marks it and '-' marks choice 2.
            run->setMark(answer == QLatin1Char('+') ? 1 : 2, true);
            run->next();
        }
        QVERIFY(app->click(Handles::exam, QStringLiteral("cmdEndExam")));
        QVERIFY(app->isVisible(Handles::scoreSheet));
    }

private slots:
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void runDrawsAndMovesTheBoxes_data();
    void runDrawsAndMovesTheBoxes();
    void runLeavesAnUnfinishedExamAsItWas();
    void examRunKeysItsQuestionsForAContentUpdate();
    void runIsTimedAtTheExamsPace_data();
    void runIsTimedAtTheExamsPace();
    void entrySaysWhyNothingStarts_data();
    void entrySaysWhyNothingStarts();
    void historyThatIsNoHistoryStartsNothing();
};

void TestPracticeRun::runDrawsAndMovesTheBoxes_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("script"); // the history before the run
    QTest::addColumn<QString>("entry");  // a Progress menu entry, or a Progress screen button
    QTest::addColumn<int>("gone");       // a question taken out of the store before the run; 0: none
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("boxes"); // after the run
    QTest::addColumn<QString>("heading");

    const QString missed = QStringLiteral("Practice: missed questions");
    // Questions 1 and 3 were wrong; "+-" moves 1 up to box 2, keeps 3 in box 1, and leaves 2 in
    // box 2 from its right exam answer.
    QTest::newRow("missed: the last exam's wrong answers, by ID") << "pro"
                                                                  << "exam -2: 1- 2+ 3-"
                                                                  << "mnuProgressSubMissed" << 0 << "1 3"
                                                                  << "+-"
                                                                  << "1:2 2:2 3:1" << missed;
    QTest::newRow("missed: one answered right since is left out") << "pro"
                                                                  << "exam -3: 1- 2-; exam -1: 2+"
                                                                  << "mnuProgressSubMissed" << 0 << "1"
                                                                  << "+"
                                                                  << "1:2 2:2" << missed;
    // Question 3 is deleted before the run, so only 1 and 4 are drawn, and 3 keeps box 1 from the
    // exam.
    QTest::newRow("missed: a question the store no longer holds is skipped") << "pro"
                                                                             << "exam -2: 1- 3- 4-"
                                                                             << "mnuProgressSubMissed" << 3 << "1 4"
                                                                             << "++"
                                                                             << "1:2 3:1 4:2" << missed;
    QTest::newRow("missed: from the Progress screen's button") << "pro"
                                                               << "exam -2: 1- 2+"
                                                               << "cmdPractiseMissed" << 0 << "1"
                                                               << "-"
                                                               << "1:1 2:2" << missed;
    QTest::newRow("missed: demo") << "demo"
                                  << "exam -2: 1- 2+ 3-"
                                  << "mnuProgressSubMissed" << 0 << "1 3"
                                  << "-+"
                                  << "1:1 2:2 3:2" << missed;
    // Question 1 (box 2 since -10) and question 2 (box 1 since -1) are due, 1 the longer; 3, in
    // box 2 since yesterday, is not yet due.
    QTest::newRow("due: the longest due first, a box not yet due left out") << "pro"
                                                                            << "exam -10: 1+; exam -1: 2- 3+"
                                                                            << "mnuProgressSubDue" << 0 << "1 2"
                                                                            << "++"
                                                                            << "1:3 2:2 3:2"
                                                                            << "Practice: questions due again";
    // The practice answer at -3 put 1 in box 2, so 2, in box 1 since -10, has been due longer;
    // "+-" leaves 2 in box 2 and 1 back in box 1.
    QTest::newRow("due: a practice run's answers move the boxes too") << "pro"
                                                                      << "exam -10: 1- 2-; practice -3: 1+"
                                                                      << "cmdPractiseDue" << 0 << "2 1"
                                                                      << "+-"
                                                                      << "1:1 2:2"
                                                                      << "Practice: questions due again";
    // Alpha has 1 of 2 right against Beta's 2 of 2; 1, 3 and 4 were never right and come first by
    // ID, then 2.
    QTest::newRow("weakest: its questions never answered right first") << "pro"
                                                                       << "exam -1: 1- 2+ 5+ 6+"
                                                                       << "mnuProgressSubWeakest" << 0 << "1 3 4 2"
                                                                       << "-+++"
                                                                       << "1:1 2:3 3:2 4:2"
                                                                       << "Practice: weakest domain";
}

void TestPracticeRun::runDrawsAndMovesTheBoxes()
{
    QFETCH(QString, edition);
    QFETCH(QString, script);
    QFETCH(QString, entry);
    QFETCH(int, gone);
    QFETCH(QString, drawn);
    QFETCH(QString, answers);
    QFETCH(QString, boxes);
    QFETCH(QString, heading);

    app = std::make_unique<TestApp>(editionNamed(edition));
    placeStoreWithDomains();
    writeHistory(script);
    if (gone)
        QVERIFY(fixture::runStatements(app->context.profile,
                                       {QStringLiteral("DELETE FROM exam11 WHERE ID = %1").arg(gone)}));
    // Counts the attempts headed "exam" in the script; the word "practice" does not contain
    // "exam".
    const int examAttempts = int(script.count(QStringLiteral("exam")));
    app->context.screens.show(Handles::mainWindow);
    // The Progress screen's buttons are pressed on that screen, which must close once the run
    // starts.
    if (entry.startsWith(QLatin1String("cmd"))) {
        QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
        QVERIFY(app->click(Handles::progress, entry));
        QVERIFY(!app->isVisible(Handles::progress));
    } else {
        QVERIFY(app->trigger(entry));
    }
    // Any message box means the run did not start as the row expects.
    QVERIFY2(app->services.messages.isEmpty(), qPrintable(app->services.messageTexts().join(QLatin1Char('\n'))));
    QVERIFY(app->isVisible(Handles::exam));
    QVERIFY(!app->isVisible(Handles::mainWindow));
    QVERIFY(app->screen(Handles::exam)->window()->windowTitle().endsWith(heading));

    ExamRun* run = ExamFlow::run(app->context);
    QVERIFY(run && run->isPractice());
    QList<qlonglong> asked;
    for (int i = 0; i < run->count(); ++i)
        asked << run->question(i).id.toLongLong();
    QCOMPARE(idsOf(asked), drawn);
    answerAndEnd(answers);

    // The score sheet says it was practice, on screen and as it opens.
    auto* sheet = app->screen(Handles::scoreSheet);
    QVERIFY(sheet->window()->windowTitle().endsWith(heading));
    QVERIFY(app->services.announcements.last().message.startsWith(heading));
    // Called before the history is read back below.
    AttemptHistory::writeQueued();

    QList<qlonglong> ids;
    // Takes the IDs from the expected boxes, so the history is asked about the same questions in
    // the same order.
    for (const QString& word : boxes.split(QLatin1Char(' ')))
        ids << word.section(QLatin1Char(':'), 0, 0).toLongLong();
    QCOMPARE(boxesOf(ids), boxes);
    // Recorded as practice, never as an exam attempt.
    QStringList notices;
    // The exam attempt count is still the script's own, so the run added no exam attempt.
    QCOMPARE(history().attempts(app->context.profile.InstallName, notices)->size(), examAttempts);
    const auto practised = practiceAttempts(history(), app->context.profile.InstallName, notices);
    QVERIFY(practised && !practised->isEmpty());
    QCOMPARE(practised->last().record.asked, int(asked.size()));

    QVERIFY(app->click(Handles::scoreSheet, QStringLiteral("CmdExit")));
    QVERIFY(app->isVisible(Handles::mainWindow));
    // After leaving the score sheet, the practice table is empty again.
    QCOMPARE(fixture::queryRows(storeFile(), QStringLiteral("SELECT count(*) FROM practice_sheet")),
             QStringLiteral("0"));
}

void TestPracticeRun::runLeavesAnUnfinishedExamAsItWas()
{
    app = std::make_unique<TestApp>(proProfile());
    placeStoreWithDomains();
    {
        // An exam drawn, answered in part and left without End Exam, as a killed program leaves it.
        ExamRun::Setup setup;
        setup.storeFile = storeFile();
        setup.lengthSeconds = 90 * 60;
        // An exam run straight on the store, with no history file set, so this attempt lands only
        // in the exam's tables.
        ExamRun exam(setup, std::make_unique<ExamSheet>(1, 58, 1));
        QVERIFY(exam.start());
        exam.setMark(1, true);
        QVERIFY(exam.setFlagged(0, true));
        QCOMPARE(exam.next(), ExamRun::Step::Moved);
        exam.setMark(3, true);
        QCOMPARE(exam.next(), ExamRun::Step::Moved);
        QVERIFY(exam.reveal());
        exam.close();
    }
    writeHistory(QStringLiteral("exam -2: 1- 2- 3-"));
    const QString before = examTables();
    // The unfinished exam left rows in tblRandom and a review_flag table, which the practice run
    // must leave as they are.
    QVERIFY(!fixture::queryRows(storeFile(), QStringLiteral("SELECT * FROM tblRandom")).isEmpty());
    QVERIFY(before.contains(QStringLiteral("review_flag: ")));

    app->context.screens.show(Handles::mainWindow);
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubMissed")));
    QVERIFY(app->isVisible(Handles::exam));
    ExamRun* run = ExamFlow::run(app->context);
    // The flag from the unfinished exam does not carry over into the practice run.
    QVERIFY(!run->isFlagged(0));
    QVERIFY(run->setFlagged(1, true));
    // A mark left is in the store at once, as an exam's is, in the practice's own table.
    run->setMark(2, true);
    QCOMPARE(run->next(), ExamRun::Step::Moved);
    // The three drawn missed questions fill practice_sheet in draw order; mark 2 on question 1
    // shows up as its second answer column.
    QCOMPARE(fixture::queryRows(storeFile(), QStringLiteral("SELECT ID, correctanswer1, correctanswer2 FROM "
                                                            "practice_sheet ORDER BY sl_no")),
             QStringLiteral("1,0,1|2,0,0|3,0,0"));
    // The answer shown is the practice question's, read without the exam's reveal table.
    QVERIFY(app->click(Handles::exam, QStringLiteral("Command1")));
    QVERIFY(app->isVisible(Handles::showAnswer));
    // The answer screen shows the practice question's own answer and mark, not what the exam's
    // reveal stored.
    QCOMPARE(app->text(Handles::showAnswer, QStringLiteral("text2_1")), QStringLiteral("2"));
    QVERIFY(app->control<QAbstractButton>(Handles::showAnswer, QStringLiteral("Check1"))->isChecked());
    QVERIFY(app->click(Handles::showAnswer, QStringLiteral("cmdEnd")));
    QVERIFY(app->isVisible(Handles::exam));
    QVERIFY(app->click(Handles::exam, QStringLiteral("cmdEndExam")));
    // The review goes over the practice's wrong answers, the first of them question 1.
    QVERIFY(app->click(Handles::scoreSheet, QStringLiteral("CmdAnswers")));
    QVERIFY(app->isVisible(Handles::wrongAnswers(1)));
    // The review's first wrong answer shows question 1's text as the store holds it.
    QCOMPARE(app->text(Handles::wrongAnswers(1), QStringLiteral("Text1")),
             fixture::queryRows(storeFile(), QStringLiteral("SELECT question FROM exam11 WHERE ID = 1")));
    QVERIFY(app->click(Handles::wrongAnswers(1), QStringLiteral("cmdScoreRep")));
    QVERIFY(app->click(Handles::scoreSheet, QStringLiteral("CmdExit")));

    // Nothing the practice run did changed any exam table, practice_sheet aside.
    QCOMPARE(examTables(), before);
}

void TestPracticeRun::examRunKeysItsQuestionsForAContentUpdate()
{
    app = std::make_unique<TestApp>(proProfile());
    placeStoreWithDomains();
    {
        // An exam with no marks given: every question answered wrong.
        ExamRun::Setup setup;
        setup.storeFile = storeFile();
        setup.lengthSeconds = 90 * 60;
        setup.exam = 1;
        setup.asked = 58;
        setup.edition = app->context.profile.InstallName;
        setup.historyFile = app->context.historyFile;
        // With the edition and history file set, ending the run keeps all 58 questions' stems in
        // its attempt, every one answered wrong.
        ExamRun exam(setup, std::make_unique<ExamSheet>(1, 58, 1));
        QVERIFY(exam.start());
        QVERIFY(exam.end());
        QVERIFY(exam.attempt());
        QCOMPARE(exam.attempt()->stems.size(), 58);
        QStringList notices;
        QVERIFY(history().record(*exam.attempt(), notices));
        QVERIFY(exam.finish());
    }
    // A content update rewords question 2: to the history it is another question.
    QVERIFY(fixture::runStatements(app->context.profile,
                                   {QStringLiteral("UPDATE exam11 SET question = 'Reworded' WHERE ID = 2")}));
    app->context.screens.show(Handles::mainWindow);
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubMissed")));
    ExamRun* run = ExamFlow::run(app->context);
    QVERIFY(run);
    // Rewording question 2 cuts it off from its old miss, so 57 of the 58 missed questions are
    // drawn and 2 is not among them.
    QCOMPARE(run->count(), 57);
    for (int i = 0; i < run->count(); ++i)
        QVERIFY(run->question(i).id.toLongLong() != 2);
}

void TestPracticeRun::runIsTimedAtTheExamsPace_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("untimed");
    QTest::addColumn<int>("length"); // seconds, for three questions

    // The exam's pace for three questions, rounded to the nearest second: (16200 + 29) / 58 gives
    // 279, where plain division would give 279.3; the demo gives 900 * 3 / 15 = 180.
    QTest::newRow("pro: 90 minutes for 58") << "pro" << false << (90 * 60 * 3 + 29) / 58;
    QTest::newRow("demo: 15 minutes for 15") << "demo" << false << 15 * 60 * 3 / 15;
    QTest::newRow("no time limit") << "pro" << true << 0;
}

void TestPracticeRun::runIsTimedAtTheExamsPace()
{
    QFETCH(QString, edition);
    QFETCH(bool, untimed);
    QFETCH(int, length);

    app = std::make_unique<TestApp>(editionNamed(edition));
    placeStoreWithDomains();
    writeHistory(QStringLiteral("exam -2: 1- 2- 3-"));
    app->context.screens.show(Handles::mainWindow);
    if (untimed)
        QVERIFY(app->trigger(QStringLiteral("mnuProgressSubUntimed")));
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubMissed")));
    ExamRun* run = ExamFlow::run(app->context);
    QVERIFY(run);
    QCOMPARE(run->count(), 3);
    if (!untimed) {
        QCOMPARE(run->lengthSeconds(), length);
        QCOMPARE(run->lengthSeconds(), PracticeStart::lengthSeconds(app->context.profile, 3));
        // One tick per second used; after exactly the run's length the run ends and opens the
        // score sheet.
        for (int i = 0; i < length; ++i)
            run->tick();
        QVERIFY(run->hasEnded());
        QVERIFY(app->isVisible(Handles::scoreSheet));
        return;
    }
    // The clock counts the time used and never runs out.
    for (int i = 0; i < 3 * 90 * 60; ++i)
        run->tick();
    QVERIFY(!run->hasEnded());
    QCOMPARE(app->text(Handles::exam, QStringLiteral("lblClock")), FormatClock(3 * 90 * 60));
    QCOMPARE(app->control<QLabel>(Handles::exam, QStringLiteral("lblClock"))->accessibleName(),
             QStringLiteral("Time used"));
}

void TestPracticeRun::entrySaysWhyNothingStarts_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("scored"); // one exam attempt today, all right
    QTest::addColumn<QString>("said");

    for (const char* edition : {"pro", "demo"}) {
        QTest::addRow("%s, no history, missed", edition)
            << edition << "mnuProgressSubMissed" << false << "There is nothing to practise yet";
        QTest::addRow("%s, no history, due", edition)
            << edition << "mnuProgressSubDue" << false << "There is nothing to practise yet";
        QTest::addRow("%s, nothing missed", edition)
            << edition << "mnuProgressSubMissed" << true << "You have no missed questions in Practice Exam 1";
        QTest::addRow("%s, nothing due", edition)
            << edition << "mnuProgressSubDue" << true << "No question of Practice Exam 1 is due again today.";
        QTest::addRow("%s, no domains", edition)
            << edition << "mnuProgressSubWeakest" << true << "Practice Exam 1 has no results by domain yet";
    }
}

void TestPracticeRun::entrySaysWhyNothingStarts()
{
    QFETCH(QString, edition);
    QFETCH(QString, entry);
    QFETCH(bool, scored);
    QFETCH(QString, said);

    app = std::make_unique<TestApp>(editionNamed(edition));
    QVERIFY(fixture::placeStore(app->context.profile));
    // One all-right attempt today leaves nothing missed, nothing due yet, and, with no domains
    // recorded, no weakest domain.
    if (scored) {
        AttemptRecord a;
        a.taken = QDateTime::currentDateTime();
        a.edition = app->context.profile.InstallName;
        a.exam = 1;
        a.asked = 2;
        a.questions = {{1, true}, {2, true}};
        QStringList notices;
        QVERIFY(history().record(a, notices));
    }
    app->context.screens.show(Handles::mainWindow);
    QVERIFY(app->trigger(entry));
    QCOMPARE(app->services.messages.size(), 1);
    QVERIFY2(app->services.messages.first().text.startsWith(said), qPrintable(app->services.messages.first().text));
    QVERIFY(!app->isVisible(Handles::exam));
    QVERIFY(!ExamFlow::run(app->context));
    QVERIFY(app->isVisible(Handles::mainWindow));
}

void TestPracticeRun::historyThatIsNoHistoryStartsNothing()
{
    app = std::make_unique<TestApp>(proProfile());
    QVERIFY(fixture::placeStore(app->context.profile));
    // A history file that is no database: the entry tells first where the file was kept, then that
    // there is nothing to practise.
    QVERIFY(fixture::writeFile(app->context.historyFile, QByteArray(4096, 'x')));
    app->context.screens.show(Handles::mainWindow);
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubMissed")));
    const QStringList said = app->services.messageTexts();
    QCOMPARE(said.size(), 2);
    QVERIFY2(said.at(0).contains(QStringLiteral("It was kept as")), qPrintable(said.at(0)));
    QVERIFY2(said.at(1).startsWith(QStringLiteral("There is nothing to practise yet")), qPrintable(said.at(1)));
    QVERIFY(!app->isVisible(Handles::exam));
    QVERIFY(!ExamFlow::run(app->context));
}

QTEST_MAIN(TestPracticeRun)
#include "tst_practicerun.moc"
