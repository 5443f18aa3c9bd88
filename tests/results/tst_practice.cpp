// Practice from the history, without a window: which questions each kind of run puts and in
// what order, how the boxes move after a run, a content update, and practice kept apart from
// the exam attempts.

#include "fixture.h"
#include "results/practicehistory.h"
#include "store/domains.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Each script offset and the date handed to choosePractice count from this fixed day, so which
// questions are due never depends on the clock.
const QDate today(2026, 12, 14);
// The store holds questions 1 to 8, so question 9 in a script is one the store does not hold; the
// due count is also checked only when the run's limit can take all eight.
constexpr int questionsInBank = 8;

// Questions 1-4 are in "Alpha", 5-8 in "Beta".
QString domainOf(qlonglong id)
{
    return id <= 4 ? QStringLiteral("Alpha") : QStringLiteral("Beta");
}

// Builds the stem from the fixture's question text and its four answer texts, so a recorded stem
// matches the store's current content; once that text changes, the stems differ and the history no
// longer joins the old answers to the question.
qint64 stemAsBuilt(qlonglong id)
{
    QStringList choices;
    for (int k = 1; k <= 4; ++k)
        choices << fixture::RowStore::answerText(k, int(id));
    return questionStem(fixture::RowStore::questionText(int(id)), choices);
}

// "1+ 2- 9-": each question's ID and whether it was answered right.
QList<std::pair<qlonglong, bool>> parseAnswers(const QString& text)
{
    QList<std::pair<qlonglong, bool>> answers;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        answers.append({word.chopped(1).toLongLong(), word.endsWith(QLatin1Char('+'))});
    return answers;
}

// Tallies the domains in the order they are first met, so "1+ 2- 5-" gives asked 3, wrong 2, Alpha
// with 2 asked and 1 right, then Beta with 1 asked and 0 right.
AttemptRecord recordOf(const QList<std::pair<qlonglong, bool>>& answers, const QDateTime& taken)
{
    AttemptRecord a;
    a.taken = taken;
    a.edition = QStringLiteral("pro");
    a.exam = 1;
    a.candidate = QStringLiteral("Ann");
    a.passMark = 700;
    a.asked = int(answers.size());
    for (const auto& [id, right] : answers) {
        a.questions.append({id, right});
        // Every answered question gets its stem as the store builds it now, so these attempts
        // match the store until a test rewrites a question.
        a.stems.insert(id, stemAsBuilt(id));
        a.wrong += right ? 0 : 1;
        const QString domain = domainOf(id);
        auto d = std::find_if(a.domains.begin(), a.domains.end(),
                              [&domain](const DomainResult& r) { return r.name == domain; });
        // When the domain is not found yet it is appended, and d is pointed at the new last
        // element, because append may move the list and leave the old iterator stale.
        if (d == a.domains.end()) {
            a.domains.append({domain, 0, 0});
            d = a.domains.end() - 1;
        }
        ++d->asked;
        d->right += right ? 1 : 0;
    }
    return a;
}

