// Reading a command line with QCommandLineParser as the programs and the tool do: a refusal
// names the argument as it was typed, and --help lays the options out within 80 columns.

#include "platform/commandline.h"

#include <QRegularExpression>
#include <QTest>

// Checks how parseCommandLine reports the first problem in an argument list and how optionsHelp
// lays out option help.
class TestCommandline : public QObject
{
    Q_OBJECT
private slots:
    void problems_data();
    void problems();
    void optionsAreAlignedAndWrapped();
};

void TestCommandline::problems_data()
{
    QTest::addColumn<bool>("singleDashLong"); // the programs' mode, where -style is one option
    QTest::addColumn<QStringList>("arguments");
    // kind is the CommandLineProblem value cast to int for the table. argument is the word as
    // typed, and option is the option's name without dashes.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("option");

    QTest::newRow("known options and a value pass") << false << QStringList{"-o", "out", "--force", "file"}
                                                    << int(CommandLineProblem::None) << QString() << QString();
    QTest::newRow("an unknown long option is named as typed")
        << false << QStringList{"file", "--fast=yes"} << int(CommandLineProblem::Unknown) << "--fast=yes" << QString();
    // The problem names whichever unknown argument comes first on the line.
    QTest::newRow("the first unknown one typed is named, not the parser's first")
        << false << QStringList{"--slow", "-o", "x", "--fast"} << int(CommandLineProblem::Unknown) << "--slow"
        << QString();
    // -f is a known flag but x is not, and the whole compacted word -fx is named rather than the
    // single letter.
    QTest::newRow("a short option among compacted ones")
        << false << QStringList{"-fx"} << int(CommandLineProblem::Unknown) << "-fx" << QString();
    QTest::newRow("one dash takes a word in the programs' mode")
        << true << QStringList{"-bogus"} << int(CommandLineProblem::Unknown) << "-bogus" << QString();
    // For a missing value, option carries the bare name while argument keeps the dashes as typed.
    QTest::newRow("a value missing at the end")
        << false << QStringList{"file", "--exams"} << int(CommandLineProblem::MissingValue) << "--exams"
        << "exams";
    QTest::newRow("a value missing after a short option")
        << false << QStringList{"-o"} << int(CommandLineProblem::MissingValue) << "-o"
        << "o";
    // After -- the parser treats --fast as a positional argument, so no problem is reported.
    QTest::newRow("after -- everything is a file")
        << false << QStringList{"--", "--fast"} << int(CommandLineProblem::None) << QString() << QString();
}

void TestCommandline::problems()
{
    QFETCH(bool, singleDashLong);
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    QFETCH(QString, argument);
    QFETCH(QString, option);

    QCommandLineParser parser;
    if (singleDashLong)
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Setup shared by every row: o and exams take values, while force and f are flags.
    parser.addOption(QCommandLineOption(QStringLiteral("o"), QString(), QStringLiteral("FILE")));
    parser.addOption(QCommandLineOption(QStringLiteral("exams"), QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(QStringLiteral("force")));
    parser.addOption(QCommandLineOption(QStringLiteral("f")));
    const CommandLineProblem problem = parseCommandLine(parser, arguments);
    QCOMPARE(int(problem.kind), kind);
    QCOMPARE(problem.argument, argument);
    QCOMPARE(problem.option, option);
}

void TestCommandline::optionsAreAlignedAndWrapped()
{
    QCommandLineOption hidden(QStringLiteral("style"), QString(), QStringLiteral("value"));
    hidden.setFlags(QCommandLineOption::HiddenFromHelp);
    const QList<QCommandLineOption> options{
        QCommandLineOption(QStringLiteral("installed"),
                           QStringLiteral("Run on the user's copy of the questions installed in DIR (the menu "
                                          "entry's launcher gives it)."),
                           QStringLiteral("DIR")),
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Display this help.")),
        hidden};
    // Empty lines are dropped so that only option lines are counted.
    const QStringList lines = optionsHelp(options).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3); // the long description takes two lines; the hidden option none
    // Two spaces of indent, then two spaces between the longest name and its description.
    QVERIFY(lines.at(0).startsWith(QLatin1String("  --installed <DIR>  Run on")));
    QVERIFY(lines.at(2).startsWith(QLatin1String("  -h, --help         Display this help.")));
    const qsizetype column = lines.at(0).indexOf(QLatin1String("Run"));
    // The wrapped continuation starts at the same column as the first line's description.
    QCOMPARE(lines.at(1).indexOf(QRegularExpression(QStringLiteral("\\S"))), column);
    // Every line stays under 80 columns; a failing line is printed in the message.
    for (const QString& line : lines)
        QVERIFY2(line.size() < 80, qPrintable(line));
}

// A GUI-less main suffices, since parsing arguments needs no widgets.
QTEST_GUILESS_MAIN(TestCommandline)
#include "tst_commandline.moc"
