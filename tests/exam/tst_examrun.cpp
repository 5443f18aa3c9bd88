// The exam run without a single widget: one table over the editions and the roads a candidate
// takes through an exam, each checked for the marks the store keeps, the score, the wrong
// answers and the record of the attempt.

#include "exam/examrun.h"
#include "exam/examsheet.h"
#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"
#include "shell/editionprofile.h"
#include "store/storesync.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{

enum class Road {
    AllRight,
    AllWrong,
    TimeUpBehindTheAnswer,
    Reveal,
    FailedWrite,
    LockDuringNext,
    LockGoneDuringNext,
    KillMidRun
};

// Every question of the fixture's store is keyed on choice 1.
const QList<int> right{1};
const QList<int> wrong{2};

// What the candidate does with the flags for review, at the run.
enum class FlagRoad {
    FlagAndUnflag,
    Jump,
    CountsAndFilters,
    KillMidRun,
    FailedWrite,
    TheirTable,
    LockGoneBeforeTimeout,
    LockPastTimeout,
    LockPastTimeoutWithMove
};

// Another program's write transaction on the store, held until release() or the end of scope.
class Holder
{
public:
    explicit Holder(const QString& file) : m_store(file)
    {
        m_held = m_store.exec(QStringLiteral("BEGIN IMMEDIATE")) &&
                 m_store.exec(QStringLiteral("UPDATE \"Test Information\" SET test_name = test_name"));
    }
    bool held() const { return m_held; }
    bool release() { return std::exchange(m_held, false) && m_store.exec(QStringLiteral("ROLLBACK")); }
    ~Holder() { release(); }

private:
    PlainSqlite m_store;
    bool m_held = false;
};

} // namespace

Q_DECLARE_METATYPE(Road)
Q_DECLARE_METATYPE(FlagRoad)
Q_DECLARE_METATYPE(const EditionProfile*)

class TestExamRun : public QObject
{
    Q_OBJECT

private:
    // The test program syncs its stores in the background as the program does.
    StoreSync sync;
    QTemporaryDir dir;
    const EditionProfile* edition = nullptr;
    int exam = 0;
    QStringList told;

    std::unique_ptr<ExamRun> makeRun()
    {
        ExamRun::Setup setup;
        setup.storeFile = edition->StoreFile;
        setup.lengthSeconds = edition->ExamLengthMinutes * 60;
        setup.exam = exam;
        setup.asked = edition->QuestionsPerExam;
        setup.passMark = edition->PassMark;
        setup.edition = edition->InstallName;
        setup.candidate = QStringLiteral("Ann Lee");
        setup.historyFile = QStringLiteral("history.sqlite");
        auto run = std::make_unique<ExamRun>(setup, std::make_unique<ExamSheet>(exam, edition->QuestionsPerExam, exam));
        connect(run.get(), &ExamRun::failed, this, [this](const QString& message) { told << message; });
        return run;
    }
    QList<int> stored(const ExamRun& run, int index)
    {
        return fixture::marksOf(*edition, exam, run.question(index).id.toInt());
    }
    // Marks the question on view with `choice` and moves on; false where the move failed.
    static bool answer(ExamRun& run, int choice)
    {
        run.setMark(choice, true);
        return run.next() != ExamRun::Step::Failed;
    }

private slots:
    void initTestCase()
    {
        faultvfs::install();
        QVERIFY(dir.isValid());
        QVERIFY(QDir::setCurrent(dir.path()));
    }
    void init()
    {
        told.clear();
        QFile::remove(QStringLiteral("history.sqlite"));
    }
    void cleanup()
    {
        faultvfs::disarm();
        sync.flush();
    }

