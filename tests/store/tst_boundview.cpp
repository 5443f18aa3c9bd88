// Bound views: the cursor, fields by name, and edits that wait on the row until the cursor
// moves, the view is refreshed or closed, then land in their own tables.

#include "fixture.h"

#include "store/boundview.h"
#include "store/queries.h"
#include "store/store.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sqlite3.h>

namespace
{

// Each way a test can take the view off a row that holds a pending edit; Destroy resets the owning
// pointer, so the view's destructor is what has to write the edit.
enum class Trigger { Next, Previous, First, Last, Refresh, Close, Destroy };

// The draw: sl_no 1 holds ID 2, sl_no 2 holds ID 5 and sl_no 3 holds ID 1, so a join walked in
// draw order meets IDs 2, 5, 1.
const QString drawnRows = QStringLiteral("INSERT INTO tblRandom (sl_no, ID) VALUES (1, 2), (2, 5), (3, 1)");
// Reads the answer-sheet flags straight from the file, which queryRows gives as "ID,c1,c2,c3,c4"
// rows joined by "|".
const QString marksOfExam1 = QStringLiteral("SELECT ID, correctanswer1, correctanswer2, correctanswer3, "
                                            "correctanswer4 FROM exam1 ORDER BY ID");

// Walks from the first row until the ID matches; with no match it ends past the last row and
// returns false.
bool moveToId(BoundView& view, int id)
{
    for (bool onRow = view.moveFirst().ok(); onRow; onRow = view.moveNext().ok())
        if (view.field(QStringLiteral("ID")).toInt() == id)
            return true;
    return false;
}

} // namespace

class TestBoundView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pendingEditWritten_data();
    void pendingEditWritten();
    void joinWritesEachColumnToItsOwnTable();
    void fieldByName_data();
    void fieldByName();
    void snapshotRefusesEdits();
    void cursorStopsAtBothEnds();
    void emptyViewIsBeforeFirstAndAfterLast();
    void tableNameWithBlank_data();
    void tableNameWithBlank();
    void addRowSetsFieldByPosition();
    void openFailureCarriesEngineCode();
    void examJoinFollowsDrawOrder();
    void tableViewReadsRowOnEachMove();

private:
    // Recreated by init before every test function and deleted by cleanup, so each test gets its
    // own store and no edit carries over.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

void TestBoundView::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = fixture::buildStore(m_dir->path());
    QVERIFY(fixture::runSql(m_path, drawnRows));
}

void TestBoundView::cleanup()
{
    m_dir.reset();
}

void TestBoundView::pendingEditWritten_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<Trigger>("trigger");
    QTest::addColumn<QString>("expected");

    // The view stands on its second row: ID 2 of the table, ID 5 of the exam join.
    const QString tableMarks = QStringLiteral("1,0,0,0,0|2,0,0,1,0|5,0,0,0,0");
    // Either way the edit ends up in exam1's correctanswer3, the only flag these strings show as
    // 1.
    const QString joinMarks = QStringLiteral("1,0,0,0,0|2,0,0,0,0|5,0,0,1,0");
    const struct {
        const char* name;
        Trigger trigger;
    } triggers[] = {{"next", Trigger::Next},      {"previous", Trigger::Previous}, {"first", Trigger::First},
                    {"last", Trigger::Last},      {"refresh", Trigger::Refresh},   {"close", Trigger::Close},
                    {"destroy", Trigger::Destroy}};
    for (const auto& t : triggers) {
        QTest::addRow("table view, %s", t.name) << QStringLiteral("exam1") << t.trigger << tableMarks;
        QTest::addRow("exam join, %s", t.name) << examJoinQuery(1) << t.trigger << joinMarks;
    }
}

