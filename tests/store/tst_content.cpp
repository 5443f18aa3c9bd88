// The content format: what authors write comes back unchanged from a built store, and every
// kind of mistake is reported with its file and line.

#include "fixture.h"

#include "authoring/contentstore.h"
#include "store/domains.h"
#include "store/exhibittext.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Written the way the dump writes: exhibit after the question, blocks for long texts,
// a blank line and deeper indentation inside a block, a multi-line choice, non-ASCII text.
const QByteArray canonicalTest = "@test\n"
                                 "test_name: Größenordnung – Übungstest\n"
                                 "author_name: Brevantis Content Team\n"
                                 "copyright_date: 2026\n"
                                 "test_description:\n"
                                 "  First paragraph.\n"
                                 "\n"
                                 "  Second paragraph, with \"quotes\" and <b>markup</b>.\n"
                                 "test_disclaimer:\n"
                                 "  As is.\n"
                                 "number_of_questions: 2\n";
// Question 3 comes before question 17, and question 17 has no kind or exhibit. The dump must
// therefore keep the written order and leave out fields a question lacks. The extra space before
// answer4's text must also survive the round trip.
const QByteArray canonicalExam = "@exam 1\n"
                                 "\n"
                                 "@question 3\n"
                                 "type: multiple_answer\n"
                                 "kind: exhibit\n"
                                 "question:\n"
                                 "  Which two commands show addresses?\n"
                                 "\n"
                                 "    ip addr show\n"
                                 "    ifconfig -a\n"
                                 "exhibit: exhibits/q3.png\n"
                                 "exhibit_text:\n"
                                 "  A terminal window with the output of both commands.\n"
                                 "\n"
                                 "    eth0: 192.0.2.7/24\n"
                                 "answer1: ip addr\n"
                                 "answer2:\n"
                                 "  ifconfig (legacy)\n"
                                 "\n"
                                 "  see net-tools\n"
                                 "answer3: ss -t\n"
                                 "answer4:\n"
                                 "   leading blank\n"
                                 "correct: 1, 2\n"
                                 "explanation:\n"
                                 "  Both list interfaces; ss lists sockets.\n"
                                 "\n"
                                 "@question 17\n"
                                 "type: single_answer\n"
                                 "question:\n"
                                 "  Port of SSH?\n"
                                 "answer1: 21\n"
                                 "answer2: 22\n"
                                 "answer3: 23\n"
                                 "answer4: 443\n"
                                 "correct: 2\n"
                                 "explanation:\n"
                                 "  SSH uses 22.\n";

// A valid exam of one question; rows of the broken-content table change one line of it.
const QByteArray validExam = "@exam 1\n"             // 1
                             "\n"                    // 2
                             "@question 1\n"         // 3
                             "type: single_answer\n" // 4
                             "question:\n"           // 5
                             "  What?\n"             // 6
                             "answer1: a\n"          // 7
                             "answer2: b\n"          // 8
                             "answer3: c\n"          // 9
                             "answer4: d\n"          // 10
                             "correct: 2\n"          // 11
                             "explanation:\n"        // 12
                             "  Because.\n";         // 13

QByteArray changed(const QByteArray& line, const QByteArray& replacement)
{
    // validExam is const and replace works in place, so it edits a copy.
    QByteArray text = validExam;
    return text.replace(line, replacement);
}

} // namespace

// QTest runs each private slot as a test function. A slot ending in _data supplies the rows for
// the slot of the same name without that suffix.
class TestContent : public QObject
{
    Q_OBJECT

private slots:
    void buildThenDumpGivesTheSameText();
    void wrappedLinesJoin_data();
    void wrappedLinesJoin();
    void brokenContent_data();
    void brokenContent();
    void incompleteContent_data();
    void incompleteContent();
    void existingStoreIsKeptUnlessReplacing();
    void pictureDescriptions_data();
    void pictureDescriptions();
    void storeWithoutDescriptionsReadsAsBefore();
    void domainsComeBackFromTheStore();
    void contentWithoutDomainsMakesNoDomainTables();
};