    void aRoadKeepsItsMarksScoreAndRecord_data()
    {
        QTest::addColumn<const EditionProfile*>("profile");
        QTest::addColumn<int>("examNumber");
        QTest::addColumn<Road>("road");
        const std::pair<const char*, Road> roads[] = {
            {"all right", Road::AllRight},
            {"all wrong", Road::AllWrong},
            {"time up behind the answer", Road::TimeUpBehindTheAnswer},
            {"reveal", Road::Reveal},
            {"a failed write", Road::FailedWrite},
            {"a lock during Next", Road::LockDuringNext},
            {"a lock that goes during Next", Road::LockGoneDuringNext},
            {"a kill mid-run", Road::KillMidRun},
        };
        for (const auto& [name, road] : roads) {
            QTest::addRow("pro exam 2, %s", name) << &proProfile() << 2 << road;
            QTest::addRow("demo, %s", name) << &demoProfile() << 1 << road;
        }
    }
    void aRoadKeepsItsMarksScoreAndRecord()
    {
        QFETCH(const EditionProfile*, profile);
        QFETCH(int, examNumber);
        QFETCH(Road, road);
        edition = profile;
        exam = examNumber;
        QFile::remove(edition->StoreFile);
        QVERIFY(fixture::placeStore(*edition));
        const int asked = edition->QuestionsPerExam;

        if (road == Road::KillMidRun) {
            killMidRun();
            return;
        }
        std::unique_ptr<ExamRun> run = makeRun();
        QSignalSpy ended(run.get(), &ExamRun::ended);
        const DrawResult draw = run->start();
        QVERIFY2(draw, qPrintable(draw.message()));
        QCOMPARE(*draw, DrawOutcome::Drawn);
        QCOMPARE(run->count(), asked);
        QCOMPARE(run->position(), 0);

        int wrongExpected = asked;
        switch (road) {
        case Road::AllRight:
            for (int i = 0; i < asked; ++i)
                QVERIFY(answer(*run, 1));
            wrongExpected = 0;
            break;
        case Road::AllWrong:
            for (int i = 0; i < asked; ++i)
                QVERIFY(answer(*run, 2));
            break;
        case Road::TimeUpBehindTheAnswer: {
            QVERIFY(answer(*run, 1));
            run->setMark(1, true); // on view, not yet left: the end keeps it
            QVERIFY(run->reveal());
            for (int t = 0; t < run->lengthSeconds() && ended.isEmpty(); ++t)
                run->tick();
            QCOMPARE(ended.size(), 1);
            QVERIFY(run->score().endedByTime);
            QCOMPARE(run->score().seconds, run->lengthSeconds());
            run->tick(); // an ended run has no clock
            QCOMPARE(run->ticks(), run->lengthSeconds());
            wrongExpected = asked - 2;
            break;
        }
        case Road::Reveal: {
            QVERIFY(run->reveal());
            QCOMPARE(run->revealed().question.id, run->current().id);
            QCOMPARE(run->revealed().question.text, run->current().text);
            QCOMPARE(run->revealed().marks, (Marks{true, false, false, false}));
            QCOMPARE(fixture::revealedIds(*edition), QList<int>{run->current().id.toInt()});
            QVERIFY(run->wasRevealed(0));
            QVERIFY(!run->wasRevealed(1));
            // Revealing writes no mark: the question is answered afterwards like any other.
            QCOMPARE(stored(*run, 0), QList<int>{});
            QVERIFY(answer(*run, 1));
            wrongExpected = asked - 1;
            break;
        }
        case Road::FailedWrite: {
            run->setMark(1, true);
            sync.flush(); // the background sync writes nothing now
            faultvfs::reset();
            faultvfs::arm(faultvfs::Call::Write, 1, faultvfs::Error::Io);
            QCOMPARE(run->next(), ExamRun::Step::Failed);
            QVERIFY(faultvfs::fired());
            faultvfs::disarm();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().contains(edition->StoreFile), qPrintable(told.first()));
            // The candidate is still on the question with the mark on view, and the store
            // does not have it; the next move writes it.
            QCOMPARE(run->position(), 0);
            QCOMPARE(run->marks(), (Marks{true, false, false, false}));
            QCOMPARE(stored(*run, 0), QList<int>{});
            QCOMPARE(run->next(), ExamRun::Step::Moved);
            QCOMPARE(stored(*run, 0), right);
            wrongExpected = asked - 1;
            break;
        }
        case Road::LockDuringNext: {
            run->setMark(1, true);
            {
                PlainSqlite other(edition->StoreFile);
                QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
                QVERIFY(other.exec(QStringLiteral("UPDATE \"Test Information\" SET test_name = test_name")));
                QCOMPARE(run->next(), ExamRun::Step::Waiting);
                QVERIFY(run->isBusy());
                // Marks given while the run waits are kept with the rest.
                run->setMark(1, true);
                // Told once the busy timeout has passed, and nothing moved.
                QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 3 * Store::busyTimeoutMs);
                QVERIFY2(told.first().contains(QStringLiteral("another program")), qPrintable(told.first()));
                QCOMPARE(run->position(), 0);
                QCOMPARE(run->marks(), (Marks{true, false, false, false}));
                QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
            }
            QCOMPARE(stored(*run, 0), QList<int>{});
            QCOMPARE(run->next(), ExamRun::Step::Moved);
            QCOMPARE(stored(*run, 0), right);
            QCOMPARE(told.size(), 1);
            wrongExpected = asked - 1;
            break;
        }
        case Road::LockGoneDuringNext: {
            run->setMark(1, true);
            QSignalSpy busy(run.get(), &ExamRun::busyChanged);
            {
                PlainSqlite other(edition->StoreFile);
                QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
                QVERIFY(other.exec(QStringLiteral("UPDATE \"Test Information\" SET test_name = test_name")));
                QCOMPARE(run->next(), ExamRun::Step::Waiting);
                QCOMPARE(run->position(), 0);
                QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
            }
            // The store is free again: the same move goes through by itself, without a word.
            QTRY_COMPARE(run->position(), 1);
            QVERIFY(!run->isBusy());
            QCOMPARE(busy.size(), 2);
            QCOMPARE(stored(*run, 0), right);
            wrongExpected = asked - 1;
            break;
        }
        case Road::KillMidRun:
            break;
        }
        if (ended.isEmpty())
            QVERIFY(run->end());
        QCOMPARE(ended.size(), 1);
        QVERIFY(run->hasEnded());

        // Every mark given is in the store.
        for (int i = 0; i < asked; ++i) {
            const bool answeredRight = !run->isAnswered(i) ? false : run->marks(i)[0];
            QCOMPARE(stored(*run, i), !run->isAnswered(i) ? QList<int>{} : answeredRight ? right : wrong);
        }
        const ExamRun::Score& score = run->score();
        QVERIFY(score.counted);
        QCOMPARE(score.wrong, wrongExpected);
        QCOMPARE(score.score, examScore(asked, wrongExpected));
        QCOMPARE(score.passed, score.score >= edition->PassMark);
        QCOMPARE(score.answers.size(), asked);

        const auto wrongAnswers = run->wrongAnswers();
        QVERIFY2(wrongAnswers, qPrintable(wrongAnswers.message()));
        QCOMPARE(wrongAnswers->size(), wrongExpected);
        for (const WrongAnswer& answer : *wrongAnswers) {
            QCOMPARE(answer.key, (Marks{true, false, false, false}));
            QVERIFY(answer.yours != answer.key);
            QCOMPARE(answer.question.text,
                     fixture::queryValue(edition->StoreFile, QStringLiteral("SELECT question FROM exam%1 WHERE ID = %2")
                                                                 .arg(exam * 11)
                                                                 .arg(answer.question.id.toInt()))
                         .toString());
        }

        QVERIFY(run->attempt());
        const AttemptRecord& record = *run->attempt();
        QCOMPARE(record.edition, edition->InstallName);
        QCOMPARE(record.exam, exam);
        QCOMPARE(record.candidate, QStringLiteral("Ann Lee"));
        QCOMPARE(record.asked, asked);
        QCOMPARE(record.wrong, wrongExpected);
        QCOMPARE(record.score, score.score);
        QCOMPARE(record.seconds, run->ticks());
        QCOMPARE(record.questions.size(), asked);
        for (int i = 0; i < asked; ++i)
            QCOMPARE(record.questions.at(i),
                     (std::pair<qlonglong, bool>{run->question(i).id.toLongLong(), stored(*run, i) == right}));

        // Exit clears the exam's marks; the other exams keep theirs.
        QVERIFY(run->finish());
        QVERIFY(run->isFinished());
        QCOMPARE(fixture::markedRows(*edition, exam), 0);
        if (road == Road::FailedWrite || road == Road::LockDuringNext)
            QCOMPARE(told.size(), 1);
        else
            QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('|'))));
    }

    void flagsFollowTheCandidate_data()
    {
        QTest::addColumn<const EditionProfile*>("profile");
        QTest::addColumn<int>("examNumber");
        QTest::addColumn<FlagRoad>("road");
        const std::pair<const char*, FlagRoad> roads[] = {
            {"flag and unflag", FlagRoad::FlagAndUnflag},
            {"a jump keeps them", FlagRoad::Jump},
            {"counts and filters", FlagRoad::CountsAndFilters},
            {"a kill mid-run keeps them", FlagRoad::KillMidRun},
            {"a flag that cannot be written", FlagRoad::FailedWrite},
            {"another program's table: for the run only", FlagRoad::TheirTable},
            {"a lock at the first flag, gone before the timeout: stored", FlagRoad::LockGoneBeforeTimeout},
            {"a lock past the timeout: refused, unflagged, marks untouched", FlagRoad::LockPastTimeout},
            {"a lock past the timeout with a move waiting: told once", FlagRoad::LockPastTimeoutWithMove},
        };
        for (const auto& [name, road] : roads) {
            QTest::addRow("pro exam 2, %s", name) << &proProfile() << 2 << road;
            // Both editions wait by the same code; one sits out the whole busy timeout.
            if (road != FlagRoad::LockPastTimeout && road != FlagRoad::LockPastTimeoutWithMove)
                QTest::addRow("demo, %s", name) << &demoProfile() << 1 << road;
        }
    }
    // Each road ends with the flags it leaves (positions in the run), which the store holds
    // until Exit, the record of the attempt names, and Exit forgets.
    void flagsFollowTheCandidate()
    {
        QFETCH(const EditionProfile*, profile);
        QFETCH(int, examNumber);
        QFETCH(FlagRoad, road);
        edition = profile;
        exam = examNumber;
        QFile::remove(edition->StoreFile);
        QVERIFY(fixture::placeStore(*edition));
        const int asked = edition->QuestionsPerExam;
        const QString theirs = QStringLiteral("CREATE TABLE review_flag (note TEXT); INSERT INTO review_flag "
                                              "VALUES ('mine')");
        if (road == FlagRoad::TheirTable)
            QVERIFY(fixture::runStatements(*edition, theirs.split(QStringLiteral("; "))));

        std::unique_ptr<ExamRun> run = makeRun();
        QVERIFY(run->start());
        QVERIFY(asked >= 4);
        QSignalSpy changed(run.get(), &ExamRun::flagChanged);
        const auto flagsInStore = [this] {
            return fixture::queryRows(
                edition->StoreFile, QStringLiteral("SELECT ID FROM review_flag WHERE exam = %1 ORDER BY ID").arg(exam));
        };
        const auto idsOf = [&run](const QList<int>& positions) {
            QList<qlonglong> ids;
            for (const int i : positions)
                ids << run->question(i).id.toLongLong();
            return ids;
        };
        QList<int> flagged;

        switch (road) {
        case FlagRoad::FlagAndUnflag:
            QVERIFY(run->setFlagged(0, true));
            QVERIFY(run->setFlagged(2, true));
            QVERIFY(run->setFlagged(0, false));
            QVERIFY(run->setFlagged(0, false)); // unflagging what is not flagged changes nothing
            QCOMPARE(changed.size(), 3);
            QCOMPARE(changed.at(2).at(0).toInt(), 0);
            flagged = {2};
            break;
        case FlagRoad::Jump:
            QVERIFY(run->setFlagged(run->position(), true));
            QCOMPARE(run->moveTo(asked - 1), ExamRun::Step::Moved);
            QVERIFY(run->setFlagged(run->position(), true));
            QCOMPARE(run->moveTo(1), ExamRun::Step::Moved);
            QVERIFY(!run->isFlagged(1));
            QCOMPARE(run->moveTo(0), ExamRun::Step::Moved);
            flagged = {0, asked - 1};
            break;
        case FlagRoad::CountsAndFilters: {
            QCOMPARE(run->answeredCount(), 0);
            QCOMPARE(run->flaggedCount(), 0);
            QVERIFY(answer(*run, 1));
            QVERIFY(run->setFlagged(1, true));
            run->setMark(2, true); // on view, not yet written: answered all the same
            QCOMPARE(run->next(), ExamRun::Step::Moved);
            QVERIFY(run->setFlagged(2, true));
            QCOMPARE(run->answeredCount(), 2);
            QCOMPARE(run->flaggedCount(), 2);
            QList<int> all;
            for (int i = 0; i < asked; ++i)
                all << i;
            QCOMPARE(run->questionsShown(ExamRun::Filter::All), all);
            QCOMPARE(run->questionsShown(ExamRun::Filter::Unanswered), all.mid(2));
            QCOMPARE(run->questionsShown(ExamRun::Filter::Flagged), (QList<int>{1, 2}));
            flagged = {1, 2};
            break;
        }
        case FlagRoad::KillMidRun: {
            QVERIFY(run->setFlagged(0, true));
            QVERIFY(run->setFlagged(2, true));
            // The run is left as a killed program leaves it; the exam taken up from the store
            // afterwards has the flags the candidate set.
            std::unique_ptr<ExamRun> takenUp = makeRun();
            takenUp->takeUp(0);
            QVERIFY(takenUp->isFlagged(0));
            QVERIFY(!takenUp->isFlagged(1));
            QVERIFY(takenUp->isFlagged(2));
            QVERIFY(takenUp->attempt());
            QCOMPARE(takenUp->attempt()->flagged, idsOf({0, 2}));
            takenUp->close();
            flagged = {0, 2};
            break;
        }
        case FlagRoad::FailedWrite: {
            QVERIFY(run->setFlagged(0, true));
            run->setMark(1, true);
            sync.flush();
            faultvfs::reset();
            faultvfs::arm(faultvfs::Call::Write, 1, faultvfs::Error::Io);
            QVERIFY(!run->setFlagged(1, true));
            QVERIFY(faultvfs::fired());
            faultvfs::disarm();
            // Told once; shown unflagged (the box follows flagChanged); the marks untouched.
            QCOMPARE(told.size(), 1);
            QVERIFY(!run->isFlagged(1));
            QCOMPARE(changed.size(), 2);
            QCOMPARE(changed.last().at(0).toInt(), 1);
            QCOMPARE(run->marks(0), (Marks{true, false, false, false}));
            QCOMPARE(run->next(), ExamRun::Step::Moved);
            QCOMPARE(stored(*run, 0), right);
            told.clear();
            flagged = {0};
            break;
        }
        case FlagRoad::TheirTable:
            QVERIFY(run->setFlagged(0, true));
            QVERIFY(run->setFlagged(1, true));
            QVERIFY(run->setFlagged(1, false));
            QVERIFY(!run->flagsKeptInStore());
            flagged = {0};
            break;
        case FlagRoad::LockGoneBeforeTimeout: {
            QSignalSpy busy(run.get(), &ExamRun::busyChanged);
            Holder other(edition->StoreFile);
            QVERIFY(other.held());
            // The first flag makes the table, which the held store refuses for now.
            QVERIFY(run->setFlagged(0, true));
            QVERIFY(run->isBusy());
            QVERIFY(run->isFlagged(0));
            QCOMPARE(run->flaggedCount(), 1);
            // Asked and taken back while the store is held: nothing left to write.
            QVERIFY(run->setFlagged(1, true));
            QVERIFY(run->setFlagged(1, false));
            run->setMark(1, true);
            QCOMPARE(run->next(), ExamRun::Step::Waiting);
            QCOMPARE(changed.size(), 3);
            QVERIFY(other.release());
            // Free again: the flag is written, then the move that waited with it goes on.
            QTRY_COMPARE(run->position(), 1);
            QVERIFY(!run->isBusy());
            QCOMPARE(busy.size(), 2);
            QCOMPARE(changed.size(), 3);
            QCOMPARE(stored(*run, 0), right);
            flagged = {0};
            break;
        }
        case FlagRoad::LockPastTimeout:
        case FlagRoad::LockPastTimeoutWithMove: {
            QVERIFY(run->setFlagged(0, true));
            run->setMark(1, true); // on view, not yet written
            Holder other(edition->StoreFile);
            QVERIFY(other.held());
            QVERIFY(run->setFlagged(2, true));
            QVERIFY(run->setFlagged(0, false));
            // Shown as asked while the run waits.
            QVERIFY(run->isFlagged(2));
            QVERIFY(!run->isFlagged(0));
            QVERIFY(run->isBusy());
            if (road == FlagRoad::LockPastTimeoutWithMove)
                QCOMPARE(run->next(), ExamRun::Step::Waiting);
            QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 3 * Store::busyTimeoutMs);
            QVERIFY2(told.first().contains(QStringLiteral("another program")), qPrintable(told.first()));
            QVERIFY(!run->isBusy());
            // Each refused flag shows what the store keeps, and says so to its box.
            QVERIFY(!run->isFlagged(2));
            QVERIFY(run->isFlagged(0));
            QCOMPARE(changed.size(), 5);
            QCOMPARE(run->position(), 0);
            QCOMPARE(run->marks(0), (Marks{true, false, false, false}));
            QVERIFY(other.release());
            QCOMPARE(stored(*run, 0), QList<int>{});
            QCOMPARE(run->next(), ExamRun::Step::Moved);
            QCOMPARE(stored(*run, 0), right);
            QCOMPARE(told.size(), 1);
            told.clear();
            flagged = {0};
            break;
        }
        }

        for (int i = 0; i < asked; ++i)
            QCOMPARE(run->isFlagged(i), flagged.contains(i));
        QList<qlonglong> ids = idsOf(flagged);
        std::sort(ids.begin(), ids.end());
        QStringList inStore;
        for (const qlonglong id : std::as_const(ids))
            inStore << QString::number(id);
        if (road == FlagRoad::TheirTable)
            QCOMPARE(fixture::queryRows(edition->StoreFile, QStringLiteral("SELECT * FROM review_flag")),
                     QStringLiteral("mine"));
        else
            QCOMPARE(flagsInStore().split(QLatin1Char('|'), Qt::SkipEmptyParts), inStore);

        QVERIFY(run->end());
        QVERIFY(run->attempt());
        QList<int> inOrder = flagged;
        std::sort(inOrder.begin(), inOrder.end());
        QCOMPARE(run->attempt()->flagged, idsOf(inOrder));
        // Exit forgets them with the marks.
        QVERIFY(run->finish());
        QVERIFY(!run->isFlagged(flagged.first()));
        if (road == FlagRoad::TheirTable)
            QCOMPARE(fixture::queryRows(edition->StoreFile, QStringLiteral("SELECT * FROM review_flag")),
                     QStringLiteral("mine"));
        else
            QCOMPARE(flagsInStore(), QString());
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('|'))));
    }

    // What the show-answer screen shows is read through the run's own connection: the key of
    // the question revealed, nothing before a reveal, and a key that cannot be read is told.
    void theAnswerShownIsReadThroughTheRun_data()
    {
        QTest::addColumn<QString>("before");     // done before asking: reveal, drop, close
        QTest::addColumn<bool>("readable");      // whether the read succeeds
        QTest::addColumn<bool>("holdsQuestion"); // whether it holds the question on view
        QTest::newRow("after a reveal, the key of the question on view") << "reveal" << true << true;
        QTest::newRow("before any reveal, nothing") << "" << true << false;
        QTest::newRow("the reveal table dropped by another program") << "reveal drop" << false << false;
        QTest::newRow("the run put away") << "reveal close" << false << false;
    }
    void theAnswerShownIsReadThroughTheRun()
    {
        QFETCH(QString, before);
        QFETCH(bool, readable);
        QFETCH(bool, holdsQuestion);
        edition = &proProfile();
        exam = 2;
        QFile::remove(edition->StoreFile);
        QVERIFY(fixture::placeStore(*edition));
        std::unique_ptr<ExamRun> run = makeRun();
        QVERIFY(run->start());
        QVERIFY(answer(*run, 1)); // the question revealed is not the first one drawn
        const QStringList steps = before.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (steps.contains(QStringLiteral("reveal")))
            QVERIFY(run->reveal());
        if (steps.contains(QStringLiteral("drop"))) {
            sync.flush();
            QVERIFY(fixture::runStatements(*edition, {QStringLiteral("DROP TABLE showans")}));
        }
        if (steps.contains(QStringLiteral("close")))
            run->close();

        const Result<MarkedQuestion> shown = run->shownAnswer();
        QCOMPARE(bool(shown), readable);
        if (!readable) {
            QVERIFY2(!shown.message().isEmpty(), "a failure says why");
            if (steps.contains(QStringLiteral("drop")))
                QVERIFY2(shown.message().contains(edition->StoreFile), qPrintable(shown.message()));
            return;
        }
        QCOMPARE(shown->question.id.isValid(), holdsQuestion);
        if (holdsQuestion) {
            QCOMPARE(shown->question.id, run->current().id);
            QCOMPARE(shown->question.text, run->current().text);
            QCOMPARE(shown->marks, (Marks{true, false, false, false}));
            // Field by field, as the screen's controls read it.
            QCOMPARE(shown->field(QStringLiteral("CorrectAnswer1")).toInt(), 1);
            QCOMPARE(shown->field(QStringLiteral("correctanswer2")).toInt(), 0);
            QCOMPARE(shown->field(QStringLiteral("question")).toString(), run->current().text);
        }
    }

