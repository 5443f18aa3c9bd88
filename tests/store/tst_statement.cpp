// Statements on a store's connection: values come back typed as the engine stored them,
// bound values land with the engine type the store expects, failures in any step are told,
// and nothing stays open between calls or after the store closes.

#include "fixture.h"
#include "plainsqlite.h"

#include "store/statement.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>

// Each test gets a new store file holding a probe table and an open Store on it, both made in
// init().
class TestStatement : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsValuesTyped_data();
    void readsValuesTyped();
    void readsColumnsByName();
    void bindsValuesByType_data();
    void bindsValuesByType();
    void rerunsWithNewValues();
    void failures_data();
    void failures();
    void failureAfterTheFirstRowIsTold();
    void holdsNoLockBetweenCalls_data();
    void holdsNoLockBetweenCalls();
    void closingTheStoreFinalisesItsStatements();
    void statementsFollowAMovedStore();
    void viewColumnsKeepTheirTables();

private:
    QTemporaryDir* m_dir = nullptr;
    // m_store is on the heap so that cleanup() can close it before the directory and its file are
    // deleted.
    Store* m_store = nullptr;
    QString m_path;
};

namespace
{

// The engine type of a stored value, as SQLite's typeof() names it.
QString storedType(const QString& path, qlonglong id)
{
    // The id is placed into the SQL text, and the query runs on the fixture's own connection, not
    // on m_store.
    return fixture::queryValue(path, QStringLiteral("SELECT typeof(v) FROM probe WHERE id = %1").arg(id)).toString();
}

#ifdef Q_OS_LINUX
// Counts the descriptors in /proc/self/fd whose link target is the canonical path of the file, so
// a path through a symlinked temporary directory still matches. This counts every open descriptor
// on the file in this process, including m_store's.
int openHandlesOn(const QString& path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds.filePath(fd)) == target)
            ++count;
    return count;
}
#endif

} // namespace

void TestStatement::init()
{
    m_dir = new QTemporaryDir;
    m_path = fixture::buildStore(m_dir->path(), 1);
    // Column v has no declared type, so SQLite applies no affinity and keeps each value with the
    // type it was bound with. typeof(v) then shows exactly what the binding chose.
    QVERIFY(fixture::runSql(m_path, QStringLiteral("CREATE TABLE probe (id INTEGER PRIMARY KEY, v)")));
    // The Store is opened after the fixture's connection has created the probe table.
    m_store = new Store;
    const Result<> opened = m_store->open(m_path);
    QVERIFY2(opened, qPrintable(opened.message()));
}

void TestStatement::cleanup()
{
    delete m_store;
    m_store = nullptr;
    delete m_dir;
}

void TestStatement::readsValuesTyped_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVariant>("expected");
    // A null QVariant of type QString: SQL NULL is expected to come back as a null string, not as
    // an invalid QVariant.
    const QVariant nullText(QMetaType::fromType<QString>());
    QTest::newRow("integer") << QStringLiteral("42") << QVariant(qlonglong(42));
    // 9223372036854775807 is 2^63 − 1, the largest signed 64-bit value, so it must come back
    // unchanged as a qlonglong.
    QTest::newRow("largest integer") << QStringLiteral("9223372036854775807")
                                     << QVariant(std::numeric_limits<qlonglong>::max());
    QTest::newRow("negative integer") << QStringLiteral("-17") << QVariant(qlonglong(-17));
    QTest::newRow("real") << QStringLiteral("2.5") << QVariant(2.5);
    QTest::newRow("ascii text") << QStringLiteral("'Choose two.'") << QVariant(QStringLiteral("Choose two."));
    // An empty string that is not null. The isNull comparison tells this row apart from the NULL
    // row.
    QTest::newRow("empty text") << QStringLiteral("''") << QVariant(QString(QLatin1String("")));
    QTest::newRow("text beyond latin-1") << QStringLiteral("'r\u00e9seau \u7db2\u8def \U0001F512'")
                                         << QVariant(QStringLiteral("r\u00e9seau \u7db2\u8def \U0001F512"));
    // char(0) puts a zero byte inside the text. The expected value is 3 characters long, so the
    // text must be read by its length and not cut at the zero.
    QTest::newRow("text with a zero byte")
        << QStringLiteral("'a' || char(0) || 'b'") << QVariant(QStringView(u"a\0b", 3).toString());
    QTest::newRow("null") << QStringLiteral("NULL") << nullText;
    QTest::newRow("blob") << QStringLiteral("x'00ff10'") << QVariant(QByteArray("\x00\xff\x10", 3));
    // The fixture's answer column holds an integer, and it comes back as qlonglong 0, not as a
    // bool.
    QTest::newRow("yes/no flag") << QStringLiteral("(SELECT correctanswer1 FROM exam1 WHERE ID = 1)")
                                 << QVariant(qlonglong(0));
}

