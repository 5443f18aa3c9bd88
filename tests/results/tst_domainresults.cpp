// Results by domain: the counts, their order, the percentages and the weakest domain, as the
// score sheet and the printout show them.

#include "fixture.h"
#include "results/domainpanel.h"
#include "results/domainresults.h"
#include "results/scoresheet.h"
#include "shell/handles.h"
#include "testapp.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace
{

// "Name:right/asked" per result, for comparing against a table.
QStringList lines(const QList<DomainResult>& results)
{
    QStringList out;
    for (const DomainResult& r : results)
        out << QStringLiteral("%1:%2/%3").arg(r.name).arg(r.right).arg(r.asked);
    return out;
}

// Answers from "domain+" (right) and "domain-" (wrong); "+" and "-" alone name no domain.
QList<DrawnAnswer> answers(const QStringList& marks)
{
    // Each mark becomes an answer carrying its 1-based place, whether it ends in '+', and the text
    // without its last character; so "B+" at the start gives place 1, right, "B", and a lone "-"
    // gives an empty domain name.
    QList<DrawnAnswer> list;
    for (int i = 0; i < marks.size(); ++i) {
        const QString& m = marks.at(i);
        list.append({i + 1, m.endsWith(QLatin1Char('+')), m.chopped(1)});
    }
    return list;
}

} // namespace

// Lets QTest carry QList<DomainResult> as a data column in weakest_data.
Q_DECLARE_METATYPE(DomainResult)

class TestDomainResults : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void weakest_data();
    void weakest();
    void sheetShowsTheTableBelowTheScore_data();
    void sheetShowsTheTableBelowTheScore();
};

void TestDomainResults::counts_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QStringList>("expected");

    // Traced: A is asked at places 2, 4 and 5 and right at 4 and 5, so 2/3; B is asked at 1 and 3
    // and right at 1, so 1/2. A still comes first because it is listed first.
    QTest::newRow("listed order, not the order of the draw")
        << QStringList{"A", "B"} << QStringList{"B+", "A-", "B-", "A+", "A+"} << QStringList{"A:2/3", "B:1/2"};
    QTest::newRow("a listed domain nobody was asked about is left out")
        << QStringList{"A", "B", "C"} << QStringList{"C+", "A+"} << QStringList{"A:1/1", "C:1/1"};
    // The lone "-" and "+" share the empty name, so they land in "(no domain)" as 1 right of 2.
    // Unlisted Z follows listed A.
    QTest::newRow("unlisted names after the listed, unknown last")
        << QStringList{"A"} << QStringList{"-", "Z+", "A-", "+"} << QStringList{"A:0/1", "Z:1/1", "(no domain):1/2"};
    QTest::newRow("no list: names in the order first met")
        << QStringList() << QStringList{"Y+", "X-", "Y-"} << QStringList{"Y:1/2", "X:0/1"};
    // Only nameless answers: the result is empty, so the expected list is empty too.
    QTest::newRow("no question names a domain: no table") << QStringList{"A"} << QStringList{"+", "-"} << QStringList();
}

void TestDomainResults::counts()
{
    QFETCH(QStringList, listed);
    QFETCH(QStringList, marks);
    QFETCH(QStringList, expected);
    QList<DomainWeight> list;
    // Every listed domain gets the same weight of 10; the compared lines show no weight.
    for (const QString& name : listed)
        list.append({name, 10});
    QCOMPARE(lines(resultsByDomain(answers(marks), list)), expected);
}

void TestDomainResults::weakest_data()
{
    QTest::addColumn<QList<DomainResult>>("results");
    QTest::addColumn<QString>("sentence");

    // DomainResult reads as {name, asked, right}. The shares are A 7/9 ≈ 0.78, B 3/7 ≈ 0.43 and C
    // 4/5 = 0.8. B's 42.86% is shown as 42%, so the percentage is cut down, not rounded.
    QTest::newRow("lowest share right") << QList<DomainResult>{{"A", 9, 7}, {"B", 7, 3}, {"C", 5, 4}}
                                        << "Weakest domain: B, 3 of 7 right (42%).";
    // 2/3 ≈ 0.6667 and 133/200 = 0.665 both show as 66%. Only the exact comparison picks B.
    QTest::newRow("shares compared exactly, not as rounded percentages")
        << QList<DomainResult>{{"A", 3, 2}, {"B", 200, 133}} << "Weakest domain: B, 133 of 200 right (66%).";
    // 1/2 and 2/4 tie, and B wins because it was asked 4 times against 2.
    QTest::newRow("equal shares: the one asked more")
        << QList<DomainResult>{{"A", 2, 1}, {"B", 4, 2}} << "Weakest domain: B, 2 of 4 right (50%).";
    // "(no domain)" has the lowest share at 0 of 4, yet the sentence names A.
    QTest::newRow("unknown domain is not named")
        << QList<DomainResult>{{"A", 4, 3}, {"(no domain)", 4, 0}} << "Weakest domain: A, 3 of 4 right (75%).";
    QTest::newRow("every domain right") << QList<DomainResult>{{"A", 4, 4}, {"B", 1, 1}}
                                        << "Every domain answered right.";
}

