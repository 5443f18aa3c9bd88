// CSV (RFC 4180, UTF-8) with a header row naming the columns: id, type, question,
// answer1..answer4, correct ("2" or "1;3"), explanation, exhibit, and the other names
// spreadsheets commonly give them ("Question Text", "Option A", "Correct Answer", ...). The
// fields are split by libcsv in strict mode, so a stray quote is a fault rather than a guess
// (the row is skipped, and the next line starts the next one);
// a file whose header is split by semicolons (a spreadsheet in a comma-decimal locale) is
// read with semicolons.

#include "authoring/interchange/interchange.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>
#include <optional>
#include <utility>

#include <csv.h>

namespace
{

struct Row {
    int line = 0;
    QList<QByteArray> fields;
};

// Rows are handed on as libcsv ends them, so a bank's rows are never held at once.
struct Collector {
    std::function<void(Row&&)> onRow;
    Row current;
    int rowStart = 0;
};

void onField(void* data, size_t size, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    collector->current.fields.append(QByteArray(static_cast<const char*>(data), qsizetype(size)));
}

void onRowEnd(int, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    collector->current.line = collector->rowStart;
    collector->onRow(std::exchange(collector->current, Row()));
    collector->rowStart = 0;
}

QString headerWords(const QString& header)
{
    QString name = header.simplified().toLower();
    name.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    return name;
}

// "A", "Option B", "choice c": choices named by letter. A sheet that names them so uses
// "Answer 1", "Answer 2" for its keys, as Moodle's CSV plugin writes them.
bool namesChoiceByLetter(const QString& header)
{
    static const QRegularExpression letter(QStringLiteral("^(?:(?:option|choice) )?[a-i]$"));
    return letter.match(headerWords(header)).hasMatch();
}

// The column a header names, by our own name ("answer3"), or nothing when it is not one we
// read. Several key columns are "correct", "correct2", ...
QString canonicalColumn(const QString& header, bool lettersNameChoices)
{
    const QString name = headerWords(header);
    static const QRegularExpression keyColumn(QStringLiteral("^answer ?([1-9])$"));
    if (const QRegularExpressionMatch key = keyColumn.match(name); lettersNameChoices && key.hasMatch())
        return key.captured(1) == QLatin1String("1") ? QStringLiteral("correct")
                                                     : QStringLiteral("correct") + key.captured(1);
    static const QMap<QString, QString> aliases = {{QStringLiteral("id"), QStringLiteral("id")},
                                                   {QStringLiteral("question id"), QStringLiteral("id")},
                                                   {QStringLiteral("name"), QStringLiteral("name")},
                                                   {QStringLiteral("title"), QStringLiteral("name")},
                                                   {QStringLiteral("questionname"), QStringLiteral("name")},
                                                   {QStringLiteral("question name"), QStringLiteral("name")},
                                                   {QStringLiteral("type"), QStringLiteral("type")},
                                                   {QStringLiteral("question type"), QStringLiteral("type")},
                                                   {QStringLiteral("question"), QStringLiteral("question")},
                                                   {QStringLiteral("question text"), QStringLiteral("question")},
                                                   {QStringLiteral("questiontext"), QStringLiteral("question")},
                                                   {QStringLiteral("stem"), QStringLiteral("question")},
                                                   {QStringLiteral("prompt"), QStringLiteral("question")},
                                                   {QStringLiteral("correct"), QStringLiteral("correct")},
                                                   {QStringLiteral("correct answer"), QStringLiteral("correct")},
                                                   {QStringLiteral("correct answers"), QStringLiteral("correct")},
                                                   {QStringLiteral("correct option"), QStringLiteral("correct")},
                                                   {QStringLiteral("correct choice"), QStringLiteral("correct")},
                                                   {QStringLiteral("answer"), QStringLiteral("correct")},
                                                   {QStringLiteral("answer key"), QStringLiteral("correct")},
                                                   {QStringLiteral("key"), QStringLiteral("correct")},
                                                   {QStringLiteral("explanation"), QStringLiteral("explanation")},
                                                   {QStringLiteral("feedback"), QStringLiteral("explanation")},
                                                   {QStringLiteral("general feedback"), QStringLiteral("explanation")},
                                                   {QStringLiteral("generalfeedback"), QStringLiteral("explanation")},
                                                   {QStringLiteral("rationale"), QStringLiteral("explanation")},
                                                   {QStringLiteral("exhibit"), QStringLiteral("exhibit")},
                                                   {QStringLiteral("image"), QStringLiteral("exhibit")},
                                                   {QStringLiteral("picture"), QStringLiteral("exhibit")},
                                                   {QStringLiteral("exhibit text"), QStringLiteral("exhibit_text")},
                                                   {QStringLiteral("alt text"), QStringLiteral("exhibit_text")},
                                                   {QStringLiteral("image alt"), QStringLiteral("exhibit_text")},
                                                   {QStringLiteral("domain"), QStringLiteral("domain")},
                                                   {QStringLiteral("category"), QStringLiteral("domain")},
                                                   {QStringLiteral("topic"), QStringLiteral("domain")}};
    if (aliases.contains(name))
        return aliases.value(name);
    // The choices: "answer3", "Answer 3", "option C", "choice_3", or the letter alone.
    static const QRegularExpression choice(QStringLiteral("^(?:(?:answer|option|choice) ?)?([1-9]|[a-i])$"));
    const QRegularExpressionMatch match = choice.match(name);
    if (!match.hasMatch() || (name.size() == 1 && name.at(0).isDigit()))
        return {};
    const QChar c = match.captured(1).at(0);
    const int number = c.isDigit() ? c.digitValue() : c.unicode() - 'a' + 1;
    return QStringLiteral("answer%1").arg(number);
}

// The separator of the file: a comma, unless the header row has none and semicolons (or tabs).
char separatorOf(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    const QByteArray header = end < 0 ? bytes : bytes.left(end);
    if (header.contains(','))
        return ',';
    if (header.contains(';'))
        return ';';
    return header.contains('\t') ? '\t' : ',';
}

// A row libcsv cannot split (a stray quote) is handed on with its fault and no fields.
const QString strayQuote = QStringLiteral("a quote stands inside a field that is not quoted, or text follows a "
                                          "closing quote (a quote inside a field is written twice, and a field "
                                          "holding one is quoted)");

class CsvParser
{
public:
    explicit CsvParser(char separator) : m_separator(separator) { start(); }
    ~CsvParser() { csv_free(&m_parser); }
    CsvParser(const CsvParser&) = delete;
    CsvParser& operator=(const CsvParser&) = delete;
    bool started() const { return m_started; }
    csv_parser* get() { return &m_parser; }
    // After a fault libcsv keeps its state: the next line starts afresh.
    bool restart()
    {
        csv_free(&m_parser);
        start();
        return m_started;
    }

private:
    void start()
    {
        m_started = csv_init(&m_parser, CSV_STRICT | CSV_STRICT_FINI) == 0;
        if (m_started)
            csv_set_delim(&m_parser, static_cast<unsigned char>(m_separator));
    }
    csv_parser m_parser{};
    char m_separator;
    bool m_started = false;
};

// Splits the bytes into rows, noting the line each row starts on. A row with a stray quote
// is handed on as a fault (`problem`) and the next line starts the next row; a quoted field
// left open to the end of the file holds the rest of it, and fails.
Result<> splitRows(const QString& fileName, const QByteArray& bytes, char separator,
                   const std::function<void(Row&&, const QString& problem)>& onRow)
{
    CsvParser parser(separator);
    if (!parser.started())
        return Failure{QStringLiteral("%1: the CSV reader could not start").arg(fileName)};
    Collector collector;
    collector.onRow = [&onRow](Row&& row) { onRow(std::move(row), QString()); };
    qsizetype start = 0;
    int line = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        ++line;
        const QByteArrayView piece(bytes.constData() + start, end - start);
        start = end;
        if (collector.rowStart == 0 && !piece.trimmed().isEmpty())
            collector.rowStart = line;
        if (csv_parse(parser.get(), piece.data(), size_t(piece.size()), onField, onRowEnd, &collector) ==
            size_t(piece.size()))
            continue;
        if (csv_error(parser.get()) != CSV_EPARSE)
            return Failure{QStringLiteral("%1:%2: the CSV reader ran out of memory").arg(fileName).arg(line)};
        Row faulty;
        faulty.line = collector.rowStart > 0 ? collector.rowStart : line;
        collector.current = Row();
        collector.rowStart = 0;
        onRow(std::move(faulty),
              line == faulty.line ? strayQuote : QStringLiteral("line %1: %2").arg(line).arg(strayQuote));
        if (!parser.restart())
            return Failure{QStringLiteral("%1: the CSV reader could not start").arg(fileName)};
    }
    if (csv_fini(parser.get(), onField, onRowEnd, &collector) != 0)
        return Failure{QStringLiteral("%1:%2: a quoted field is not closed before the end of the file")
                           .arg(fileName)
                           .arg(collector.rowStart > 0 ? collector.rowStart : line)};
    return {};
}