void TestStatement::readsValuesTyped()
{
    QFETCH(QString, expression);
    QFETCH(QVariant, expected);
    Statement statement(*m_store);
    const Result<> ran = statement.run(QStringLiteral("SELECT ") + expression, {}, false);
    QVERIFY2(ran, qPrintable(ran.message()));
    QVERIFY(statement.next());
    const QVariant got = statement.value(0);
    // The type ids are compared before the values because QVariant equality can convert between
    // types, for example int 42 against qlonglong 42.
    QCOMPARE(got.typeId(), expected.typeId());
    QCOMPARE(got.isNull(), expected.isNull());
    QCOMPARE(got, expected);
    // A second next() returns false at the end of the rows, and status() still reports success, so
    // reaching the end is not a failure.
    QVERIFY(!statement.next());
    QVERIFY(statement.status());
}

void TestStatement::readsColumnsByName()
{
    Statement statement(*m_store);
    QVERIFY(
        statement.run(QStringLiteral("SELECT ID, question AS \"The Question\" FROM exam1 WHERE ID = 2"), {}, false));
    QVERIFY(statement.next());
    // Column lookup by name ignores case and uses the alias. A name that is not in the result,
    // such as "answer1", gives an invalid QVariant.
    QCOMPARE(statement.value(QStringLiteral("id")), QVariant(qlonglong(2)));
    QCOMPARE(statement.value(QStringLiteral("the question")).toString(), QStringLiteral("Exam 1 question 2"));
    QVERIFY(!statement.value(QStringLiteral("answer1")).isValid());
}

void TestStatement::bindsValuesByType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("text");
    // A bool is bound as the integer 1 or 0, not as text.
    QTest::newRow("a checked box is stored as 1") << QVariant(true) << "integer"
                                                  << "1";
    QTest::newRow("a cleared box is stored as 0") << QVariant(false) << "integer"
                                                  << "0";
    QTest::newRow("int") << QVariant(58) << "integer"
                         << "58";
    QTest::newRow("large qlonglong") << QVariant(qlonglong(2000000000000LL)) << "integer"
                                     << "2000000000000";
    QTest::newRow("double") << QVariant(0.25) << "real"
                            << "0.25";
    QTest::newRow("text") << QVariant(QStringLiteral("It's \"quoted\"")) << "text"
                          << "It's \"quoted\"";
    QTest::newRow("text beyond latin-1") << QVariant(QStringLiteral("\u00fcber \u7db2")) << "text"
                                         << QStringLiteral("\u00fcber \u7db2");
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02", 2)) << "blob"
                           << "\x01\x02";
    // A null QString and an invalid QVariant both bind as SQL NULL. For these rows the text
    // comparison below is skipped.
    QTest::newRow("null string") << QVariant(QMetaType::fromType<QString>()) << "null"
                                 << "";
    QTest::newRow("no value") << QVariant() << "null"
                              << "";
}

void TestStatement::bindsValuesByType()
{
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, text);
    Statement insert(*m_store);
    // The 7 becomes the row's INTEGER PRIMARY KEY, which is why lastInsertId() must return 7.
    const Result<> inserted = insert.run(QStringLiteral("INSERT INTO probe (id, v) VALUES (?, ?)"), {7, value}, true);
    QVERIFY2(inserted, qPrintable(inserted.message()));
    QCOMPARE(insert.rowsAffected(), 1);
    QCOMPARE(insert.lastInsertId(), 7);
    QCOMPARE(storedType(m_path, 7), type);
    if (type != QLatin1String("null"))
        QCOMPARE(fixture::queryValue(m_path, QStringLiteral("SELECT CAST(v AS TEXT) FROM probe")).toString(), text);
}

