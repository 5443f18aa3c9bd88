// The candidate's flags for review in the store: made at the first flag, kept per exam across
// connections (a killed program loses none), forgotten at Exit; kept for the run only where
// the store cannot take the table, and a flag that cannot be written stays as it was.

#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"

#include "store/reviewflags.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/storeerror.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

namespace
{

// Opens a separate connection on the file and reads one exam's flags from it, so a check sees what
// is on disk rather than what a ReviewFlags object holds. If the open or the read fails, the
// result is {-1}, which matches no expected set, so the comparison fails visibly.
QSet<qint64> flagsIn(const QString& path, int exam)
{
    Store store;
    if (!store.open(path))
        return {-1};
    return readReviewFlags(store, exam).valueOr({-1});
}

// The catalogue apart from the flags' own table: what a first flag must leave as it was.
QString otherTables(const QString& path)
{
    // ORDER BY name makes the joined text the same from one call to the next, so two snapshots can
    // be compared as plain strings.
    return fixture::queryRows(path, QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE name NOT LIKE "
                                                   "'review_flag%' AND name NOT LIKE 'sqlite_autoindex_review%' "
                                                   "ORDER BY name"));
}

} // namespace

// Each test function gets a new store file from init() and loses it in cleanup(), so flags and
// tables made by one test never reach the next.
class TestReviewFlags : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void flagsAreKeptInTheStore_data();
    void flagsAreKeptInTheStore();
    void theTableIsMadeAtTheFirstFlagOnly();
    void aStoreThatCannotTakeTheTableKeepsFlagsForTheRun_data();
    void aStoreThatCannotTakeTheTableKeepsFlagsForTheRun();
    void aFlagThatCannotBeWrittenStaysAsItWas();
    void aBusyStoreRefusesTheFirstFlagForNowOnly();

private:
    QTemporaryDir* m_dir = nullptr;
    QString m_path;
};

// The fault-injecting file layer is installed once, before any test, so that failWritesWith() can
// later make writes fail on request.
void TestReviewFlags::initTestCase()
{
    faultvfs::install();
}

void TestReviewFlags::init()
{
    m_dir = new QTemporaryDir;
    m_path = fixture::buildStore(m_dir->path());
}

void TestReviewFlags::cleanup()
{
    // The injected failure is turned off and owner read/write is restored, so a failed check or
    // the write-protected row leaves nothing behind for the next test. Then the directory and the
    // file in it are removed.
    faultvfs::failWritesWith(0);
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    delete m_dir;
}

void TestReviewFlags::flagsAreKeptInTheStore_data()
{
    // Steps: +ID flags, -ID unflags, "clear" is the score sheet's Exit; all on exam 1.
    QTest::addColumn<QStringList>("steps");
    // The flags expected for exam 1 once every step has run.
    QTest::addColumn<QSet<qint64>>("kept");
    QTest::newRow("flag") << QStringList{QStringLiteral("+2")} << QSet<qint64>{2};
    QTest::newRow("flag several") << QStringList{QStringLiteral("+1"), QStringLiteral("+5"), QStringLiteral("+2")}
                                  << QSet<qint64>{1, 2, 5};
    // Flags behave as a set: flagging question 2 twice leaves one entry, and the second call still
    // succeeds.
    QTest::newRow("flag twice is one flag")
        << QStringList{QStringLiteral("+2"), QStringLiteral("+2")} << QSet<qint64>{2};
    QTest::newRow("unflag") << QStringList{QStringLiteral("+1"), QStringLiteral("+2"), QStringLiteral("-1")}
                            << QSet<qint64>{2};
    // Unflagging a question that was never flagged succeeds and leaves the set empty.
    QTest::newRow("unflag what is not flagged") << QStringList{QStringLiteral("-5")} << QSet<qint64>{};
    QTest::newRow("exit forgets them") << QStringList{QStringLiteral("+1"), QStringLiteral("+5"),
                                                      QStringLiteral("clear")}
                                       << QSet<qint64>{};
    QTest::newRow("flag after exit") << QStringList{QStringLiteral("+1"), QStringLiteral("clear"), QStringLiteral("+2")}
                                     << QSet<qint64>{2};
}