Result<QString> decodeField(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return Failure{QStringLiteral("the row is not valid UTF-8 text")};
    for (QChar c : std::as_const(text)) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return Failure{QStringLiteral("the row holds a control character (code %1)").arg(c.unicode())};
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The header row: columns by name, in any order. A name not understood is reported, not
// refused, so a sheet with columns of its own still imports; the three without which no
// question can be built are required, and their absence names what was not understood.
Result<QMap<QString, int>> readHeader(const QString& fileName, const Row& header, const SourceSink& sink)
{
    QStringList names;
    for (const QByteArray& field : header.fields) {
        Result<QString> name = decodeField(field);
        if (!name)
            return Failure{
                QStringLiteral("%1:%2: the header row: %3").arg(fileName).arg(header.line).arg(name.message())};
        names << std::move(name).value();
    }
    bool lettersNameChoices = false;
    for (const QString& name : std::as_const(names))
        lettersNameChoices = lettersNameChoices || namesChoiceByLetter(name);
    QMap<QString, int> columns;
    QStringList unknown;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QString column = canonicalColumn(name, lettersNameChoices);
        if (column.isEmpty()) {
            if (!name.trimmed().isEmpty())
                unknown << QStringLiteral("\"%1\"").arg(name.trimmed());
            continue;
        }
        if (columns.contains(column))
            return Failure{QStringLiteral("%1:%2: the header names the column %3 twice (as \"%4\" the second time)")
                               .arg(fileName)
                               .arg(header.line)
                               .arg(column, name.trimmed())};
        columns.insert(column, int(i));
    }
    for (const QString& name : std::as_const(unknown))
        sink.note({fileName, QString::number(header.line), QStringLiteral("noted"),
                   QStringLiteral("the column %1 is not understood and was not read").arg(name)});
    for (const char* needed : {"question", "answer1", "correct"}) {
        if (!columns.contains(QLatin1String(needed)))
            return Failure{
                QStringLiteral("%1:%2: the header row has no %3 column%4; the names understood are listed "
                               "in the content format's import section (id, type, question, answer1.., "
                               "correct, explanation, exhibit and their common other names)")
                    .arg(fileName)
                    .arg(header.line)
                    .arg(QLatin1String(needed))
                    .arg(unknown.isEmpty()
                             ? QString()
                             : QStringLiteral(" (not understood: %1)").arg(unknown.join(QStringLiteral(", "))))};
    }
    return columns;
}

