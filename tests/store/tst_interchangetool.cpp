// The tool's import and export commands as authors run them: options, messages, the report
// (printed and as CSV) and the exit status (0 all came over, 1 some skipped, 2 unusable).

#include "fixture.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

using toolrun::runTool;
using Result = toolrun::Run;

} // namespace

// Each test function runs the tool through runTool inside the temporary folder that init fills, so
// every relative path in the arguments and expectations resolves there.
class TestInterchangeTool : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and again before each data row of commands, so
    // every row starts from the same files and none sees what an earlier row wrote.
    void init();
    void commands_data();
    void commands();
    void reportAsCsv();
    void exportImportBuildCheck();

private:
    // Held by pointer so init can replace it; assigning a new QTemporaryDir deletes the previous
    // one, which removes its folder and everything the last run wrote.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestInterchangeTool::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    const QDir dir(m_dir->path());
    // One.aiken has no FEEDBACK line, which is why the "import of everything" row expects the
    // placeholder explanation message.
    QVERIFY(fixture::writeFile(dir.filePath("one.aiken"), "Which port?\nA. 21\nB. 22\nC. 23\nD. 25\nANSWER: B\n"));
    // Five.aiken gives five choices with the key fifth (E), so --trim-choices must keep E and drop
    // one wrong choice; the expected message says choice 4 goes.
    QVERIFY(fixture::writeFile(dir.filePath("five.aiken"),
                               "Which port?\nA. 21\nB. 23\nC. 25\nD. 80\nE. 22\nANSWER: E\nFEEDBACK: SSH.\n"));
    QVERIFY(fixture::writeFile(dir.filePath("mixed.gift"), "::1:: Q {=a ~b ~c ~d####e}\n\n::2:: Sky? {T}\n"));
    // Four bytes starting with a UTF-16 byte order mark; the whole file is rejected, so the run
    // exits 2 and writes nothing, not even the other file given with it.
    QVERIFY(fixture::writeFile(dir.filePath("broken.gift"), QByteArray("\xff\xfeQ\0", 4)));
    QVERIFY(fixture::writeFile(dir.filePath("badline.gift"), "Q {=a ~b ~c ~d####e}\n\nR \xff {=a ~b ~c ~d}\n"));
    // The export rows read this store and expect exam 1 to hold three questions, question 2 of
    // kind multiple_answer, and exam 2 to hold none.
    fixture::buildStore(dir.path(), 1, QStringLiteral("clean.mdb"));
}

