// How a store keeps its changes: a write-ahead log while the program changes it, synced in
// the background, and its rollback journal again when the program is done; the journal all
// along where the log cannot work. A store the program only reads, or refuses, stays as it
// was; a store some run left in log mode opens with everything committed in it.

#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"

#include "store/statement.h"
#include "store/store.h"
#include "store/storesync.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QString storeName = QStringLiteral("zenq09.mdb");

enum class Case { Changed, ChangedWithoutSharedMemory, OnlyRead, ChangeRefused };

// What a run left beside a store in log mode: nothing (it closed cleanly), or its log with or
// without the shared memory (it was killed; the shared memory may have been lost in a copy).
enum class Left { Nothing, LogAndSharedMemory, LogOnly };
// Which the owner may not write.
enum class Protected { File, Folder };

// Every file of a folder with its bytes; of the shared memory only that it is there: every
// reader writes into it, and it holds nothing of the store that a reader could lose.
QMap<QString, QByteArray> filesIn(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(name,
                     name.endsWith(QLatin1String("-shm")) ? QByteArray() : fixture::readFile(QDir(dir).filePath(name)));
    return files;
}

void setOwnerWrite(const QString& path, bool may)
{
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser;
    QVERIFY(QFile::setPermissions(path, may ? QFile::permissions(path) | write : QFile::permissions(path) & ~write));
}

// The header's write version: 1 for the rollback journal, 2 for the write-ahead log.
int writeVersion(const QString& path)
{
    const QByteArray head = fixture::readFile(path).left(100);
    return head.size() == 100 ? int(head.at(18)) : -1;
}

QStringList besideTheStore(const QString& dir)
{
    QStringList files = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.removeAll(storeName);
    return files;
}

QString questionText(const QString& path)
{
    return fixture::queryValue(path, QStringLiteral("SELECT question FROM exam1 WHERE ID = 1")).toString();
}

} // namespace

Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(Left)
Q_DECLARE_METATYPE(Protected)

class TestJournalMode : public QObject
{
    Q_OBJECT

    // The store moves to the log only in a program that syncs it in the background.
    StoreSync sync;

private slots:
    void initTestCase() { faultvfs::install(); }
    void cleanup()
    {
        faultvfs::withoutSharedMemory(false);
        sync.finish();
    }

    void aStoreIsLeftInItsJournalWithNothingBesideIt_data()
    {
        QTest::addColumn<Case>("kind");
        QTest::addColumn<int>("versionWhileOpen"); // the header's write version after the change
        QTest::addColumn<bool>("changed");
        QTest::newRow("a change moves the store to the log") << Case::Changed << 2 << true;
        QTest::newRow("without shared memory the store keeps its journal")
            << Case::ChangedWithoutSharedMemory << 1 << true;
        QTest::newRow("a store only read stays as it was") << Case::OnlyRead << 1 << false;
        QTest::newRow("a refused change leaves the store as it was") << Case::ChangeRefused << 1 << false;
    }
    void aStoreIsLeftInItsJournalWithNothingBesideIt()
    {
        QFETCH(Case, kind);
        QFETCH(int, versionWhileOpen);
        QFETCH(bool, changed);
        QTemporaryDir dir;
        const QString path = fixture::buildStore(dir.path(), 1, storeName);
        const QByteArray before = fixture::readFile(path);
        QCOMPARE(writeVersion(path), 1);
        faultvfs::withoutSharedMemory(kind == Case::ChangedWithoutSharedMemory);
        {
            Store store;
            const Result<> opened = store.open(path);
            QVERIFY2(opened, qPrintable(opened.message()));
            switch (kind) {
            case Case::Changed:
            case Case::ChangedWithoutSharedMemory: {
                const Result<> updated =
                    store.execute(QStringLiteral("UPDATE exam1 SET question = 'changed' WHERE ID = 1"));
                QVERIFY2(updated, qPrintable(updated.message()));
                break;
            }
            case Case::OnlyRead: {
                Statement query(store);
                QVERIFY(query.run(QStringLiteral("SELECT count(*) FROM exam1"), {}, false) && query.next());
                break;
            }
            case Case::ChangeRefused:
                QVERIFY(!store.execute(QStringLiteral("UPDATE exam1 SET no_such_field = 1")));
                break;
            }
            QCOMPARE(writeVersion(path), versionWhileOpen);
            QCOMPARE(store.usesWriteAheadLog(), versionWhileOpen == 2);
            // Every other connection sees the change at once, log or not.
            QCOMPARE(questionText(path) == QLatin1String("changed"), changed);
        }
        sync.finish();
        // The program is done: the journal again, nothing beside the store, the change in it.
        QCOMPARE(besideTheStore(dir.path()), QStringList());
        QCOMPARE(writeVersion(path), 1);
        QCOMPARE(questionText(path) == QLatin1String("changed"), changed);
        if (!changed)
            QCOMPARE(fixture::readFile(path), before);
    }