// The row's text under each column name; a short row leaves its missing columns empty, while
// fields past the header's count are an error unless they are blank (a trailing comma).
Result<QMap<QString, QString>> readValues(const Row& header, const Row& row, const QMap<QString, int>& columns)
{
    QMap<QString, QString> values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QString text;
        if (it.value() < row.fields.size()) {
            Result<QString> decoded = decodeField(row.fields.at(it.value()));
            ZENQ_TRY(decoded);
            text = std::move(decoded).value();
        }
        values.insert(it.key(), text);
    }
    if (row.fields.size() > header.fields.size()) {
        bool extra = false;
        for (qsizetype i = header.fields.size(); i < row.fields.size(); ++i)
            extra = extra || !row.fields.at(i).trimmed().isEmpty();
        if (extra)
            return Failure{QStringLiteral("the row has %1 fields, the header %2")
                               .arg(row.fields.size())
                               .arg(header.fields.size())};
    }
    return values;
}

// The id and type columns; both may be left empty.
Result<> readIdAndType(const QMap<QString, QString>& values, SourceQuestion& q)
{
    const QString id = values.value(QStringLiteral("id")).trimmed();
    if (!id.isEmpty()) {
        bool ok = false;
        const qlonglong number = id.toLongLong(&ok);
        if (!ok || number < 0)
            return Failure{QStringLiteral("the id must be a whole number, not \"%1\"").arg(id)};
        q.id = number;
    }
    const QString type = values.value(QStringLiteral("type")).trimmed();
    QString word = type.toLower();
    word.replace(QLatin1Char('_'), QLatin1Char(' ')).replace(QLatin1Char('-'), QLatin1Char(' '));
    static const QStringList single = {QStringLiteral("single answer"), QStringLiteral("single"),
                                       QStringLiteral("single choice"), QStringLiteral("radio")};
    static const QStringList multiple = {QStringLiteral("multiple answer"),   QStringLiteral("multiple answers"),
                                         QStringLiteral("multiple response"), QStringLiteral("multiple select"),
                                         QStringLiteral("multi select"),      QStringLiteral("checkbox")};
    // Multiple choice, as most sheets say: one key or several, as the correct column has it.
    static const QStringList either = {QStringLiteral("multiple choice"), QStringLiteral("multichoice"),
                                       QStringLiteral("mcq"), QStringLiteral("mc")};
    if (single.contains(word))
        q.single = true;
    else if (multiple.contains(word))
        q.single = false;
    else if (!word.isEmpty() && !either.contains(word))
        q.otherType = QStringLiteral("\"%1\"").arg(type);
    return {};
}