// Builds a one-exam store from the two canonical texts, reopens it, dumps it and compares bytes.
// The round trip passes only if the build keeps every value and the dump writes every field back
// in the same place and form.
void TestContent::buildThenDumpGivesTheSameText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenq009.mdb"));
    // The 1 is how many exams the store is to hold, and false refuses to overwrite an existing
    // file. The temporary directory starts empty, so here the build must create the file.
    const Result<QString> built = buildStore(path, {{"test.zq", canonicalTest}, {"exam1.zq", canonicalExam}}, 1, false);
    QVERIFY2(built, qPrintable(built.message()));
    Store store;
    QVERIFY(store.open(path));
    const Result<QMap<QString, QString>> dumped = dumpStore(store);
    QVERIFY2(dumped, qPrintable(dumped.message()));
    const QMap<QString, QString> files = *dumped;
    // QMap keys come back in ascending order, so exam1.zq precedes test.zq whatever order the dump
    // produced them in.
    QCOMPARE(files.keys(), (QStringList{"exam1.zq", "test.zq"}));
    // The dump yields QString, and it is turned back into UTF-8 bytes. That way the umlauts and
    // the dash in the test name are checked as bytes and not only as characters.
    QCOMPARE(files.value("test.zq").toUtf8(), canonicalTest);
    QCOMPARE(files.value("exam1.zq").toUtf8(), canonicalExam);
}

void TestContent::wrappedLinesJoin_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("value");
    // Lines at the base two-space indent are joined with one space: "one two" and "three" become
    // "one two three".
    QTest::newRow("wrapped lines form one paragraph") << "  one two\n  three\n"
                                                      << "one two three";
    // A blank line inside the block becomes "\n\n" in the value and splits the paragraphs instead
    // of joining them.
    QTest::newRow("a blank line keeps a paragraph break") << "  one\n  two\n\n  three\n"
                                                          << "one two\n\nthree";
    // Lines indented past two spaces keep their line breaks and lose only the base two spaces: "
    // -A INPUT -j DROP" becomes "  -A INPUT -j DROP". The "  end" that follows is not joined onto
    // the previous line.
    QTest::newRow("further indented lines keep their breaks")
        << "  Rules:\n    -A INPUT -j DROP\n    -A INPUT -p tcp -j ACCEPT\n  end\n"
        << "Rules:\n  -A INPUT -j DROP\n  -A INPUT -p tcp -j ACCEPT\nend";
}

void TestContent::wrappedLinesJoin()
{
    QFETCH(QString, block);
    QFETCH(QString, value);
    // The block is placed as the question field of an otherwise complete question. The one-line
    // "explanation: e" shows that a value may also sit on the field's own line.
    const QString text = QStringLiteral("@exam 1\n@question 1\ntype: single_answer\nquestion:\n") + block +
                         QStringLiteral("answer1: a\nanswer2: b\nanswer3: c\nanswer4: d\ncorrect: 1\nexplanation: e\n");
    ContentSet set;
    // Only the parser runs here; no store is built.
    const Result<> parsed = parseContent(QStringLiteral("wrap.zq"), text.toUtf8(), set);
    QVERIFY2(parsed, qPrintable(parsed.message()));
    // value() falls back to a default-constructed result, so a missing exam or question makes the
    // comparison fail instead of crashing.
    QCOMPARE(set.exams.value(1).value(0).question, value);
}

