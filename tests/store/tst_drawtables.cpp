// The draw's statements: the stored range of an answer sheet, a bounded count, a seek by
// key, the IDs of a range, and rows added to the draw table.

#include "fixture.h"

#include "store/drawtables.h"
#include "store/store.h"

#include <QTemporaryDir>
#include <QTest>

class TestDrawTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rangeAndCountFollowStoredOrder();
    void emptySheetHasNoRange();
    void missingTableIsNamed();
    void seekByKey_data();
    void seekByKey();
    void aKeyOnIdIsNeeded_data();
    void aKeyOnIdIsNeeded();
    void addedRowsAreSaved();
    void duplicateDrawIsRefused();

private:
    // All three are remade in init for every test function, so each test starts from an unchanged
    // fixture store.
    QTemporaryDir* m_dir = nullptr;
    Store* m_store = nullptr;
    QString m_path;
};

void TestDrawTables::init()
{
    m_dir = new QTemporaryDir;
    m_path = fixture::buildStore(m_dir->path());
    m_store = new Store;
    const Result<> opened = m_store->open(m_path);
    QVERIFY2(opened, qPrintable(opened.message()));
}

void TestDrawTables::cleanup()
{
    // The store is deleted before the folder, so its file is no longer open when the folder is
    // removed.
    delete m_store;
    delete m_dir;
}

void TestDrawTables::rangeAndCountFollowStoredOrder()
{
    // A row added last with a low ID stays last in stored order, as the draw expects.
    QVERIFY(fixture::runSql(m_path, QStringLiteral("INSERT INTO exam1 (ID, question) VALUES (0, 'late')")));
    // The mixed-case name Exam1 must still open the exam1 table.
    DrawTables tables(*m_store, QStringLiteral("Exam1"));
    QVERIFY(tables.open());
    const auto range = tables.storedRange();
    QVERIFY2(range, qPrintable(range.message()));
    QVERIFY(range->has_value());
    // The range gives the first and last IDs in stored order, not the smallest and largest: the
    // late row with ID 0 comes last, so the range is (1, 0).
    QCOMPARE((*range)->first, 1);
    QCOMPARE((*range)->second, 0);
    // Counting stops at the limit; below it, every row is counted.
    QCOMPARE(tables.countUpTo(2).valueOr(-1), 2);
    QCOMPARE(tables.countUpTo(58).valueOr(-1), 4);
}

void TestDrawTables::emptySheetHasNoRange()
{
    QVERIFY(fixture::runSql(m_path, QStringLiteral("DELETE FROM exam1")));
    DrawTables tables(*m_store, QStringLiteral("exam1"));
    QVERIFY(tables.open());
    QCOMPARE(tables.countUpTo(58).valueOr(-1), 0);
    const auto range = tables.storedRange();
    QVERIFY(range);
    QVERIFY(!range->has_value());
    // The fallback list {-1} is not empty, so a failed call cannot pass this check.
    QVERIFY(tables.idsBetween(0, 100).valueOr({-1}).isEmpty());
}

void TestDrawTables::missingTableIsNamed()
{
    DrawTables tables(*m_store, QStringLiteral("exam4"));
    const Result<> opened = tables.open();
    QVERIFY(!opened);
    // The message names both the store path and the table that is missing.
    QCOMPARE(opened.message(),
             QStringLiteral("The store \"%1\" is not a Brevantis store (table \"exam4\" is missing).").arg(m_path));
}

void TestDrawTables::seekByKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("found");

    // The fixture sheet holds IDs 1, 2 and 5, so 3 falls in a gap and 0 and 6 lie outside the
    // range.
    QTest::newRow("ID in the table") << 5 << true;
    QTest::newRow("ID in a gap") << 3 << false;
    QTest::newRow("ID above the last") << 6 << false;
    QTest::newRow("ID below the first") << 0 << false;
}

void TestDrawTables::seekByKey()
{
    QFETCH(int, key);
    QFETCH(bool, found);

    DrawTables tables(*m_store, QStringLiteral("exam1"));
    QVERIFY(tables.open());
    const Result<bool> seek = tables.hasId(key);
    QVERIFY2(seek, qPrintable(seek.message()));
    QCOMPARE(*seek, found);
    // A miss is an answer, not a failure: the next seek works as before.
    QCOMPARE(tables.hasId(1).valueOr(false), true);
    QCOMPARE(tables.idsBetween(0, 6).valueOr({}), (QList<qint64>{1, 2, 5}));
}

void TestDrawTables::aKeyOnIdIsNeeded_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the unique index on ID") << "" << true;
    // Dropping the fixture's unique index primaryKey_exam1 and adding a plain one is refused just
    // like having no index at all.
    QTest::newRow("an index on ID that is not unique")
        << "DROP INDEX primaryKey_exam1; CREATE INDEX byId ON exam1 (ID)" << false;
    QTest::newRow("no index at all") << "DROP INDEX primaryKey_exam1" << false;
}

void TestDrawTables::aKeyOnIdIsNeeded()
{
    QFETCH(QString, change);
    QFETCH(bool, accepted);
    if (!change.isEmpty())
        QVERIFY(fixture::runSql(m_path, change));

    DrawTables tables(*m_store, QStringLiteral("exam1"));
    const Result<> opened = tables.open();
    QCOMPARE(opened.ok(), accepted);
    if (!accepted)
        QVERIFY2(opened.message().contains(QStringLiteral("has no unique index on ID")), qPrintable(opened.message()));
}

void TestDrawTables::addedRowsAreSaved()
{
    DrawTables tables(*m_store, QStringLiteral("exam1"));
    QVERIFY(tables.open());
    for (int i = 1; i <= 2; ++i) {
        // Rows go in as (sl_no, ID) pairs (1, 2) and (2, 4), read back in sl_no order.
        const Result<> added = tables.addDrawn(i, i * 2);
        QVERIFY2(added, qPrintable(added.message()));
    }
    QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT sl_no, ID FROM tblRandom ORDER BY sl_no")),
             QStringLiteral("1,2|2,4"));
    QVERIFY(tables.clearDrawn());
    QCOMPARE(fixture::queryValue(m_path, QStringLiteral("SELECT count(*) FROM tblRandom")).toInt(), 0);
}

void TestDrawTables::duplicateDrawIsRefused()
{
    DrawTables tables(*m_store, QStringLiteral("exam1"));
    QVERIFY(tables.open());
    QVERIFY(tables.addDrawn(1, 5));
    // Drawing ID 5 a second time under a new sl_no is refused with the engine's code, and the
    // first row stays the only one.
    const Result<> again = tables.addDrawn(2, 5);
    QVERIFY(!again);
    QVERIFY(again.message().startsWith(QStringLiteral("The change could not be saved to the store")));
    QVERIFY(again.code() != 0);
    QCOMPARE(fixture::queryValue(m_path, QStringLiteral("SELECT count(*) FROM tblRandom")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestDrawTables)
#include "tst_drawtables.moc"
