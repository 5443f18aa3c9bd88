// The screens' statement texts run as written: the dialect translation on its own, and every
// statement text the screens use, run on a fixture store with its effect checked.

#include "fixture.h"

#include "store/boundview.h"
#include "store/dialect.h"
#include "store/queries.h"
#include "store/store.h"

#include <QTemporaryDir>
#include <QTest>

namespace
{

// The texts of exam 1 as the screens spell them; exams 2 and 3 differ only in the numbers.
const char* const joinExam1 =
    "SELECT tblRandom.id, exam1.* FROM exam1 INNER JOIN tblRandom ON tblRandom.ID = exam1.ID ;";
// The answer-reveal text for exam 1: every row of bank table exam11 whose ID is listed in showans;
// forExam turns exam11 into exam22 or exam33 for the other exams.
const char* const showAnswer11 = "SELECT exam11.* FROM exam11 INNER JOIN showans ON exam11.ID = showans.id;";
// Clears all four answer flags on every row of the sheet; the translation turns each No into 0 and
// strips the exam1. qualifier from each SET target.
const char* const resetExam1 = "UPDATE exam1 SET exam1.correctanswer1 = No, exam1.correctanswer2 = No, "
                               "exam1.correctanswer3 = No, exam1.correctanswer4 = No;";
// Shared tail of the wrong-answer and review texts: a row qualifies when any one of the four flags
// in the sheet differs from the bank, so a half-right answer counts as wrong.
const char* const differsExam1 =
    "WHERE (([exam1].[correctanswer1]<>[exam11].[correctanswer1]) OR ([exam1].[correctanswer2]<>[exam11]."
    "[correctanswer2]) OR ([exam1].[correctanswer3]<>[exam11].[correctanswer3]) OR ([exam1].[correctanswer4]<>"
    "[exam11].[correctanswer4]));";
// The wrong-answer list reads the flags and texts from the answer sheet only, joined to the bank
// just to compare flags.
const QString wrongExam1 =
    QStringLiteral("SELECT exam1.ID, exam1.correctanswer1, exam1.correctanswer2, exam1.correctanswer3, "
                   "exam1.correctanswer4, exam1.question, exam1.answer1, exam1.answer2, exam1.answer3, "
                   "exam1.answer4, exam1.explanation FROM exam1 INNER JOIN exam11 ON exam1.ID = exam11.ID ") +
    QLatin1String(differsExam1);
// The review reads the bank's flags, texts and diagram, then the sheet's flags under the same
// field names, so probes must qualify correctanswer fields with their table.
const QString reviewExam1 =
    QStringLiteral("SELECT exam1.ID, exam11.correctanswer1, exam11.correctanswer2, exam11.correctanswer3, "
                   "exam11.correctanswer4, exam11.question, exam11.answer1, exam11.answer2, exam11.answer3, "
                   "exam11.answer4, exam11.explanation, exam11.diagram1, exam1.correctanswer1, "
                   "exam1.correctanswer2, exam1.correctanswer3, exam1.correctanswer4 FROM exam1 INNER JOIN exam11 "
                   "ON exam1.ID = exam11.ID ") +
    QLatin1String(differsExam1);

// Rewrites an exam 1 text for exam n; the bank name is parked behind a placeholder first, because
// replacing exam1 straight away would turn exam11 into exam21 for exam 2. Trace for 2: exam11
// becomes exam#BANK#, exam1 becomes exam2, then the placeholder becomes exam22.
QString forExam(const QString& exam1Text, int exam)
{
    QString text = exam1Text;
    text.replace(QLatin1String("exam11"), QLatin1String("exam#BANK#"));
    text.replace(QLatin1String("exam1"), QStringLiteral("exam%1").arg(exam));
    text.replace(QLatin1String("exam#BANK#"), QStringLiteral("exam%1").arg(exam * 11));
    return text;
}

// All rows of a view, each as its listed fields joined by ",", sorted (the joins name no order).
QString viewRows(BoundView& view, const QStringList& fields)
{
    QStringList rows;
    // Reads until moveFirst or moveNext reports not ok, so an empty view yields an empty string
    // rather than a failure.
    for (bool onRow = view.moveFirst().ok(); onRow; onRow = view.moveNext().ok()) {
        QStringList values;
        for (const QString& name : fields)
            values << view.field(name).toString();
        rows << values.join(QLatin1Char(','));
    }
    // Sorting makes the expected text independent of the join's row order, e.g. "1,1,Exam 1
    // question 1,0|5,5,Exam 1 question 5,0".
    rows.sort();
    return rows.join(QLatin1Char('|'));
}

} // namespace

class TestDialect : public QObject
{
    Q_OBJECT

private slots:
    void translation_data();
    void translation();
    void screenStatementsRun_data();
    void screenStatementsRun();
    void queryFunctionsGiveTheScreenTexts_data();
    void queryFunctionsGiveTheScreenTexts();
};

