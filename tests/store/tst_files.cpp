// Store files as a candidate's machine may hold them: broken ones give a clear message and
// stay exactly as they were; writes reach every other connection, or are reported, each
// fault in its own words and with the engine's code.

#include "faultvfs.h"
#include "fixture.h"
#include "plainsqlite.h"

#include "store/boundview.h"
#include "store/drawtables.h"
#include "store/queries.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Each value selects how prepare leaves the store file before the view tries to open it.
enum class BadFile {
    Missing,
    Empty,
    RandomBytes,
    WebPage,
    Truncated,
    OtherProgram,
    MissingTable,
    MissingField,
    ReadOnly
};

// The tests change into the temporary folder and use this relative name, so the expected messages
// show the bare file name and no path.
const QString storeName = QStringLiteral("zenq09.mdb");

// A failed QVERIFY here only returns from prepare, so badStoreFile checks currentTestFailed right
// after calling it.
void prepare(BadFile kind, const QString& dir)
{
    const QString path = QDir(dir).filePath(storeName);
    switch (kind) {
    case BadFile::Missing:
        break;
    case BadFile::Empty:
        QVERIFY(fixture::writeFile(path, {}));
        break;
    case BadFile::RandomBytes: {
        QByteArray bytes;
        // A fixed seed makes the same 8192 pseudo-random bytes on every run; each byte is taken
        // from the top eight bits of the state.
        quint32 state = 12345;
        for (int i = 0; i < 8192; ++i) {
            state = state * 1103515245u + 12345u;
            bytes.append(char(state >> 24));
        }
        bytes[0] = '\x01';
        QVERIFY(fixture::writeFile(path, bytes));
        break;
    }
    case BadFile::WebPage:
        QVERIFY(fixture::writeFile(path, "<!DOCTYPE html>\n<html><head><title>Download</title></head>"
                                         "<body><p>Your download will start shortly.</p></body></html>\n"));
        break;
    case BadFile::Truncated: {
        fixture::buildStore(dir);
        const QByteArray whole = fixture::readFile(path);
        // Keeps the first half of a valid store; the expected message is only a prefix because the
        // rest of it gives a byte count.
        QVERIFY(fixture::writeFile(path, whole.left(whole.size() / 2)));
        break;
    }
    case BadFile::OtherProgram:
        QVERIFY(fixture::otherProgramsDatabase(path));
        break;
    case BadFile::MissingTable:
        fixture::buildStore(dir);
        QVERIFY(fixture::runSql(path, QStringLiteral("DROP TABLE exam11")));
        break;
    case BadFile::MissingField:
        fixture::buildStore(dir);
        QVERIFY(fixture::runSql(path, QStringLiteral("ALTER TABLE exam11 DROP COLUMN diagram1")));
        break;
    case BadFile::ReadOnly:
        fixture::buildStore(dir);
        // This file still opens, so the failure only shows when the view writes its change on
        // moveNext.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        break;
    }
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void badStoreFile_data();
    void badStoreFile();
    void writeVisibleToOtherConnections_data();
    void writeVisibleToOtherConnections();
    void openViewSeesWritesAfterRefresh();
    void writeToRemovedStoreIsReported();
    void aRefusedWriteSaysWhy_data();
    void aRefusedWriteSaysWhy();

private:
    // Saved in init and restored in cleanup, because tests change into temporary folders that are
    // deleted afterwards.
    QString m_previousDir;
};

enum class WriteFault {
    ReadOnlyFile,
    ReadOnlyFolder,
    JournalRefused,
    Locked,
    DiskFull,
    DiskError,
    MissingTable,
    MissingField
};

