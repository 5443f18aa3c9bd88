// zenq_bench_import: imports a GIFT question bank and builds a store from it, beside a
// minimal reader that parses the same file and inserts the same rows with bare SQLite.
//
//   zenq_bench_import [--folder DIR]           the table: 1,000 and 100,000 questions
//   zenq_bench_import --one ours|minimal FILE.gift DIR
//                                              one run; prints "import build peak" (seconds,
//                                              seconds, KiB)
//
// Each run is a process of its own, so its peak memory is its own. The 100,000-question file
// is about 30 MB, near the importer's 32 MB limit.

#include "authoring/contentstore.h"
#include "authoring/interchange/importer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Peak resident size of this process so far, which getrusage gives in KiB on Linux. The value only
// rises, so it covers everything the run has done up to the print.
long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// About 300 bytes a question: a title, a sentence, four choices and an explanation.
bool writeBank(const QString& path, int questions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (int i = 1; i <= questions; ++i) {
        const QByteArray n = QByteArray::number(i);
        out += "::" + n + ":: Which of the following settings applies to case " + n +
               " of the network configuration review?\n{\n=the right setting for case " + n +
               "\n~a wrong setting\n~another wrong setting\n~a third wrong setting\n####The right setting "
               "follows from the rules of case " +
               n + ".\n}\n\n";
        // The buffer goes to the file each time it passes 1 MiB, so a bank of about 30 MB is never
        // held whole here.
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    file.write(out);
    return file.flush();
}

int runOurs(const QString& gift, const QString& folder)
{
    // The import figure is read before the test header is written, and the timer restarts after
    // that write, so the header's cost falls in neither figure.
    QElapsedTimer timer;
    timer.start();
    ImportOptions options;
    options.format = InterchangeFormat::Gift;
    options.outputFolder = folder;
    ImportReport report;
    const Result<InterchangeOutcome> imported = importQuestions({gift}, options, report);
    if (!imported) {
        std::fprintf(stderr, "zenq_bench_import: %s\n", qPrintable(imported.message()));
        return 1;
    }
    const double importSeconds = double(timer.nsecsElapsed()) / 1e9;
    // The build needs a test header beside the imported exam1.zq, so one is written here with
    // number_of_questions set to 60.
    QFile test(QDir(folder).filePath(QStringLiteral("test.zq")));
    if (!test.open(QIODevice::WriteOnly) ||
        test.write("@test\ntest_name: Bench\nauthor_name: Bench\ncopyright_date: 2024\ntest_description: "
                   "Bench.\ntest_disclaimer: Bench.\nnumber_of_questions: 60\n") < 0)
        return 1;
    test.close();
    timer.restart();
    // Builds bench.mdb in the same folder from the header and the imported exam1.zq.
    const Result<QString> built =
        buildStoreFromFiles(QDir(folder).filePath(QStringLiteral("bench.mdb")),
                            {test.fileName(), QDir(folder).filePath(QStringLiteral("exam1.zq"))}, 1, true);
    if (!built) {
        std::fprintf(stderr, "zenq_bench_import: %s\n", qPrintable(built.message()));
        return 1;
    }
    // One line of three space-separated figures (import seconds, build seconds, peak KiB) is the
    // exact form that measure() parses.
    std::printf("%.4f %.4f %ld\n", importSeconds, double(timer.nsecsElapsed()) / 1e9, peakKib());
    return 0;
}

// One parsed question. The title becomes id, and key is the 0-based position of the "=" choice;
// key stays 0 when no "=" line is seen.
struct Row {
    QByteArray id, question, explanation;
    QByteArray answers[4];
    int key = 0;
};

// The least reader of the same file: blocks split on blank lines, the title, the text, one
// "=" and three "~" answers, the "####" explanation. No escapes, no report, no checks.
bool parseMinimal(const QByteArray& bytes, std::vector<Row>& rows)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Blocks end at a blank line, and at then skips both newlines. A last block with no blank
        // line after it runs to the end of the data.
        qsizetype end = bytes.indexOf("\n\n", at);
        if (end < 0)
            end = bytes.size();
        const QByteArray block = bytes.mid(at, end - at).trimmed();
        at = end + 2;
        if (block.isEmpty())
            continue;
        Row row;
        // The closing "::" is searched from position 2, past the opening pair. For "::7:: text
        // {...}" this gives title 3, id "7" and question "text".
        const qsizetype title = block.indexOf("::", 2);
        const qsizetype open = block.indexOf('{');
        const qsizetype close = block.lastIndexOf('}');
        // A block that does not have this shape fails the whole parse, and runMinimal then exits
        // with 1.
        if (!block.startsWith("::") || title < 0 || open < 0 || close < open)
            return false;
        row.id = block.mid(2, title - 2);
        row.question = block.mid(title + 2, open - title - 2).trimmed();
        QByteArray body = block.mid(open + 1, close - open - 1);
        // Everything after "####" becomes the explanation. The body is cut there so that text is
        // not read as a choice.
        const qsizetype general = body.indexOf("####");
        if (general >= 0) {
            row.explanation = body.mid(general + 4).trimmed();
            body.truncate(general);
        }
        int k = 0;
        for (const QByteArray& line : body.split('\n')) {
            const QByteArray answer = line.trimmed();
            // Blank lines are skipped, and choices past the fourth are ignored. The leading "=" or
            // "~" is dropped from each kept choice.
            if (answer.isEmpty() || k >= 4)
                continue;
            // If several lines start with "=", the last of them becomes the key.
            if (answer.startsWith('='))
                row.key = k;
            row.answers[k++] = answer.mid(1).trimmed();
        }
        rows.push_back(row);
    }
    return true;
}