void TestDialect::translation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("star after delete is dropped") << "delete * from tblrandom;"
                                                  << "delete from tblrandom;";
    QTest::newRow("qualified star after delete is dropped") << "DELETE showans.* FROM showans"
                                                            << "DELETE FROM showans";
    QTest::newRow("Yes and No become 1 and 0") << "UPDATE t SET a = Yes, b = no"
                                               << "UPDATE t SET a = 1, b = 0";
    QTest::newRow("True and False become 1 and 0") << "SELECT * FROM t WHERE a = TRUE OR b = False"
                                                   << "SELECT * FROM t WHERE a = 1 OR b = 0";
    QTest::newRow("bracketed names become quoted names")
        << "SELECT [Test Information].[test_name] FROM [Test Information]"
        << "SELECT \"Test Information\".\"test_name\" FROM \"Test Information\"";
    QTest::newRow("SET targets lose their table")
        << "UPDATE exam2 SET exam2.correctanswer1 = 0, [exam2].[answer1] = 'x'"
        << "UPDATE exam2 SET correctanswer1 = 0, \"answer1\" = 'x'";
    // Only SET targets lose their qualifier; the WHERE part keeps t.b because there it may name
    // either joined table.
    QTest::newRow("qualifiers after WHERE are kept") << "UPDATE t SET t.a = No WHERE t.b = Yes"
                                                     << "UPDATE t SET a = 0 WHERE t.b = 1";
    // A doubled quote inside a literal is part of the literal, so 'it''s Yes' stays one string and
    // its Yes is not rewritten.
    QTest::newRow("string literals are left alone") << "SELECT 'No [x] delete * from', 'it''s Yes' FROM t"
                                                    << "SELECT 'No [x] delete * from', 'it''s Yes' FROM t";
    QTest::newRow("quoted names are left alone") << "SELECT \"No\", \"[a]\" FROM t"
                                                 << "SELECT \"No\", \"[a]\" FROM t";
    // A constant word next to a dot is a name, whether it is the field (t.yes) or the table
    // (no.x).
    QTest::newRow("a field named like a constant stays a field") << "SELECT t.yes, no.x FROM t"
                                                                 << "SELECT t.yes, no.x FROM t";
    QTest::newRow("names keep their case") << "SELECT Exam11.CorrectAnswer1 FROM EXAM11"
                                           << "SELECT Exam11.CorrectAnswer1 FROM EXAM11";
    // The star is dropped only where it follows DELETE; elsewhere it stays as written.
    QTest::newRow("multiplication is not a delete target") << "SELECT 2 * 3 FROM t"
                                                           << "SELECT 2 * 3 FROM t";
}

void TestDialect::translation()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The comparison is exact, spaces included, so "delete * from" must collapse to a single space
    // between delete and from.
    QCOMPARE(translateStatement(text), expected);
}