// Each row gives the arguments, the exit status, text that must appear somewhere in the output,
// and the files, relative to the folder, that must exist afterwards.
void TestInterchangeTool::commands_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("written");

    QTest::newRow("help names the new commands")
        << QStringList{"--help"} << 0 << "zenq-store export --to FORMAT [--exam N] -o FILE STORE.mdb|CONTENT-DIR"
        << QStringList();
    QTest::newRow("import --help shows its usage")
        << QStringList{"import", "--help"} << 0
        << "usage:\n  zenq-store import --from FORMAT [--exam N] [--first-id K] [--pad] [--trim-choices] [--dry-run]"
        << QStringList();
    // The option list is given before --help, and usage still wins with status 0.
    QTest::newRow("export --help shows its usage")
        << QStringList{"export", "--to", "gift", "--help"} << 0
        << "usage:\n  zenq-store export --to FORMAT [--exam N] -o FILE STORE.mdb|CONTENT-DIR" << QStringList();
    QTest::newRow("build --help shows its usage")
        << QStringList{"build", "--help"} << 0
        << "usage:\n  zenq-store build -o OUT.mdb [--exams N] [--force] [--content-version V] FILE.zq..."
        << QStringList();
    QTest::newRow("import of a file with five choices, trimmed")
        << QStringList{"import", "--from", "aiken", "--trim-choices", "--dry-run", "five.aiken"} << 0
        << "five.aiken:1: imported: question 1: 5 choices given; kept the keys and the first wrong ones, dropped "
           "choice 4\n"
        << QStringList();
    QTest::newRow("import without a format") << QStringList{"import", "-o", "out", "one.aiken"} << 2
                                             << "zenq-store: --from FORMAT is needed" << QStringList();
    QTest::newRow("import of an unknown format")
        << QStringList{"import", "--from", "qti", "-o", "out", "one.aiken"} << 2
        << "zenq-store: unknown format qti; the formats are gift, moodle-xml, aiken and csv" << QStringList();
    QTest::newRow("import without a target") << QStringList{"import", "--from", "aiken", "one.aiken"} << 2
                                             << "import needs -o DIR, --into STORE.mdb or --dry-run" << QStringList();
    QTest::newRow("import to two targets")
        << QStringList{"import", "--from", "aiken", "-o", "out", "--into", "clean.mdb", "one.aiken"} << 2
        << "import writes either to -o DIR or --into STORE.mdb, not both" << QStringList();
    QTest::newRow("import with a bad first ID")
        << QStringList{"import", "--from", "aiken", "--first-id", "x", "-o", "out", "one.aiken"} << 2
        << "--first-id needs a whole number from 0 to 2147483647" << QStringList();
    // --first-id 40 makes the single question number 40, and --exam 2 both names the file exam2.zq
    // and appears in the summary.
    QTest::newRow("import of everything")
        << QStringList{"import", "--from", "aiken", "--first-id", "40", "--exam", "2", "-o", "out", "one.aiken"} << 0
        << "one.aiken:1: imported: question 40: no explanation; \"(no explanation given)\" put in its place\n"
           "Wrote out/exam2.zq\nImported 1 of 1 question found, skipped 0, into exam 2."
        << QStringList{"out/exam2.zq"};
    QTest::newRow("import with a question skipped")
        << QStringList{"import", "--from", "gift", "-o", "out", "mixed.gift"} << 1
        << "mixed.gift:3: skipped: a true/false question; only multiple choice questions fit\nWrote out/exam1.zq\n"
           "Imported 1 of 2 questions found, skipped 1, into exam 1."
        << QStringList{"out/exam1.zq"};
    // Status stays 1 in a dry run because a question was skipped, even though nothing is written.
    QTest::newRow("dry run") << QStringList{"import", "--from", "gift", "--dry-run", "mixed.gift"} << 1
                             << "Imported 1 of 2 questions found, skipped 1 (dry run: nothing written)."
                             << QStringList();
    QTest::newRow("import of a broken file")
        << QStringList{"import", "--from", "gift", "-o", "out", "one.aiken", "broken.gift"} << 2
        << "zenq-store: broken.gift:1: the file is UTF-16 text; save it as UTF-8\n"
           "zenq-store: nothing was written."
        << QStringList();
    QTest::newRow("import of a file with a question that is not UTF-8")
        << QStringList{"import", "--from", "gift", "-o", "out", "badline.gift"} << 1
        << "badline.gift:3: skipped: line 3 is not valid UTF-8 text\nWrote out/exam1.zq\n"
           "Imported 1 of 2 questions found, skipped 1, into exam 1."
        << QStringList{"out/exam1.zq"};
    QTest::newRow("import into a store") << QStringList{"import", "--from", "aiken", "--into", "clean.mdb", "one.aiken"}
                                         << 0 << "Imported 1 of 1 question found, skipped 0, into exam 1 of clean.mdb."
                                         << QStringList();
    QTest::newRow("import into a missing store")
        << QStringList{"import", "--from", "aiken", "--into", "gone.mdb", "one.aiken"} << 2
        << "zenq-store: The store \"gone.mdb\" could not be opened: the file does not exist." << QStringList();
    QTest::newRow("export without an output")
        << QStringList{"export", "--to", "csv", "clean.mdb"} << 2 << "export needs -o FILE" << QStringList();
    QTest::newRow("export to CSV") << QStringList{"export", "--to", "csv", "-o", "bank.csv", "clean.mdb"} << 0
                                   << "Exported 3 questions of exam 1 to bank.csv." << QStringList{"bank.csv"};
    // Status 1 yet bank.txt exists: the file is written with the two remaining questions.
    QTest::newRow("export to Aiken drops a question")
        << QStringList{"export", "--to", "aiken", "-o", "bank.txt", "clean.mdb"} << 1
        << "bank.txt: skipped: question 2 is multiple_answer; Aiken holds one key only" << QStringList{"bank.txt"};
    QTest::newRow("export of an exam not there")
        << QStringList{"export", "--to", "gift", "--exam", "2", "-o", "bank.gift", "clean.mdb"} << 2
        << "zenq-store: clean.mdb has no questions in exam 2" << QStringList();
}