void TestBoundView::pendingEditWritten()
{
    QFETCH(QString, source);
    QFETCH(Trigger, trigger);
    QFETCH(QString, expected);

    // Taken before the edit, so the check below can show that the edit stays on the row in memory.
    const QString untouched = fixture::queryRows(m_path, marksOfExam1);
    auto view = std::make_unique<BoundView>();
    view->setStoreFile(m_path);
    view->setSource(source);
    const Result<> opened = view->open();
    QVERIFY2(opened, qPrintable(opened.message()));
    // The view opens on its first row; one step puts it on the second.
    QVERIFY(view->moveNext());
    QVERIFY(view->setField(QStringLiteral("correctanswer3"), true));
    QCOMPARE(view->field(QStringLiteral("correctanswer3")).toInt(), 1);
    // Nothing reaches the store while the cursor rests on the row.
    QCOMPARE(fixture::queryRows(m_path, marksOfExam1), untouched);

    switch (trigger) {
    case Trigger::Next:
        QVERIFY(view->moveNext());
        break;
    case Trigger::Previous:
        QVERIFY(view->movePrevious());
        break;
    case Trigger::First:
        QVERIFY(view->moveFirst());
        break;
    case Trigger::Last:
        QVERIFY(view->moveLast());
        break;
    case Trigger::Refresh:
        QVERIFY(view->refresh());
        break;
    case Trigger::Close:
        view->close();
        QVERIFY(!view->isOpen());
        break;
    case Trigger::Destroy:
        view.reset();
        break;
    }
    // A close or the view's end cannot say how its write went: the rows in the store do.
    QCOMPARE(fixture::queryRows(m_path, marksOfExam1), expected);
    // Close and Destroy leave no open view; after any other trigger the view goes back to its
    // second row and must show the value just written.
    if (view && view->isOpen()) {
        QVERIFY(view->moveFirst() && view->moveNext());
        QCOMPARE(view->field(QStringLiteral("correctanswer3")).toInt(), 1);
    }
}

void TestBoundView::joinWritesEachColumnToItsOwnTable()
{
    BoundView view;
    view.setStoreFile(m_path);
    // Each table's rows are found by that table's own ID column, wherever it stands.
    view.setSource(QStringLiteral("SELECT tblRandom.sl_no, tblRandom.ID, exam1.* FROM exam1 INNER JOIN tblRandom "
                                  "ON tblRandom.ID = exam1.ID ;"));
    QVERIFY(view.open());
    // Stops on the joined row of ID 5, which holds sl_no 2 in the draw.
    QVERIFY(moveToId(view, 5));
    // The plain name sl_no exists only in tblRandom, and the mixed-case qualified name below picks
    // exam1's flag, not the bank's.
    QVERIFY(view.setField(QStringLiteral("sl_no"), 9));
    QVERIFY(view.setField(QStringLiteral("Exam1.CorrectAnswer4"), 1));
    const Result<> saved = view.save();
    QVERIFY2(saved, qPrintable(saved.message()));
    view.close();
    // sl_no 2 of ID 5 became 9, so ordered by sl_no the draw reads 1,2 then 3,1 then 9,5.
    QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT sl_no, ID FROM tblRandom ORDER BY sl_no")),
             QStringLiteral("1,2|3,1|9,5"));
    QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT ID FROM exam1 WHERE correctanswer4 = 1")),
             QStringLiteral("5"));
    // The bank still has exactly one question keyed on choice 4, question 5, so the edit did not
    // spill into exam11.
    QCOMPARE(fixture::queryRows(m_path, QStringLiteral("SELECT count(*) FROM exam11 WHERE correctanswer4 = 1")),
             QStringLiteral("1"));
}

void TestBoundView::fieldByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    // Question 2's key is 1 + 3; the candidate marked 1 only.
    QTest::newRow("bank flag by qualified name") << "exam11.correctanswer3" << QVariant(1);
    QTest::newRow("sheet flag by qualified name") << "exam1.correctanswer3" << QVariant(0);
    QTest::newRow("qualified name in another case") << "Exam11.CORRECTANSWER3" << QVariant(1);
    // The plain name yields 1, the bank's value, so exam11's column comes first in this view.
    QTest::newRow("plain name gives the first column") << "correctanswer3" << QVariant(1);
    QTest::newRow("text from the bank") << "answer2" << QVariant("1-2 answer 2");
    // Question 2 has no exhibit in the fixture, so its diagram1 is empty.
    QTest::newRow("empty exhibit") << "diagram1" << QVariant();
    QTest::newRow("table not in the view") << "exam2.correctanswer1" << QVariant();
}