// The choice one part of the correct column names: its number, its letter, or its text.
int choiceNamed(const QString& part, const QStringList& choices)
{
    bool ok = false;
    const int number = part.toInt(&ok);
    if (ok)
        return number >= 1 && number <= choices.size() ? number : 0;
    if (part.size() == 1 && part.at(0).isLetter()) {
        const int letter = part.at(0).toUpper().unicode() - 'A' + 1;
        return letter >= 1 && letter <= choices.size() ? letter : 0;
    }
    return 0;
}

// The choices and which of them are correct. The numbers (or letters) in "correct" are
// checked against the choices the row gives, after empty trailing ones are dropped; a sheet
// that writes the key's text instead names one choice.
Result<> readChoices(const QMap<QString, QString>& values, int answerColumns, SourceQuestion& q)
{
    for (int k = 1; k <= answerColumns; ++k)
        q.choices << values.value(QStringLiteral("answer%1").arg(k));
    // Empty trailing choices are choices not given; an empty one between others is reported.
    while (!q.choices.isEmpty() && q.choices.last().trimmed().isEmpty())
        q.choices.removeLast();
    q.correct = QList<bool>(q.choices.size(), false);
    QString correct = values.value(QStringLiteral("correct")).trimmed();
    for (int n = 2; n <= 9; ++n)
        if (const QString more = values.value(QStringLiteral("correct%1").arg(n)).trimmed(); !more.isEmpty())
            correct += QLatin1Char(';') + more;
    const qsizetype byText = q.choices.indexOf(correct);
    if (!correct.isEmpty() && byText >= 0 && choiceNamed(correct, q.choices) == 0) {
        q.correct[byText] = true;
        return {};
    }
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString& part : correct.split(separators, Qt::SkipEmptyParts)) {
        const int choice = choiceNamed(part, q.choices);
        if (choice == 0)
            return Failure{QStringLiteral("the correct column must name the correct choices by number or letter, as "
                                          "\"2\", \"B\" or \"1;3\"; \"%1\" is not one of the row's choices")
                               .arg(part)};
        q.correct[choice - 1] = true;
    }
    return {};
}

// One question from one row below the header.
Result<SourceQuestion> readQuestion(const QString& fileName, const Row& header, const Row& row,
                                    const QMap<QString, int>& columns, int answerColumns)
{
    const Result<QMap<QString, QString>> read = readValues(header, row, columns);
    ZENQ_TRY(read);
    const QMap<QString, QString>& values = *read;
    SourceQuestion q;
    q.file = fileName;
    q.line = row.line;
    q.name = values.value(QStringLiteral("name")).trimmed();
    ZENQ_TRY(readIdAndType(values, q));
    // Quoted fields keep their blanks (libcsv trims unquoted ones): a command line may be indented.
    q.text = values.value(QStringLiteral("question"));
    ZENQ_TRY(readChoices(values, answerColumns, q));
    q.explanation = values.value(QStringLiteral("explanation"));
    q.exhibit = values.value(QStringLiteral("exhibit")).trimmed();
    q.exhibitText = values.value(QStringLiteral("exhibit_text"));
    q.domain = values.value(QStringLiteral("domain"));
    return q;
}

} // namespace

