/*
 * Keeps the report's lines in the order they were added and renders them as plain text or as CSV.
 * skipped() counts the lines whose action is "skipped", and setFileWhereEmpty() fills in the file
 * for lines that were added before a writer knew its output file. csv() writes a header row and
 * then one fully quoted row per line, with csvField() handing the escaping of each value to
 * csv_write.
 */
#include "authoring/interchange/importreport.h"

#include <csv.h>

void ImportReport::add(const QString& file, const QString& where, const QString& action, const QString& reason)
{
    m_lines.append({file, where, action, reason});
}

int ImportReport::skipped() const
{
    int count = 0;
    // Each line counts once, so a question reported as skipped on two lines would count twice.
    for (const ReportLine& line : m_lines)
        if (line.action == QLatin1String("skipped"))
            ++count;
    return count;
}

void ImportReport::setFileWhereEmpty(const QString& file)
{
    for (ReportLine& line : m_lines)
        if (line.file.isEmpty())
            line.file = file;
}

QString ImportReport::text() const
{
    QString out;
    for (const ReportLine& line : m_lines) {
        out += line.file;
        // Without a place the line reads "file: action: reason", with no empty ":" part.
        if (!line.where.isEmpty())
            out += QLatin1Char(':') + line.where;
        out += QStringLiteral(": ") + line.action + QStringLiteral(": ") + line.reason + QLatin1Char('\n');
    }
    return out;
}

QByteArray csvField(const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // Every quote doubled and two around: at most twice the size plus two.
    QByteArray out(utf8.size() * 2 + 2, Qt::Uninitialized);
    const size_t written = csv_write(out.data(), size_t(out.size()), utf8.constData(), size_t(utf8.size()));
    // The buffer was sized for the worst case, so it is cut back to the bytes csv_write reports it
    // wrote.
    out.truncate(qsizetype(written));
    return out;
}

QByteArray ImportReport::csv() const
{
    // Rows end in CRLF, as RFC 4180 has them.
    QByteArray out = "file,where,action,reason\r\n";
    for (const ReportLine& line : m_lines)
        out += csvField(line.file) + ',' + csvField(line.where) + ',' + csvField(line.action) + ',' +
               csvField(line.reason) + "\r\n";
    return out;
}
