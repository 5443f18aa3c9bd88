// The bank review's run without a single window: its walk through the bank, its ends, and a
// read the store refuses halfway, which is a failure and never the end of the bank.

#include "faultvfs.h"
#include "fixture.h"
#include "review/bankrun.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// TestBankRun drives BankRun with no window, over a small store that makeBank writes before each
// test. faultvfs is installed once for the whole object and disarmed after every test function, so
// a read failure armed in one row never reaches the next.
class TestBankRun : public QObject
{
    Q_OBJECT

private:
    // One temporary directory for every test function; each data row writes its own store file
    // inside it, and the directory goes away with the test object.
    QTemporaryDir dir;
    QString file;

    // Exam 1's bank of `count` questions, IDs 1..count inserted in reverse, so the walk
    // shows it follows the IDs and not the insertion.
    void makeBank(int count)
    {
        // The file name carries the current data tag with spaces turned into underscores, so every
        // row of a data-driven test gets a fresh store of its own; for example "walks to the last"
        // gives bankwalks_to_the_last.mdb.
        file = dir.filePath(
            QStringLiteral("bank%1.mdb").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
        // The second argument is the number of exams the store holds, as the main window test
        // shows by passing ExamsOffered there; only exam 1 is filled here.
        fixture::RowStore store(file, 1);
        // IDs run from count down to 1. ID 2 is the only multiple-answer question, with answers 1
        // and 3; ID 3 is the only one with an exhibit. walksTheBank checks exactly these. A count
        // of 0 skips the loop and leaves an empty bank.
        for (int id = count; id >= 1; --id)
            store.question(1, id, id == 2 ? QStringLiteral("multiple_answer") : QStringLiteral("single_answer"),
                           id == 2 ? QList<int>{1, 3} : QList<int>{1}, id == 3 ? QStringLiteral("e.png") : QString());
        // A failed QVERIFY2 inside this helper returns only from makeBank; the calling test goes
        // on and its own checks fail after it.
        QVERIFY2(store.ok(), qPrintable(store.error()));
    }

private slots:
    void initTestCase() { faultvfs::install(); }
    // Disarming after each test keeps an armed failure that did not fire from hitting a later
    // test.
    void cleanup() { faultvfs::disarm(); }

    void walksTheBank_data()
    {
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("moves"); // N next, P previous, E back to the first (End)
        QTest::addColumn<int>("id");        // in view afterwards, 0 for none
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("lastStep"); // how the last move ended
        QTest::addColumn<int>("changes");      // questions shown: the first, then every move that reached one

        // The changes column counts the questionChanged signal from start() as 1, then adds one
        // for each move that reaches a question. A move that ends adds nothing.
        QTest::newRow("opens on the lowest ID") << 3 << "" << 1 << 1 << "" << 1;
        QTest::newRow("next follows the IDs") << 3 << "N" << 2 << 2 << "moved" << 2;
        QTest::newRow("walks to the last") << 3 << "NN" << 3 << 3 << "moved" << 3;
        QTest::newRow("next on the last is the end, not a failure") << 3 << "NNN" << 3 << 3 << "end" << 3;
        // Traced: start shows 1 (1), N to 2 (2), N to 3 (3), N ends with no signal, P back to 2
        // (4).
        QTest::newRow("back from the end") << 3 << "NNNP" << 2 << 2 << "moved" << 4;
        QTest::newRow("previous on the first is the end") << 3 << "P" << 1 << 1 << "end" << 1;
        // Traced: start (1), N (2), N (3), E back to the first (4). Rewind reports Moved even
        // though it goes backwards.
        QTest::newRow("end goes back to the first") << 3 << "NNE" << 1 << 1 << "moved" << 4;
        // Even an empty bank emits one questionChanged from start() and reports number 1. Both
        // directions end, and there is no question to read.
        QTest::newRow("an empty bank has no question and ends both ways") << 0 << "NP" << 0 << 1 << "end" << 1;
    }

    void walksTheBank()
    {
        QFETCH(int, questions);
        QFETCH(QString, moves);
        QFETCH(int, id);
        QFETCH(int, number);
        QFETCH(QString, lastStep);
        QFETCH(int, changes);
        makeBank(questions);

        BankRun run(file, 1);
        // The spy is created before start(), so the signal for the first question is counted.
        QSignalSpy changed(&run, &BankRun::questionChanged);
        const Result<> started = run.start();
        QVERIFY2(started, qPrintable(started.message()));
        QCOMPARE(run.count(), questions);
        // The starting value only matters when moves is empty, and that row leaves lastStep empty
        // so the check below is skipped.
        BankRun::Step last = BankRun::Step::Moved;
        for (QChar move : moves)
            last = move == QLatin1Char('N') ? run.next() : move == QLatin1Char('P') ? run.previous() : run.rewind();
        if (!lastStep.isEmpty())
            QCOMPARE(last, lastStep == QLatin1String("end") ? BankRun::Step::AtEnd : BankRun::Step::Moved);
        QCOMPARE(run.number(), number);
        QCOMPARE(run.hasQuestion(), id != 0);
        // Reaching the end leaves failure() empty; only a refused read fills it.
        QVERIFY(run.failure().isEmpty());
        QCOMPARE(changed.size(), changes);
        if (id == 0)
            return;
        const QuestionValue& q = run.question().question;
        QCOMPARE(q.id.toInt(), id);
        QCOMPARE(q.text, fixture::RowStore::questionText(id));
        // choices is indexed from 0 and the fixture's answers from 1, so index 3 holds answer 4.
        QCOMPARE(q.choices.at(3), fixture::RowStore::answerText(4, id));
        QCOMPARE(q.explanation, fixture::RowStore::explanationText(id));
        QCOMPARE(q.singleAnswer(), id != 2);
        // The marks follow the answers the fixture inserted: answers {1, 3} set positions 0 and 2,
        // and answer {1} sets position 0.
        QCOMPARE(run.question().marks, (id == 2 ? std::array<bool, 4>{true, false, true, false}
                                                : std::array<bool, 4>{true, false, false, false}));
        QCOMPARE(q.exhibit, id == 3 ? QStringLiteral("e.png") : QString());
    }

    void aFailedReadIsAFailureNotTheEnd_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named"); // in the message

        QTest::newRow("the bank table dropped by another program") << "drop"
                                                                   << "(table \"exam11\" is missing)";
        QTest::newRow("the disk fails a read") << "io"
                                               << "could not be read: the disk reported an error";
    }