// Output is matched with contains, so each expected text only has to be a substring of everything
// the tool printed.
void TestInterchangeTool::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);
    QFETCH(QStringList, written);

    const Result result = runTool(m_dir->path(), args);
    // On failure the whole output is printed, which shows what the tool said instead.
    QVERIFY2(result.output.contains(output), qPrintable(result.output));
    QCOMPARE(result.status, status);
    for (const QString& file : written)
        QVERIFY2(QFileInfo::exists(m_dir->filePath(file)), qPrintable(file));
    // A row that lists no files must also leave no out folder, so failed and dry runs are shown to
    // have created nothing there.
    if (written.isEmpty())
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("out"))));
}

// A CSV report is written even in a dry run; each field is quoted, the line number too, and each
// record ends in CRLF.
void TestInterchangeTool::reportAsCsv()
{
    const Result result =
        runTool(m_dir->path(), {"import", "--from", "gift", "--dry-run", "--report", "report.csv", "mixed.gift"});
    QCOMPARE(result.status, 1);
    QCOMPARE(fixture::readFile(m_dir->filePath(QStringLiteral("report.csv"))),
             QByteArray("file,where,action,reason\r\n"
                        "\"mixed.gift\",\"3\",\"skipped\",\"a true/false question; only multiple choice questions "
                        "fit\"\r\n"));
}

// The steps depend on each other in order: the import reads the exported XML, and the build reads
// what the import wrote.
void TestInterchangeTool::exportImportBuildCheck()
{
    // The way the README shows it: a store out to Moodle XML, back in as content, built and
    // checked, its exhibit carried inside the XML.
    const QDir dir(m_dir->path());
    QCOMPARE(runTool(dir.path(), {"export", "--to", "moodle-xml", "-o", "bank.xml", "clean.mdb"}).status, 0);
    const Result imported = runTool(dir.path(), {"import", "--from", "moodle-xml", "-o", "back", "bank.xml"});
    QCOMPARE(imported.status, 0);
    // The exhibit travels inside the XML and comes back out as its own file, byte for byte the
    // fixture's PNG header.
    QCOMPARE(fixture::readFile(dir.filePath("back/exhibits/q5.png")), fixture::pngHeader());
    // The build command is given a test file from the fixture alongside the imported exam file.
    QVERIFY(fixture::writeFile(dir.filePath("back/test.zq"), fixture::testText()));
    // The round trip must reproduce the fixture's exam text for exam 1 exactly.
    QCOMPARE(fixture::readFile(dir.filePath("back/exam1.zq")), fixture::examText(1));
    const Result built = runTool(dir.path(), {"build", "-o", "back/zenq009.mdb", "back/test.zq", "back/exam1.zq"});
    QCOMPARE(built.status, 0);
    const Result checked = runTool(dir.path(), {"check", "back/zenq009.mdb"});
    // On failure the check's output is shown, naming what it found wrong.
    QVERIFY2(checked.status == 0, qPrintable(checked.output));
}

// The tests need no GUI, so a core application is enough to run them.
QTEST_GUILESS_MAIN(TestInterchangeTool)
#include "tst_interchangetool.moc"