void TestDialect::screenStatementsRun_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    // A query for an action statement; the fields to read for a SELECT.
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("expected");

    // One scalar subquery adds up every flag in a sheet; mid(7) cuts the leading "SELECT " from
    // the second and third copies, giving one SELECT with three columns read back as "a,b,c".
    const QString marksIn = QStringLiteral("SELECT (SELECT sum(correctanswer1 + correctanswer2 + correctanswer3 + "
                                           "correctanswer4) FROM exam%1)");
    const QString allMarks =
        marksIn.arg(1) + QStringLiteral(", ") + marksIn.arg(2).mid(7) + QStringLiteral(", ") + marksIn.arg(3).mid(7);

    QTest::newRow("draw table emptied") << QStringList{"INSERT INTO tblRandom (sl_no, ID) VALUES (1, 2), (2, 5)"}
                                        << "delete * from tblrandom;"
                                        << "SELECT count(*) FROM tblRandom"
                                        << "0";
    QTest::newRow("reveal table emptied")
        << QStringList{"INSERT INTO showans (id) VALUES (5)"} << "delete * from showans;"
        << "SELECT count(*) FROM showans"
        << "0";
    // Sets two flags on every row; with the three fixture rows per sheet each sheet sums to 6
    // before any reset.
    const QString markAll = QStringLiteral("UPDATE exam%1 SET correctanswer1 = 1, correctanswer4 = 1");
    // Entry n - 1 expects only sheet n to drop to 0, e.g. resetting exam 2 gives "6,0,6", which
    // shows the reset touches no other sheet.
    const QStringList resetExpected = {"0,6,6", "6,0,6", "6,6,0"};
    for (int exam = 1; exam <= 3; ++exam) {
        const QStringList setup{markAll.arg(1), markAll.arg(2), markAll.arg(3)};
        QTest::addRow("exam %d marks reset, other exams untouched", exam)
            << setup << forExam(QLatin1String(resetExam1), exam) << allMarks << resetExpected.at(exam - 1);
    }
    for (int exam = 1; exam <= 3; ++exam) {
        const QString sheet = QStringLiteral("exam%1").arg(exam);
        // IDs 5 and 1 are drawn. The probe spells the sheet as EXAM1 and the draw table as
        // tblrandom, unlike the statement, so these rows pass only if field lookup matches names
        // regardless of case.
        QTest::addRow("exam %d join shows the drawn rows", exam)
            << QStringList{"INSERT INTO tblRandom (sl_no, ID) VALUES (1, 5), (2, 1)"}
            << forExam(QLatin1String(joinExam1), exam)
            << QStringLiteral("tblrandom.ID,%1.ID,question,correctanswer2").arg(sheet.toUpper())
            << QStringLiteral("1,1,Exam %1 question 1,0|5,5,Exam %1 question 5,0").arg(exam);
    }
    for (int exam = 1; exam <= 3; ++exam) {
        // Rows are named by bank number (11, 22, 33); showans holds ID 2, whose bank flags are
        // expected to read 1,0,1,0.
        QTest::addRow("bank %d show-answer row", exam * 11)
            << QStringList{"INSERT INTO showans (id) VALUES (2)"} << forExam(QLatin1String(showAnswer11), exam)
            << "ID,question,correctanswer1,correctanswer2,correctanswer3,correctanswer4"
            << QStringLiteral("2,Exam %1 question 2,1,0,1,0").arg(exam);
    }
    // Question 1 answered right, question 2 half right, question 5 left blank.
    const QString answer = QStringLiteral("UPDATE exam%1 SET correctanswer%2 = 1 WHERE ID = %3");
    for (int exam = 1; exam <= 3; ++exam) {
        // The arg calls fill %1, %2, %3 in turn: for exam 1 the first is "UPDATE exam1 SET
        // correctanswer2 = 1 WHERE ID = 1" (matching the bank, so right), the second sets only
        // correctanswer1 on ID 2 (bank has 1 and 3, so half right).
        const QStringList setup{answer.arg(exam).arg(2).arg(1), answer.arg(exam).arg(1).arg(2)};
        QTest::addRow("exam %d wrong answers", exam)
            << setup << forExam(wrongExam1, exam) << "ID,correctanswer1,correctanswer3,question"
            << QStringLiteral("2,1,0,Exam %1 question 2|5,0,0,Exam %1 question 5").arg(exam);
        const QString bank = QStringLiteral("exam%1").arg(exam * 11);
        const QString sheet = QStringLiteral("exam%1").arg(exam);
        // The multi-argument arg puts the bank in %1 and the sheet in %2, so each flag is read
        // from both tables side by side.
        QTest::addRow("exam %d review", exam)
            << setup << forExam(reviewExam1, exam)
            << QStringLiteral("ID,%1.correctanswer1,%1.correctanswer3,%2.correctanswer1,%2.correctanswer3,"
                              "question,diagram1")
                   .arg(bank, sheet)
            << QStringLiteral("2,1,1,1,0,Exam %1 question 2,|5,0,0,0,0,Exam %1 question 5,%2")
                   .arg(exam)
                   .arg(exam == 1 ? "exhibits/q5.png" : "");
    }
}

void TestDialect::screenStatementsRun()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, probe);
    QFETCH(QString, expected);

    // Each row gets its own store in a temporary folder that is deleted at the end of the row, so
    // setups never leak between rows.
    QTemporaryDir dir;
    const QString path = fixture::buildStore(dir.path());
    for (const QString& sql : setup)
        QVERIFY(fixture::runSql(path, sql));

    // The prefix test is case-sensitive: every SELECT text here is upper case, while the lowercase
    // delete texts take the action branch.
    if (statement.startsWith(QLatin1String("SELECT"))) {
        BoundView view;
        view.setStoreFile(path);
        // A SELECT is read through a snapshot view, field by field; an action statement runs
        // through a Store and its effect is probed with a separate query.
        view.setKind(ViewKind::Snapshot);
        view.setSource(statement);
        const Result<> opened = view.open();
        QVERIFY2(opened, qPrintable(opened.message()));
        QCOMPARE(viewRows(view, probe.split(QLatin1Char(','))), expected);
    } else {
        Store store;
        const Result<> opened = store.open(path);
        QVERIFY2(opened, qPrintable(opened.message()));
        const Result<> ran = store.execute(statement);
        QVERIFY2(ran, qPrintable(ran.message()));
        QCOMPARE(fixture::queryRows(path, probe), expected);
    }
}

void TestDialect::queryFunctionsGiveTheScreenTexts_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("expected");
    for (int exam = 1; exam <= 3; ++exam) {
        // Each query function must return the same characters as the screen text rewritten by
        // forExam, so any drift in spacing or field order fails here.
        QTest::addRow("show answer %d", exam) << showAnswerQuery(exam) << forExam(QLatin1String(showAnswer11), exam);
        QTest::addRow("reset %d", exam) << resetFlagsStatement(exam) << forExam(QLatin1String(resetExam1), exam);
        QTest::addRow("wrong answers %d", exam) << wrongAnswerQuery(exam) << forExam(wrongExam1, exam);
        QTest::addRow("review %d", exam) << reviewQuery(exam) << forExam(reviewExam1, exam);
    }
    // An exam number outside 1 to 3 yields an empty text rather than a statement for a table that
    // does not exist.
    QTest::newRow("no exam 4") << wrongAnswerQuery(4) << QString();
    QTest::newRow("no exam 0 bank") << bankTable(0) << QString();
}

void TestDialect::queryFunctionsGiveTheScreenTexts()
{
    QFETCH(QString, made);
    QFETCH(QString, expected);
    QCOMPARE(made, expected);
}

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
