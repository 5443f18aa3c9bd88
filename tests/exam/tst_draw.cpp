/*
 * Tests DrawQuestions, which fills tblRandom with the requested number of distinct question IDs
 * from one exam, numbered by sl_no from 1. Each test builds a store with fixture::RowStore,
 * inserting IDs in a chosen order, runs the draw and reads tblRandom back in sl_no order. The
 * cases fix which IDs may be drawn: only those from the first stored row's ID through the last
 * stored row's ID. They also cover the empty table left when too few qualify, replacement of an
 * earlier draw, and a supplied fraction source steering each try.
 */
#include "exam/draw.h"
#include "fixture.h"
#include "store/statement.h"
#include "store/store.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// One tblRandom row: its sequence number and the drawn ID.
struct DrawnRow {
    int slNo;
    int id;
};

// A store whose answer sheet of exam 1 holds the given IDs, stored in the order given.
QString makeStore(const QTemporaryDir& dir, const QList<int>& storedIds)
{
    const QString file = dir.filePath(QStringLiteral("zenq09.mdb"));
    fixture::RowStore store(file, 1);
    for (int id : storedIds)
        store.question(1, id);
    // An empty path tells the test that the fixture failed.
    return store.ok() ? file : QString();
}

// An unopenable store or a failed query gives an empty list, which the tests read as no rows.
QList<DrawnRow> drawTable(const QString& file)
{
    QList<DrawnRow> rows;
    Store store;
    if (!store.open(file))
        return rows;
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT sl_no, ID FROM tblRandom ORDER BY sl_no"), {}, false))
        return rows;
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toInt()});
    return rows;
}

QSet<int> drawnIds(const QList<DrawnRow>& rows)
{
    QSet<int> ids;
    for (const DrawnRow& row : rows)
        ids.insert(row.id);
    return ids;
}

QList<int> range(int first, int last)
{
    QList<int> ids;
    for (int id = first; id <= last; ++id)
        ids.append(id);
    return ids;
}

// A fraction that makes the try land on `id` in a range [first, last].
double fractionFor(int id, int first, int last)
{
    // Takes the middle of id's slot among last - first + 1 equal slots: for range 1..9 and id 5,
    // (4 + 0.5) / 9 = 0.5.
    return (double(id - first) + 0.5) / double(last - first + 1);
}

} // namespace

class TestDraw : public QObject
{
    Q_OBJECT

private slots:
    void drawsTheRequestedNumberOfDistinctQuestions_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("requested");
        QTest::addColumn<QList<int>>("drawable");