void TestStatement::rerunsWithNewValues()
{
    // The draw prepares its seek once and runs it hundreds of times.
    Statement seek(*m_store);
    // Prepared once, then executed with a new bound value on each pass. The ids 5, 1, 3, 2, 5 give
    // found = true, true, false, true, true.
    QVERIFY(seek.prepare(QStringLiteral("SELECT question FROM exam1 WHERE ID = ?"), false));
    for (const int id : {5, 1, 3, 2, 5}) {
        const Result<> ran = seek.exec({id});
        QVERIFY2(ran, qPrintable(ran.message()));
        const bool found = seek.next();
        QCOMPARE(found, id != 3); // the fixture has no question 3
        if (found)
            QCOMPARE(seek.value(0).toString(), QStringLiteral("Exam 1 question %1").arg(id));
        // finish() ends each run before the next exec(). The repeated 5 shows that a finished
        // statement runs again.
        seek.finish();
    }
}

void TestStatement::failures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("prepares");
    QTest::addColumn<QString>("told");
    // A missing table or bad syntax fails at prepare. A wrong number of values prepares and then
    // fails at exec; its expected text is empty, so only the file name is checked in the message.
    QTest::newRow("unknown table") << "SELECT * FROM nowhere" << QVariantList{} << false << "nowhere";
    QTest::newRow("bad syntax") << "SELEC 1" << QVariantList{} << false << "syntax error";
    QTest::newRow("too few values") << "SELECT ? + ?" << QVariantList{1} << true << "";
    QTest::newRow("too many values") << "SELECT ?" << QVariantList{1, 2} << true << "";
    // Row 1 is inserted just before the statement runs, so inserting id 1 again breaks the primary
    // key.
    QTest::newRow("constraint broken by the write")
        << "INSERT INTO probe (id, v) VALUES (1, 'again')" << QVariantList{} << true << "UNIQUE constraint failed";
}

void TestStatement::failures()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(bool, prepares);
    QFETCH(QString, told);
    QVERIFY(fixture::runSql(m_path, QStringLiteral("INSERT INTO probe (id, v) VALUES (1, 'first')")));
    Statement statement(*m_store);
    // The second argument is true only for the INSERT row.
    const bool prepared = statement.prepare(sql, sql.startsWith(QLatin1String("INSERT"))).ok();
    QCOMPARE(prepared, prepares);
    if (prepared) {
        QVERIFY(!statement.exec(values));
        QVERIFY(!statement.next());
    }
    // status() reports the failure whether it came from prepare or from exec.
    const Result<> status = statement.status();
    QVERIFY(!status);
    // The message names the file, as every store message does, and the engine's reason.
    QVERIFY2(status.message().contains(QFileInfo(m_path).fileName()), qPrintable(status.message()));
    QVERIFY2(status.message().contains(told), qPrintable(status.message()));
    // Nothing was left half done: the first row is as it was, and the file is free to write.
    QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT id, v FROM probe")), QStringLiteral("1,first"));
    QVERIFY(fixture::runSql(m_path, QStringLiteral("INSERT INTO probe (id, v) VALUES (2, 'second')")));
}

void TestStatement::failureAfterTheFirstRowIsTold()
{
    // The second row overflows an integer: the engine fails in the middle of the rows.
    Statement statement(*m_store);
    // -9223372036854775807 - 1 is -2^63, and its absolute value does not fit in 64 bits. The first
    // row (x = 1) is returned, and the engine fails only when it steps to the second row.
    QVERIFY(statement.run(QStringLiteral("SELECT CASE WHEN x = 2 THEN abs(-9223372036854775807 - 1) ELSE x END "
                                         "FROM (SELECT 1 AS x UNION ALL SELECT 2)"),
                          {}, false));
    QVERIFY(statement.next());
    QCOMPARE(statement.value(0).toInt(), 1);
    // next() returns false both at the end of the rows and on this failure. Only status() tells
    // the two apart.
    QVERIFY(!statement.next());
    const Result<> status = statement.status();
    QVERIFY(!status);
    QVERIFY2(status.message().contains(QLatin1String("integer overflow")), qPrintable(status.message()));
}

void TestStatement::holdsNoLockBetweenCalls_data()
{
    QTest::addColumn<int>("rowsRead");
    QTest::addColumn<bool>("finished");
    // Three rows are inserted, so four calls to next() step past the last row and the statement
    // ends without finish(). The other two rows stop early and call finish().
    QTest::newRow("every row read") << 4 << false;
    QTest::newRow("left after the first row, finished") << 1 << true;
    QTest::newRow("run, no row read, finished") << 0 << true;
}

