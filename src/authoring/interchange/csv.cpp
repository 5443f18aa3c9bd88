// CSV (RFC 4180, UTF-8) with a header row naming the columns: id, type, question,
// answer1..answer4, correct ("2" or "1;3"), explanation, exhibit. The fields are split by
// libcsv in strict mode, so a stray quote is an error rather than a guess.

#include "authoring/interchange/interchange.h"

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

const QStringList knownColumns = {
    QStringLiteral("id"),          QStringLiteral("type"),    QStringLiteral("question"),    QStringLiteral("answer1"),
    QStringLiteral("answer2"),     QStringLiteral("answer3"), QStringLiteral("answer4"),     QStringLiteral("correct"),
    QStringLiteral("explanation"), QStringLiteral("exhibit"), QStringLiteral("exhibit_text")};

// Splits the bytes into rows, noting the line each row starts on.
bool splitRows(const QString& fileName, const QByteArray& bytes, QList<Row>& rows, QString& error)
{
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        error = QStringLiteral("%1: the CSV reader could not start").arg(fileName);
        return false;
    }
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
            error = QStringLiteral("%1:%2: %3 (a quote inside a field is written twice, and a field holding one "
                                   "is quoted)")
                        .arg(fileName)
                        .arg(line)
                        .arg(QString::fromLatin1(csv_strerror(csv_error(&parser))));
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

bool decodeField(const QString& fileName, const Row& row, const QByteArray& bytes, QString& text, QString& error)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("%1:%2: the row is not valid UTF-8 text").arg(fileName).arg(row.line);
        return false;
    }
    for (QChar c : text) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r')) {
            error = QStringLiteral("%1:%2: the row holds a control character (code %3)")
                        .arg(fileName)
                        .arg(row.line)
                        .arg(c.unicode());
            return false;
        }
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return true;
}

// The header row: columns by name, in any order. Unknown names are noted, not refused, so a
// sheet with columns of its own still imports; the three without which no question can be
// built are required.
bool readHeader(const QString& fileName, const Row& header, QMap<QString, int>& columns, SourceFile& result)
{
    for (qsizetype i = 0; i < header.fields.size(); ++i) {
        QString name;
        if (!decodeField(fileName, header, header.fields.at(i), name, result.error))
            return false;
        name = name.trimmed().toLower();
        if (columns.contains(name)) {
            result.error =
                QStringLiteral("%1:%2: the column \"%3\" is named twice").arg(fileName).arg(header.line).arg(name);
            return false;
        }
        if (!knownColumns.contains(name) && !name.startsWith(QLatin1String("answer")))
            result.notes.append({fileName, QString::number(header.line), QStringLiteral("noted"),
                                 QStringLiteral("the column \"%1\" is not read").arg(name)});
        columns.insert(name, int(i));
    }
    for (const char* needed : {"question", "answer1", "correct"}) {
        if (!columns.contains(QLatin1String(needed))) {
            result.error = QStringLiteral("%1:%2: the header row has no \"%3\" column (it names id, type, question, "
                                          "answer1..answer4, correct, explanation, exhibit)")
                               .arg(fileName)
                               .arg(header.line)
                               .arg(QLatin1String(needed));
            return false;
        }
    }
    return true;
}

// The row's text under each column name; a short row leaves its missing columns empty, while
// fields past the header's count are an error unless they are blank (a trailing comma).
bool readValues(const QString& fileName, const Row& header, const Row& row, const QMap<QString, int>& columns,
                QMap<QString, QString>& values, QString& error)
{
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        QString text;
        if (it.value() < row.fields.size() && !decodeField(fileName, row, row.fields.at(it.value()), text, error))
            return false;
        values.insert(it.key(), text);
    }
    if (row.fields.size() > header.fields.size()) {
        bool extra = false;
        for (qsizetype i = header.fields.size(); i < row.fields.size(); ++i)
            extra = extra || !row.fields.at(i).trimmed().isEmpty();
        if (extra) {
            error = QStringLiteral("%1:%2: the row has %3 fields, the header %4")
                        .arg(fileName)
                        .arg(row.line)
                        .arg(row.fields.size())
                        .arg(header.fields.size());
            return false;
        }
    }
    return true;
}