// Every row below the header is a question; one that cannot be read is skipped with the
// reason, and the others still come in.
Result<SourceSummary> readCsv(const QString& fileName, const QByteArray& bytes, const SourceSink& sink)
{
    ZENQ_TRY(refuseUtf16(fileName, bytes));
    SourceSummary summary;
    const QByteArray text = bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes;
    const char separator = separatorOf(text);
    if (separator != ',')
        sink.note({fileName, QStringLiteral("1"), QStringLiteral("noted"),
                   separator == ';' ? QStringLiteral("the fields are separated by semicolons, not commas")
                                    : QStringLiteral("the fields are separated by tabs, not commas")});
    std::optional<Row> header;
    QMap<QString, int> columns;
    int answerColumns = 0;
    std::optional<Failure> headerFault;
    const auto onRow = [&](Row&& row, const QString& problem) {
        if (headerFault)
            return;
        if (!header) {
            if (!problem.isEmpty()) {
                headerFault =
                    Failure{QStringLiteral("%1:%2: the header row: %3").arg(fileName).arg(row.line).arg(problem)};
                return;
            }
            Result<QMap<QString, int>> named = readHeader(fileName, row, sink);
            if (!named) {
                headerFault = named.failure();
                return;
            }
            columns = std::move(named).value();
            // The choices are answer1, answer2, ... as far as the header goes.
            while (columns.contains(QStringLiteral("answer%1").arg(answerColumns + 1)))
                ++answerColumns;
            header = std::move(row);
            return;
        }
        ++summary.questions;
        Result<SourceQuestion> q = problem.isEmpty() ? readQuestion(fileName, *header, row, columns, answerColumns)
                                                     : Result<SourceQuestion>(Failure{problem});
        if (q) {
            sink.question(std::move(q).value());
            return;
        }
        SourceQuestion skipped;
        skipped.file = fileName;
        skipped.line = row.line;
        skipped.problem = q.message();
        sink.question(std::move(skipped));
    };
    ZENQ_TRY(splitRows(fileName, text, separator, onRow));
    if (headerFault)
        return *headerFault;
    if (!header)
        return Failure{QStringLiteral("%1:1: the file is empty; it needs a header row").arg(fileName)};
    return summary;
}

QByteArray writeCsv(const QList<ContentQuestion>& questions, ImportReport& report)
{
    QByteArray out =
        "id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit,exhibit_text,domain\r\n";
    for (const ContentQuestion& q : questions) {
        QStringList correct;
        QList<QByteArray> fields{csvField(QString::number(q.id)), csvField(q.type), csvField(q.question)};
        // The choices written come first; the columns of those left out stay empty.
        const QList<int> choices = writtenChoices(q, report);
        for (int n = 0; n < 4; ++n) {
            fields << csvField(n < choices.size() ? q.answers[choices.at(n)] : QString());
            if (n < choices.size() && q.correct[choices.at(n)])
                correct << QString::number(n + 1);
        }
        // The placeholder an import puts in for a missing explanation is no explanation to pass on.
        const QString explanation = q.explanation == missingExplanationText() ? QString() : q.explanation;
        fields << csvField(correct.join(QLatin1Char(';'))) << csvField(explanation) << csvField(q.exhibit)
               << csvField(q.exhibit.isEmpty() ? QString() : q.exhibitText) << csvField(q.domain);
        out += fields.join(',') + "\r\n";
        if (!q.exhibit.isEmpty())
            report.add(QString(), QString(), QStringLiteral("noted"),
                       QStringLiteral("question %1: the exhibit %2 is named, not carried; copy the picture beside "
                                      "the CSV file")
                           .arg(q.id)
                           .arg(q.exhibit));
    }
    return out;
}