void TestFiles::aRefusedWriteSaysWhy_data()
{
    QTest::addColumn<WriteFault>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("told");
    const QString notSaved = QStringLiteral("The change could not be saved to the store \"zenq09.mdb\": ");
    QTest::newRow("read-only file") << WriteFault::ReadOnlyFile << SQLITE_READONLY
                                    << notSaved + QStringLiteral("the file is read-only.");
    QTest::newRow("read-only folder: no journal can be made")
        << WriteFault::ReadOnlyFolder << SQLITE_READONLY_DIRECTORY
        << notSaved + QStringLiteral("its folder is read-only, so no journal can be made beside the file.");
    QTest::newRow("journal refused by the system") << WriteFault::JournalRefused << SQLITE_CANTOPEN
                                                   << notSaved + QStringLiteral("the journal beside the file could "
                                                                                "not be made.");
    // This row waits out the store's busy timeout, so it takes about five seconds to run.
    QTest::newRow("locked by another program, after the busy timeout")
        << WriteFault::Locked << SQLITE_BUSY
        << QStringLiteral("The store \"zenq09.mdb\" is locked by another program, which still held it after 5 "
                          "seconds. Please close that program and try again.");
    QTest::newRow("disk full") << WriteFault::DiskFull << SQLITE_FULL << notSaved + QStringLiteral("the disk is full.");
    QTest::newRow("disk error") << WriteFault::DiskError << SQLITE_IOERR_WRITE
                                << notSaved + QStringLiteral("the disk reported an error (disk I/O error).");
    QTest::newRow("missing table")
        << WriteFault::MissingTable << SQLITE_ERROR
        << QStringLiteral("The store \"zenq09.mdb\" is not a Brevantis store (table \"exam1\" is missing).");
    QTest::newRow("missing field")
        << WriteFault::MissingField << SQLITE_ERROR
        << QStringLiteral("The store \"zenq09.mdb\" is not a Brevantis store (field \"correctanswer1\" is missing).");
}