    // A run that was killed leaves the store in log mode with its log beside it; the
    // program opens it with every commit, and a copy without the log as it was synced.
    void aStoreLeftInLogModeOpensWithItsCommits()
    {
        QTemporaryDir dir;
        const QString path = fixture::buildStore(dir.path(), 1, storeName);
        QTemporaryDir copy;
        const QString copied = QDir(copy.path()).filePath(storeName);
        {
            PlainSqlite killed(path);
            QVERIFY(killed.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(killed.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
            QVERIFY(killed.exec(QStringLiteral("UPDATE exam1 SET question = 'in the log' WHERE ID = 1")));
            // The files as a kill leaves them: the store and its log, copied while open.
            for (const QString& suffix : {QString(), QStringLiteral("-wal")})
                QVERIFY(QFile::copy(path + suffix, copied + suffix));
        }
        Store store;
        const Result<> opened = store.open(copied);
        QVERIFY2(opened, qPrintable(opened.message()));
        QVERIFY(store.usesWriteAheadLog());
        Statement query(store);
        QVERIFY(query.run(QStringLiteral("SELECT question FROM exam1 WHERE ID = 1"), {}, false) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("in the log"));
        query.finish();
        store.close();
        sync.finish();
        QCOMPARE(besideTheStore(copy.path()), QStringList());
        QCOMPARE(writeVersion(copied), 1);
        QCOMPARE(questionText(copied), QStringLiteral("in the log"));
    }

    // A store in log mode that the program may only read (for the bank review and the test
    // information) opens and reads, and not a file changes or appears beside it, now or after
    // the program is done: no log, no shared memory, no move back to the journal.
    void aStoreInLogModeOnlyReadStaysAsItWas_data()
    {
        QTest::addColumn<Left>("left");
        QTest::addColumn<Protected>("protectedPart");
        QTest::addColumn<QString>("seen"); // the question's text the program reads

        const QString synced = QStringLiteral("synced");
        const QString inTheLog = QStringLiteral("in the log");
        QTest::newRow("a write-protected store closed cleanly in log mode reads as it is")
            << Left::Nothing << Protected::File << synced;
        QTest::newRow("a store in log mode in a write-protected folder reads as it is")
            << Left::Nothing << Protected::Folder << synced;
        QTest::newRow("a write-protected store reads through a killed run's log and shared memory")
            << Left::LogAndSharedMemory << Protected::File << inTheLog;
        QTest::newRow("a store in a write-protected folder reads through a killed run's log and shared memory")
            << Left::LogAndSharedMemory << Protected::Folder << inTheLog;
        QTest::newRow("a write-protected store whose log lost its shared memory reads as last synced")
            << Left::LogOnly << Protected::File << synced;
        QTest::newRow("a store in a write-protected folder whose log lost its shared memory reads as last synced")
            << Left::LogOnly << Protected::Folder << synced;
    }
    void aStoreInLogModeOnlyReadStaysAsItWas()
    {
        QFETCH(Left, left);
        QFETCH(Protected, protectedPart);
        QFETCH(QString, seen);
        QTemporaryDir dir;
        const QString path = fixture::buildStore(dir.path(), 1, storeName);
        {
            // Closed cleanly: the log is copied into the store and removed; the mode stays.
            PlainSqlite run(path);
            QVERIFY(run.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(run.exec(QStringLiteral("UPDATE exam1 SET question = 'synced' WHERE ID = 1")));
        }
        QCOMPARE(writeVersion(path), 2);
        QTemporaryDir copy;
        const QString copied = QDir(copy.path()).filePath(storeName);
        {
            PlainSqlite killed(path);
            if (left != Left::Nothing) {
                QVERIFY(killed.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
                QVERIFY(killed.exec(QStringLiteral("UPDATE exam1 SET question = 'in the log' WHERE ID = 1")));
            }
            // The files as the run left them, copied while it is still open.
            QStringList suffixes{QString()};
            if (left != Left::Nothing)
                suffixes << QStringLiteral("-wal");
            if (left == Left::LogAndSharedMemory)
                suffixes << QStringLiteral("-shm");
            for (const QString& suffix : std::as_const(suffixes))
                QVERIFY(QFile::copy(path + suffix, copied + suffix));
        }
        const QMap<QString, QByteArray> before = filesIn(copy.path());
        const QString writeProtected = protectedPart == Protected::File ? copied : copy.path();
        setOwnerWrite(writeProtected, false);
        {
            Store store;
            const Result<> opened = store.open(copied);
            QVERIFY2(opened, qPrintable(opened.message()));
            QVERIFY(!store.usesWriteAheadLog());
            Statement query(store);
            const Result<> ran = query.run(QStringLiteral("SELECT question FROM exam1 WHERE ID = 1"), {}, false);
            QVERIFY2(ran && query.next(), qPrintable(ran ? query.status().message() : ran.message()));
            QCOMPARE(query.value(0).toString(), seen);
            query.finish();
            QCOMPARE(filesIn(copy.path()), before);
            QVERIFY(!store.execute(QStringLiteral("UPDATE exam1 SET question = 'changed' WHERE ID = 1")));
        }
        sync.finish();
        const QMap<QString, QByteArray> after = filesIn(copy.path());
        setOwnerWrite(writeProtected, true);
        QCOMPARE(after, before);
    }
};

QTEST_MAIN(TestJournalMode)
#include "tst_journalmode.moc"
