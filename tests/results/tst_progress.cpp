// The candidate's progress: every scored exam recorded once, apart from the store; the
// Progress screen's chart, table and domains; clearing; a history that cannot be written or
// read.

#include "fixture.h"
#include "results/attempthistory.h"
#include "results/domainpanel.h"
#include "results/progressscreen.h"
#include "shell/handles.h"
#include "testapp.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace
{

// Builds a pro-edition record of one exam for the candidate, with every field derived from the
// score, so records differ only where a test sets them. Question 1 is always answered right and
// question 2 wrongly, which the flagged-question counts below rely on.
AttemptRecord attempt(int exam, int score, const QList<DomainResult>& domains = {})
{
    AttemptRecord a;
    // The time is shifted by score % 17 days, so records with different scores usually get
    // different times.
    a.taken = QDateTime(QDate(2026, 12, 1), QTime(10, 0)).addDays(score % 17);
    a.edition = QStringLiteral("pro");
    a.exam = exam;
    a.candidate = QStringLiteral("Ann");
    a.asked = 58;
    // Integer division truncates the right count. For example, score 706 gives 706*58/1000 = 40
    // right, so 18 wrong, and 655 gives 37 right, so 21 wrong.
    a.wrong = 58 - score * 58 / 1000;
    a.score = score;
    a.passMark = 700;
    // Pass is judged against the same 700 mark that the Progress table is expected to turn into
    // Pass or Fail.
    a.passed = score >= 700;
    a.seconds = 3600 + score;
    a.domains = domains;
    a.questions = {{1, true}, {2, false}};
    return a;
}

// Looks up the chart's series named Score and reads its points as a line series. If no series has
// that name, the list is empty.
QList<QPointF> scorePoints(QChartView* view)
{
    for (QAbstractSeries* series : view->chart()->series())
        if (series->name() == QLatin1String("Score"))
            return static_cast<QLineSeries*>(series)->points();
    return {};
}

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private:
    // A new app is made for every test in init and dropped in cleanup.
    std::unique_ptr<TestApp> app;

    QString text(const QString& name) { return app->text(Handles::progress, name); }
    template <class T> T* control(const QString& name) { return app->control<T>(Handles::progress, name); }
    // Writes an attempt straight into the history file without going through the score sheet. It
    // fails the test if the write fails or produces any notice.
    void record(const AttemptRecord& a)
    {
        QStringList notices;
        const Result<> done = AttemptHistory(app->context.historyFile).record(a, notices);
        QVERIFY2(done, qPrintable(done.message()));
        QCOMPARE(notices, QStringList());
    }
    // Takes exam N's score sheet with the first `right` questions answered right (all drawn).
    void scoreExam(int exam, int right)
    {
        const EditionProfile& profile = app->context.profile;
        // Empties the draw, draws every question of the exam with sl_no equal to its ID, and keys
        // choice 1 as right on rows with ID up to `right`.
        QVERIFY(fixture::runStatements(
            profile, {QStringLiteral("delete * from tblrandom"),
                      QStringLiteral("INSERT INTO tblRandom (sl_no, ID) SELECT ID, ID FROM exam%1").arg(exam),
                      QStringLiteral("UPDATE exam%1 SET correctanswer1 = 1 WHERE ID <= %2").arg(exam).arg(right)}));
        app->state().CurrentExam = exam;
        app->state().CandidateName = QStringLiteral("Ann");
        // Showing the sheet scores and records the attempt. Exit then clears that exam's marks, so
        // the next call starts unmarked and its own UPDATE alone decides the score. Otherwise 30
        // after 58 would still score 1000.
        app->context.screens.show(Handles::scoreSheet);
        QVERIFY(app->isVisible(Handles::scoreSheet));
        QVERIFY(app->click(Handles::scoreSheet, QStringLiteral("CmdExit")));
    }

private slots:
    void init() { app = std::make_unique<TestApp>(proProfile()); }
    void cleanup()
    {
        app.reset();
        TestApp::settle();
    }

    void opensOnTheHistory_data();
    void opensOnTheHistory();
    void threeExamsSurviveAContentUpdate();
    void clearingAsksFirst_data();
    void clearingAsksFirst();
    void recordThatCannotBeWrittenKeepsTheScore();
    void damagedHistoryIsSetAside();
    void domainsOverTheLastAttempts();
    void flaggedQuestionsOverTheLastAttempts_data();
    void flaggedQuestionsOverTheLastAttempts();
};

