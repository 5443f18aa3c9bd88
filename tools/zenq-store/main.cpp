// zenq-store: builds a store from content texts, checks a store, turns one back into text,
// and reviews its questions.
// Exit status: 0 done, 1 problems found or the work failed, 2 the command line was wrong.

#include "authoring/contentstore.h"
#include "authoring/lint.h"
#include "authoring/storecheck.h"
#include "console.h"
#include "interchangecommands.h"
#include "options.h"
#include "platform/buildsettings.h"
#include "store/schema.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace
{

enum Status { Done = 0, Problems = 1, Usage = 2 };

// Main returns these values as the process exit status.
const char* const usageText = "usage:\n"
                              "  zenq-store build -o OUT.mdb [--exams N] [--force] [--content-version V] FILE.zq...\n"
                              "      Make a store from content files. An existing OUT is replaced only with --force.\n"
                              "      N (1 to 3) defaults to the highest exam the content names. V (default 0)\n"
                              "      is written as the store's content version; the programs replace a user's\n"
                              "      copy holding no marks when the installed store has a higher one.\n"
                              "  zenq-store check STORE.mdb [--exams N]\n"
                              "      Report every problem of a store. N defaults to the exams found in it.\n"
                              "  zenq-store dump STORE.mdb [-o DIR [--force]]\n"
                              "      Write the store back as content text: to DIR as test.zq and examN.zq,\n"
                              "      or to standard output. Files already in DIR are replaced only with --force.\n"
                              "  zenq-store lint STORE.mdb|CONTENT-DIR [--near-duplicate X] [--against OTHER]...\n"
                              "      Report exam-design and style findings by exam and question. Two questions\n"
                              "      at least X alike (0 to 1, default 0.6) are near-duplicates. The texts of\n"
                              "      each OTHER store or folder must not give away a key either. Exit status 1\n"
                              "      when a finding is an error, 0 for warnings only.\n"
                              "  zenq-store --help | --version\n";

// The commands and their usage, including those kept in files of their own.
QString usageTextAll()
{
    // Adding the import and export part here lets the full help and the per-command help both
    // cover every command.
    return QLatin1String(usageText) + QLatin1String(interchangeUsageText);
}

// One command's part of the usage: its line and the lines that explain it.
QString commandUsage(const QString& command)
{
    // The trailing space keeps one command from matching another that merely begins with it; for
    // example "check" gives "  zenq-store check ", which matches only the check line.
    const QString start = QStringLiteral("  zenq-store ") + command + QLatin1Char(' ');
    QString out;
    bool inside = false;
    // A command line sets whether copying is on, and the explaining lines after it keep that
    // state, so they are copied only when they follow the requested command's line.
    for (const QString& line : usageTextAll().split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("  zenq-store ")))
            inside = line.startsWith(start);
        // The formats line belongs to import and export.
        if (inside || (line.startsWith(QLatin1String("  FORMAT:")) && command.endsWith(QLatin1String("port"))))
            out += line + QLatin1Char('\n');
    }
    // An unknown command gives an empty text, which main reads as "no per-command help" before
    // reporting the command as unknown.
    return out.isEmpty() ? QString() : QStringLiteral("usage:\n") + out;
}

// Writes the optional reason, then the full help, to standard error and returns Usage, so callers
// can return its result directly as the exit status.
int usage(const QString& problem)
{
    if (!problem.isEmpty())
        err() << "zenq-store: " << problem << "\n";
    err() << usageTextAll();
    err().flush();
    return Usage;
}

// Filled by parseOptions; an exams value of 0 means the option was not given, so build and check
// choose their own default, and positional holds every argument that is not an option.
struct Options {
    QString output;
    int exams = 0;
    bool force = false;
    int contentVersion = 0;
    QStringList positional;
};