// The expected messages carry no file name, because brokenContent prefixes "broken.zq:". Their
// line numbers follow the numbering written beside validExam, shifted by any extra lines a row
// inserts.
void TestContent::brokenContent_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("unknown record") << changed("@question 1\n", "@quiz 1\n")
                                    << "3: unknown record \"@quiz\"; records start with @test, @exam N or @question ID";
    QTest::newRow("exam number out of range")
        << changed("@exam 1\n", "@exam 4\n") << "1: @exam needs the exam number 1, 2 or 3, as in \"@exam 1\"";
    QTest::newRow("question outside an exam")
        << changed("@exam 1\n", "# no exam\n") << "3: @question outside an exam; put \"@exam N\" above it";
    QTest::newRow("question ID not a number")
        << changed("@question 1\n", "@question one\n") << "3: @question needs a whole number ID from 0 to 2147483647";
    QTest::newRow("question ID used twice")
        << validExam + "\n" + validExam.mid(9) << "15: question 1 of exam 1 is already defined at broken.zq:3";
    QTest::newRow("unknown field") << changed("answer4: d\n", "colour: red\n")
                                   << "10: unknown field \"colour\" in a question";
    QTest::newRow("field given twice") << changed("answer4: d\n", "answer1: d\n")
                                       << "10: field \"answer1\" is given twice (first at line 7)";
    QTest::newRow("required field missing")
        << changed("answer4: d\n", "# answer4 forgotten\n") << "3: question 1 has no \"answer4\" field";
    QTest::newRow("required field empty")
        << changed("  What?\n", "\n") << "5: field \"question\" of question 1 is empty";
    // Type names are matched with their exact case.
    QTest::newRow("unknown question type") << changed("type: single_answer\n", "type: Single_answer\n")
                                           << "4: type must be single_answer or multiple_answer, not \"Single_answer\"";
    QTest::newRow("correct choice out of range")
        << changed("correct: 2\n", "correct: 5\n")
        << "11: correct must list the correct choices as numbers 1 to 4 separated by commas, e.g. \"2\" or "
           "\"1, 3\"; found \"5\"";
    // changed() returns a temporary whose replace also edits it, so both edits land. The row
    // checks the repeated choice on a question type that allows more than one correct choice.
    QTest::newRow("correct choice listed twice")
        << changed("type: single_answer\n", "type: multiple_answer\n").replace("correct: 2\n", "correct: 2, 2\n")
        << "11: choice 2 is listed twice in correct";
    // "lists 2" is the count of listed choices, here 1 and 2.
    QTest::newRow("single answer with two correct choices")
        << changed("correct: 2\n", "correct: 1, 2\n")
        << "11: a single_answer question has exactly one correct choice; this one lists 2";
    QTest::newRow("field outside a record") << "type: single_answer\n" + validExam
                                            << "1: field \"type\" outside a record; start with @test, @exam N or "
                                               "@question ID";
    QTest::newRow("field directly after the exam header")
        << changed("\n@question 1\n", "type: single_answer\n@question 1\n")
        << "2: field \"type\" directly after @exam; a question starts with @question ID";
    QTest::newRow("line without a colon")
        << changed("answer2: b\n", "answer2 b\n") << "8: expected a field line \"name: value\"";
    QTest::newRow("indented line outside a value")
        << changed("answer3: c\n", "answer3: c\n  more\n")
        << "10: indented line outside a multi-line value (such a value starts with a line \"name:\" that has "
           "nothing after the colon)";
    QTest::newRow("tab instead of two spaces") << changed("  Because.\n", "\tBecause.\n")
                                               << "13: a tab indents this line; multi-line values are indented by "
                                                  "two spaces";
    QTest::newRow("bytes that are not UTF-8")
        << changed("answer1: a\n", "answer1: caf\xe9\n") << "7: the line is not valid UTF-8 text";
    // The control character's code is given in decimal.
    QTest::newRow("control character") << changed("answer1: a\n", QByteArray("answer1: a\x01\n"))
                                       << "7: the line holds a control character (code 1)";
    QTest::newRow("exhibit text without an exhibit")
        << changed("answer4: d\n", "answer4: d\nexhibit_text: A diagram.\n")
        << "11: question 1 has an exhibit_text but no exhibit it could describe";
    QTest::newRow("unknown question kind")
        << changed("type: single_answer\n", "type: single_answer\nkind: applied\n")
        << "5: kind must be one of recall, scenario, calculation, exhibit, not \"applied\"";
    QTest::newRow("exhibit text empty") << changed("answer4: d\n", "answer4: d\nexhibit: q.png\nexhibit_text:\n")
                                        << "12: field \"exhibit_text\" of question 1 is empty";
    QTest::newRow("question domain without a name")
        << changed("type: single_answer\n", "type: single_answer\ndomain:\n")
        << "5: field \"domain\" of question 1 needs a name on its line";
    QTest::newRow("domain line without a weight")
        << fixture::testText() + "domains:\n  Routing: 60%\n  Services\n"
        << "12: a domain line is \"name: weight\" with a weight in percent from 0 to 100, as in \"Security: 12%\"; "
           "found \"Services\"";
    QTest::newRow("domain weight above a hundred")
        << fixture::testText() + "domains:\n  Routing: 160%\n"
        << "11: a domain line is \"name: weight\" with a weight in percent from 0 to 100, as in \"Security: 12%\"; "
           "found \"Routing: 160%\"";
    QTest::newRow("domain listed twice") << fixture::testText() + "domains:\n  Routing: 50\n\n  Routing: 50\n"
                                         << "13: domain \"Routing\" is listed twice";
    // Anything after "domains:" on its own line is refused; the list must start on the next line.
    QTest::newRow("domains on the field's own line")
        << fixture::testText() + "domains: Routing: 100\n"
        << "10: domains lists one domain a line below \"domains:\", indented by two spaces, as in \"  Security: "
           "12%\"";
    QTest::newRow("second test record") << fixture::testText() + fixture::testText()
                                        << "10: a second @test record; the first is at broken.zq:1";
    // The row relies on fixture::testText() containing "number_of_questions: 3" exactly. Otherwise
    // replace would change nothing and the text would parse.
    QTest::newRow("question count not a number")
        << fixture::testText().replace("number_of_questions: 3", "number_of_questions: three")
        << "9: number_of_questions must be a whole number, not \"three\"";
    QTest::newRow("test record missing a field")
        << fixture::testText().replace("author_name: Store Tests\n", "") << "1: @test has no \"author_name\" field";
}

