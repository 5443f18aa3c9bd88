// The content tool as authors and the build run it: its commands, messages and exit status
// (0 done, 1 problems or failure, 2 wrong command line).

#include "fixture.h"
#include "shell/userstore.h"
#include "toolrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{

// Stands for an author's unbuilt edits; commands() checks after every row that this text in
// edited/exam1.zq is either untouched or replaced by the store's own.
const QByteArray handEdited = "@exam 1\n# edited by hand, not yet built\n";

using toolrun::runTool;
using Result = toolrun::Run;

} // namespace

class TestTool : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and before each data row, so every row starts
    // with a new directory holding the same files.
    void init();
    void commands_data();
    void commands();
    void buildThenDumpGivesTheInputBack();
    void buildWritesTheContentVersion();

private:
    // Assigning a new one in init destroys the previous QTemporaryDir, which removes the last
    // row's directory with it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestTool::init()
{
    // Content files, a clean Demo store and one with marks left on it.
    m_dir = std::make_unique<QTemporaryDir>();
    const QDir dir(m_dir->path());
    QVERIFY(fixture::writeFile(dir.filePath("test.zq"), fixture::testText()));
    QVERIFY(fixture::writeFile(dir.filePath("exam1.zq"), fixture::examText(1)));
    // Its second line gives a question ID that is not a number, which the "build of broken
    // content" row expects to be reported at bad.zq:2.
    QVERIFY(fixture::writeFile(dir.filePath("bad.zq"), "@exam 1\n@question x\n"));
    QVERIFY(dir.mkpath("faulty"));
    // The same exam, except that one question's text now speaks of an exhibit it does not have;
    // the lint row for "faulty" expects that as an error.
    QVERIFY(fixture::writeFile(dir.filePath("faulty/exam1.zq"),
                               fixture::examText(1).replace("Exam 1 question 1", "Refer to the exhibit.")));
    // A folder of content an author has been editing.
    QVERIFY(dir.mkpath(QStringLiteral("edited")));
    QVERIFY(fixture::writeFile(dir.filePath("edited/exam1.zq"), handEdited));
    fixture::buildStore(dir.path(), 1, QStringLiteral("clean.mdb"));
    // Built just like clean.mdb, then one choice is set to Yes, so check reports it as marks left
    // on the answer sheet.
    const QString marked = fixture::buildStore(dir.path(), 1, QStringLiteral("marked.mdb"));
    QVERIFY(fixture::runSql(marked, QStringLiteral("UPDATE exam1 SET correctanswer2 = 1 WHERE ID = 1")));
}

void TestTool::commands_data()
{
    // Each row gives the arguments, the exit status expected and a piece of text the tool's output
    // must contain.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("output");

    QTest::newRow("no command") << QStringList() << 2 << "zenq-store: a command is needed";
    QTest::newRow("unknown command") << QStringList{"make"} << 2 << "zenq-store: unknown command make";
    QTest::newRow("build without an output") << QStringList{"build", "test.zq"} << 2 << "build needs -o OUT.mdb";
    // The store holds at most three exams, so 4 is refused on the command line before any content
    // is read.
    QTest::newRow("build with too many exams")
        << QStringList{"build", "-o", "x.mdb", "--exams", "4", "test.zq"} << 2 << "--exams needs a number from 1 to 3";
    QTest::newRow("build with an unknown option")
        << QStringList{"build", "-o", "x.mdb", "--fast", "test.zq"} << 2 << "unknown option --fast";
    QTest::newRow("build of broken content")
        << QStringList{"build", "-o", "x.mdb", "test.zq", "bad.zq"} << 1
        << "zenq-store: bad.zq:2: @question needs a whole number ID from 0 to 2147483647";
    // clean.mdb was made by init, so without --force the build refuses and leaves it as it was.
    QTest::newRow("build over an existing store")
        << QStringList{"build", "-o", "clean.mdb", "test.zq", "exam1.zq"} << 1
        << "zenq-store: clean.mdb already exists and was left as it is; give --force to replace it";
    QTest::newRow("build of a Demo store")
        << QStringList{"build", "-o", "new.mdb", "test.zq", "exam1.zq"} << 0 << "Built new.mdb: 1 exam, 3 questions.";
    QTest::newRow("build replacing a store")
        << QStringList{"build", "--force", "-o", "marked.mdb", "--exams", "1", "test.zq", "exam1.zq"} << 0
        << "Built marked.mdb: 1 exam, 3 questions.";
    QTest::newRow("check of a clean store") << QStringList{"check", "clean.mdb"} << 0
                                            << "clean.mdb: no problems found in 1 exam (exhibits judged by their "
                                               "signature and header; they were not decoded).";
    QTest::newRow("check of a store with marks left")
        << QStringList{"check", "marked.mdb", "--exams", "1"} << 1
        << "marked.mdb: table \"exam1\", ID 1: choices are marked Yes; the answer sheet must be all No at rest\n"
           "marked.mdb: 1 problem found.";
    // clean.mdb was built with one exam, so asking for two makes check look for a table exam2 that
    // is not there.
    QTest::newRow("check of a Demo store as a Pro store")
        << QStringList{"check", "clean.mdb", "--exams", "2"} << 1 << "clean.mdb: table \"exam2\" is missing";
    QTest::newRow("check of a missing store")
        << QStringList{"check", "gone.mdb"} << 1
        << "zenq-store: The store \"gone.mdb\" could not be opened: the file does not exist.";
    QTest::newRow("check of a content file") << QStringList{"check", "test.zq"} << 1
                                             << "zenq-store: The store \"test.zq\" could not be opened: the file "
                                                "holds text, not a database.";
    QTest::newRow("dump to standard output") << QStringList{"dump", "clean.mdb"} << 0
                                             << QString::fromUtf8(fixture::testText() + "\n" + fixture::examText(1));
    QTest::newRow("lint of a store with warnings only")
        << QStringList{"lint", "clean.mdb"} << 0
        << "clean.mdb: exam 1, question 5: warning: the exhibit exhibits/q5.png is never referred to in the question";
    QTest::newRow("lint of a content folder with an error")
        << QStringList{"lint", "faulty"} << 1
        << "faulty: exam 1, question 1: error: the question refers to an exhibit, but it has none";
    QTest::newRow("lint with a threshold out of range") << QStringList{"lint", "--near-duplicate", "1.5", "clean.mdb"}
                                                        << 2 << "--near-duplicate needs a number above 0, at most 1";
    // Only the start of the message is matched here, unlike the check row for the same file.
    QTest::newRow("lint of a missing store")
        << QStringList{"lint", "gone.mdb"} << 1 << "zenq-store: The store \"gone.mdb\" could not be opened";
    // Only the start is matched, so the version number after it can be anything.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "zenq-store (Brevantis) ";
    QTest::newRow("build with a negative content version")
        << QStringList{"build", "-o", "x.mdb", "--content-version", "-1", "test.zq"} << 2
        << "--content-version needs a whole number from 0";
    // The option is the last word, with no number after it, which counts as the same misuse as a
    // negative number.
    QTest::newRow("build with a content version and no number")
        << QStringList{"build", "-o", "x.mdb", "test.zq", "--content-version"} << 2
        << "--content-version needs a whole number from 0";
    QTest::newRow("dump over a content file") << QStringList{"dump", "clean.mdb", "-o", "edited"} << 1
                                              << "zenq-store: edited/exam1.zq already exists and was left as it is; "
                                                 "give --force to replace it";
    QTest::newRow("dump replacing a content file")
        << QStringList{"dump", "clean.mdb", "-o", "edited", "--force"} << 0 << "Wrote edited/exam1.zq";
    // --force only means something when files are written, so with no -o it is a command-line
    // error.
    QTest::newRow("dump forced to standard output")
        << QStringList{"dump", "clean.mdb", "--force"} << 2 << "--force goes with -o DIR";
    QTest::newRow("dump of two stores") << QStringList{"dump", "clean.mdb", "marked.mdb"} << 2
                                        << "dump needs exactly one store file";
}