// Reads the options a command allows; returns an empty text or the reason for a usage error.
QString parseOptions(const QStringList& args, bool allowOutput, bool allowExams, bool allowForce, Options& options,
                     bool allowContentVersion = false)
{
    // These names also serve as keys into needs, so readOptions can answer a missing, empty or
    // repeated value with the sentence registered below.
    const QString output = QStringLiteral("o");
    const QString exams = QStringLiteral("exams");
    const QString force = QStringLiteral("force");
    const QString contentVersion = QStringLiteral("content-version");
    QCommandLineParser parser;
    QHash<QString, QString> needs;
    if (allowOutput) {
        parser.addOption(valueOption(output));
        needs.insert(output, QStringLiteral("-o needs one file or folder name"));
    }
    if (allowExams) {
        parser.addOption(valueOption(exams));
        needs.insert(exams, QStringLiteral("--exams needs a number from 1 to 3"));
    }
    // Because --force takes no value and has no entry in needs, readOptions does not object when
    // it is repeated.
    if (allowForce)
        parser.addOption(QCommandLineOption(force));
    if (allowContentVersion) {
        parser.addOption(valueOption(contentVersion));
        needs.insert(contentVersion, QStringLiteral("--content-version needs a whole number from 0"));
    }
    // Unknown options and missing, empty or repeated values are rejected here, before any range
    // check below runs.
    if (QString problem = readOptions(parser, args, needs); !problem.isEmpty())
        return problem;
    options.output = parser.value(output);
    // The force flag is queried only when the command added it to the parser.
    options.force = allowForce && parser.isSet(force);
    options.positional = parser.positionalArguments();
    bool ok = true;
    // A non-number and an out-of-range number get the same sentence: "--exams x" fails toInt, and
    // "--exams 4" parses but fails the range check.
    if (allowExams && parser.isSet(exams)) {
        options.exams = parser.value(exams).toInt(&ok);
        if (!ok || options.exams < 1 || options.exams > 3)
            return needs.value(exams);
    }
    if (allowContentVersion && parser.isSet(contentVersion)) {
        options.contentVersion = parser.value(contentVersion).toInt(&ok);
        // Zero is accepted and any negative number is rejected; for example "--content-version -1"
        // returns the sentence registered above.
        if (!ok || options.contentVersion < 0)
            return needs.value(contentVersion);
    }
    return {};
}

// Requires an output name and at least one content file, builds the store, and only then writes
// the content version, so a failure in either step gives Problems.
int build(const QStringList& args)
{
    Options options;
    const QString problem = parseOptions(args, true, true, true, options, true);
    if (!problem.isEmpty())
        return usage(problem);
    if (options.output.isEmpty())
        return usage(QStringLiteral("build needs -o OUT.mdb"));
    if (options.positional.isEmpty())
        return usage(QStringLiteral("build needs at least one content file"));
    const Result<QString> built = buildStoreFromFiles(options.output, options.positional, options.exams, options.force);
    if (!built) {
        QString error = built.message();
        // The --force hint is added only when the builder declined to replace an existing output,
        // which its message shows by ending in "left as it is", and only if --force was not
        // already given.
        if (QFileInfo::exists(options.output) && !options.force && error.endsWith(QLatin1String("left as it is")))
            error += QStringLiteral("; give --force to replace it");
        err() << "zenq-store: " << error << "\n";
        return Problems;
    }
    // The default of 0 skips this write entirely. A failed write still ends with Problems even
    // though the build itself succeeded.
    if (options.contentVersion > 0) {
        if (const Result<> written = writeContentVersion(options.output, options.contentVersion); !written) {
            err() << "zenq-store: " << written.message() << "\n";
            return Problems;
        }
    }
    out() << "Built " << *built << ".\n";
    return Done;
}

// Reports the open failure itself, so callers only need to return Problems.
bool openStore(const QString& fileName, Store& store)
{
    const auto opened = store.open(fileName);
    if (opened)
        return true;
    err() << "zenq-store: " << opened.message() << "\n";
    return false;
}