    void aFailedReadIsAFailureNotTheEnd()
    {
        QFETCH(QString, fault);
        QFETCH(QString, named);
        makeBank(3);

        BankRun run(file, 1);
        QVERIFY(run.start());
        // The run is moved to question 2 first, so the test can show that a failed read leaves
        // question 2, and not question 1, in view.
        QCOMPARE(run.next(), BankRun::Step::Moved);
        // The spy starts only after the move, so the signals from start() and the first next() are
        // not counted.
        QSignalSpy changed(&run, &BankRun::questionChanged);
        if (fault == QLatin1String("drop")) {
            QVERIFY(fixture::runSql(file, QStringLiteral("DROP TABLE exam11")));
        } else {
            // Another program's change makes the next read go to the disk, which then fails.
            QVERIFY(fixture::runSql(file, QStringLiteral("UPDATE exam1 SET correctanswer2 = 1")));
            // The failure counters are reset only after runSql has done its own reads, so those
            // reads cannot use up the armed failure.
            faultvfs::reset();
            faultvfs::arm(faultvfs::Call::Read, 1, faultvfs::Error::Io);
        }
        // A refused read returns Failed, never AtEnd, even though question 3 exists beyond
        // question 2.
        QCOMPARE(run.next(), BankRun::Step::Failed);
        // Only the io row arms faultvfs; the drop row fails through the missing table alone.
        if (fault != QLatin1String("drop"))
            QVERIFY(faultvfs::fired());
        // The message names both the store file and the cause, so the user can tell which file
        // failed and why.
        QVERIFY2(run.failure().contains(file), qPrintable(run.failure()));
        QVERIFY2(run.failure().contains(named), qPrintable(run.failure()));
        // The question in view and its number stay; nothing said a new one came.
        QCOMPARE(run.number(), 2);
        QCOMPARE(run.question().question.id.toInt(), 2);
        QCOMPARE(changed.size(), 0);
    }

    void theClockRunsWhileTheRunIsOpen()
    {
        makeBank(1);
        BankRun run(file, 1);
        // The spy is attached before start() and tick() is called directly, so the clock is
        // counted without waiting on a timer.
        QSignalSpy clock(&run, &BankRun::clockChanged);
        QVERIFY(run.start());
        run.tick();
        run.tick();
        QCOMPARE(clock.size(), 2);
        // Two ticks emit two clockChanged signals, and the last one carries the elapsed time as
        // hours, minutes and seconds.
        QCOMPARE(clock.last().first().toString(), QStringLiteral("00:00:02"));
        run.stop();
        QVERIFY(!run.isRunning());
        // Once stopped, the run refuses to move and the tick count stays at 2.
        QCOMPARE(run.next(), BankRun::Step::Failed);
        QCOMPARE(run.ticks(), 2);
    }

    void anUnusableBankDoesNotStart_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("named");
        QTest::newRow("no store file") << "nofile"
                                       << "does not exist";
        QTest::newRow("bank table missing") << "notable"
                                            << "exam11";
        QTest::newRow("a field of the bank missing") << "nodiagram"
                                                     << "diagram1";
    }

    void anUnusableBankDoesNotStart()
    {
        QFETCH(QString, fault);
        QFETCH(QString, named);
        // The bank is made whole first, then broken in one of three ways; any fault value other
        // than nofile and notable drops the diagram1 column.
        makeBank(2);
        if (fault == QLatin1String("nofile"))
            QVERIFY(QFile::remove(file));
        else if (fault == QLatin1String("notable"))
            QVERIFY(fixture::runSql(file, QStringLiteral("DROP TABLE exam11")));
        else
            QVERIFY(fixture::runSql(file, QStringLiteral("ALTER TABLE exam11 DROP COLUMN diagram1")));
        BankRun run(file, 1);
        const Result<> started = run.start();
        QVERIFY(!started);
        // The start message names the missing piece: the file's absence, the table, or the column.
        QVERIFY2(started.message().contains(named), qPrintable(started.message()));
        QVERIFY(!run.isRunning());
    }
};

// Without a GUI the test runs on a QCoreApplication, which is all BankRun needs.
QTEST_GUILESS_MAIN(TestBankRun)
#include "tst_bankrun.moc"