void TestFiles::aRefusedWriteSaysWhy()
{
    QFETCH(WriteFault, fault);
    QFETCH(int, code);
    QFETCH(QString, told);
    // Installs the fault layer before the store is built; faults are switched on later, case by
    // case, after the store has opened.
    faultvfs::install();
    QTemporaryDir dir;
    fixture::buildStore(dir.path(), 1);
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString file = QStringLiteral("zenq09.mdb");
    // The schema is damaged before open, and open still succeeds, so these faults only show when
    // the write runs.
    if (fault == WriteFault::MissingTable)
        QVERIFY(fixture::runSql(file, QStringLiteral("DROP TABLE exam1")));
    if (fault == WriteFault::MissingField)
        QVERIFY(fixture::runSql(file, QStringLiteral("ALTER TABLE exam1 DROP COLUMN correctanswer1")));
    Store store;
    QVERIFY(store.open(file));

    // A separate plain connection that holds a write lock with BEGIN IMMEDIATE until reset
    // releases it after the write.
    std::unique_ptr<PlainSqlite> otherProgram;
    // Full owner rights, used to give the folder back its write and search bits afterwards.
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    switch (fault) {
    case WriteFault::ReadOnlyFile:
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
        break;
    case WriteFault::ReadOnlyFolder:
        // The owner's write bit counts, also for an administrator, whom the system would let
        // make the journal anyway.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case WriteFault::JournalRefused:
        faultvfs::failJournalOpensWith(SQLITE_CANTOPEN);
        break;
    case WriteFault::Locked:
        otherProgram = std::make_unique<PlainSqlite>(file);
        QVERIFY(otherProgram->exec(QStringLiteral("BEGIN IMMEDIATE")));
        break;
    case WriteFault::DiskFull:
        faultvfs::failWritesWith(SQLITE_FULL);
        break;
    case WriteFault::DiskError:
        faultvfs::failWritesWith(SQLITE_IOERR_WRITE);
        break;
    case WriteFault::MissingTable:
    case WriteFault::MissingField:
        break;
    }
    // The listing, hidden files included, and the file's bytes are captured so that afterwards no
    // change and no leftover journal can be proved.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QByteArray bytes = fixture::readFile(file);

    // Uses the qualified SET target and Yes, so the write also goes through the dialect
    // translation.
    const Result<> written = store.execute(QStringLiteral("UPDATE exam1 SET exam1.correctanswer1 = Yes WHERE ID = 1"));

    // Every fault is undone before the first check, because a failing QVERIFY returns at once and
    // would otherwise leave the folder read-only for the temporary folder's removal and the fault
    // layer armed for the next row.
    faultvfs::failWritesWith(0);
    faultvfs::failJournalOpensWith(0);
    otherProgram.reset();
    QFile::setPermissions(dir.path(), owner);
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(!written);
    QCOMPARE(written.message(), told);
    QCOMPARE(written.code(), code);
    // Nothing changed and nothing was left beside the file.
    QCOMPARE(fixture::readFile(file), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    // The store is usable again once the fault has gone.
    if (fault != WriteFault::MissingTable && fault != WriteFault::MissingField) {
        const Result<> again = store.execute(QStringLiteral("UPDATE exam1 SET correctanswer1 = Yes WHERE ID = 1"));
        QVERIFY2(again, qPrintable(again.message()));
    }
}

void TestFiles::init()
{
    m_previousDir = QDir::currentPath();
}

void TestFiles::cleanup()
{
    QDir::setCurrent(m_previousDir);
}

void TestFiles::badStoreFile_data()
{
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<QString>("expected");

    const QString opening = QStringLiteral("The store \"zenq09.mdb\" could not be opened: ");
    const QString notOurs = QStringLiteral("The store \"zenq09.mdb\" is not a Brevantis store ");
    QTest::newRow("missing file") << BadFile::Missing << opening + "the file does not exist.";
    QTest::newRow("zero length") << BadFile::Empty << opening + "the file is empty (0 bytes).";
    QTest::newRow("random bytes") << BadFile::RandomBytes << opening + "the file is not a SQLite database.";
    QTest::newRow("web page") << BadFile::WebPage << opening + "the file is a web page (HTML), not a database.";
    QTest::newRow("truncated") << BadFile::Truncated << opening + "the file is truncated (it holds";
    QTest::newRow("another program's database") << BadFile::OtherProgram << notOurs + "(table \"exam1\" is missing).";
    QTest::newRow("missing table") << BadFile::MissingTable << notOurs + "(table \"exam11\" is missing).";
    QTest::newRow("missing field") << BadFile::MissingField
                                   << notOurs + "(field \"diagram1\" is missing from table \"exam11\").";
    QTest::newRow("read-only file")
        << BadFile::ReadOnly << "The change could not be saved to the store \"zenq09.mdb\": the file is read-only.";
}

void TestFiles::badStoreFile()
{
    QFETCH(BadFile, kind);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    prepare(kind, dir.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QDir::setCurrent(dir.path()));
    // A missing file is recorded as such and must not be created by the failed open.
    const bool existed = QFile::exists(storeName);
    const QByteArray before = fixture::readFile(storeName);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);

    // The view lives in an inner block, so its connection is closed before the file and the folder
    // are compared.
    QString message;
    {
        // The wrong-answer review's view: a two-table join, editable in its answer sheet columns.
        BoundView view;
        view.setStoreFile(storeName);
        view.setSource(reviewQuery(1));
        // Where the store opens, a flag is changed and moveNext writes it; the message then comes
        // from that failed write instead of from open.
        if (const Result<> opened = view.open(); opened) {
            QVERIFY(view.hasCurrentRow());
            QVERIFY(view.field(QStringLiteral("question")).toString().startsWith(QLatin1String("Exam 1 question")));
            QVERIFY(view.setField(QStringLiteral("exam1.correctanswer1"), true));
            const Result<> moved = view.moveNext();
            QVERIFY(!moved);
            message = moved.message();
        } else {
            message = opened.message();
        }
    }
    // Only a prefix is compared, since the truncated-file message goes on with details.
    QVERIFY2(message.startsWith(expected), qPrintable(message));
    QCOMPARE(QFile::exists(storeName), existed);
    QCOMPARE(fixture::readFile(storeName), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), filesBefore);
    // Gives the owner write permission back on the file the read-only row changed; for the other
    // rows it only sets what the file already allows.
    QFile::setPermissions(QDir(dir.path()).filePath(storeName), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

enum class Writer { ViewMove, Statement, DynasetRow };

void TestFiles::writeVisibleToOtherConnections_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    QTest::newRow("mark written by a view on move")
        << Writer::ViewMove << "SELECT correctanswer3 AS value FROM exam1 WHERE ID = 2"
        << "1";
    QTest::newRow("statement through another store")
        << Writer::Statement << "SELECT correctanswer3 AS value FROM exam1 WHERE ID = 2"
        << "1";
    QTest::newRow("row added by the draw") << Writer::DynasetRow << "SELECT ID AS value FROM tblRandom WHERE sl_no = 1"
                                           << "5";
}

