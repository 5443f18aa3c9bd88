/*
 * Turns a QCommandLineParser run into one usage-error sentence or an empty text. Unknown options
 * and missing values are reported first; then each option in needs is checked, in argument order,
 * for an empty value or for being given more than once when it is not repeatable.
 */
#include "options.h"

QString readOptions(QCommandLineParser& parser, const QStringList& arguments, const QHash<QString, QString>& needs,
                    const QStringList& repeatable)
{
    const CommandLineProblem problem = parseCommandLine(parser, arguments);
    if (problem.kind == CommandLineProblem::Unknown)
        return QStringLiteral("unknown option %1").arg(problem.argument);
    if (problem.kind == CommandLineProblem::MissingValue)
        return needs.value(problem.option, QStringLiteral("%1 needs a value").arg(problem.argument));
    // In argument order, so the first wrong option is the one named.
    for (const QString& argument : arguments) {
        // Strips one or two leading dashes and any "=value", so "--exams=2" gives "exams" and "-o"
        // gives "o".
        const QString name =
            argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
        if (!argument.startsWith(QLatin1Char('-')) || !needs.contains(name))
            continue;
        const QStringList values = parser.values(name);
        // An empty value such as "--exams=" is caught by the check for an empty string.
        if ((values.size() != 1 && !repeatable.contains(name)) || values.contains(QString()))
            return needs.value(name);
    }
    return {};
}

QCommandLineOption valueOption(const QString& name)
{
    return QCommandLineOption(name, QString(), QStringLiteral("value"));
}
