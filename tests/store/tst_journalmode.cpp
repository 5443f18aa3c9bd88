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
#include <QTemporaryDir>
#include <QTest>

namespace
{

const QString storeName = QStringLiteral("zenq09.mdb");

enum class Case { Changed, ChangedWithoutSharedMemory, OnlyRead, ChangeRefused };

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

class TestJournalMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { faultvfs::install(); }
    void cleanup()
    {
        faultvfs::withoutSharedMemory(false);
        storesync::finish();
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
            QVERIFY2(store.open(path), qPrintable(store.error()));
            switch (kind) {
            case Case::Changed:
            case Case::ChangedWithoutSharedMemory:
                QVERIFY2(store.execute(QStringLiteral("UPDATE exam1 SET question = 'changed' WHERE ID = 1")),
                         qPrintable(store.error()));
                break;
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
        storesync::finish();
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
        QVERIFY2(store.open(copied), qPrintable(store.error()));
        QVERIFY(store.usesWriteAheadLog());
        Statement query(store);
        QVERIFY(query.run(QStringLiteral("SELECT question FROM exam1 WHERE ID = 1"), {}, false) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("in the log"));
        query.finish();
        store.close();
        storesync::finish();
        QCOMPARE(besideTheStore(copy.path()), QStringList());
        QCOMPARE(writeVersion(copied), 1);
        QCOMPARE(questionText(copied), QStringLiteral("in the log"));
    }
};

QTEST_MAIN(TestJournalMode)
#include "tst_journalmode.moc"
