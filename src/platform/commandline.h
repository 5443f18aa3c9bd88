#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// The programs and the content tool read their command lines with QCommandLineParser; this
// is what both need beyond it: the raw argument a refusal names, and the options laid out
// for --help the way Qt's own tools lay them out.

// What went wrong reading a command line, in the words of the argument that caused it.
struct CommandLineProblem {
    enum Kind { None, Unknown, MissingValue };
    Kind kind = None;
    QString argument; // as it was typed: "--fast", "-x", "zenq09.mdb"
    QString option;   // for MissingValue: the option's first name, without dashes
};

// Reads `arguments` (the program's name not among them) with `parser`, whose options are
// already added. Unknown options are named as typed; positional arguments are left to the
// caller (parser.positionalArguments()).
CommandLineProblem parseCommandLine(QCommandLineParser& parser, const QStringList& arguments);

// The options that are not hidden, one a line: "  -o <FILE>     Write to FILE.", names at two
// columns, descriptions aligned and wrapped to `width` columns.
QString optionsHelp(const QList<QCommandLineOption>& options, int width = 79);

// `text` wrapped to `width` columns, each line after the first indented by `indent` blanks;
// paragraphs (blank lines) and line breaks already there are kept.
QString wrapText(const QString& text, int width = 79, int indent = 0);