void TestBoundView::fieldByName()
{
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    // The candidate's sheet for question 2 gets choice 1 only, so exam1.correctanswer3 stays 0
    // while the key's stays 1.
    QVERIFY(fixture::runSql(m_path, QStringLiteral("UPDATE exam1 SET correctanswer1 = 1 WHERE ID = 2")));
    BoundView view;
    view.setStoreFile(m_path);
    view.setKind(ViewKind::Snapshot);
    view.setSource(reviewQuery(1));
    QVERIFY(view.open());
    QVERIFY(moveToId(view, 2));
    const QVariant value = view.field(name);
    if (expected.isValid())
        QCOMPARE(value.toString(), expected.toString());
    else
        QVERIFY(value.toString().isEmpty());
    // Only the table outside the view lacks the field; an empty exhibit still counts as present.
    QCOMPARE(view.hasField(name), name != QLatin1String("exam2.correctanswer1"));
}

void TestBoundView::snapshotRefusesEdits()
{
    // Comparing the file's raw bytes before and after shows that nothing at all was written.
    const QByteArray before = fixture::readFile(m_path);
    BoundView view;
    view.setStoreFile(m_path);
    view.setKind(ViewKind::Snapshot);
    view.setSource(QStringLiteral("exam11"));
    QVERIFY(view.open());
    const QVariant key = view.field(QStringLiteral("correctanswer1"));
    // Flipping the flag is refused with a message naming the field, and the value read back stays
    // as it was.
    const Result<> set = view.setField(QStringLiteral("correctanswer1"), !key.toBool());
    QVERIFY(!set);
    QCOMPARE(set.message(), QStringLiteral("The view is read-only: field \"correctanswer1\" cannot be changed."));
    QCOMPARE(view.field(QStringLiteral("correctanswer1")), key);
    QVERIFY(!view.addRow(1, 5));
    // Moving and closing are where an editable view writes its pending edits; here they must leave
    // the file untouched.
    QVERIFY(view.moveLast());
    view.close();
    QCOMPARE(fixture::readFile(m_path), before);
}

void TestBoundView::cursorStopsAtBothEnds()
{
    BoundView view;
    view.setStoreFile(m_path);
    view.setSource(QStringLiteral("exam1"));
    QVERIFY(view.open());
    QCOMPARE(view.recordCount(), 3);
    QVERIFY(!view.bof() && !view.eof());

    QVERIFY(view.moveLast());
    // Stepping past the last row fails and leaves the view at eof with no current row.
    QVERIFY(!view.moveNext());
    QVERIFY(view.eof());
    QVERIFY(!view.hasCurrentRow());
    // A move the view itself refuses says why, with no engine code.
    const Result<> beyond = view.moveNext();
    QVERIFY(!beyond);
    QVERIFY(beyond.message().contains(QStringLiteral("after its last row")));
    // Code 0 marks a refusal by the view itself; an engine failure carries the SQLite code, as
    // openFailureCarriesEngineCode checks.
    QCOMPARE(beyond.code(), 0);
    QVERIFY(view.movePrevious());
    // From eof one step back reaches the last row, ID 5, since the table holds IDs 1, 2, 5 in that
    // order.
    QCOMPARE(view.field(QStringLiteral("ID")).toInt(), 5);

    QVERIFY(view.moveFirst());
    // The front works the same way: before the first row there is no current row, and one step
    // forward reaches ID 1.
    QVERIFY(!view.movePrevious());
    QVERIFY(view.bof());
    QVERIFY(!view.hasCurrentRow());
    QVERIFY(view.moveNext());
    QCOMPARE(view.field(QStringLiteral("ID")).toInt(), 1);
}

void TestBoundView::emptyViewIsBeforeFirstAndAfterLast()
{
    BoundView view;
    view.setStoreFile(m_path);
    view.setKind(ViewKind::Snapshot);
    view.setSource(wrongAnswerQuery(2));
    // Every question of exam 2 answered exactly as the key says: nothing is wrong.
    QStringList copies;
    // For each of the four choices, exam2's flag is copied from exam22's flag of the same ID, so
    // every sheet matches its key.
    for (int k = 1; k <= 4; ++k)
        copies << QStringLiteral("correctanswer%1 = (SELECT correctanswer%1 FROM exam22 WHERE exam22.ID = exam2.ID)")
                      .arg(k);
    QVERIFY(fixture::runSql(m_path, QStringLiteral("UPDATE exam2 SET ") + copies.join(QStringLiteral(", "))));
    QVERIFY(view.open());
    QCOMPARE(view.recordCount(), 0);
    // With no rows the view is at both ends at once, and every move is refused.
    QVERIFY(view.bof() && view.eof());
    QVERIFY(!view.moveFirst());
    QVERIFY(!view.moveLast());
    QVERIFY(!view.moveNext());
    QVERIFY(!view.hasCurrentRow());
}

