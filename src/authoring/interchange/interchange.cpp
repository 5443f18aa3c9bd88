/*
 * Maps format names to and from InterchangeFormat and sends reading and writing to the per-format
 * readers and writers. It also holds helpers the formats share: fixed placeholder texts, the
 * filter that leaves padding choices out of an export, a refusal of UTF-16 input, and SourceLines.
 * SourceLines splits bytes into numbered, decoded lines and marks a bad line with a problem
 * instead of failing. readInterchange comes in two forms: one streams each question to a sink, and
 * the other collects everything through that first form.
 */
#include "authoring/interchange/interchange.h"

#include <QStringDecoder>

// Matching is exact and case-sensitive, and an unknown name gives nullopt; these names are the
// ones interchangeFormatName returns.
std::optional<InterchangeFormat> interchangeFormatFromName(const QString& name)
{
    if (name == QLatin1String("gift"))
        return InterchangeFormat::Gift;
    if (name == QLatin1String("moodle-xml"))
        return InterchangeFormat::MoodleXml;
    if (name == QLatin1String("aiken"))
        return InterchangeFormat::Aiken;
    if (name == QLatin1String("csv"))
        return InterchangeFormat::Csv;
    return std::nullopt;
}

QString interchangeFormatName(InterchangeFormat format)
{
    switch (format) {
    case InterchangeFormat::Gift:
        return QStringLiteral("gift");
    case InterchangeFormat::MoodleXml:
        return QStringLiteral("moodle-xml");
    case InterchangeFormat::Aiken:
        return QStringLiteral("aiken");
    case InterchangeFormat::Csv:
        return QStringLiteral("csv");
    }
    // Only a value outside the four enumerators gets here, and it yields an empty name.
    return {};
}

// writtenChoices recognises padding only by this exact text, so changing it changes which choices
// an export leaves out.
QString paddedChoiceText()
{
    return QStringLiteral("(no choice)");
}

QString pictureOnlyText()
{
    return QStringLiteral("(see the exhibit)");
}

QString missingExplanationText()
{
    return QStringLiteral("(no explanation given)");
}

QList<int> writtenChoices(const ContentQuestion& q, ImportReport& report)
{
    QList<int> kept;
    QStringList dropped;
    // A choice is dropped only when its text is the padding and it is not marked correct. For
    // example, with choices 3 and 4 padded and wrong, kept is {0, 1} and a single report line
    // names "choice 3, 4", numbered from 1.
    for (int k = 0; k < 4; ++k) {
        if (q.answers[k] == paddedChoiceText() && !q.correct[k])
            dropped << QString::number(k + 1);
        else
            kept << k;
    }
    // The file is left empty for the caller to fill with setFileWhereEmpty once it knows the
    // output.
    if (!dropped.isEmpty())
        report.add(QString(), QString(), QStringLiteral("dropped"),
                   QStringLiteral("question %1: choice %2 \"%3\" is padding, not a choice, and was left out")
                       .arg(q.id)
                       .arg(dropped.join(QStringLiteral(", ")), paddedChoiceText()));
    return kept;
}

Result<> refuseUtf16(const QString& fileName, const QByteArray& bytes)
{
    // Only the two UTF-16 byte order marks are checked.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return Failure{QStringLiteral("%1:1: the file is UTF-16 text; save it as UTF-8").arg(fileName)};
    return {};
}

// A leading UTF-8 byte order mark is stepped over so that it does not start the first line's text.
SourceLines::SourceLines(const QByteArray& bytes) : m_bytes(bytes), m_at(bytes.startsWith("\xef\xbb\xbf") ? 3 : 0) {}

bool SourceLines::next(SourceLine& line)
{
    // A last line end ends the last line; it starts none.
    if (m_at >= m_bytes.size())
        return false;
    qsizetype end = m_bytes.indexOf('\n', m_at);
    if (end < 0)
        end = m_bytes.size();
    QByteArrayView bytes(m_bytes.constData() + m_at, end - m_at);
    // At the last line end stays at size, so m_at goes past size and the next call returns false.
    m_at = end + 1;
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    // Numbers start at 1 and count every line, blank ones included.
    line.number = ++m_number;
    line.problem.clear();
    // A fresh stateless decoder for each line keeps an error in one line from carrying into the
    // next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    line.text = decoder.decode(bytes);
    if (decoder.hasError()) {
        line.problem = QStringLiteral("line %1 is not valid UTF-8 text").arg(line.number);
        // An invalid line is still handed out, with problem set, so the reader decides what to do
        // with it.
        return true;
    }
    for (QChar c : std::as_const(line.text)) {
        // Tab is allowed, and only the first control character is named. A lone carriage return
        // inside a line reports code 13.
        if (c.unicode() < 0x20 && c != QLatin1Char('\t')) {
            line.problem =
                QStringLiteral("line %1 holds a control character (code %2)").arg(line.number).arg(c.unicode());
            break;
        }
    }
    return true;
}

Result<SourceSummary> readInterchange(InterchangeFormat format, const QString& fileName, const QByteArray& bytes,
                                      const SourceSink& sink)
{
    // This check also covers callers that pass bytes directly instead of reading a file.
    if (bytes.size() > maxInterchangeFileSize)
        return Failure{QStringLiteral("%1: the file is larger than %2 MB; split it")
                           .arg(fileName)
                           .arg(maxInterchangeFileSize / (qint64{1024} * 1024))};
    switch (format) {
    case InterchangeFormat::Gift:
        return readGift(fileName, bytes, sink);
    case InterchangeFormat::MoodleXml:
        return readMoodleXml(fileName, bytes, sink);
    case InterchangeFormat::Aiken:
        return readAiken(fileName, bytes, sink);
    case InterchangeFormat::Csv:
        return readCsv(fileName, bytes, sink);
    }
    return Failure{QStringLiteral("%1: no reader for this format").arg(fileName)};
}

Result<SourceFile> readInterchange(InterchangeFormat format, const QString& fileName, const QByteArray& bytes)
{
    SourceFile file;
    SourceSink sink;
    // Questions and notes are collected in the order the reader emits them.
    sink.question = [&file](SourceQuestion&& q) { file.questions.append(std::move(q)); };
    sink.note = [&file](ReportLine&& line) { file.notes.append(std::move(line)); };
    Result<SourceSummary> read = readInterchange(format, fileName, bytes, sink);
    ZENQ_TRY(read);
    file.summary = std::move(read).value();
    return file;
}

QByteArray writeInterchange(InterchangeFormat format, const QList<ContentQuestion>& questions,
                            const QString& pictureFolder, ImportReport& report)
{
    switch (format) {
    case InterchangeFormat::Gift:
        return writeGift(questions, report);
    case InterchangeFormat::MoodleXml:
        return writeMoodleXml(questions, pictureFolder, report);
    case InterchangeFormat::Aiken:
        return writeAiken(questions, report);
    case InterchangeFormat::Csv:
        return writeCsv(questions, report);
    }
    // An out-of-range format writes nothing.
    return {};
}