// The same broken text goes through the parser and then through a full build. The row passes only
// if both report the identical message.
void TestContent::brokenContent()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    ContentSet content;
    const Result<> parsed = parseContent(QStringLiteral("broken.zq"), text, content);
    QVERIFY(!parsed);
    // The file name given to parseContent becomes the prefix of every message.
    QCOMPARE(parsed.message(), QStringLiteral("broken.zq:") + expected);

    // The tool's build says the same and leaves no store behind.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenq09.mdb"));
    const Result<QString> built = buildStore(path, {{"broken.zq", text}}, 1, false);
    QVERIFY(!built);
    QCOMPARE(built.message(), parsed.message());
    // An empty directory shows that a failed build leaves no partial or temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// These faults only show when all files are taken together against the exam count, so they surface
// from buildStore, not from parsing one file.
void TestContent::incompleteContent_data()
{
    QTest::addColumn<QByteArray>("exam1");
    QTest::addColumn<QByteArray>("exam2");
    QTest::addColumn<bool>("withTest");
    QTest::addColumn<int>("exams");
    QTest::addColumn<QString>("expected");

    // Without test.zq the content lacks a @test record. The message has no file or line because it
    // concerns something absent.
    QTest::newRow("no test information") << fixture::examText(1) << QByteArray() << false << 1
                                         << "the content has no @test record; the store needs its test information";
    // An empty QByteArray stands as exam2.zq, so a store of two exams finds exam 2 without
    // questions.
    QTest::newRow("an exam without questions") << fixture::examText(1) << QByteArray() << true << 2
                                               << "exam 2 has no questions (the store is to hold 2 exams)";
    // This one does carry a location, because the unwanted exam is written in exam2.zq.
    QTest::newRow("an exam the store does not hold") << fixture::examText(1) << fixture::examText(2) << true << 1
                                                     << "exam2.zq:3: exam 2 is given, but the store is to hold 1 exam";
}