// All three spellings must open the table "Test Information" that the fixture's test text fills.
void TestBoundView::tableNameWithBlank_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("bare name") << "Test Information";
    QTest::newRow("bracketed name") << "[Test Information]";
    QTest::newRow("name in another case") << "test information";
}

void TestBoundView::tableNameWithBlank()
{
    QFETCH(QString, source);
    BoundView view;
    view.setStoreFile(m_path);
    view.setKind(ViewKind::Snapshot);
    view.setSource(source);
    const Result<> opened = view.open();
    QVERIFY2(opened, qPrintable(opened.message()));
    QCOMPARE(view.field(QStringLiteral("test_name")).toString(), QStringLiteral("Fixture Test"));
    QCOMPARE(view.field(QStringLiteral("number_of_questions")).toInt(), 3);
}

void TestBoundView::addRowSetsFieldByPosition()
{
    // A Store connection alongside the view empties showans before each round, so
    // showAnswerQuery(1) finds only the row just added.
    Store store;
    QVERIFY(store.open(m_path));
    BoundView reveal;
    reveal.setStoreFile(m_path);
    reveal.setSource(QStringLiteral("showans"));
    QVERIFY(reveal.open());
    for (int id : {5, 2}) {
        QVERIFY(store.execute(QStringLiteral("delete * from showans;")));
        // addRow fills fields by position: 1 goes to the first field and the ID to the second,
        // which the store check requires to be "id". For ID 5 the answer view then shows "Exam 1
        // question 5".
        const Result<> added = reveal.addRow(1, id);
        QVERIFY2(added, qPrintable(added.message()));
        BoundView answer;
        answer.setStoreFile(m_path);
        answer.setKind(ViewKind::Snapshot);
        answer.setSource(showAnswerQuery(1));
        QVERIFY(answer.open());
        QCOMPARE(answer.recordCount(), 1);
        QCOMPARE(answer.field(QStringLiteral("question")).toString(), QStringLiteral("Exam 1 question %1").arg(id));
    }
    QVERIFY(!reveal.addRow(2, 1));
}

void TestBoundView::openFailureCarriesEngineCode()
{
    BoundView view;
    // A path with no file behind it: the message and SQLITE_CANTOPEN both come through, and the
    // view stays closed.
    view.setStoreFile(m_path + QStringLiteral(".missing"));
    view.setSource(QStringLiteral("exam1"));
    const Result<> opened = view.open();
    QVERIFY(!opened);
    QVERIFY(opened.message().contains(QStringLiteral("does not exist")));
    QCOMPARE(opened.code(), SQLITE_CANTOPEN);
    QVERIFY(!view.isOpen());
}

void TestBoundView::examJoinFollowsDrawOrder()
{
    BoundView view;
    view.setStoreFile(m_path);
    view.setSource(examJoinQuery(1));
    QVERIFY(view.open());
    QList<int> ids;
    // Rows follow sl_no, not ID, and the lower-case name tblRandom.id still finds the column.
    for (bool onRow = view.moveFirst().ok(); onRow; onRow = view.moveNext().ok())
        ids << view.field(QStringLiteral("tblRandom.id")).toInt();
    QCOMPARE(ids, (QList<int>{2, 5, 1}));
}

void TestBoundView::tableViewReadsRowOnEachMove()
{
    BoundView view;
    view.setStoreFile(m_path);
    view.setKind(ViewKind::Snapshot);
    view.setSource(QStringLiteral("exam11"));
    QVERIFY(view.open());
    // Changed through another connection after open; moving onto ID 2 still shows the new text.
    QVERIFY(fixture::runSql(m_path, QStringLiteral("UPDATE exam11 SET question = 'changed' WHERE ID = 2")));
    QVERIFY(view.moveNext());
    QCOMPARE(view.field(QStringLiteral("question")).toString(), QStringLiteral("changed"));
}

QTEST_GUILESS_MAIN(TestBoundView)
#include "tst_boundview.moc"