void TestStatement::holdsNoLockBetweenCalls()
{
    QFETCH(int, rowsRead);
    QFETCH(bool, finished);
    for (int id = 1; id <= 3; ++id)
        QVERIFY(fixture::runSql(m_path, QStringLiteral("INSERT INTO probe (id, v) VALUES (%1, 'x')").arg(id)));
    Statement read(*m_store);
    QVERIFY(read.run(QStringLiteral("SELECT id FROM probe ORDER BY id"), {}, false));
    for (int i = 0; i < rowsRead; ++i)
        read.next();
    if (finished)
        read.finish();

    // Another connection writes at once; with a read lock still held it would have to wait.
    PlainSqlite other(m_path);
    QVERIFY2(other.ok(), qPrintable(other.error()));
    // With no busy timeout, a lock still held by m_store makes the DELETE fail at once instead of
    // waiting.
    QVERIFY(other.exec(QStringLiteral("PRAGMA busy_timeout = 0")));
    // The DELETE needs a write lock, so it succeeds only if the Statement left no read lock
    // behind.
    QVERIFY2(other.exec(QStringLiteral("DELETE FROM probe")), qPrintable(other.error()));
}

void TestStatement::closingTheStoreFinalisesItsStatements()
{
    Statement live(*m_store);
    QVERIFY(live.run(QStringLiteral("SELECT ID FROM exam1 ORDER BY ID"), {}, false));
    QVERIFY(live.next()); // in the middle of its rows
#ifdef Q_OS_LINUX
    QVERIFY(openHandlesOn(m_path) > 0);
#endif
    // close() must finalise the live statement, otherwise the engine keeps the file open.
    m_store->close();
#ifdef Q_OS_LINUX
    // The engine let go of the file: a statement left alive would have kept it open.
    QCOMPARE(openHandlesOn(m_path), 0);
#endif
    // After the store closes, the statement is no longer prepared, every further call fails, and
    // status() reports an error.
    QVERIFY(!live.isPrepared());
    QVERIFY(!live.next());
    QVERIFY(!live.exec());
    QVERIFY(!live.status());
    // The same store opens again and serves new statements.
    QVERIFY(m_store->open(m_path));
    Statement again(*m_store);
    QVERIFY(again.run(QStringLiteral("SELECT count(*) FROM exam1"), {}, false));
    QVERIFY(again.next());
    // The fixture's exam1 holds 3 questions.
    QCOMPARE(again.value(0).toInt(), 3);
}

void TestStatement::statementsFollowAMovedStore()
{
    // The exam view takes over the connection its questions were drawn on.
    auto first = std::make_unique<Store>();
    QVERIFY(first->open(m_path));
    Statement kept(*first);
    QVERIFY(kept.prepare(QStringLiteral("SELECT question FROM exam1 WHERE ID = ?"), false));
    // kept was prepared on *first, but it still works after the move and after *first is
    // destroyed. It follows the connection, not the Store object.
    Store taken = std::move(*first);
    first.reset(); // the store moved from is gone
    QVERIFY(kept.exec({2}));
    QVERIFY(kept.next());
    QCOMPARE(kept.value(0).toString(), QStringLiteral("Exam 1 question 2"));
    kept.finish();
    // Closing the store that received the connection finalises kept as well.
    taken.close();
    QVERIFY(!kept.isPrepared());
#ifdef Q_OS_LINUX
    // The connection that was moved and then closed has released the file.
    QCOMPARE(openHandlesOn(m_path), 1); // only the fixture's own store is left on the file
#endif
}

void TestStatement::viewColumnsKeepTheirTables()
{
    // Editable views send each column back to the table it came from.
    Statement join(*m_store);
    // The joined query has three columns: two taken from tables and one computed.
    QVERIFY(join.run(QStringLiteral("SELECT tblRandom.ID, exam1.question, 1 + 1 AS two "
                                    "FROM tblRandom INNER JOIN exam1 ON tblRandom.ID = exam1.ID"),
                     {}, false));
    QCOMPARE(join.columnCount(), 3);
    QCOMPARE(join.columnName(0), QStringLiteral("ID"));
    QCOMPARE(join.columnTable(0), QStringLiteral("tblRandom"));
    QCOMPARE(join.columnName(1), QStringLiteral("question"));
    QCOMPARE(join.columnTable(1), QStringLiteral("exam1"));
    QCOMPARE(join.columnName(2), QStringLiteral("two"));
    // A computed column belongs to no table, so columnTable() gives a null QString.
    QCOMPARE(join.columnTable(2), QString());
}

QTEST_GUILESS_MAIN(TestStatement)
#include "tst_statement.moc"