// The flags are checked three times: in the object that set them, through a second connection
// while that object is still open, and through a new ReviewFlags object after the first store has
// closed.
void TestReviewFlags::flagsAreKeptInTheStore()
{
    QFETCH(QStringList, steps);
    QFETCH(QSet<qint64>, kept);
    {
        // Another exam's flag, which nothing here may touch.
        Store store;
        QVERIFY(store.open(m_path));
        // Exam 2 flags a question before exam 1 runs any step, so in this test the table already
        // exists when exam 1 starts.
        ReviewFlags other(store, 2);
        QVERIFY(other.set(1, true));
    }
    {
        Store store;
        QVERIFY(store.open(m_path));
        ReviewFlags flags(store, 1);
        QVERIFY(flags.load());
        for (const QString& step : std::as_const(steps)) {
            // "+2" becomes set(2, true) and "-1" becomes set(1, false): mid(1) drops the sign, and
            // the sign decides the second argument.
            const Result<> done = step == QLatin1String("clear")
                                      ? flags.clear()
                                      : flags.set(step.mid(1).toLongLong(), step.startsWith(QLatin1Char('+')));
            QVERIFY2(done, qPrintable(done.message()));
        }
        QCOMPARE(flags.flagged(), kept);
        QVERIFY(flags.keptInStore());
        // Each flag is in the file the moment it is set: another connection (the program
        // started again after a kill) reads the same, without this one closing.
        QCOMPARE(flagsIn(m_path, 1), kept);
    }
    Store again;
    QVERIFY(again.open(m_path));
    ReviewFlags reread(again, 1);
    QVERIFY(reread.load());
    QCOMPARE(reread.flagged(), kept);
    // Exam 2 still has {1} even in the rows that end with "clear", so clearing forgets only the
    // exam it was called for.
    QCOMPARE(flagsIn(m_path, 2), QSet<qint64>{1});
}

void TestReviewFlags::theTableIsMadeAtTheFirstFlagOnly()
{
    // Snapshot of every table except the flags' own, taken before the first flag.
    const QString before = otherTables(m_path);
    {
        Store store;
        QVERIFY(store.open(m_path));
        ReviewFlags flags(store, 1);
        // Reading, unflagging and clearing need no table, and make none.
        QVERIFY(flags.load());
        QVERIFY(flags.flagged().isEmpty());
        QVERIFY(flags.set(2, false));
        QVERIFY(flags.clear());
        // The free function clearReviewFlags must not create the table either.
        QVERIFY(clearReviewFlags(store, 1));
        QVERIFY(!store.hasTable(QLatin1String(reviewFlagTable)));
        QVERIFY(flags.set(2, true));
        QVERIFY(store.hasTable(QLatin1String(reviewFlagTable)));
    }
    // Creating the flag table changed no other entry in the catalogue.
    QCOMPARE(otherTables(m_path), before);
    QCOMPARE(flagsIn(m_path, 1), QSet<qint64>{2});
}

void TestReviewFlags::aStoreThatCannotTakeTheTableKeepsFlagsForTheRun_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("write-protected store") << QStringLiteral("read-only");
    QTest::newRow("another program's table of that name") << QStringLiteral("theirs");
    QTest::newRow("disk full at the first flag") << QStringLiteral("full");
}

