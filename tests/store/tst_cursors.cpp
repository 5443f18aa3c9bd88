// The draw's cursors: a table cursor with first, last, count and an index seek, and a
// dynaset cursor on the draw table that finds rows and adds them.

#include "storefixture.h"

#include "store/store.h"
#include "store/tablecursor.h"

#include <QTemporaryDir>
#include <QTest>

// QTest calls init before and cleanup after every test function. Each test therefore gets a
// freshly built store in its own temporary directory, and rows inserted by one test never reach
// another.
class CursorsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstLastAndCountFollowStoredOrder();
    void emptyTableHasNoFirstRow();
    void missingTableIsNamed();
    void seekByPrimaryKey_data();
    void seekByPrimaryKey();
    void seekNeedsAnIndex_data();
    void seekNeedsAnIndex();
    void findFirst_data();
    void findFirst();
    void addedRowIsSaved();
    void duplicateDrawIsRefused();

private:
    // Owned here, created in init and deleted in cleanup.
    QTemporaryDir* m_dir = nullptr;
    Store* m_store = nullptr;
    QString m_path;
};

void CursorsTest::init()
{
    m_dir = new QTemporaryDir;
    m_path = fixture::buildStore(m_dir->path());
    m_store = new Store;
    QVERIFY2(m_store->open(m_path), qPrintable(m_store->error()));
}

void CursorsTest::cleanup()
{
    // The store is deleted before the directory, so it lets go of its file before the temporary
    // directory and its contents are removed.
    delete m_store;
    delete m_dir;
}

// Table and field names are matched without regard to case, as "Exam1", "id" and "ID" show.
void CursorsTest::firstLastAndCountFollowStoredOrder()
{
    // A row added last with a low ID stays last in stored order, as the draw expects.
    QVERIFY(fixture::runSql(m_path, QStringLiteral("INSERT INTO exam1 (ID, question) VALUES (0, 'late')")));
    TableCursor cursor(*m_store, QStringLiteral("Exam1"));
    QVERIFY(cursor.open());
    QVERIFY(cursor.moveFirst());
    QCOMPARE(cursor.field(QStringLiteral("id")).toInt(), 1);
    QVERIFY(cursor.moveLast());
    QCOMPARE(cursor.field(QStringLiteral("ID")).toInt(), 0);
    QCOMPARE(cursor.field(QStringLiteral("question")).toString(), QStringLiteral("late"));
    QCOMPARE(cursor.recordCount(), 4);
}

void CursorsTest::emptyTableHasNoFirstRow()
{
    TableCursor cursor(*m_store, QStringLiteral("tblRandom"));
    QVERIFY(cursor.open());
    QCOMPARE(cursor.recordCount(), 0);
    QVERIFY(!cursor.moveFirst());
    QVERIFY(!cursor.moveLast());
    // With no current row, field() returns an invalid QVariant.
    QVERIFY(!cursor.field(QStringLiteral("ID")).isValid());
}

void CursorsTest::missingTableIsNamed()
{
    TableCursor cursor(*m_store, QStringLiteral("exam4"));
    QVERIFY(!cursor.open());
    // The message names both the store's path and the missing table.
    QCOMPARE(cursor.error(),
             QStringLiteral("The store \"%1\" is not a Brevantis store (table \"exam4\" is missing).").arg(m_path));
}

void CursorsTest::seekByPrimaryKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("question");

    QTest::newRow("ID in the table") << 5 << true << "Exam 1 question 5";
    // The fixture has IDs 1, 2 and 5, so 3 falls in a gap, 6 lies above the last and 0 below the
    // first.
    QTest::newRow("ID in a gap") << 3 << false << "";
    QTest::newRow("ID above the last") << 6 << false << "";
    QTest::newRow("ID below the first") << 0 << false << "";
}

void CursorsTest::seekByPrimaryKey()
{
    QFETCH(int, key);
    QFETCH(bool, found);
    QFETCH(QString, question);

    TableCursor cursor(*m_store, QStringLiteral("exam1"));
    QVERIFY(cursor.open());
    // seekEqual needs an index chosen first.
    QVERIFY2(cursor.setIndex(QStringLiteral("primaryKey")), qPrintable(cursor.error()));
    cursor.seekEqual(key);
    QCOMPARE(cursor.noMatch(), !found);
    if (found)
        QCOMPARE(cursor.field(QStringLiteral("question")).toString(), question);
    // A miss is a flag, not a failure: the next seek works as before.
    cursor.seekEqual(1);
    QVERIFY(!cursor.noMatch());
}

