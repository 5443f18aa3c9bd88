// What the interchange tests compare: the questions of an imported exam, one line each.

#pragma once

#include "authoring/contentformat.h"

#include <QFileInfo>
#include <QStringList>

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

} // namespace interchangecheck