bool exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool insertRows(sqlite3* db, const char* table, const std::vector<Row>& rows, bool bank)
{
    // question_type is fixed to single_answer and diagram1 is left out, matching writeBank's
    // questions, which each have one right choice and no exhibit.
    const std::string sql = std::string("INSERT INTO ") + table +
                            " (ID, question_type, question, answer1, answer2, answer3, answer4, correctanswer1, "
                            "correctanswer2, correctanswer3, correctanswer4, explanation) VALUES "
                            "(?, 'single_answer', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK)
        return false;
    for (const Row& row : rows) {
        sqlite3_bind_int64(insert, 1, row.id.toLongLong());
        // SQLITE_STATIC is enough here because rows outlives every step and the final finalize of
        // this statement.
        sqlite3_bind_text(insert, 2, row.question.constData(), int(row.question.size()), SQLITE_STATIC);
        for (int k = 0; k < 4; ++k) {
            sqlite3_bind_text(insert, 3 + k, row.answers[k].constData(), int(row.answers[k].size()), SQLITE_STATIC);
            // With bank false (the answer sheet) every mark is 0. The bank's copy marks only the
            // key.
            sqlite3_bind_int(insert, 7 + k, bank && k == row.key ? 1 : 0);
        }
        sqlite3_bind_text(insert, 11, row.explanation.constData(), int(row.explanation.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_finalize(insert);
            return false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return true;
}

int runMinimal(const QString& gift, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(gift);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    std::vector<Row> rows;
    if (!parseMinimal(file.readAll(), rows))
        return 1;
    // The minimal run reports its parse time, file read included, in the slot where ours reports
    // import time.
    const double parseSeconds = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    const QString path = QDir(folder).filePath(QStringLiteral("minimal.mdb"));
    // sqlite3_open creates the file, and removing it first means each run fills an empty store.
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toLocal8Bit().constData(), &db) != SQLITE_OK)
        return 1;
    std::string columns = "ID INTEGER NOT NULL, question_type TEXT, question TEXT, answer1 TEXT, answer2 TEXT, "
                          "answer3 TEXT, answer4 TEXT, correctanswer1 INTEGER, correctanswer2 INTEGER, "
                          "correctanswer3 INTEGER, correctanswer4 INTEGER, explanation TEXT, diagram1 TEXT";
    // Tables, unique ID indexes and all rows go in one transaction. The chain stops at the first
    // failure, and the connection is closed either way.
    const bool ok = exec(db, "BEGIN") && exec(db, "CREATE TABLE exam1 (" + columns + ")") &&
                    exec(db, "CREATE TABLE exam11 (" + columns + ")") &&
                    exec(db, "CREATE UNIQUE INDEX exam1_id ON exam1 (ID)") &&
                    exec(db, "CREATE UNIQUE INDEX exam11_id ON exam11 (ID)") && insertRows(db, "exam1", rows, false) &&
                    insertRows(db, "exam11", rows, true) && exec(db, "COMMIT");
    sqlite3_close(db);
    if (!ok)
        return 1;
    std::printf("%.4f %.4f %ld\n", parseSeconds, double(timer.nsecsElapsed()) / 1e9, peakKib());
    return 0;
}

// One child run's figures: import or parse seconds, build seconds and peak KiB. total() adds the
// two times.
struct Figures {
    double import = 0;
    double build = 0;
    long peak = 0;
    double total() const { return import + build; }
};

bool measure(const QString& kind, const QString& gift, const QString& folder, Figures& figures)
{
    // The run's folder is wiped and remade, so every child starts from an empty folder.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess run;
    // Runs this same program with --one as a child, and waitForFinished(-1) waits with no time
    // limit.
    run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one"), kind, gift, folder});
    if (!run.waitForFinished(-1) || run.exitCode() != 0) {
        std::fprintf(stderr, "zenq_bench_import: the %s run failed: %s\n", qPrintable(kind),
                     run.readAllStandardError().constData());
        return false;
    }
    // Output that is not exactly three space-separated figures counts as a failed measurement.
    const QList<QByteArray> parts = run.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        return false;
    figures = {parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toLong()};
    return true;
}

int table(const QString& folder)
{
    const int sizes[] = {1000, 100000};
    Figures ours[2];
    Figures minimal[2];
    double megabytes[2] = {};
    for (int s = 0; s < 2; ++s) {
        const QString gift = QDir(folder).filePath(QStringLiteral("bank%1.gift").arg(sizes[s]));
        QDir().mkpath(folder);
        // A bank file already on disk is reused, so repeat runs skip writing it.
        if (!QFile::exists(gift) && !writeBank(gift, sizes[s]))
            return 1;
        megabytes[s] = double(QFile(gift).size()) / (1024.0 * 1024.0);
        if (!measure(QStringLiteral("ours"), gift, QDir(folder).filePath(QStringLiteral("ours")), ours[s]) ||
            !measure(QStringLiteral("minimal"), gift, QDir(folder).filePath(QStringLiteral("minimal")), minimal[s]))
            return 1;
    }
    std::printf("Import and build of a GIFT bank (zenq-store import -o, then build), beside a minimal reader\n");
    std::printf("%-10s %8s %10s %10s %12s %10s %12s %8s\n", "questions", "file MB", "import s", "build s",
                "us/question", "peak MB", "minimal s", "ours/min");
    // us/question is the total seconds times a million over the question count; 3 s for 100,000
    // questions prints 30.0. qMax keeps a zero minimal time from dividing by zero.
    for (int s = 0; s < 2; ++s)
        std::printf("%-10d %8.1f %10.3f %10.3f %12.1f %10.1f %12.3f %8.2f\n", sizes[s], megabytes[s], ours[s].import,
                    ours[s].build, ours[s].total() * 1e6 / sizes[s], double(ours[s].peak) / 1024.0, minimal[s].total(),
                    ours[s].total() / qMax(minimal[s].total(), 1e-9));
    // Compares the time per question at the large size with that at the small size. For example,
    // 0.5 s for 1,000 and 60 s for 100,000 give 0.0006 over 0.0005, printed as 1.20.
    const double growth = (ours[1].total() / sizes[1]) / qMax(ours[0].total() / sizes[0], 1e-12);
    std::printf("time per question at 100,000 / at 1,000: %.2f (goal at most 1.5)\n", growth);
    // Peak KiB over 1024 gives MiB, which is then set against the file's size in MiB.
    std::printf("peak memory / file size at 100,000: %.2f (goal under 5)\n",
                double(ours[1].peak) / 1024.0 / megabytes[1]);
    std::printf("ours / minimal at 100,000: %.2f (goal at most 2)\n", ours[1].total() / qMax(minimal[1].total(), 1e-9));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    // A child run is recognised by exactly four arguments starting with --one. Any kind other than
    // "ours" runs the minimal reader.
    if (args.size() == 4 && args.at(0) == QLatin1String("--one"))
        return args.at(1) == QLatin1String("ours") ? runOurs(args.at(2), args.at(3))
                                                   : runMinimal(args.at(2), args.at(3));
    // Without --folder, the banks and stores go under the system's temporary folder.
    QString folder = QDir::temp().filePath(QStringLiteral("zenq-bench-import"));
    if (args.size() == 2 && args.at(0) == QLatin1String("--folder"))
        folder = args.at(1);
    else if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: zenq_bench_import [--folder DIR]\n");
        return 2;
    }
    return table(folder);
}