void TestFiles::writeVisibleToOtherConnections()
{
    QFETCH(Writer, writer);
    QFETCH(QString, probe);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = fixture::buildStore(dir.path());

    // The writer's connection stays open while the reader looks: nothing may be held back.
    BoundView view;
    Store writerStore;
    QVERIFY(writerStore.open(path));
    DrawTables draw(writerStore, QStringLiteral("exam1"));
    switch (writer) {
    case Writer::ViewMove:
        view.setStoreFile(path);
        view.setSource(QStringLiteral("exam1"));
        QVERIFY(view.open());
        // The view opens on ID 1; this first move lands on ID 2, and the second move after
        // setField is what writes the mark.
        QVERIFY(view.moveNext());
        QVERIFY(view.setField(QStringLiteral("correctanswer3"), true));
        QVERIFY(view.moveNext());
        break;
    case Writer::Statement:
        // The bound value 2 fills the placeholder.
        QVERIFY(writerStore.execute(QStringLiteral("UPDATE exam1 SET exam1.correctanswer3 = Yes WHERE ID = ?"), {2}));
        break;
    case Writer::DynasetRow: {
        QVERIFY(draw.open());
        const Result<> added = draw.addDrawn(1, 5);
        QVERIFY2(added, qPrintable(added.message()));
    } break;
    }

    BoundView reader;
    reader.setStoreFile(path);
    // The reader opens its own snapshot, so it sees only what the writer has already committed to
    // the file.
    reader.setKind(ViewKind::Snapshot);
    reader.setSource(probe);
    const Result<> opened = reader.open();
    QVERIFY2(opened, qPrintable(opened.message()));
    QVERIFY(reader.hasCurrentRow());
    QCOMPARE(reader.field(QStringLiteral("value")).toString(), expected);
}

void TestFiles::openViewSeesWritesAfterRefresh()
{
    QTemporaryDir dir;
    const QString path = fixture::buildStore(dir.path());
    BoundView view;
    view.setStoreFile(path);
    view.setKind(ViewKind::Snapshot);
    view.setSource(wrongAnswerQuery(1));
    QVERIFY(view.open());
    // All three questions start out wrong, because the blank sheet differs from every bank row;
    // setting correctanswer2 on ID 1 makes question 1 match, leaving 2.
    QCOMPARE(view.recordCount(), 3);

    Store store;
    QVERIFY(store.open(path));
    QVERIFY(store.execute(QStringLiteral("UPDATE exam1 SET correctanswer2 = Yes WHERE ID = 1")));
    // A snapshot keeps its rows until refresh reads them again, so the count changes only after
    // this call.
    QVERIFY(view.refresh());
    QCOMPARE(view.recordCount(), 2);
}

void TestFiles::writeToRemovedStoreIsReported()
{
    QTemporaryDir dir;
    const QString path = fixture::buildStore(dir.path());
    BoundView view;
    view.setStoreFile(path);
    view.setSource(QStringLiteral("exam1"));
    QVERIFY(view.open());
    // The file is removed while the view is still open on it.
    QVERIFY(QFile::remove(path));

    QVERIFY(view.setField(QStringLiteral("correctanswer1"), true));
    const Result<> moved = view.moveNext();
    QVERIFY(!moved);
    QCOMPARE(moved.message(), QStringLiteral("The change could not be saved to the store \"%1\": the file has been "
                                             "removed or moved.")
                                  .arg(path));
    // The mark stays on the screen, with the message, rather than being lost.
    QCOMPARE(view.field(QStringLiteral("correctanswer1")).toInt(), 1);
    view.close();
    // Closing the view after the failed write must not create the file again.
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