// "boxes" as "2:2 3:1": each question's box.
QString boxesOf(const QHash<qlonglong, QuestionStanding>& standings, const QList<qlonglong>& ids)
{
    QStringList out;
    for (qlonglong id : ids)
        out << QStringLiteral("%1:%2").arg(id).arg(standings.value(id).box);
    return out.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(PracticeKind)

class TestPractice : public QObject
{
    Q_OBJECT

private:
    // A fresh directory for each test function, so no store or history file carries over from one
    // row to the next.
    std::unique_ptr<QTemporaryDir> dir;
    QString storeFile;
    std::unique_ptr<AttemptHistory> history;

    // "exam -5: 1- 2-; practice -1: 1+": attempts at exam 1, each so many days before today.
    void writeHistory(const QString& script)
    {
        // Each attempt gets one more minute past 9:00, so attempts written on the same day still
        // have a set order.
        int n = 0;
        for (const QString& part : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList halves = part.split(QLatin1Char(':'));
            const QStringList head = halves.at(0).simplified().split(QLatin1Char(' '));
            // The second word is a signed day offset: "exam -5" is five days before today, and
            // "exam 0" is today.
            const QDateTime taken(today.addDays(head.at(1).toInt()), QTime(9, 0).addSecs(60 * ++n));
            const AttemptRecord a = recordOf(parseAnswers(halves.at(1)), taken);
            QStringList notices;
            // Only a part headed "exam" is an exam attempt; every other part is recorded as a
            // practice run of the Missed kind.
            const Result<> done = head.at(0) == QLatin1String("exam")
                                      ? history->record(a, notices)
                                      : recordPractice(*history, {PracticeKind::Missed, a}, notices);
            QVERIFY2(done, qPrintable(done.message()));
            QCOMPARE(notices, QStringList());
        }
    }
    // Opens the store anew on each call and returns its failure unchanged; 58 is the limit used
    // when a row does not cut the run shorter.
    Result<PracticeChoice> choose(PracticeKind kind, int limit = 58)
    {
        Store store;
        if (auto opened = store.open(storeFile); !opened)
            return opened.failure();
        QStringList notices;
        return choosePractice(*history, store, QStringLiteral("pro"), 1, kind, limit, today, notices);
    }
    // Any failure to open the history gives an empty hash, so each box reads as the default value
    // and the boxes comparison fails visibly.
    QHash<qlonglong, QuestionStanding> standings()
    {
        Store store;
        QStringList notices;
        if (!history->open(store, notices))
            return {};
        return standingsOf(answersOf(store, QStringLiteral("pro"), 1).valueOr({}));
    }

private slots:
    // Builds an eight-question store for exam 1 with each question's domain, and puts the history
    // in its own file beside it.
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        storeFile = dir->filePath(QStringLiteral("zenq09.mdb"));
        fixture::RowStore rows(storeFile, 1);
        rows.questions(1, questionsInBank).sql(createQuestionDomainTableStatement());
        for (int id = 1; id <= questionsInBank; ++id)
            rows.sql(QStringLiteral("INSERT INTO question_domain (exam, ID, domain) VALUES (1, %1, '%2')")
                         .arg(id)
                         .arg(domainOf(id)));
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        history = std::make_unique<AttemptHistory>(dir->filePath(QStringLiteral("pro-progress.sqlite")));
    }
    void cleanup()
    {
        // The history is released before the directory, because its file lives inside that
        // directory.
        history.reset();
        dir.reset();
    }

    void choosesFromTheHistory_data();
    void choosesFromTheHistory();
    void contentUpdateStartsAChangedQuestionAfresh();
    void practiceIsKeptApartAndClearedWithTheHistory();
    void historyWithoutStemsTakesTheQuestionsAsTheyStand();
    void historyThatIsNoHistoryIsSetAside();
};

