// The store check: each fault a screen would stumble over is reported once, with its table
// and question ID, and a store just built reports nothing.

#include "fixture.h"

#include "authoring/picturecheck.h"
#include "authoring/storecheck.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Writes the low byte first: 0x00000102 becomes 02 01 00 00.
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
    return bytes;
}

// Builds a 58-byte header: "BM" and six 32-bit little-endian fields, then zeros. Only the fourth
// field varies; the test rows expect 40 to pass and 41 to be reported as damaged.
QByteArray bmpHeader(quint32 infoSize)
{
    QByteArray bytes = "BM" + littleEndian32(58) + littleEndian32(0) + littleEndian32(54) + littleEndian32(infoSize) +
                       littleEndian32(1) + littleEndian32(1);
    // Pads the 26 bytes written so far up to 58 with zeros.
    bytes.append(QByteArray(58 - bytes.size(), '\0'));
    return bytes;
}

} // namespace

class TestCheck : public QObject
{
    Q_OBJECT

private slots:
    void problemsReported_data();
    void problemsReported();
    void pictureSignature_data();
    void pictureSignature();
};

void TestCheck::problemsReported_data()
{
    QTest::addColumn<int>("exams");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QByteArray>("exhibit"); // the bytes of exhibits/q5.png; "-" removes it
    QTest::addColumn<QStringList>("expected");

    const QByteArray png = fixture::pngHeader();
    // A store just built, with three exams or one, must give an empty list.
    QTest::newRow("Pro store just built") << 3 << QStringList() << png << QStringList();
    QTest::newRow("Demo store just built") << 1 << QStringList() << png << QStringList();
    // examN is the answer sheet and examNN the bank. Removing the bank row leaves exam1's row
    // orphaned, and the fault is reported under exam1.
    QTest::newRow("answer sheet row without bank row")
        << 3 << QStringList{"DELETE FROM exam11 WHERE ID = 2"} << png
        << QStringList{"table \"exam1\", ID 2: there is no row with this ID in table \"exam11\""};
    QTest::newRow("bank row without answer sheet row")
        << 3 << QStringList{"DELETE FROM exam2 WHERE ID = 5"} << png
        << QStringList{"table \"exam22\", ID 5: there is no row with this ID in table \"exam2\""};
    QTest::newRow("texts differ") << 3 << QStringList{"UPDATE exam3 SET answer2 = 'other' WHERE ID = 1"} << png
                                  << QStringList{
                                         "table \"exam3\", ID 1: field \"answer2\" differs from table \"exam33\""};
    // Clearing the sheet's exhibit leaves exam11's "exhibits/q5.png" alone, so diagram1 differs
    // between the two tables.
    QTest::newRow("exhibit only in the bank")
        << 3 << QStringList{"UPDATE exam1 SET diagram1 = NULL WHERE ID = 5"} << png
        << QStringList{"table \"exam1\", ID 5: field \"diagram1\" differs from table \"exam11\""};
    // Question 1's key is choice 2; marking choice 1 as well gives two correct choices.
    QTest::newRow("single answer with two correct choices")
        << 3 << QStringList{"UPDATE exam11 SET correctanswer1 = 1 WHERE ID = 1"} << png
        << QStringList{"table \"exam11\", ID 1: a single_answer question has 2 correct choices in the key; it needs "
                       "exactly one"};
    // Question 5's only key choice is 4; clearing it leaves none.
    QTest::newRow("single answer without a correct choice")
        << 3 << QStringList{"UPDATE exam22 SET correctanswer4 = 0 WHERE ID = 5"} << png
        << QStringList{"table \"exam22\", ID 5: a single_answer question has 0 correct choices in the key; it needs "
                       "exactly one"};
    QTest::newRow("marks left on the answer sheet")
        << 3 << QStringList{"UPDATE exam2 SET correctanswer3 = 1 WHERE ID = 2"} << png
        << QStringList{"table \"exam2\", ID 2: choices are marked Yes; the answer sheet must be all No at rest"};
    // The type changes in both tables so that they still agree; the bad type is then reported only
    // once, under the bank.
    QTest::newRow("unknown question type")
        << 3
        << QStringList{"UPDATE exam1 SET question_type = 'single' WHERE ID = 1",
                       "UPDATE exam11 SET question_type = 'single' WHERE ID = 1"}
        << png
        << QStringList{"table \"exam11\", ID 1: question_type \"single\" is neither single_answer nor multiple_answer"};
    // Rows of ID 0 added after IDs 1, 2 and 5 break the ascending order in both tables, one line
    // each.
    QTest::newRow("rows out of ID order")
        << 1
        << QStringList{"INSERT INTO exam1 (ID, question_type, question, explanation) VALUES (0, 'multiple_answer', "
                       "'q', 'e')",
                       "INSERT INTO exam11 (ID, question_type, question, explanation, correctanswer1) "
                       "VALUES (0, 'multiple_answer', 'q', 'e', 1)"}
        << png
        << QStringList{"table \"exam1\", ID 0: rows are not stored in ascending ID order",
                       "table \"exam11\", ID 0: rows are not stored in ascending ID order"};
    // With one exam, only exam 1's question 5 names the picture, so the missing file gives a
    // single line under exam11.
    QTest::newRow("exhibit missing") << 1 << QStringList() << QByteArray("-")
                                     << QStringList{
                                            "table \"exam11\", ID 5: exhibit \"exhibits/q5.png\" does not exist"};
    // Plain text passes the existence check but fails the signature check.
    QTest::newRow("exhibit not a picture")
        << 1 << QStringList() << QByteArray("see the router diagram")
        << QStringList{"table \"exam11\", ID 5: exhibit \"exhibits/q5.png\" is not a PNG, JPEG, GIF or BMP picture"};
    QTest::newRow("reveal table missing")
        << 3 << QStringList{"DROP TABLE showans"} << png << QStringList{"table \"showans\" is missing"};
    QTest::newRow("field missing") << 3 << QStringList{"ALTER TABLE exam22 DROP COLUMN diagram1"} << png
                                   << QStringList{"table \"exam22\": field \"diagram1\" is missing"};
    QTest::newRow("index on ID missing") << 3 << QStringList{"DROP INDEX primaryKey_exam1"} << png
                                         << QStringList{"table \"exam1\": there is no unique index on ID"};
    QTest::newRow("test information without a row")
        << 1 << QStringList{"DELETE FROM \"Test Information\""} << png
        << QStringList{"table \"Test Information\" has no row; the test information screen shows its first row"};
    // A NOT NULL field with no default would make each draw insert of only sl_no and ID fail.
    QTest::newRow("draw table needing more than sl_no and ID")
        << 1
        << QStringList{"DROP TABLE tblRandom", "CREATE TABLE tblRandom (sl_no INTEGER, ID INTEGER, note TEXT NOT NULL)"}
        << png
        << QStringList{
               "table \"tblRandom\": field \"note\" needs a value, but the draw adds rows with only sl_no and ID"};
    // The optional tables exhibit_text, question_kind, domain and question_domain pass when
    // present with their fields; a table present without a required field is reported.
    QTest::newRow("store with picture descriptions")
        << 1
        << QStringList{"CREATE TABLE exhibit_text (diagram TEXT PRIMARY KEY, description TEXT)",
                       "INSERT INTO exhibit_text VALUES ('exhibits/q5.png', 'A red square.')"}
        << png << QStringList();
    QTest::newRow("picture descriptions without their text field")
        << 3 << QStringList{"CREATE TABLE exhibit_text (diagram TEXT PRIMARY KEY, note TEXT)"} << png
        << QStringList{"table \"exhibit_text\": field \"description\" is missing"};
    QTest::newRow("store with question kinds")
        << 1
        << QStringList{"CREATE TABLE question_kind (exam INTEGER, ID INTEGER, kind TEXT)",
                       "INSERT INTO question_kind VALUES (1, 5, 'exhibit')"}
        << png << QStringList();
    QTest::newRow("question kinds without their kind field")
        << 3 << QStringList{"CREATE TABLE question_kind (exam INTEGER, ID INTEGER, note TEXT)"} << png
        << QStringList{"table \"question_kind\": field \"kind\" is missing"};
    const QString domainList =
        QStringLiteral("CREATE TABLE domain (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, weight REAL)");
    const QString byQuestion = QStringLiteral(
        "CREATE TABLE question_domain (exam INTEGER NOT NULL, ID INTEGER NOT NULL, domain TEXT NOT NULL, "
        "PRIMARY KEY (exam, ID)) WITHOUT ROWID");
    QTest::newRow("every question in a listed domain")
        << 1
        << QStringList{domainList, "INSERT INTO domain VALUES (1, 'Routing', 60), (2, 'Services', 40)", byQuestion,
                       "INSERT INTO question_domain VALUES (1, 1, 'Routing'), (1, 2, 'Services'), (1, 5, 'Routing')"}
        << png << QStringList();
    // With no domain list there is nothing to check names against, so "A" and "B" pass.
    QTest::newRow("domains without a list")
        << 1 << QStringList{byQuestion, "INSERT INTO question_domain VALUES (1, 1, 'A'), (1, 2, 'B'), (1, 5, 'A')"}
        << png << QStringList();
    // "Rooting" is not the listed "Routing", and the fault is reported under the bank with the
    // question's ID.
    QTest::newRow("a domain not on the list")
        << 1
        << QStringList{domainList, "INSERT INTO domain VALUES (1, 'Routing', 100)", byQuestion,
                       "INSERT INTO question_domain VALUES (1, 1, 'Routing'), (1, 2, 'Rooting'), (1, 5, 'Routing')"}
        << png << QStringList{"table \"exam11\", ID 2: domain \"Rooting\" is not in table \"domain\""};
    // Only exam 2's question 1 has a domain. exam22 is reported with 2 of its 3 questions lacking
    // one, while exam11 and exam33, which have no domains at all, are not reported.
    QTest::newRow("domains on some questions only")
        << 3 << QStringList{byQuestion, "INSERT INTO question_domain VALUES (2, 1, 'A')"} << png
        << QStringList{"table \"exam22\": 2 of 3 questions name no domain; results count them under \"(no domain)\""};
    // The fixture has no question 9, so that domain row points at nothing.
    QTest::newRow("a domain for a question the bank lacks")
        << 1
        << QStringList{byQuestion,
                       "INSERT INTO question_domain VALUES (1, 1, 'A'), (1, 2, 'A'), (1, 5, 'A'), (1, 9, 'A')"}
        << png
        << QStringList{"table \"question_domain\": exam 1, ID 9 names a question that table \"exam11\" does not hold"};
    QTest::newRow("domain list without its weight field")
        << 1 << QStringList{"CREATE TABLE domain (position INTEGER PRIMARY KEY, name TEXT)"} << png
        << QStringList{"table \"domain\": field \"weight\" is missing"};
    // showans must have "id" as its second field, the one BoundView::addRow fills with the
    // question ID in tst_boundview.
    QTest::newRow("reveal table with id first")
        << 1 << QStringList{"DROP TABLE showans", "CREATE TABLE showans (id INTEGER, n INTEGER)"} << png
        << QStringList{"table \"showans\": the second field must be \"id\""};
}