void TestReviewFlags::aStoreThatCannotTakeTheTableKeepsFlagsForTheRun()
{
    QFETCH(QString, why);
    // A table named review_flag with a different shape and a row of its own is created before the
    // byte snapshot, so the snapshot includes it.
    if (why == QLatin1String("theirs"))
        QVERIFY(fixture::runSql(m_path, QStringLiteral("CREATE TABLE review_flag (note TEXT); INSERT INTO review_flag "
                                                       "VALUES ('mine')")));
    // The whole file is read here and compared again at the end. The bytes must match in every
    // row, so no write reached the file.
    const QByteArray bytes = fixture::readFile(m_path);
    if (why == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner));
    {
        Store store;
        QVERIFY(store.open(m_path));
        ReviewFlags flags(store, 1);
        QVERIFY(flags.load());
        if (why == QLatin1String("full"))
            faultvfs::failWritesWith(SQLITE_FULL);
        // Each of these calls succeeds although nothing can be stored, because the flags are then
        // kept in memory for the run.
        QVERIFY(flags.set(1, true));
        QVERIFY(flags.set(5, true));
        QVERIFY(flags.set(1, false));
        QCOMPARE(flags.flagged(), QSet<qint64>{5});
        QVERIFY(!flags.keptInStore());
        QVERIFY(flags.clear());
        QVERIFY(flags.flagged().isEmpty());
        // Writes are allowed again before the store is destroyed at the end of the block.
        faultvfs::failWritesWith(0);
    }
    QCOMPARE(fixture::readFile(m_path), bytes);
    if (why == QLatin1String("theirs"))
        QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT * FROM review_flag")), QStringLiteral("mine"));
}

void TestReviewFlags::aFlagThatCannotBeWrittenStaysAsItWas()
{
    Store store;
    QVERIFY(store.open(m_path));
    ReviewFlags flags(store, 1);
    // This first flag creates the table, so the writes that fail below are writes to a table that
    // already exists.
    QVERIFY(flags.set(1, true));
    faultvfs::failWritesWith(SQLITE_FULL);
    const Result<> flagged = flags.set(2, true);
    const Result<> unflagged = flags.set(1, false);
    // The fault is lifted straight after the two calls, so only those two writes meet it.
    faultvfs::failWritesWith(0);
    QVERIFY(!flagged);
    QVERIFY(!unflagged);
    QVERIFY(!flagged.message().isEmpty());
    // Both failed calls left the set as it was: 2 was not added and 1 was not removed.
    QCOMPARE(flags.flagged(), QSet<qint64>{1});
    // A failed write to an existing table does not switch the flags to run-only keeping, unlike a
    // failure at the first flag.
    QVERIFY(flags.keptInStore());
    QCOMPARE(flagsIn(m_path, 1), QSet<qint64>{1});
    // Once the disk takes writes again, so does the flag.
    QVERIFY(flags.set(2, true));
    QCOMPARE(flagsIn(m_path, 1), (QSet<qint64>{1, 2}));
}

void TestReviewFlags::aBusyStoreRefusesTheFirstFlagForNowOnly()
{
    Store store;
    QVERIFY(store.open(m_path));
    ReviewFlags flags(store, 1);
    {
        // A second connection takes the write lock with BEGIN IMMEDIATE and then writes a row
        // whose value does not change. ROLLBACK later releases the lock.
        PlainSqlite other(m_path);
        QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QVERIFY(other.exec(QStringLiteral("UPDATE \"Test Information\" SET test_name = test_name")));
        const Result<> flagged = flags.set(1, true);
        QVERIFY(!flagged);
        // The error carries a code that counts as busy, so a caller can tell that the refusal is
        // temporary.
        QVERIFY(isBusyCode(flagged.code()));
        // Unlike a store that cannot take the table, a busy store does not lead to the flag being
        // kept in memory.
        QVERIFY(flags.flagged().isEmpty());
        QVERIFY(other.exec(QStringLiteral("ROLLBACK")));
    }
    // A store held for a moment is no store that cannot take the table.
    QVERIFY(flags.keptInStore());
    QVERIFY(flags.set(1, true));
    QCOMPARE(flagsIn(m_path, 1), QSet<qint64>{1});
}

// A main() without a GUI application. The .moc include is needed because Q_OBJECT is declared in
// this .cpp file.
QTEST_GUILESS_MAIN(TestReviewFlags)
#include "tst_reviewflags.moc"