void TestTool::commands()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, output);

    const Result result = runTool(m_dir->path(), args);
    // A substring is enough; on failure the whole output is printed to show what the tool said.
    QVERIFY2(result.output.contains(output), qPrintable(result.output));
    QCOMPARE(result.status, status);
    // No row, not even a check or lint of gone.mdb, may leave a file of that name behind.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("gone.mdb"))));
    // Hand-edited content is replaced only when asked for, and then by the store's own.
    const bool replaced = args.contains(QStringLiteral("edited")) && status == 0;
    QCOMPARE(fixture::readFile(m_dir->filePath(QStringLiteral("edited/exam1.zq"))),
             replaced ? fixture::examText(1) : handEdited);
    // When the dump does write, it writes test.zq beside exam1.zq; when it refuses, neither file
    // appears.
    QCOMPARE(QFile::exists(m_dir->filePath(QStringLiteral("edited/test.zq"))), replaced);
}

void TestTool::buildThenDumpGivesTheInputBack()
{
    const Result built = runTool(m_dir->path(), {"build", "-o", "run/zenq009.mdb", "test.zq", "exam1.zq"});
    QCOMPARE(built.status, 0);
    // The exhibit the content refers to is placed under run/exhibits, beside the new store, before
    // the store is checked.
    QDir(m_dir->path()).mkpath(QStringLiteral("run/exhibits"));
    QVERIFY(QFile::copy(m_dir->filePath(QStringLiteral("exhibits/q5.png")),
                        m_dir->filePath(QStringLiteral("run/exhibits/q5.png"))));
    QCOMPARE(runTool(m_dir->path(), {"check", "run/zenq009.mdb"}).status, 0);

    const Result dumped = runTool(m_dir->path(), {"dump", "run/zenq009.mdb", "-o", "text"});
    QCOMPARE(dumped.status, 0);
    // entryList sorts by name, so exactly these two files are expected, and in this order.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("text"))).entryList(QDir::Files),
             (QStringList{"exam1.zq", "test.zq"}));
    // The dump must give back the same bytes as the content the store was built from.
    QCOMPARE(fixture::readFile(m_dir->filePath(QStringLiteral("text/test.zq"))), fixture::testText());
    QCOMPARE(fixture::readFile(m_dir->filePath(QStringLiteral("text/exam1.zq"))), fixture::examText(1));
}

void TestTool::buildWritesTheContentVersion()
{
    const Result built =
        runTool(m_dir->path(), {"build", "-o", "versioned.mdb", "--content-version", "7", "test.zq", "exam1.zq"});
    QCOMPARE(built.status, 0);
    const StoreFacts facts = readStoreFacts(m_dir->filePath(QStringLiteral("versioned.mdb")));
    // The store must be readable as a usable store, not only carry the number.
    QCOMPARE(facts.kind, StoreFacts::Usable);
    QCOMPARE(facts.contentVersion, 7);
    // The check knows nothing of the version and finds the store as clean as any.
    QCOMPARE(runTool(m_dir->path(), {"check", "versioned.mdb"}).status, 0);
}

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