void CursorsTest::seekNeedsAnIndex_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<bool>("accepted");
    // "primaryKey" is accepted as another name for the table's unique ID index.
    QTest::newRow("primaryKey names the unique index on ID") << "primaryKey" << true;
    QTest::newRow("the index's own name") << "primaryKey_exam1" << true;
    QTest::newRow("an index the table lacks") << "byQuestion" << false;
}

void CursorsTest::seekNeedsAnIndex()
{
    QFETCH(QString, index);
    QFETCH(bool, accepted);

    TableCursor cursor(*m_store, QStringLiteral("exam1"));
    QVERIFY(cursor.open());
    QCOMPARE(cursor.setIndex(index), accepted);
    // After a refused setIndex the seek matches nothing and the error stays set. After an accepted
    // one, the error stays empty.
    cursor.seekEqual(2);
    QCOMPARE(cursor.noMatch(), !accepted);
    QCOMPARE(cursor.error().isEmpty(), accepted);
}

void CursorsTest::findFirst_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<bool>("noMatch");
    QTest::addColumn<QString>("error");

    // Only an "ID = number" test is understood, with any spacing around "=" and either case of the
    // field name. Other comparisons or a missing number are reported as not understood.
    QTest::newRow("drawn ID, no blank before the digits") << "ID =5" << false << "";
    QTest::newRow("drawn ID, other spelling") << "id = 5" << false << "";
    QTest::newRow("ID not drawn") << "ID =2" << true << "";
    QTest::newRow("no number") << "ID =" << true << "is not understood";
    QTest::newRow("another comparison") << "ID > 1" << true << "is not understood";
    // tblRandom has sl_no and ID but no question column.
    QTest::newRow("a field the table lacks") << "question = 1" << true << "field \"question\" is missing";
}

void CursorsTest::findFirst()
{
    QFETCH(QString, criterion);
    QFETCH(bool, noMatch);
    QFETCH(QString, error);

    // The two draws map sl_no 1 to ID 1 and sl_no 2 to ID 5, so a match on ID 5 must land on sl_no
    // 2.
    QVERIFY(fixture::runSql(m_path, QStringLiteral("INSERT INTO tblRandom (sl_no, ID) VALUES (1, 1), (2, 5)")));
    DynasetCursor draw(*m_store, QStringLiteral("tblrandom"));
    QVERIFY(draw.open());
    draw.findFirst(criterion);
    QCOMPARE(draw.noMatch(), noMatch);
    // An empty expected error means none may be set; otherwise the message must contain the
    // expected words.
    QVERIFY2(error.isEmpty() ? draw.error().isEmpty() : draw.error().contains(error), qPrintable(draw.error()));
    if (!noMatch)
        QCOMPARE(draw.field(QStringLiteral("sl_no")).toInt(), 2);
}

void CursorsTest::addedRowIsSaved()
{
    DynasetCursor draw(*m_store, QStringLiteral("tblrandom"));
    QVERIFY(draw.open());
    // Each row needs addNew, then its fields, then update to be written.
    for (int i = 1; i <= 2; ++i) {
        draw.addNew();
        draw.setField(QStringLiteral("sl_no"), i);
        draw.setField(QStringLiteral("ID"), i * 2);
        QVERIFY2(draw.update(), qPrintable(draw.error()));
    }
    // A separate query on the file sees both rows, so update wrote them to the store itself. Each
    // row is shown as sl_no,ID and rows are joined by "|".
    QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT sl_no, ID FROM tblRandom ORDER BY sl_no")),
             QStringLiteral("1,2|2,4"));
    // The cursor also finds a row it added itself.
    draw.findFirst(QStringLiteral("ID =4"));
    QVERIFY(!draw.noMatch());
}

void CursorsTest::duplicateDrawIsRefused()
{
    DynasetCursor draw(*m_store, QStringLiteral("tblRandom"));
    QVERIFY(draw.open());
    draw.addNew();
    draw.setField(QStringLiteral("sl_no"), 1);
    draw.setField(QStringLiteral("ID"), 5);
    QVERIFY(draw.update());
    draw.addNew();
    draw.setField(QStringLiteral("sl_no"), 2);
    draw.setField(QStringLiteral("ID"), 5);
    // The second row reuses ID 5, so it fails to save. The count afterwards shows the table still
    // holds only the first row.
    QVERIFY(!draw.update());
    QVERIFY(draw.error().startsWith(QStringLiteral("The change could not be saved to the store")));
    QCOMPARE(fixture::queryValue(m_path, QStringLiteral("SELECT count(*) FROM tblRandom")).toInt(), 1);
}

QTEST_GUILESS_MAIN(CursorsTest)
#include "tst_cursors.moc"