// Each row builds its own store in a fresh directory, applies the SQL in order and rewrites the
// exhibit. It then compares checkStore's whole list, order included.
void TestCheck::problemsReported()
{
    QFETCH(int, exams);
    QFETCH(QStringList, changes);
    QFETCH(QByteArray, exhibit);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QString path = fixture::buildStore(dir.path(), exams);
    for (const QString& sql : changes)
        QVERIFY(fixture::runSql(path, sql));
    const QString picture = dir.filePath(QStringLiteral("exhibits/q5.png"));
    // Removing first means a "-" row ends with no file, and every other row ends with exactly its
    // bytes.
    QFile::remove(picture);
    if (exhibit != "-") {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(exhibit);
    }

    Store store;
    const Result<> opened = store.open(path);
    QVERIFY2(opened, qPrintable(opened.message()));
    // The store's directory is passed along so that exhibit paths such as "exhibits/q5.png" can be
    // found beside the store.
    QCOMPARE(checkStore(store, exams, dir.path()), expected);
}

void TestCheck::pictureSignature_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // A copy of the good header with one byte zeroed, so the signature still matches but the
    // header does not.
    QByteArray flatPng = fixture::pngHeader();
    flatPng[19] = 0; // width 0
    // An empty expected string means the file has no problem.
    QTest::newRow("PNG") << fixture::pngHeader() << "";
    QTest::newRow("PNG of no width") << flatPng << "is a PNG picture with a damaged header";
    QTest::newRow("JPEG") << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(60, '\0') << "";
    // The check reads past the signature, so a file that starts as a JPEG can still be called
    // damaged rather than not a picture.
    QTest::newRow("JPEG without a segment")
        << QByteArray("\xff\xd8\xff\x00", 4) + QByteArray(60, '\0') << "is a JPEG picture with a damaged header";
    QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) << "";
    // The two GIF rows differ only in their size bytes, and the check reads them.
    QTest::newRow("GIF of no size") << QByteArray("GIF87a\x00\x00\x01\x00\x00\x00\x00", 13)
                                    << "is a GIF picture with a damaged header";
    QTest::newRow("BMP") << bmpHeader(40) << "";
    QTest::newRow("BMP with an unknown header") << bmpHeader(41) << "is a BMP picture with a damaged header";
    QTest::newRow("text") << QByteArray("not a picture") << "is not a PNG, JPEG, GIF or BMP picture";
    // An empty file gets its own message rather than the not-a-picture one.
    QTest::newRow("empty file") << QByteArray() << "is empty";
}

void TestCheck::pictureSignature()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exhibit"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QCOMPARE(pictureProblem(path), expected);
    // Any path with no file behind it gives "does not exist", whatever the row.
    QCOMPARE(pictureProblem(path + QStringLiteral(".gone")), QStringLiteral("does not exist"));
}

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
