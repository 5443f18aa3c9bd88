#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What an import or export did with each question it could not carry over as it stood.
struct ReportLine {
    QString file;
    QString where;  // a line number, or a question's name where the format has no lines
    QString action; // "skipped", "padded", "imported", "dropped", "noted"
    QString reason;
};

class ImportReport
{
public:
    void add(const QString& file, const QString& where, const QString& action, const QString& reason);
    void add(const ReportLine& line) { m_lines.append(line); }
    const QList<ReportLine>& lines() const { return m_lines; }
    int skipped() const;
    // Names `file` in the lines that name none (a writer's lines, before it knows its file).
    void setFileWhereEmpty(const QString& file);
    // One line each, "file:where: action: reason" (or "file: ..." without a place).
    QString text() const;
    // The same as CSV with a header row, for a spreadsheet.
    QByteArray csv() const;

private:
    QList<ReportLine> m_lines;
};

// One RFC 4180 field, always quoted: the writer the CSV export and the report share.
QByteArray csvField(const QString& value);