void TestProgress::opensOnTheHistory_data()
{
    QTest::addColumn<QList<int>>("scores"); // of exam 1, oldest first
    QTest::addColumn<QString>("sentence");  // empty: none shown

    QTest::newRow("no attempt") << QList<int>()
                                << "No exam has been scored yet. Each exam you finish is recorded here with its "
                                   "score, so you can see whether you are getting better.";
    QTest::newRow("one attempt") << QList<int>{655} << "";
    // Covers the extremes 0 and 1000 and both sides of the pass mark: 706 must read Pass and 689
    // Fail.
    QTest::newRow("many attempts") << QList<int>{310, 482, 655, 706, 689, 741, 810, 1000, 0, 775, 706, 912} << "";
}

void TestProgress::opensOnTheHistory()
{
    QFETCH(QList<int>, scores);
    QFETCH(QString, sentence);

    for (int score : scores)
        record(attempt(1, score));
    // An attempt at another exam and one of the other edition are not exam 1's.
    record(attempt(2, 500));
    // This demo-edition attempt at exam 1 has a score no pro row has, so mixing editions would
    // show up as an extra point or row.
    AttemptRecord demo = attempt(1, 999);
    demo.edition = QStringLiteral("demo");
    record(demo);
    // The two records above created the file, so it is removed to open the screen with no history
    // at all.
    if (scores.isEmpty())
        QVERIFY(QFile::remove(app->context.historyFile)); // no file at all: never scored

    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    QVERIFY(app->isVisible(Handles::progress));
    if (!scores.isEmpty())
        control<QComboBox>(QStringLiteral("cboExam"))->setCurrentIndex(0);
    auto* empty = control<QLabel>(QStringLiteral("lblEmptyHistory"));
    // isVisibleTo the window checks what would be shown, without the window having to be on
    // screen.
    QCOMPARE(empty->isVisibleTo(empty->window()), !sentence.isEmpty());
    if (!sentence.isEmpty())
        QCOMPARE(empty->text(), sentence);

    auto* chart = control<QChartView>(QStringLiteral("chtScores"));
    auto* table = control<QTableWidget>(QStringLiteral("tblAttempts"));
    QCOMPARE(chart->isVisibleTo(chart->window()), !scores.isEmpty());
    QCOMPARE(table->isVisibleTo(table->window()), !scores.isEmpty());
    // The table says what the chart draws: one row and one point per attempt, same scores.
    const QList<QPointF> points = scorePoints(chart);
    QCOMPARE(points.size(), scores.size());
    QCOMPARE(table->rowCount(), scores.size());
    for (int i = 0; i < scores.size(); ++i) {
        // Each point's x is the 1-based attempt number and its y the score, so in the
        // many-attempts row the third point is (3, 655).
        QCOMPARE(points.at(i), QPointF(i + 1, scores.at(i)));
        // Column 5 holds the score out of 1000 and column 6 the verdict at 700: 1000 reads Pass
        // and 0 reads Fail.
        QCOMPARE(table->item(i, 5)->text(), QStringLiteral("%1/1000").arg(scores.at(i)));
        QCOMPARE(table->item(i, 6)->text(), scores.at(i) >= 700 ? QStringLiteral("Pass") : QStringLiteral("Fail"));
    }
    QVERIFY(table->focusPolicy() != Qt::NoFocus);
    QCOMPARE(chart->focusPolicy(), Qt::NoFocus);
    // The clear button is enabled only when there are attempts to clear.
    QCOMPARE(control<QPushButton>(QStringLiteral("cmdClearHistory"))->isEnabled(), !scores.isEmpty());
    QCOMPARE(app->services.messageTexts(), QStringList());
}

// Scores exam 1 three times through the real score sheet, with 58, 30 and 45 of 58 right, before
// the store is replaced.
void TestProgress::threeExamsSurviveAContentUpdate()
{
    QVERIFY(fixture::placeStore(app->context.profile));
    scoreExam(1, 58);
    scoreExam(1, 30);
    scoreExam(1, 45);
    // A newer store replaces the user's copy; the history is not in it.
    QVERIFY(QFile::remove(app->context.profile.StoreFile));
    QVERIFY(fixture::placeStore(app->context.profile));

    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    // Scores truncate: 30*1000/58 = 517.2 gives 517, and 45*1000/58 = 775.9 gives 775.
    QCOMPARE(scorePoints(control<QChartView>(QStringLiteral("chtScores"))),
             (QList<QPointF>{{1, 1000}, {2, 517}, {3, 775}}));
    auto* table = control<QTableWidget>(QStringLiteral("tblAttempts"));
    QCOMPARE(table->rowCount(), 3);
    // Column 4 of the second attempt is its wrong count, 58 - 30 = 28.
    QCOMPARE(table->item(1, 4)->text(), QStringLiteral("28"));
    QCOMPARE(app->services.messageTexts(), QStringList());
}

