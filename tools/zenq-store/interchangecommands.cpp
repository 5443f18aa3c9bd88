/*
 * Implements the import and export commands. Both parse the command line through readArguments,
 * reject missing or conflicting options with usageError, and fill the options for importQuestions
 * or exportQuestions. finish prints the report to standard output and turns the outcome into the
 * exit status. Import also lists the files it wrote, prints a one-line summary and can save the
 * report as CSV.
 */
#include "interchangecommands.h"

#include "authoring/interchange/importer.h"
#include "console.h"
#include "options.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

const char* const interchangeUsageText =
    "  zenq-store import --from FORMAT [--exam N] [--first-id K] [--pad] [--trim-choices] [--dry-run]\n"
    "                    [--report FILE] (-o DIR | --into STORE.mdb) FILE...\n"
    "      Read questions written in FORMAT: to DIR as examN.zq with the exhibits beside it, or\n"
    "      into exam N of an existing store. Prints what could not come over and why; exit 0 all\n"
    "      came in, 1 some were skipped, 2 unusable input (nothing written). --pad fills a question\n"
    "      with fewer than four choices; --trim-choices keeps the keys and the first wrong choices\n"
    "      of a question with more.\n"
    "  zenq-store export --to FORMAT [--exam N] -o FILE STORE.mdb|CONTENT-DIR\n"
    "      Write exam N (default 1) in FORMAT and report what the format cannot hold.\n"
    "  FORMAT: gift, moodle-xml, aiken or csv.\n";

namespace
{

// Every usage error returns 2, the status for unusable input, with the problem and the usage text
// on standard error.
int usageError(const QString& problem)
{
    err() << "zenq-store: " << problem << "\n"
          << "usage:\n"
          << interchangeUsageText;
    err().flush();
    return 2;
}

// Defaults: exam 1, no first ID, and all three switches off; firstId stays empty unless --first-id
// is given.
struct Arguments {
    QString format;
    int exam = 1;
    std::optional<qlonglong> firstId;
    bool pad = false;
    bool trimChoices = false;
    bool dryRun = false;
    QString output;
    QString into;
    QString report;
    QStringList files;
};

// Reads the options; returns the reason for a usage error, or nothing.
QString readArguments(const QStringList& args, const QString& formatOption, bool importing, Arguments& a)
{
    // The option name without its dashes, so "--from" becomes "from" and "--to" becomes "to".
    const QString format = formatOption.mid(2);
    const QString exam = QStringLiteral("exam");
    const QString output = QStringLiteral("o");
    const QString firstId = QStringLiteral("first-id");
    const QString into = QStringLiteral("into");
    const QString report = QStringLiteral("report");
    // Maps each option that takes a value to the message readOptions reports for it; the
    // import-only entries are added below.
    QHash<QString, QString> needs{
        {format, QStringLiteral("%1 needs one format: gift, moodle-xml, aiken or csv").arg(formatOption)},
        {exam, QStringLiteral("--exam needs a number from 1 to 3")},
        {output, QStringLiteral("-o needs one name")}};
    QCommandLineParser parser;
    for (const QString& name : {format, exam, output})
        parser.addOption(valueOption(name));
    if (importing) {
        needs.insert(firstId, QStringLiteral("--first-id needs a whole number from 0 to 2147483647"));
        needs.insert(into, QStringLiteral("--into needs one store file"));
        needs.insert(report, QStringLiteral("--report needs one file name"));
        for (const QString& name : {firstId, into, report})
            parser.addOption(valueOption(name));
        for (const char* flag : {"pad", "trim-choices", "dry-run"})
            parser.addOption(QCommandLineOption(QString::fromLatin1(flag)));
    }
    if (QString problem = readOptions(parser, args, needs); !problem.isEmpty())
        return problem;
    a.format = parser.value(format);
    a.output = parser.value(output);
    a.files = parser.positionalArguments();
    bool ok = true;
    // Without --exam, the default stays 1; "--exam 4" or "--exam x" returns the message stored for
    // exam.
    if (parser.isSet(exam)) {
        a.exam = parser.value(exam).toInt(&ok);
        if (!ok || a.exam < 1 || a.exam > 3)
            return needs.value(exam);
    }
    if (importing) {
        a.into = parser.value(into);
        a.report = parser.value(report);
        a.pad = parser.isSet(QStringLiteral("pad"));
        a.trimChoices = parser.isSet(QStringLiteral("trim-choices"));
        a.dryRun = parser.isSet(QStringLiteral("dry-run"));
        if (parser.isSet(firstId)) {
            // The ID is parsed as a long long so that too large a number fails the range check;
            // for example, 2147483648 parses but exceeds the limit and is refused.
            const qlonglong id = parser.value(firstId).toLongLong(&ok);
            if (!ok || id < 0 || id > 2147483647)
                return needs.value(firstId);
            a.firstId = id;
        }
    }
    // The format is checked after the other options, so a bad number is reported before a missing
    // or unknown format.
    if (a.format.isEmpty())
        return QStringLiteral("%1 FORMAT is needed (gift, moodle-xml, aiken or csv)").arg(formatOption);
    if (!interchangeFormatFromName(a.format))
        return QStringLiteral("unknown format %1; the formats are gift, moodle-xml, aiken and csv").arg(a.format);
    return {};
}

// The report, then the error that stopped the work, if one did.
int finish(const ImportReport& report, const Result<InterchangeOutcome>& outcome, const char* nothing)
{
    // The report is printed even when the work failed, so what was read before the error still
    // shows.
    out() << report.text();
    out().flush();
    if (outcome)
        return outcome->status;
    err() << "zenq-store: " << outcome.message() << "\n";
    // The extra line is given by import, which writes nothing when it fails; export passes none.
    if (nothing)
        err() << "zenq-store: " << nothing << "\n";
    err().flush();
    return 2;
}

QString questionsText(int count)
{
    // For example, 1 gives "1 question" and 0 or 7 give "0 questions" or "7 questions".
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("question")
                                                             : QStringLiteral("questions"));
}

} // namespace