void TestContent::incompleteContent()
{
    QFETCH(QByteArray, exam1);
    QFETCH(QByteArray, exam2);
    QFETCH(bool, withTest);
    QFETCH(int, exams);
    QFETCH(QString, expected);

    // Both exam files are always passed, even when exam2 is an empty array.
    QList<ContentFile> files{{"exam1.zq", exam1}, {"exam2.zq", exam2}};
    if (withTest)
        files.prepend({"test.zq", fixture::testText()});
    QTemporaryDir dir;
    const Result<QString> built = buildStore(dir.filePath(QStringLiteral("zenq09.mdb")), files, exams, false);
    QVERIFY(!built);
    QCOMPARE(built.message(), expected);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// fixture::buildStore leaves a store whose exam1 rows are then all set to correctanswer1 = 1 as a
// marker. A build without replacing must leave the file byte for byte as it was. A replacing build
// rewrites it from the fixture texts, so the marker sums back to 0.
void TestContent::existingStoreIsKeptUnlessReplacing()
{
    QTemporaryDir dir;
    const QString path = fixture::buildStore(dir.path(), 1);
    QVERIFY(fixture::runSql(path, QStringLiteral("UPDATE exam1 SET correctanswer1 = 1")));
    const QByteArray before = fixture::readFile(path);
    const QList<ContentFile> files{{"test.zq", fixture::testText()}, {"exam1.zq", fixture::examText(1)}};

    const Result<QString> kept = buildStore(path, files, 1, false);
    QVERIFY(!kept);
    // The refusal message starts with the full path passed to buildStore.
    QCOMPARE(kept.message(), path + QStringLiteral(" already exists and was left as it is"));
    QCOMPARE(fixture::readFile(path), before);

    const Result<QString> replaced = buildStore(path, files, 1, true);
    QVERIFY2(replaced, qPrintable(replaced.message()));
    QCOMPARE(fixture::queryValue(path, QStringLiteral("SELECT sum(correctanswer1) FROM exam1")).toInt(), 0);
    // After replacing, only the store file is in the directory, with no backup or temporary file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"zenq09.mdb"});
}

namespace
{

// Builds a complete single_answer question of nine lines. Non-empty exhibit or text arguments each
// add one more line, and an empty argument leaves that field out. The line counts are what the
// error row below depends on.
QByteArray exhibitQuestion(int id, const QByteArray& exhibit, const QByteArray& text)
{
    QByteArray out = "@question " + QByteArray::number(id) +
                     "\ntype: single_answer\nquestion: Q\nanswer1: a\nanswer2: b\nanswer3: c\nanswer4: d\n"
                     "correct: 1\nexplanation: e\n";
    if (!exhibit.isEmpty())
        out += "exhibit: " + exhibit + "\n";
    if (!text.isEmpty())
        out += "exhibit_text: " + text + "\n";
    return out;
}

} // namespace

void TestContent::pictureDescriptions_data()
{
    QTest::addColumn<QByteArray>("exam");
    QTest::addColumn<QString>("error");         // empty: the build succeeds
    // section(1) takes everything after the first '=', so "c.png=" expects an empty description
    // for a picture with no text.
    QTest::addColumn<QStringList>("described"); // "path=text" read back from the store
    QTest::addColumn<bool>("table");

    // Question 1 shows a picture without text and question 2 shows none. With no descriptions at
    // all, the build creates no exhibit_text table.
    QTest::newRow("no description makes no table")
        << "@exam 1\n" + exhibitQuestion(1, "a.png", {}) + exhibitQuestion(2, {}, {}) << QString() << QStringList()
        << false;
    // c.png has no text of its own, yet the table exists because other pictures are described.
    QTest::newRow("each picture keeps its own")
        << "@exam 1\n" + exhibitQuestion(1, "a.png", "A router.") + exhibitQuestion(2, "b.png", "A switch.") +
               exhibitQuestion(3, "c.png", {})
        << QString() << QStringList{"a.png=A router.", "b.png=A switch.", "c.png="} << true;
    // Question 2 writes no exhibit_text, but its picture's description comes from question 1.
    QTest::newRow("a shared picture described once serves every question")
        << "@exam 1\n" + exhibitQuestion(1, "a.png", "A router.") + exhibitQuestion(2, "a.png", {}) << QString()
        << QStringList{"a.png=A router."} << true;
    QTest::newRow("a shared picture described twice alike")
        << "@exam 1\n" + exhibitQuestion(1, "a.png", "A router.") + exhibitQuestion(2, "a.png", "A router.")
        << QString() << QStringList{"a.png=A router."} << true;
    QTest::newRow("a shared picture described two ways")
        << "@exam 1\n" + exhibitQuestion(1, "a.png", "A router.") + exhibitQuestion(2, "a.png", "A hub.")
        << "pics.zq:13: exhibit \"a.png\" is described differently at pics.zq:2; a picture has one exhibit_text"
        << QStringList() << false;
}

void TestContent::pictureDescriptions()
{
    QFETCH(QByteArray, exam);
    QFETCH(QString, error);
    QFETCH(QStringList, described);
    QFETCH(bool, table);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenq009.mdb"));
    const Result<QString> built = buildStore(path, {{"test.zq", canonicalTest}, {"pics.zq", exam}}, 1, false);
    // A successful build has an empty message, so one comparison checks both the outcome and the
    // exact error text.
    QCOMPARE(built.message(), error);
    QCOMPARE(built.ok(), error.isEmpty());
    // A failed row stops here after confirming that no store file was left in the directory.
    if (!built) {
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    Store store;
    QVERIFY(store.open(path));
    QCOMPARE(store.hasTable(QStringLiteral("exhibit_text")), table);
    for (const QString& pair : described) {
        const QString picture = pair.section(QLatin1Char('='), 0, 0);
        // exhibitDescription looks a picture up by its path. For c.png it must return an empty
        // string, not fail.
        QCOMPARE(exhibitDescription(store, picture), pair.section(QLatin1Char('='), 1));
    }
    // Every question showing a described picture gets its text in the dump, so the text the
    // build stored comes back from the dump.
    const Result<ContentSet> read = readContent(store);
    QVERIFY2(read, qPrintable(read.message()));
    // In the shared-picture rows, question 2 never wrote a text, so this checks the dump gives it
    // the stored description too.
    for (const ContentQuestion& q : read->exams.value(1))
        for (const QString& pair : described)
            if (q.exhibit == pair.section(QLatin1Char('='), 0, 0))
                QCOMPARE(q.exhibitText, pair.section(QLatin1Char('='), 1));
}

// Dropping exhibit_text after the build leaves only the older tables. Every reader must then treat
// the missing table as "no descriptions" instead of an error.
void TestContent::storeWithoutDescriptionsReadsAsBefore()
{
    // A store made before pictures had descriptions: its exam tables are all there is.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenq009.mdb"));
    const Result<QString> built = buildStore(path, {{"test.zq", canonicalTest}, {"exam1.zq", canonicalExam}}, 1, false);
    QVERIFY2(built, qPrintable(built.message()));
    QVERIFY(fixture::runSql(path, QStringLiteral("DROP TABLE exhibit_text")));
    Store store;
    QVERIFY(store.open(path));
    // The lookup on a store without the table gives an empty string.
    QCOMPARE(exhibitDescription(store, QStringLiteral("exhibits/q3.png")), QString());
    const Result<QMap<QString, QString>> texts = readExhibitTexts(store);
    QVERIFY2(texts, qPrintable(texts.message()));
    // readExhibitTexts succeeds and returns an empty map, not a failure.
    QVERIFY(texts->isEmpty());
    const Result<QMap<QString, QString>> dumped = dumpStore(store);
    QVERIFY2(dumped, qPrintable(dumped.message()));
    const QMap<QString, QString>& files = *dumped;
    // The dump writes no exhibit_text line at all, yet it still keeps the picture's own exhibit
    // line.
    QVERIFY(!files.value("exam1.zq").contains(QStringLiteral("exhibit_text")));
    QVERIFY(files.value("exam1.zq").contains(QStringLiteral("exhibit: exhibits/q3.png\n")));
}

void TestContent::domainsComeBackFromTheStore()
{
    // The list keeps its order (not the alphabet's), a weight keeps its fraction, a question
    // without a domain stays without one.
    const QByteArray test = canonicalTest + "domains:\n  Services: 62.5%\n  Routing: 37.5%\n";
    // The copy is needed because replace edits in place. Only question 17 is single_answer, so
    // only it gets a domain, and question 3 stays without one. The domain value keeps its own
    // colon, as "Services: mail".
    const QByteArray exam =
        QByteArray(canonicalExam).replace("type: single_answer\n", "type: single_answer\ndomain: Services: mail\n");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenq009.mdb"));
    const Result<QString> built = buildStore(path, {{"test.zq", test}, {"exam1.zq", exam}}, 1, false);
    QVERIFY2(built, qPrintable(built.message()));
    Store store;
    QVERIFY(store.open(path));
    const Result<QMap<QString, QString>> dumped = dumpStore(store);
    QVERIFY2(dumped, qPrintable(dumped.message()));
    // Both files must come back byte for byte, with the domains block after the test fields and
    // the domain line after type.
    QCOMPARE(dumped->value("test.zq").toUtf8(), test);
    QCOMPARE(dumped->value("exam1.zq").toUtf8(), exam);

    const Result<QList<DomainWeight>> list = readDomainList(store);
    QVERIFY2(list, qPrintable(list.message()));
    QCOMPARE(list->size(), 2);
    // Services comes first although Routing sorts earlier, so the list keeps the written order.
    QCOMPARE(list->at(0).name, QStringLiteral("Services"));
    // The weight comes back as 62.5, with its fraction kept.
    QCOMPARE(list->at(0).weight, 62.5);
    const Result<QMap<qlonglong, QString>> byId = readQuestionDomains(store, 1);
    QVERIFY2(byId, qPrintable(byId.message()));
    // The map holds only question 17, because question 3 had no domain line.
    QCOMPARE(*byId, (QMap<qlonglong, QString>{{17, QStringLiteral("Services: mail")}}));
    QVERIFY(storeHasDomains(store));
}

// Content with no domains builds a store without either domain table. The domain readers must
// still succeed on such a store and report no domains.
void TestContent::contentWithoutDomainsMakesNoDomainTables()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zenq009.mdb"));
    const Result<QString> built = buildStore(path, {{"test.zq", canonicalTest}, {"exam1.zq", canonicalExam}}, 1, false);
    QVERIFY2(built, qPrintable(built.message()));
    Store store;
    QVERIFY(store.open(path));
    QVERIFY(!store.hasTable(QStringLiteral("domain")));
    QVERIFY(!store.hasTable(QStringLiteral("question_domain")));
    QVERIFY(!storeHasDomains(store));
    const Result<QList<DomainWeight>> list = readDomainList(store);
    QVERIFY2(list, qPrintable(list.message()));
    // The list is read successfully and is empty, rather than failing on the missing table.
    QVERIFY(list->isEmpty());
}

QTEST_GUILESS_MAIN(TestContent)
#include "tst_content.moc"