private:
    // A child takes the exam through its own run and is killed with SIGKILL after some marks
    // have been written; the exam taken up from the store afterwards holds every mark whose
    // move returned and is scored from them.
    void killMidRun()
    {
        const int asked = edition->QuestionsPerExam;
        // Multiple-answer questions keep every set of marks the child gives.
        QVERIFY(fixture::runStatements(*edition, {QStringLiteral("UPDATE exam%1 SET question_type = "
                                                                 "'multiple_answer'")
                                                      .arg(exam)}));
        QProcess child;
        child.start(QStringLiteral(ZENQ_CRASH_CHILD),
                    {edition->StoreFile, QString::number(exam), QString::number(asked)});
        QVERIFY(child.waitForStarted());
        // The last marks of each question whose move returned, and the move the kill cut short.
        QHash<int, QList<int>> confirmed;
        std::pair<int, QList<int>> interrupted{0, {}};
        QByteArray output;
        const auto readLines = [&] {
            output += child.readAllStandardOutput();
            qsizetype end = 0;
            while ((end = output.indexOf('\n')) >= 0) {
                const QList<QByteArray> words = output.left(end).split(' ');
                output.remove(0, end + 1);
                // Only the marks' lines: the child also says how its flags went.
                if (words.size() != 3 || (words.first() != "try" && words.first() != "ok") || words.at(2).size() != 4)
                    continue;
                QList<int> marks;
                for (int k = 1; k <= 4; ++k)
                    if (words.at(2).at(k - 1) == '1')
                        marks << k;
                if (words.first() == "try")
                    interrupted = {words.at(1).toInt(), marks};
                else if (words.first() == "ok")
                    confirmed.insert(words.at(1).toInt(), marks);
            }
        };
        while (confirmed.size() < 3) {
            QVERIFY2(child.waitForReadyRead(10000), "the child wrote nothing");
            readLines();
        }
        child.kill();
        QVERIFY(child.waitForFinished());
        readLines();
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        std::unique_ptr<ExamRun> takenUp = makeRun();
        takenUp->takeUp(0);
        QVERIFY(takenUp->hasEnded());
        const ExamRun::Score& score = takenUp->score();
        QVERIFY2(score.counted, qPrintable(score.problem));
        int rightInStore = 0;
        for (const DrawnAnswer& answer : score.answers) {
            const QList<int> marks = fixture::marksOf(*edition, exam, int(answer.id));
            if (confirmed.contains(int(answer.id)) && !(answer.id == interrupted.first && marks == interrupted.second))
                QCOMPARE(marks, confirmed.value(int(answer.id)));
            QCOMPARE(answer.right, marks == right);
            rightInStore += marks == right ? 1 : 0;
        }
        QCOMPARE(score.answers.size(), asked);
        QCOMPARE(score.wrong, asked - rightInStore);
        QVERIFY(takenUp->attempt());
        QCOMPARE(takenUp->attempt()->wrong, score.wrong);
    }
};

QTEST_GUILESS_MAIN(TestExamRun)
#include "tst_examrun.moc"