int importCommand(const QStringList& args)
{
    Arguments a;
    const QString problem = readArguments(args, QStringLiteral("--from"), true, a);
    if (!problem.isEmpty())
        return usageError(problem);
    if (a.files.isEmpty())
        return usageError(QStringLiteral("import needs at least one file to read"));
    if (!a.output.isEmpty() && !a.into.isEmpty())
        return usageError(QStringLiteral("import writes either to -o DIR or --into STORE.mdb, not both"));
    if (a.output.isEmpty() && a.into.isEmpty() && !a.dryRun)
        return usageError(QStringLiteral("import needs -o DIR, --into STORE.mdb or --dry-run"));

    ImportOptions options;
    // The format name was already checked by readArguments, so the lookup has a value here.
    options.format = *interchangeFormatFromName(a.format);
    options.exam = a.exam;
    options.firstId = a.firstId;
    options.pad = a.pad;
    options.trimChoices = a.trimChoices;
    options.dryRun = a.dryRun;
    options.outputFolder = a.output;
    options.intoStore = a.into;
    ImportReport report;
    const Result<InterchangeOutcome> outcome = importQuestions(a.files, options, report);
    const int status = finish(report, outcome, "nothing was written.");
    if (!outcome)
        return status;
    for (const QString& file : outcome->written)
        out() << "Wrote " << file << "\n";
    // With a dry run the suffix says nothing was written; otherwise it names the exam, and the
    // store too when --into was given.
    const QString target = a.dryRun           ? QStringLiteral(" (dry run: nothing written)")
                           : a.into.isEmpty() ? QStringLiteral(" into exam %1").arg(a.exam)
                                              : QStringLiteral(" into exam %1 of %2").arg(a.exam).arg(a.into);
    // All three numbers: what came in, out of what was found, and what was skipped and reported.
    out() << "Imported " << outcome->questions << " of " << questionsText(outcome->found) << " found, skipped "
          << outcome->skipped << (a.dryRun ? QString() : QStringLiteral(",")) << target << ".\n";
    out().flush();
    if (!a.report.isEmpty()) {
        // QSaveFile writes to a temporary file and replaces the report only on commit. A failed
        // write therefore leaves no half report, and the command returns 2 even though the import
        // itself finished.
        QSaveFile file(a.report);
        const QByteArray csv = report.csv();
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
            err() << "zenq-store: the report " << a.report << " cannot be written: " << file.errorString() << "\n";
            err().flush();
            return 2;
        }
    }
    return status;
}

int exportCommand(const QStringList& args)
{
    Arguments a;
    const QString problem = readArguments(args, QStringLiteral("--to"), false, a);
    if (!problem.isEmpty())
        return usageError(problem);
    if (a.output.isEmpty())
        return usageError(QStringLiteral("export needs -o FILE"));
    // Export reads one source, either a store or a content folder; none or several files are a
    // usage error.
    if (a.files.size() != 1)
        return usageError(QStringLiteral("export needs exactly one store file or content folder"));
    ExportOptions options;
    options.format = *interchangeFormatFromName(a.format);
    options.exam = a.exam;
    options.output = a.output;
    ImportReport report;
    const Result<InterchangeOutcome> outcome = exportQuestions(a.files.first(), options, report);
    const int status = finish(report, outcome, nullptr);
    if (!outcome)
        return status;
    out() << "Exported " << questionsText(outcome->questions) << " of exam " << a.exam << " to " << a.output << ".\n";
    out().flush();
    return status;
}