void TestProgress::clearingAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    // The queued answer to the confirmation decides whether the two pro attempts stay.
    QTest::newRow("No keeps the history") << int(WindowServices::No) << 2;
    QTest::newRow("Yes clears it") << int(WindowServices::Yes) << 0;
}

void TestProgress::clearingAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, left);

    record(attempt(1, 700));
    record(attempt(1, 800));
    AttemptRecord demo = attempt(1, 999);
    demo.edition = QStringLiteral("demo");
    record(demo);
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    // The answer is queued before the click, because the click opens the confirmation that takes
    // it.
    app->services.messageAnswers.enqueue(answer);
    QVERIFY(app->click(Handles::progress, QStringLiteral("cmdClearHistory")));
    // Exactly one Yes/No question is asked, whichever way it is answered.
    QCOMPARE(app->services.messages.size(), 1);
    QCOMPARE(app->services.messages.first().buttons, WindowServices::Buttons::YesNo);
    QCOMPARE(control<QTableWidget>(QStringLiteral("tblAttempts"))->rowCount(), left);
    QCOMPARE(control<QLabel>(QStringLiteral("lblEmptyHistory"))->isVisibleTo(app->screen(Handles::progress)->window()),
             left == 0);
    // The other edition's attempts are its own.
    QStringList notices;
    // Even after Yes, the demo edition still has its single attempt, so clearing affects only the
    // pro edition's rows.
    QCOMPARE(AttemptHistory(app->context.historyFile).attempts(QStringLiteral("demo"), notices)->size(), 1);
}

void TestProgress::recordThatCannotBeWrittenKeepsTheScore()
{
    QVERIFY(fixture::placeStore(app->context.profile));
    // A folder that does not exist: the history cannot be made there.
    app->context.historyFile = app->dir.filePath(QStringLiteral("gone/pro-progress.sqlite"));
    // The fresh store has an empty draw, so exam 1 is drawn in ID order with 41 of 58 right. That
    // scores 706 and passes.
    QVERIFY(fixture::runStatements(app->context.profile,
                                   {QStringLiteral("INSERT INTO tblRandom (sl_no, ID) SELECT ID, ID FROM exam1"),
                                    QStringLiteral("UPDATE exam1 SET correctanswer1 = 1 WHERE ID <= 41")}));
    app->state().CurrentExam = 1;
    app->context.screens.show(Handles::scoreSheet);
    QCOMPARE(app->text(Handles::scoreSheet, QStringLiteral("lblScoreObtained")), QStringLiteral("706/1000"));
    QCOMPARE(app->text(Handles::scoreSheet, QStringLiteral("Label1")), QStringLiteral("Congratulations!"));
    // The attempt is written once the sheet has painted.
    QTRY_COMPARE(app->services.messages.size(), 1);
    const QStringList messages = app->services.messageTexts();
    // The failed write is reported once, and the score above stays on the sheet.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(QLatin1String("This attempt could not be recorded")),
             qPrintable(messages.first()));
    // Reviewing answers stays enabled, so a history that cannot be written does not block the rest
    // of the sheet.
    QVERIFY(app->control<QPushButton>(Handles::scoreSheet, QStringLiteral("CmdAnswers"))->isEnabled());
}

void TestProgress::damagedHistoryIsSetAside()
{
    const QString file = app->context.historyFile;
    // Fills the history with 200 copies of a sentence, so the file exists and is not empty but
    // holds no database.
    QVERIFY(fixture::writeFile(file, QByteArray("this is no database, only a few words of text ").repeated(200)));
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    const QStringList messages = app->services.messageTexts();
    QCOMPARE(messages.size(), 1);
    // The damaged file is expected to be renamed beside the original as
    // pro-progress.set-aside-<current day in ISO form>.sqlite. The single message must name both
    // the original path and this one.
    const QString kept = QFileInfo(file).absoluteDir().filePath(
        QStringLiteral("pro-progress.set-aside-%1.sqlite").arg(QDate::currentDate().toString(Qt::ISODate)));
    QVERIFY2(messages.first().contains(QFileInfo(file).absoluteFilePath()), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(kept), qPrintable(messages.first()));
    QVERIFY(QFile::exists(kept));
    // A warning, with the warning icon, like every box that says something went wrong.
    QVERIFY(app->services.messages.first().warning);
    // Once the damaged file is set aside, the screen opens as it does for an empty history.
    QVERIFY(control<QLabel>(QStringLiteral("lblEmptyHistory"))->isVisibleTo(app->screen(Handles::progress)->window()));
    // The new history takes the next attempt.
    record(attempt(1, 900));
}

