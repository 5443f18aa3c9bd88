// CSV (RFC 4180, UTF-8) with a header row naming the columns: id, type, question,
// answer1..answer4, correct ("2" or "1;3"), explanation, exhibit, and the other names
// spreadsheets commonly give them ("Question Text", "Option A", "Correct Answer", ...). The
// fields are split by libcsv in strict mode, so a stray quote is a fault rather than a guess;
// a file whose header is split by semicolons (a spreadsheet in a comma-decimal locale) is
// read with semicolons.

#include "authoring/interchange/interchange.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <csv.h>

namespace
{

struct Row {
    int line = 0;
    QList<QByteArray> fields;
};

struct Collector {
    QList<Row> rows;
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
    collector->rows.append(collector->current);
    collector->current = Row();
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

// Splits the bytes into rows, noting the line each row starts on.
bool splitRows(const QString& fileName, const QByteArray& bytes, char separator, QList<Row>& rows, QString& error)
{
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        error = QStringLiteral("%1: the CSV reader could not start").arg(fileName);
        return false;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    Collector collector;
    qsizetype start = 0;
    int line = 0;
    bool ok = true;
    while (ok && start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        ++line;
        const QByteArray piece = bytes.mid(start, end - start);
        if (collector.rowStart == 0 && !piece.trimmed().isEmpty())
            collector.rowStart = line;
        if (csv_parse(&parser, piece.constData(), size_t(piece.size()), onField, onRowEnd, &collector) !=
            size_t(piece.size())) {
            error = csv_error(&parser) == CSV_EPARSE
                        ? QStringLiteral("%1:%2: a quote stands inside a field that is not quoted, or text follows a "
                                         "closing quote (a quote inside a field is written twice, and a field "
                                         "holding one is quoted)")
                              .arg(fileName)
                              .arg(line)
                        : QStringLiteral("%1:%2: the CSV reader ran out of memory").arg(fileName).arg(line);
            ok = false;
        }
        start = end;
    }
    if (ok && csv_fini(&parser, onField, onRowEnd, &collector) != 0) {
        error = QStringLiteral("%1:%2: a quoted field is not closed before the end of the file")
                    .arg(fileName)
                    .arg(collector.rowStart > 0 ? collector.rowStart : line);
        ok = false;
    }
    csv_free(&parser);
    rows = collector.rows;
    return ok;
}

bool decodeField(const QByteArray& bytes, QString& text, QString& error)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("the row is not valid UTF-8 text");
        return false;
    }
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            error = QStringLiteral("the row holds a control character (code %1)").arg(c.unicode());
            return false;
        }
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return true;
}

// The header row: columns by name, in any order. A name not understood is reported, not
// refused, so a sheet with columns of its own still imports; the three without which no
// question can be built are required, and their absence names what was not understood.
bool readHeader(const QString& fileName, const Row& header, QMap<QString, int>& columns, SourceFile& result)
{
    QStringList names;
    for (const QByteArray& field : header.fields) {
        QString name;
        if (!decodeField(field, name, result.error)) {
            result.error = QStringLiteral("%1:%2: the header row: %3").arg(fileName).arg(header.line).arg(result.error);
            return false;
        }
        names << name;
    }
    bool lettersNameChoices = false;
    for (const QString& name : std::as_const(names))
        lettersNameChoices = lettersNameChoices || namesChoiceByLetter(name);
    QStringList unknown;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QString column = canonicalColumn(name, lettersNameChoices);
        if (column.isEmpty()) {
            if (!name.trimmed().isEmpty())
                unknown << QStringLiteral("\"%1\"").arg(name.trimmed());
            continue;
        }
        if (columns.contains(column)) {
            result.error = QStringLiteral("%1:%2: the header names the column %3 twice (as \"%4\" the second time)")
                               .arg(fileName)
                               .arg(header.line)
                               .arg(column, name.trimmed());
            return false;
        }
        columns.insert(column, int(i));
    }
    for (const QString& name : std::as_const(unknown))
        result.notes.append({fileName, QString::number(header.line), QStringLiteral("noted"),
                             QStringLiteral("the column %1 is not understood and was not read").arg(name)});
    for (const char* needed : {"question", "answer1", "correct"}) {
        if (!columns.contains(QLatin1String(needed))) {
            result.error =
                QStringLiteral("%1:%2: the header row has no %3 column%4; the names understood are listed "
                               "in the content format's import section (id, type, question, answer1.., "
                               "correct, explanation, exhibit and their common other names)")
                    .arg(fileName)
                    .arg(header.line)
                    .arg(QLatin1String(needed))
                    .arg(unknown.isEmpty()
                             ? QString()
                             : QStringLiteral(" (not understood: %1)").arg(unknown.join(QStringLiteral(", "))));
            return false;
        }
    }
    return true;
}