void TestDomainResults::weakest()
{
    QFETCH(QList<DomainResult>, results);
    QFETCH(QString, sentence);
    QCOMPARE(weakestDomainSentence(results), sentence);
}

void TestDomainResults::sheetShowsTheTableBelowTheScore_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<int>("right"); // the first questions by ID answered right, the rest wrong
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("weakest");

    // IDs by domain: A 1..5 (listed 50%), B 6..10 (listed 50%), the rest none.
    QTest::newRow("pro, 7 right") << "pro" << 7
                                  << QStringList{"A 5 of 5 100%", "B 2 of 5 40%", "(no domain) 0 of 48 0%"}
                                  << "Weakest domain: B, 2 of 5 right (40%).";
    // All 15 demo questions are right: 5 in A, 5 in B and 5 without a domain. In the pro row, the
    // 7 right are IDs 1..7, giving A 5/5, B 2/5 (IDs 6 and 7) and 48 unnamed questions with none
    // right.
    QTest::newRow("demo, all right") << "demo" << 15
                                     << QStringList{"A 5 of 5 100%", "B 5 of 5 100%", "(no domain) 5 of 5 100%"}
                                     << "Every domain answered right.";
}

void TestDomainResults::sheetShowsTheTableBelowTheScore()
{
    QFETCH(QString, edition);
    QFETCH(int, right);
    QFETCH(QStringList, rows);
    QFETCH(QString, weakest);

    const EditionProfile& profile = editionNamed(edition);
    TestApp app(profile);
    QVERIFY(fixture::placeStore(profile));
    // Lists A and B, maps IDs 1..5 to A and 6..10 to B, and draws every question of exam 1 in ID
    // order. It then sets choice 1 for the first `right` IDs, and those are the ones the rows
    // count as right.
    QVERIFY(fixture::runStatements(
        profile,
        {QStringLiteral("CREATE TABLE domain (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, weight REAL)"),
         QStringLiteral("INSERT INTO domain VALUES (1, 'A', 50), (2, 'B', 50)"),
         QStringLiteral("CREATE TABLE question_domain (exam INTEGER NOT NULL, ID INTEGER NOT NULL, domain TEXT NOT "
                        "NULL, PRIMARY KEY (exam, ID)) WITHOUT ROWID"),
         QStringLiteral("INSERT INTO question_domain SELECT 1, ID, CASE WHEN ID <= 5 THEN 'A' ELSE 'B' END FROM "
                        "exam1 WHERE ID <= 10"),
         QStringLiteral("INSERT INTO tblRandom (sl_no, ID) SELECT ID, ID FROM exam1"),
         QStringLiteral("UPDATE exam1 SET correctanswer1 = 1 WHERE ID <= %1").arg(right)}));
    app.state().CurrentExam = 1;
    // The check right after show expects the table to be filled as the sheet is shown, without
    // waiting for a paint.
    app.context.screens.show(Handles::scoreSheet);
    QVERIFY(app.isVisible(Handles::scoreSheet));
    auto* table = app.control<QTableWidget>(Handles::scoreSheet, QStringLiteral("tblDomains"));
    QVERIFY(table);
    QStringList shown;
    // Each row is joined as name, right column and percent column; the right column itself reads
    // "N of M".
    for (int i = 0; i < table->rowCount(); ++i)
        shown << QStringLiteral("%1 %2 %3")
                     .arg(table->item(i, DomainNameColumn)->text(), table->item(i, DomainRightColumn)->text(),
                          table->item(i, DomainPercentColumn)->text());
    QCOMPARE(shown, rows);
    QCOMPARE(app.text(Handles::scoreSheet, QStringLiteral("lblWeakestDomain")), weakest);
    // Below the fixed lines and the verdict: the panel comes after Label1 in the window.
    QWidget* panel = app.control<QWidget>(Handles::scoreSheet, QStringLiteral("domainPanel"));
    QWidget* verdict = app.control<QWidget>(Handles::scoreSheet, QStringLiteral("Label1"));
    QVERIFY(panel && verdict);
    // Both tops are mapped into window coordinates, because the panel and Label1 may have
    // different parents.
    QVERIFY(panel->mapTo(panel->window(), QPoint()).y() > verdict->mapTo(verdict->window(), QPoint()).y());
}

QTEST_MAIN(TestDomainResults)
#include "tst_domainresults.moc"
