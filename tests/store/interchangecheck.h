// What the interchange tests compare: the questions of an imported exam, one line each.

#pragma once

#include "authoring/contentformat.h"
#include "authoring/interchange/importer.h"

#include <QFileInfo>
#include <QStringList>
#include <QTest>

namespace interchangecheck
{

// One line per question: id|type|question|answer1..4|correct|explanation|exhibit.
inline QString summary(const QList<ContentQuestion>& questions)
{
    QStringList lines;
    for (const ContentQuestion& q : questions) {
        QStringList correct;
        for (int k = 0; k < 4; ++k)
            if (q.correct[k])
                correct << QString::number(k + 1);
        QStringList fields{QString::number(q.id), q.type, q.question};
        for (const QString& a : q.answers)
            fields << a;
        fields << correct.join(QLatin1Char(',')) << q.explanation << q.exhibit;
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

inline QList<ContentQuestion> readExam(const QString& path, int exam = 1)
{
    ContentSet set;
    if (!QFileInfo::exists(path))
        return {};
    if (auto parsed = parseContentFile(path, set); !parsed)
        qWarning("%s", qPrintable(parsed.message()));
    return set.exams.value(exam);
}

// An import or export as the tests look at it: the outcome and its report together, a
// failure as status 2 with its message.
struct Run {
    int status = 2;
    QString error;
    ImportReport report;
    int found = 0;
    int questions = 0;
    int skipped = 0;
    QStringList written;
};

inline Run fromResult(const Result<InterchangeOutcome>& outcome, const ImportReport& report)
{
    Run run;
    run.report = report;
    if (!outcome) {
        run.error = outcome.message();
        return run;
    }
    run.status = outcome->status;
    run.found = outcome->found;
    run.questions = outcome->questions;
    run.skipped = outcome->skipped;
    run.written = outcome->written;
    return run;
}

// Every question found was imported or named in the report as skipped.
inline void verifyAccounted(const Run& run)
{
    qsizetype lines = 0;
    for (const ReportLine& line : run.report.lines())
        lines += line.action == QLatin1String("skipped") ? 1 : 0;
    QCOMPARE(run.skipped, int(lines));
    QCOMPARE(run.questions + run.skipped, run.found);
}

inline Run importRun(const QStringList& files, const ImportOptions& options)
{
    ImportReport report;
    const Result<InterchangeOutcome> outcome = importQuestions(files, options, report);
    return fromResult(outcome, report);
}

inline Run exportRun(const QString& source, const ExportOptions& options)
{
    ImportReport report;
    const Result<InterchangeOutcome> outcome = exportQuestions(source, options, report);
    return fromResult(outcome, report);
}

} // namespace interchangecheck