// The row's text under each column name; a short row leaves its missing columns empty, while
// fields past the header's count are an error unless they are blank (a trailing comma).
bool readValues(const Row& header, const Row& row, const QMap<QString, int>& columns, QMap<QString, QString>& values,
                QString& error)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QString text;
        if (it.value() < row.fields.size() && !decodeField(row.fields.at(it.value()), text, error))
            return false;
        values.insert(it.key(), text);
    }
    if (row.fields.size() > header.fields.size()) {
        bool extra = false;
        for (qsizetype i = header.fields.size(); i < row.fields.size(); ++i)
            extra = extra || !row.fields.at(i).trimmed().isEmpty();
        if (extra) {
            error =
                QStringLiteral("the row has %1 fields, the header %2").arg(row.fields.size()).arg(header.fields.size());
            return false;
        }
    }
    return true;
}

// The id and type columns; both may be left empty.
bool readIdAndType(const QMap<QString, QString>& values, SourceQuestion& q, QString& error)
{
    const QString id = values.value(QStringLiteral("id")).trimmed();
    if (!id.isEmpty()) {
        bool ok = false;
        const qlonglong number = id.toLongLong(&ok);
        if (!ok || number < 0) {
            error = QStringLiteral("the id must be a whole number, not \"%1\"").arg(id);
            return false;
        }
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
    return true;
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
bool readChoices(const QMap<QString, QString>& values, int answerColumns, SourceQuestion& q, QString& error)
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
        return true;
    }
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (const QString& part : correct.split(separators, Qt::SkipEmptyParts)) {
        const int choice = choiceNamed(part, q.choices);
        if (choice == 0) {
            error = QStringLiteral("the correct column must name the correct choices by number or letter, as \"2\", "
                                   "\"B\" or \"1;3\"; \"%1\" is not one of the row's choices")
                        .arg(part);
            return false;
        }
        q.correct[choice - 1] = true;
    }
    return true;
}

// One question from one row below the header.
bool readQuestion(const QString& fileName, const Row& header, const Row& row, const QMap<QString, int>& columns,
                  int answerColumns, SourceQuestion& q, QString& error)
{
    QMap<QString, QString> values;
    if (!readValues(header, row, columns, values, error))
        return false;
    q.file = fileName;
    q.line = row.line;
    q.name = values.value(QStringLiteral("name")).trimmed();
    if (!readIdAndType(values, q, error))
        return false;
    // Quoted fields keep their blanks (libcsv trims unquoted ones): a command line may be indented.
    q.text = values.value(QStringLiteral("question"));
    if (!readChoices(values, answerColumns, q, error))
        return false;
    q.explanation = values.value(QStringLiteral("explanation"));
    q.exhibit = values.value(QStringLiteral("exhibit")).trimmed();
    q.exhibitText = values.value(QStringLiteral("exhibit_text"));
    q.domain = values.value(QStringLiteral("domain"));
    return true;
}

SourceFile readRows(const QString& fileName, const QByteArray& bytes)
{
    SourceFile result;
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        result.error = QStringLiteral("%1:1: the file is UTF-16 text; save it as UTF-8").arg(fileName);
        return result;
    }
    QList<Row> rows;
    const QByteArray text = bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes;
    const char separator = separatorOf(text);
    if (!splitRows(fileName, text, separator, rows, result.error))
        return result;
    if (separator != ',')
        result.notes.append({fileName, QStringLiteral("1"), QStringLiteral("noted"),
                             separator == ';' ? QStringLiteral("the fields are separated by semicolons, not commas")
                                              : QStringLiteral("the fields are separated by tabs, not commas")});
    if (rows.isEmpty()) {
        result.error = QStringLiteral("%1:1: the file is empty; it needs a header row").arg(fileName);
        return result;
    }
    QMap<QString, int> columns;
    const Row& header = rows.first();
    if (!readHeader(fileName, header, columns, result))
        return result;
    // The choices are answer1, answer2, ... as far as the header goes.
    int answerColumns = 0;
    while (columns.contains(QStringLiteral("answer%1").arg(answerColumns + 1)))
        ++answerColumns;

    // A row that cannot be read is skipped with the reason; the others still come in.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        SourceQuestion q;
        QString problem;
        if (!readQuestion(fileName, header, rows.at(r), columns, answerColumns, q, problem)) {
            q = SourceQuestion();
            q.file = fileName;
            q.line = rows.at(r).line;
            q.problem = problem;
        }
        result.questions.append(q);
    }
    return result;
}

} // namespace

SourceFile readCsv(const QString& fileName, const QByteArray& bytes)
{
    // An unusable file gives no questions, even those read before the fault.
    SourceFile result = readRows(fileName, bytes);
    if (!result.error.isEmpty())
        result.questions.clear();
    return result;
}

QByteArray writeCsv(const QList<ContentQuestion>& questions, ImportReport& report)
{
    QByteArray out =
        "id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit,exhibit_text,domain\r\n";
    for (const ContentQuestion& q : questions) {
        QStringList correct;
        for (int k = 0; k < 4; ++k)
            if (q.correct[k])
                correct << QString::number(k + 1);
        QList<QByteArray> fields{csvField(QString::number(q.id)), csvField(q.type), csvField(q.question)};
        for (const QString& answer : q.answers)
            fields << csvField(answer);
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