void TestProgress::domainsOverTheLastAttempts()
{
    // Seven attempts; the panel adds up the last five: Routing 3+3+2+1+0 of 5*3, Services 5*2 of 5*2.
    const int routing[] = {0, 0, 3, 3, 2, 1, 0};
    // Each attempt asks 3 Routing and 2 Services questions. The two leading zeros fall outside the
    // last five; counting all seven would give 9 of 21 rather than 9 of 15.
    for (int r : routing)
        record(attempt(1, 500, {{QStringLiteral("Routing"), 3, r}, {QStringLiteral("Services"), 2, 2}}));
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    QCOMPARE(text(QStringLiteral("lblDomainHeading")), QStringLiteral("Domains over the last 5 attempts"));
    auto* domains = control<QTableWidget>(QStringLiteral("tblDomains"));
    QVERIFY(domains);
    QCOMPARE(domains->item(0, DomainNameColumn)->text(), QStringLiteral("Routing"));
    QCOMPARE(domains->item(0, DomainRightColumn)->text(), QStringLiteral("9 of 15"));
    QCOMPARE(domains->item(0, DomainPercentColumn)->text(), QStringLiteral("60%"));
    QCOMPARE(domains->item(1, DomainRightColumn)->text(), QStringLiteral("10 of 10"));
    // The weakest line repeats Routing's figures, the lower of the two percentages: 60% against
    // 100%.
    QCOMPARE(text(QStringLiteral("lblWeakestDomain")), QStringLiteral("Weakest domain: Routing, 9 of 15 right (60%)."));
}

void TestProgress::flaggedQuestionsOverTheLastAttempts_data()
{
    // Each attempt's flagged questions, oldest first; question 1 was answered right, 2 wrongly.
    QTest::addColumn<QStringList>("flagged");
    QTest::addColumn<QString>("said");
    // Two attempts with no flags at all, so the label stays hidden.
    QTest::newRow("none flagged: nothing said") << QStringList{QString(), QString()} << QString();
    QTest::newRow("the last attempt") << QStringList{QStringLiteral("1,2")}
                                      << QStringLiteral("In the last attempt, flagged questions: 1 of 2 right");
    // Of six attempts the first is dropped. The last five flag question 1 three times (right) and
    // question 2 twice (wrong), giving 3 of 5. Counting the first as well would give 4 of 7.
    QTest::newRow("only the last five count")
        << QStringList{QStringLiteral("1,2"), QStringLiteral("2"),  QStringLiteral("1"), QString(),
                       QStringLiteral("1"),   QStringLiteral("1,2")}
        << QStringLiteral("Over the last 5 attempts, flagged questions: 3 of 5 right");
}

void TestProgress::flaggedQuestionsOverTheLastAttempts()
{
    QFETCH(QStringList, flagged);
    QFETCH(QString, said);
    for (const QString& ids : std::as_const(flagged)) {
        AttemptRecord a = attempt(1, 600);
        // SkipEmptyParts turns an empty entry into an attempt with no flags, rather than a flag on
        // id 0.
        for (const QString& id : ids.split(QLatin1Char(','), Qt::SkipEmptyParts))
            a.flagged.append(id.toLongLong());
        record(a);
    }
    // Another edition's flags are its own.
    AttemptRecord demo = attempt(1, 999);
    demo.edition = QStringLiteral("demo");
    demo.flagged = {1};
    record(demo);
    QVERIFY(app->trigger(QStringLiteral("mnuProgressSubShow")));
    auto* label = control<QLabel>(QStringLiteral("lblFlagged"));
    QVERIFY(label);
    QCOMPARE(label->isVisibleTo(app->screen(Handles::progress)->window()), !said.isEmpty());
    if (!said.isEmpty()) {
        QCOMPARE(label->text(), said);
        QCOMPARE(label->accessibleName(), said);
    }
    // Clearing the history takes the flags with the attempts.
    app->services.messageAnswers.enqueue(int(WindowServices::Yes));
    QVERIFY(app->click(Handles::progress, QStringLiteral("cmdClearHistory")));
    // Clearing hides the label and leaves no attempt_flag row joined to a pro attempt.
    QVERIFY(!label->isVisibleTo(app->screen(Handles::progress)->window()));
    QCOMPARE(fixture::queryValue(app->context.historyFile,
                                 QStringLiteral("SELECT count(*) FROM attempt_flag f JOIN attempt a ON a.id = "
                                                "f.attempt WHERE a.edition = 'pro'"))
                 .toInt(),
             0);
}

// QTEST_MAIN supplies main and the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