// The id and type columns; both may be left empty.
bool readIdAndType(const QString& fileName, const Row& row, const QMap<QString, QString>& values, SourceQuestion& q,
                   QString& error)
{
    const QString id = values.value(QStringLiteral("id")).trimmed();
    if (!id.isEmpty()) {
        bool ok = false;
        const qlonglong number = id.toLongLong(&ok);
        if (!ok || number < 0) {
            error = QStringLiteral("%1:%2: id must be a whole number, not \"%3\"").arg(fileName).arg(row.line).arg(id);
            return false;
        }
        q.id = number;
    }
    const QString type = values.value(QStringLiteral("type")).trimmed();
    if (const auto known = questionTypeFromText(type))
        q.single = *known == QuestionType::SingleAnswer;
    else if (!type.isEmpty())
        q.otherType = QStringLiteral("\"%1\"").arg(type);
    return true;
}

// The choices and which of them are correct. The numbers in "correct" are checked against
// the choices the row gives, after empty trailing ones are dropped.
bool readChoices(const QString& fileName, const Row& row, const QMap<QString, QString>& values, int answerColumns,
                 SourceQuestion& q, QString& error)
{
    for (int k = 1; k <= answerColumns; ++k)
        q.choices << values.value(QStringLiteral("answer%1").arg(k));
    // Empty trailing choices are choices not given; an empty one between others is reported.
    while (!q.choices.isEmpty() && q.choices.last().trimmed().isEmpty())
        q.choices.removeLast();
    q.correct = QList<bool>(q.choices.size(), false);
    for (const QString& part : values.value(QStringLiteral("correct")).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int choice = part.trimmed().toInt(&ok);
        if (!ok || choice < 1 || choice > q.choices.size()) {
            error = QStringLiteral("%1:%2: correct must name the correct choices by number, as \"2\" or "
                                   "\"1;3\"; \"%3\" is not one of the row's choices")
                        .arg(fileName)
                        .arg(row.line)
                        .arg(part.trimmed());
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
    if (!readValues(fileName, header, row, columns, values, error))
        return false;
    q.file = fileName;
    q.line = row.line;
    if (!readIdAndType(fileName, row, values, q, error))
        return false;
    // Quoted fields keep their blanks (libcsv trims unquoted ones): a command line may be indented.
    q.text = values.value(QStringLiteral("question"));
    if (!readChoices(fileName, row, values, answerColumns, q, error))
        return false;
    q.explanation = values.value(QStringLiteral("explanation"));
    q.exhibit = values.value(QStringLiteral("exhibit")).trimmed();
    q.exhibitText = values.value(QStringLiteral("exhibit_text"));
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
    if (!splitRows(fileName, bytes.startsWith("\xef\xbb\xbf") ? bytes.mid(3) : bytes, rows, result.error))
        return result;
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

    for (qsizetype r = 1; r < rows.size(); ++r) {
        SourceQuestion q;
        if (!readQuestion(fileName, header, rows.at(r), columns, answerColumns, q, result.error))
            return result;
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
    QByteArray out = "id,type,question,answer1,answer2,answer3,answer4,correct,explanation,exhibit,exhibit_text\r\n";
    for (const ContentQuestion& q : questions) {
        QStringList correct;
        for (int k = 0; k < 4; ++k)
            if (q.correct[k])
                correct << QString::number(k + 1);
        QList<QByteArray> fields{csvField(QString::number(q.id)), csvField(q.type), csvField(q.question)};
        for (const QString& answer : q.answers)
            fields << csvField(answer);
        fields << csvField(correct.join(QLatin1Char(';'))) << csvField(q.explanation) << csvField(q.exhibit)
               << csvField(q.exhibit.isEmpty() ? QString() : q.exhibitText);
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