        QTest::newRow("exactly as many rows as asked") << range(1, 58) << 58 << range(1, 58);
        QTest::newRow("more rows than asked") << range(1, 20) << 15 << range(1, 20);
        QTest::newRow("gaps between the IDs") << QList<int>{1, 2, 5, 9} << 4 << QList<int>{1, 2, 5, 9};
        // 50 is stored between 2 and 3 but lies above the last stored ID, 5, so the pool is 1..5.
        QTest::newRow("row beyond the last stored ID is never drawn")
            << QList<int>{1, 2, 50, 3, 4, 5} << 5 << range(1, 5);
        // First stored is 3 and last stored is 4, so 1, 2 and 6 fall outside the span and only 3
        // and 4 can be drawn.
        QTest::newRow("rows out of order: only the IDs between first and last")
            << QList<int>{3, 1, 2, 6, 4} << 2 << QList<int>{3, 4};
        QList<int> sparse;
        // The IDs are 34,482,758 apart, so the last is 1 + 57 × 34,482,758 = 1,965,517,207, and
        // almost every ID in the span is a gap.
        for (int k = 0; k < 58; ++k)
            sparse.append(1 + k * 34'482'758); // spread over 1..2,000,000,000
        QTest::newRow("58 IDs spread over two billion") << sparse << 58 << sparse;
    }
    void drawsTheRequestedNumberOfDistinctQuestions()
    {
        QFETCH(QList<int>, stored);
        QFETCH(int, requested);
        QFETCH(QList<int>, drawable);
        QTemporaryDir dir;
        const QString file = makeStore(dir, stored);
        QVERIFY(!file.isEmpty());

        const DrawResult result = DrawQuestions(file, 1, requested);

        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(*result, DrawOutcome::Drawn);
        const QList<DrawnRow> rows = drawTable(file);
        QCOMPARE(rows.size(), requested);
        // sl_no must run 1, 2, 3 … without holes.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows.at(i).slNo, i + 1);
        const QSet<int> ids = drawnIds(rows);
        // A set as large as the request proves that no ID was drawn twice.
        QCOMPARE(ids.size(), requested);
        const QSet<int> pool(drawable.cbegin(), drawable.cend());
        QStringList drawn;
        for (const DrawnRow& row : rows)
            drawn << QString::number(row.id);
        QVERIFY2(pool.contains(ids), qPrintable(QStringLiteral("drawn outside the first and last stored rows: ") +
                                                drawn.join(QLatin1Char(' '))));
    }

    void tooFewQuestionsLeaveTheDrawTableEmpty_data()
    {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("requested");

        QTest::newRow("one row short") << range(1, 57) << 58;
        QTest::newRow("empty answer sheet") << QList<int>{} << 15;
        // First stored is 9 and last is 5, so no ID lies between them and not even 4 can be drawn.
        QTest::newRow("rows out of order leave too few between first and last") << QList<int>{9, 1, 2, 3, 4, 5} << 4;
    }
    void tooFewQuestionsLeaveTheDrawTableEmpty()
    {
        QFETCH(QList<int>, stored);
        QFETCH(int, requested);
        QTemporaryDir dir;
        const QString file = makeStore(dir, stored);
        QVERIFY(!file.isEmpty());
        // What an earlier exam left behind goes as well.
        {
            Store store;
            QVERIFY(store.open(file));
            QVERIFY(store.execute(QStringLiteral("INSERT INTO tblRandom (sl_no, ID) VALUES (1, 1), (2, 2)")));
        }
        // Confirms the two leftover rows are there before the draw must clear them.
        QCOMPARE(drawTable(file).size(), 2);

        const DrawResult result = DrawQuestions(file, 1, requested);

        QVERIFY2(result.ok(), qPrintable(result.message()));
        // TooFew is a successful outcome rather than an error: ok() holds, and the table is still
        // emptied.
        QCOMPARE(*result, DrawOutcome::TooFew);
        QCOMPARE(drawTooFewMessage(), QStringLiteral("Request is greated than the total number of records."));
        QCOMPARE(drawTable(file).size(), 0);
    }

    void rejectedCandidatesDoNotUseASequenceNumber()
    {
        QTemporaryDir dir;
        const QString file = makeStore(dir, {1, 2, 5, 9});
        // Tries land on a gap (3), then 5, then 5 again, then 9, 1 and 2.
        QList<double> fractions;
        // Seven fractions for four draws: 3 and 4 land on gaps and the second 5 repeats, and none
        // of these may use an sl_no, so the rows come out as 5, 9, 1, 2. Once the list is used up,
        // the lambda returns 0.0.
        for (int id : {3, 5, 5, 9, 4, 1, 2})
            fractions.append(fractionFor(id, 1, 9));
        const DrawResult result =
            DrawQuestions(file, 1, 4, [&fractions] { return fractions.isEmpty() ? 0.0 : fractions.takeFirst(); });

        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(*result, DrawOutcome::Drawn);
        const QList<DrawnRow> rows = drawTable(file);
        QCOMPARE(rows.size(), 4);
        const int expected[] = {5, 9, 1, 2};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(rows.at(i).slNo, i + 1);
            QCOMPARE(rows.at(i).id, expected[i]);
        }
    }

    void aSecondDrawReplacesTheFirst()
    {
        QTemporaryDir dir;
        const QString file = makeStore(dir, range(1, 10));
        // valueOr turns a failed draw into TooFew, so an error also fails the comparison.
        QCOMPARE(DrawQuestions(file, 1, 6).valueOr(DrawOutcome::TooFew), DrawOutcome::Drawn);
        QCOMPARE(DrawQuestions(file, 1, 3).valueOr(DrawOutcome::TooFew), DrawOutcome::Drawn);
        const QList<DrawnRow> rows = drawTable(file);
        // Only the second draw's three rows remain, numbered again from 1.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first().slNo, 1);
        QCOMPARE(rows.last().slNo, 3);
    }

    void aMissingStoreIsReportedAndNotCreated()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("zenq09.mdb"));
        // The message must name the file, and the draw must not create it.
        const DrawResult result = DrawQuestions(file, 1, 58);
        QVERIFY(!result.ok());
        QVERIFY2(result.message().contains(QStringLiteral("zenq09.mdb")), qPrintable(result.message()));
        QVERIFY(!QFileInfo::exists(file));
    }
};

QTEST_GUILESS_MAIN(TestDraw)
#include "tst_draw.moc"