int check(const QStringList& args)
{
    Options options;
    const QString problem = parseOptions(args, false, true, false, options);
    if (!problem.isEmpty())
        return usage(problem);
    if (options.positional.size() != 1)
        return usage(QStringLiteral("check needs exactly one store file"));
    const QString fileName = options.positional.first();
    Store store;
    if (!openStore(fileName, store))
        return Problems;
    // Without --exams, the number of exams found in the store is used, raised to at least 1; for
    // example, a store where examsInStore gives 0 is checked as one exam.
    const int exams = options.exams > 0 ? options.exams : qMax(1, examsInStore(store));
    // The folder holding the store is passed, as an absolute path, alongside the store.
    const QStringList problems = checkStore(store, exams, QFileInfo(fileName).absolutePath());
    // Each problem is prefixed with the file name and followed by a count line. Any problem at all
    // makes the exit status 1.
    for (const QString& p : problems)
        out() << fileName << ": " << p << "\n";
    if (!problems.isEmpty()) {
        out() << fileName << ": " << problems.size() << (problems.size() == 1 ? " problem" : " problems")
              << " found.\n";
        return Problems;
    }
    out() << fileName << ": no problems found in " << exams << (exams == 1 ? " exam" : " exams")
          << " (exhibits judged by their signature and header; they were not decoded).\n";
    return Done;
}

// Without -o, the texts go to standard output. With -o, one file per dumped name is written into
// DIR, and existing files are protected unless --force is given.
int dump(const QStringList& args)
{
    Options options;
    const QString problem = parseOptions(args, true, false, true, options);
    if (!problem.isEmpty())
        return usage(problem);
    if (options.positional.size() != 1)
        return usage(QStringLiteral("dump needs exactly one store file"));
    // --force only matters for files in a folder, since writing to standard output replaces
    // nothing.
    if (options.force && options.output.isEmpty())
        return usage(QStringLiteral("--force goes with -o DIR"));
    Store store;
    if (!openStore(options.positional.first(), store))
        return Problems;
    const Result<QMap<QString, QString>> dumped = dumpStore(store);
    if (!dumped) {
        err() << "zenq-store: " << dumped.message() << "\n";
        return Problems;
    }
    QMap<QString, QString> files = *dumped;
    // test.zq is taken out first so that it leads, and the rest follow in QMap key order, so
    // exam1.zq comes before exam2.zq. Removing it with take keeps it from appearing twice.
    if (options.output.isEmpty()) {
        // One stream that parses as one content file.
        QStringList texts;
        if (files.contains(QStringLiteral("test.zq")))
            texts << files.take(QStringLiteral("test.zq"));
        texts << files.values();
        out() << texts.join(QLatin1Char('\n'));
        return Done;
    }
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(options.output)) {
        err() << "zenq-store: the folder " << options.output << " cannot be made\n";
        return Problems;
    }
    // Content files are edited by hand; one is never lost to a dump that was not meant for it.
    if (!options.force) {
        // Every clashing path is gathered before anything is written, so the user sees all of
        // them, and no file is written if even one exists.
        QStringList present;
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            if (QFileInfo::exists(QDir(options.output).filePath(it.key())))
                present << QDir(options.output).filePath(it.key());
        if (!present.isEmpty()) {
            err() << "zenq-store: " << present.join(QStringLiteral(", "))
                  << (present.size() == 1 ? " already exists and was left as it is; give --force to replace it\n"
                                          : " already exist and were left as they are; give --force to replace them\n");
            return Problems;
        }
    }
    // Files are written in key order, and a failure stops at that file, so files written before it
    // stay written. Truncate makes a shorter text fully replace a longer old one.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(QDir(options.output).filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(it.value().toUtf8()) < 0) {
            err() << "zenq-store: " << file.fileName() << " cannot be written: " << file.errorString() << "\n";
            return Problems;
        }
        out() << "Wrote " << file.fileName() << "\n";
    }
    return Done;
}