void TestPractice::choosesFromTheHistory_data()
{
    QTest::addColumn<QString>("script"); // the history, see writeHistory
    QTest::addColumn<PracticeKind>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<qlonglong>>("drawn"); // in the run's order; none: the sentence is told
    QTest::addColumn<QString>("nothing");        // the sentence's start
    QTest::addColumn<QString>("run");            // the run's answers, recorded today
    QTest::addColumn<QString>("boxes");          // of the drawn questions after the run

    const auto missed = PracticeKind::Missed;
    const auto due = PracticeKind::DueAgain;
    const auto weakest = PracticeKind::WeakestDomain;
    using Ids = QList<qlonglong>;

    // With no history at all, each of the three kinds gives the same sentence and draws nothing.
    for (PracticeKind kind : {missed, due, weakest})
        QTest::addRow("no history, %s", qPrintable(practiceKindWord(kind)))
            << "" << kind << 58 << Ids{} << "There is nothing to practise yet"
            << ""
            << "";

    // Questions 2 and 3 were wrong; after the run, 2 (right) moves up to box 2 and 3 (wrong again)
    // stays in box 1.
    QTest::newRow("missed: wrong in the last attempt, a right answer moves it up, a wrong one keeps it in box 1")
        << "exam -2: 1+ 2- 3- 4+" << missed << 58 << Ids{2, 3} << ""
        << "2+ 3-"
        << "2:2 3:1";
    // Question 4 was missed two days ago and 1 and 3 five days ago, so 4 comes first; 2 was right
    // at -2 and is left out.
    QTest::newRow("missed: wrong before and not right since, the latest misses first")
        << "exam -5: 1- 2- 3-; exam -2: 2+ 4-" << missed << 58 << Ids{4, 1, 3} << ""
        << "4+ 1+ 3+"
        << "4:2 1:2 3:2";
    QTest::newRow("missed: no more than the run's length")
        << "exam -5: 1- 2- 3-; exam -2: 2+ 4-" << missed << 2 << Ids{4, 1} << ""
        << ""
        << "4:1 1:1";
    QTest::newRow("missed: a right answer in practice clears it")
        << "exam -5: 1- 2-; practice -1: 1+" << missed << 58 << Ids{2} << ""
        << ""
        << "2:1";
    QTest::newRow("missed: a wrong answer in practice makes it missed")
        << "exam -5: 1+ 2+; practice -1: 1-" << missed << 58 << Ids{1} << ""
        << ""
        << "1:1";
    QTest::newRow("missed: nothing missed") << "exam -3: 1+ 2+" << missed << 58 << Ids{} << "You have no missed"
                                            << ""
                                            << "";
    QTest::newRow("missed: a question the store no longer holds is skipped")
        << "exam -2: 9- 2-" << missed << 58 << Ids{2} << ""
        << ""
        << "2:1";

    // Traced with box 1 waiting one day and box 2 two days: 2 (box 1 at -10) has been due since
    // -9, 1 (box 2 at -10) since -8, 4 (box 1 at -3) since -2, and 3 (box 2 at -3) since -1.
    QTest::newRow("due: every box due, the longest due first")
        << "exam -10: 1+ 2-; exam -3: 3+ 4-" << due << 58 << Ids{2, 1, 4, 3} << ""
        << "2+ 1+ 4- 3+"
        << "2:2 1:3 4:1 3:3";
    // Question 1 was right three times and sits in box 4, not yet due five days on; question 2,
    // right once at -5, is due.
    QTest::newRow("due: a question in a high box waits")
        << "exam -20: 1+; exam -12: 1+; exam -5: 1+ 2+" << due << 58 << Ids{2} << ""
        << "2-"
        << "2:1";
    // Five right answers in a row end in box 5, and the run's right answer leaves it there.
    QTest::newRow("due: box 5 is the last")
        << "exam -60: 1+; exam -50: 1+; exam -40: 1+; exam -30: 1+; exam -16: 1+" << due << 58 << Ids{1} << ""
        << "1+"
        << "1:5";
    QTest::newRow("due: nothing due today")
        << "exam 0: 1+ 2-" << due << 58 << Ids{} << "No question of Practice Exam 1 is due again today. The next ones"
        << ""
        << "";
    QTest::newRow("due: a question the store no longer holds is skipped")
        << "exam -3: 9- 3-" << due << 58 << Ids{3} << ""
        << ""
        << "3:1";

    // Alpha had 2 of 3 right and Beta 1 of 3, so Beta is weakest. 5, 6 and the never-answered 8
    // come first by ID, then 7; after the run, 8 goes from nothing to box 2 and 7 from box 2 to
    // box 3.
    QTest::newRow("weakest: never answered right first, by ID")
        << "exam -2: 1+ 2+ 3- 5- 6- 7+" << weakest << 58 << Ids{5, 6, 8, 7} << ""
        << "5+ 6- 8+ 7+"
        << "5:2 6:1 8:2 7:3";
    // Only the attempts at -8 to -4 count, so Beta's misses at -9 drop out: Alpha has 5 of 6 right
    // and Beta 2 of 2. Alpha is weakest, and the limit of 2 takes 3 and 4, which were never
    // answered.
    QTest::newRow("weakest: over the last five attempts only")
        << "exam -9: 5- 6- 7- 8-; exam -8: 1+; exam -7: 1+; exam -6: 1+; exam -5: 1+; exam -4: 1- 2+ 5+ 6+" << weakest
        << 2 << Ids{3, 4} << ""
        << ""
        << "3:0 4:0";
    QTest::newRow("weakest: every domain all right")
        << "exam -2: 1+ 5+" << weakest << 58 << Ids{} << "Practice Exam 1 has no weakest domain"
        << ""
        << "";
}

