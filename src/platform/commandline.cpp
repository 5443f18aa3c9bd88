#include "platform/commandline.h"

namespace
{

// Whether the argument as typed carries one of the options the parser did not know: "--name",
// "--name=value", "-name" (a single-dash long option) or "-xyz" holding an unknown short one.
bool carriesUnknown(const QString& argument, const QStringList& unknown)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
        return false;
    const bool twoDashes = argument.startsWith(QLatin1String("--"));
    const QString bare = argument.mid(twoDashes ? 2 : 1).section(QLatin1Char('='), 0, 0);
    if (unknown.contains(bare))
        return true;
    if (twoDashes)
        return false;
    for (const QChar letter : bare)
        if (unknown.contains(QString(letter)))
            return true;
    return false;
}

} // namespace

CommandLineProblem parseCommandLine(QCommandLineParser& parser, const QStringList& arguments)
{
    CommandLineProblem problem;
    // The parser takes the first entry as the program's name.
    if (parser.parse(QStringList{QString()} + arguments))
        return problem;
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        problem.kind = CommandLineProblem::Unknown;
        problem.argument = QLatin1Char('-') + unknown.first();
        // The first one typed, as it was typed.
        for (const QString& argument : arguments) {
            if (argument == QLatin1String("--"))
                break;
            if (carriesUnknown(argument, unknown)) {
                problem.argument = argument;
                break;
            }
        }
        return problem;
    }
    // Otherwise a value is missing, which can only be for the last argument given.
    problem.kind = CommandLineProblem::MissingValue;
    problem.argument = arguments.isEmpty() ? QString() : arguments.last();
    problem.option =
        problem.argument.mid(problem.argument.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    return problem;
}

QString wrapText(const QString& text, int width, int indent)
{
    const QString pad(indent, QLatin1Char(' '));
    QStringList lines;
    for (const QString& given : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : given.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype room = width - (lines.isEmpty() ? 0 : indent);
            if (!line.isEmpty() && line.size() + 1 + word.size() > room) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            lines[i].prepend(pad);
    return lines.join(QLatin1Char('\n'));
}

QString optionsHelp(const QList<QCommandLineOption>& options, int width)
{
    QList<std::pair<QString, QString>> rows;
    qsizetype namesWidth = 0;
    for (const QCommandLineOption& option : options) {
        if (option.flags().testFlag(QCommandLineOption::HiddenFromHelp))
            continue;
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString shown = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            shown += QStringLiteral(" <") + option.valueName() + QLatin1Char('>');
        namesWidth = qMax(namesWidth, shown.size());
        rows.append({shown, option.description()});
    }
    // Qt's own tools: two blanks, the names, at least two blanks, the description.
    const int column = int(namesWidth) + 4;
    QString help;
    for (const auto& [shown, description] : rows) {
        const QString start = QStringLiteral("  ") + shown.leftJustified(column - 2);
        help += start +
                wrapText(description, width - column, 0)
                    .replace(QLatin1Char('\n'), QLatin1Char('\n') + QString(column, QLatin1Char(' '))) +
                QLatin1Char('\n');
    }
    return help;
}