// Lint parses its options itself rather than through parseOptions, because its threshold is a
// fraction and --against may be repeated.
int lint(const QStringList& args)
{
    LintOptions options;
    const QString nearDuplicate = QStringLiteral("near-duplicate");
    const QString againstOption = QStringLiteral("against");
    const QHash<QString, QString> needs{
        {nearDuplicate, QStringLiteral("--near-duplicate needs a number above 0, at most 1")},
        {againstOption, QStringLiteral("--against needs a store file or content folder")}};
    QCommandLineParser parser;
    parser.addOption(valueOption(nearDuplicate));
    parser.addOption(valueOption(againstOption));
    // --against is passed as repeatable, so several of them are allowed, while giving
    // --near-duplicate twice is a usage error.
    if (QString problem = readOptions(parser, args, needs, {againstOption}); !problem.isEmpty())
        return usage(problem);
    if (parser.isSet(nearDuplicate)) {
        bool ok = false;
        options.nearDuplicate = parser.value(nearDuplicate).toDouble(&ok);
        // The allowed range is above 0 up to 1: 0 is rejected and 1 is accepted. When the option
        // is absent, the value LintOptions starts with is kept.
        if (!ok || options.nearDuplicate <= 0 || options.nearDuplicate > 1)
            return usage(needs.value(nearDuplicate));
    }
    const QStringList positional = parser.positionalArguments();
    const QStringList against = parser.values(againstOption);
    if (positional.size() != 1)
        return usage(QStringLiteral("lint needs exactly one store file or content folder"));
    const Result<ContentSet> content = loadContentForLint(positional.first());
    if (!content) {
        err() << "zenq-store: " << content.message() << "\n";
        return Problems;
    }
    // Another edition's texts, read beside these: they must not give away these keys either.
    QList<LabelledContent> others;
    // Any --against path that cannot be loaded stops the whole lint with Problems before any
    // finding is printed.
    for (const QString& path : against) {
        Result<ContentSet> other = loadContentForLint(path);
        if (!other) {
            err() << "zenq-store: " << other.message() << "\n";
            return Problems;
        }
        // The path as typed becomes the label for that set's texts.
        others.append({path, *std::move(other)});
    }
    const LintReport report = lintContent(*content, options, others);
    for (const QString& line : formatLintReport(report))
        out() << positional.first() << ": " << line << "\n";
    // Only findings that are errors give status 1; warnings alone end with Done.
    return report.errors() > 0 ? Problems : Done;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int status = Usage;
    // With no arguments the help goes to standard error with status 2. --help or -h goes to
    // standard output with status 0, and the comma expression writes first and then yields Done.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        status = args.isEmpty() ? usage(QStringLiteral("a command is needed")) : (out() << usageTextAll(), Done);
    } else if (args.first() == QLatin1String("--version")) {
        out() << "zenq-store (Brevantis) " << programVersion().toString() << "\n";
        status = Done;
    } else {
        // Removing the command leaves only that command's own arguments for its handler.
        const QString command = args.takeFirst();
        const QString help = commandUsage(command);
        // For a known command, --help or -h anywhere in its arguments prints only that command's
        // part. An unknown command has no part, so it falls through to the unknown-command error.
        if (!help.isEmpty() && (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))))
            status = (out() << help, Done);
        else if (command == QLatin1String("build"))
            status = build(args);
        else if (command == QLatin1String("check"))
            status = check(args);
        else if (command == QLatin1String("dump"))
            status = dump(args);
        else if (command == QLatin1String("lint"))
            status = lint(args);
        else if (command == QLatin1String("import"))
            status = importCommand(args);
        else if (command == QLatin1String("export"))
            status = exportCommand(args);
        else
            status = usage(QStringLiteral("unknown command %1").arg(command));
    }
    // Both streams are flushed before the status is returned, so any text still held in them is
    // written out.
    out().flush();
    err().flush();
    return status;
}