void TestPractice::choosesFromTheHistory()
{
    QFETCH(QString, script);
    QFETCH(PracticeKind, kind);
    QFETCH(int, limit);
    QFETCH(QList<qlonglong>, drawn);
    QFETCH(QString, nothing);
    QFETCH(QString, run);
    QFETCH(QString, boxes);

    writeHistory(script);
    const Result<PracticeChoice> choice = choose(kind, limit);
    QVERIFY2(choice, qPrintable(choice.message()));
    QCOMPARE(choice->questions, drawn);
    // An empty expected sentence means the choice must carry none; otherwise only its start is
    // compared, because the rest of the sentence may vary.
    QVERIFY2(nothing.isEmpty() ? choice->nothing.isEmpty() : choice->nothing.startsWith(nothing),
             qPrintable(choice->nothing));
    // countDue should agree with the run only when the limit did not cut it short.
    if (kind == PracticeKind::DueAgain && limit >= questionsInBank) {
        Store store;
        QVERIFY(store.open(storeFile));
        QStringList notices;
        QCOMPARE(countDue(*history, store, QStringLiteral("pro"), 1, today, notices).valueOr(-1), int(drawn.size()));
    }
    if (!run.isEmpty()) {
        // The run is recorded at noon today, after the history's 9:0x attempts, under the row's
        // own kind.
        AttemptRecord a = recordOf(parseAnswers(run), QDateTime(today, QTime(12, 0)));
        QStringList notices;
        QVERIFY(recordPractice(*history, {kind, a}, notices));
    }
    QCOMPARE(boxesOf(standings(), drawn), boxes);
}

void TestPractice::contentUpdateStartsAChangedQuestionAfresh()
{
    // Only question 2's text changes, so only its stem differs; the explanation is not part of the
    // stem, so question 3 keeps its history.
    writeHistory(QStringLiteral("exam -3: 1- 2- 3- 5-"));
    // The update rewrites question 2's text; 3 keeps its text and gets another explanation.
    QVERIFY(
        fixture::runSql(storeFile, QStringLiteral("UPDATE exam11 SET question = 'Question 2, reworded' WHERE ID = 2")));
    QVERIFY(
        fixture::runSql(storeFile, QStringLiteral("UPDATE exam11 SET explanation = 'Better explained' WHERE ID = 3")));
    // Question 2's old misses no longer count, while 1, 3 and 5 are both missed and due.
    QCOMPARE(choose(PracticeKind::Missed).valueOr({}).questions, (QList<qlonglong>{1, 3, 5}));
    QCOMPARE(choose(PracticeKind::DueAgain).valueOr({}).questions, (QList<qlonglong>{1, 3, 5}));

    // Answered in its new text, it has a history of its own again.
    AttemptRecord a = recordOf({{2, false}}, QDateTime(today.addDays(-1), QTime(9, 0)));
    // The stem is set by hand from the reworded text, because stemAsBuilt would still give the
    // fixture's original one.
    a.stems.insert(2, questionStem(QStringLiteral("Question 2, reworded"),
                                   {fixture::RowStore::answerText(1, 2), fixture::RowStore::answerText(2, 2),
                                    fixture::RowStore::answerText(3, 2), fixture::RowStore::answerText(4, 2)}));
    QStringList notices;
    QVERIFY(history->record(a, notices));
    // The fresh miss from yesterday puts 2 ahead of the older misses and starts it again in box 1.
    QCOMPARE(choose(PracticeKind::Missed).valueOr({}).questions, (QList<qlonglong>{2, 1, 3, 5}));
    QCOMPARE(standings().value(2).box, 1);
}

void TestPractice::practiceIsKeptApartAndClearedWithTheHistory()
{
    writeHistory(QStringLiteral("exam -3: 1- 2-; practice -1: 1+"));
    AttemptRecord demo = recordOf({{1, false}}, QDateTime(today, QTime(8, 0)));
    demo.edition = QStringLiteral("demo");
    QStringList notices;
    // A practice run in another edition, which must not show up in the "pro" counts below.
    QVERIFY(recordPractice(*history, {PracticeKind::DueAgain, demo}, notices));

    // Only the single exam attempt counts here; the practice run is kept apart from the exam
    // attempts.
    QCOMPARE(history->attempts(QStringLiteral("pro"), notices).valueOr({}).size(), 1);
    const QList<PracticeAttempt> practised = practiceAttempts(*history, QStringLiteral("pro"), notices).valueOr({});
    QCOMPARE(practised.size(), 1);
    QCOMPARE(practised.first().kind, PracticeKind::Missed);
    QCOMPARE(practised.first().record.asked, 1);

    // Clearing "pro" removes its practice runs and the boxes they fed, but leaves the demo
    // practice run.
    QVERIFY(history->clear(QStringLiteral("pro"), notices));
    QCOMPARE(practiceAttempts(*history, QStringLiteral("pro"), notices).valueOr({}).size(), 0);
    QCOMPARE(standings().size(), 0);
    // The other edition's practice is its own.
    QCOMPARE(practiceAttempts(*history, QStringLiteral("demo"), notices).valueOr({}).size(), 1);
    QCOMPARE(notices, QStringList());
}

void TestPractice::historyWithoutStemsTakesTheQuestionsAsTheyStand()
{
    // Written before stems were kept: no practice tables at all.
    AttemptRecord a = recordOf({{1, false}, {2, true}, {9, false}}, QDateTime(today.addDays(-4), QTime(9, 0)));
    // With no stems, the questions are matched to the store as they stand now; question 9 is not
    // in the store and is dropped.
    a.stems.clear();
    QStringList notices;
    QVERIFY(history->record(a, notices));
    QCOMPARE(choose(PracticeKind::Missed).valueOr({}).questions, (QList<qlonglong>{1}));
    // Questions 1 and 2, answered four days ago, are both due whatever their box after one answer;
    // only 1 was missed.
    QCOMPARE(choose(PracticeKind::DueAgain).valueOr({}).questions, (QList<qlonglong>{1, 2}));
}

void TestPractice::historyThatIsNoHistoryIsSetAside()
{
    QFile file(history->fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a history file that is no database, which choosePractice must set
    // aside with one notice and not fail on.
    file.write(QByteArray(4096, 'x'));
    file.close();
    Store store;
    QVERIFY(store.open(storeFile));
    QStringList notices;
    const Result<PracticeChoice> choice =
        choosePractice(*history, store, QStringLiteral("pro"), 1, PracticeKind::Missed, 58, today, notices);
    QVERIFY(choice);
    QVERIFY(choice->questions.isEmpty());
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().contains(QStringLiteral("set-aside")), qPrintable(notices.first()));
}

QTEST_GUILESS_MAIN(TestPractice)
#include "tst_practice.moc"
