// Question banks come from learning systems and authors we do not know. Whatever bytes a
// reader is handed, it must end with a verdict, never a crash; a refusal must name the file
// and line; and what it accepts must make content the .zq format reads back, whatever the
// bytes held. One body for the four readers, each harness naming its format.

#pragma once

#include "authoring/contentformat.h"
#include "authoring/interchange/interchange.h"

#include <cstddef>
#include <cstdint>

namespace fuzzing
{

inline void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

inline int runInterchange(InterchangeFormat format, const uint8_t* data, size_t size)
{
    // Not copied: the reader gets exactly these bytes, so a read past their end is caught.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.") + interchangeFormatName(format);
    Result<SourceFile> read = readInterchange(format, name, bytes);
    if (!read) {
        require(read.message().startsWith(name + QLatin1Char(':')));
        return 0;
    }
    // Every question the reader found reaches its list, to be imported or reported.
    require(read->questions.size() == read->summary.questions);
    // Exhibit paths are looked up beside the source: a folder that is not there keeps the
    // fuzzer away from the files of the machine.
    for (SourceQuestion& q : read.value().questions)
        q.file = QStringLiteral("/nonexistent-fuzz-folder/") + name;
    FitOptions options;
    options.pad = true;
    ImportReport report;
    const FittedContent fitted = fitQuestions(read->questions, options, report);
    require(fitted.questions.size() + report.skipped() == read->questions.size());
    ContentSet set;
    require(parseContent(QStringLiteral("imported.zq"), formatExam(1, fitted.questions).toUtf8(), set).ok());
    require(set.exams.value(1).size() == fitted.questions.size());

    // What is written out again reads back without an error.
    ImportReport written;
    const QByteArray again = writeInterchange(format, set.exams.value(1), QString(), written);
    if (!set.exams.value(1).isEmpty() || format == InterchangeFormat::Csv || format == InterchangeFormat::MoodleXml) {
        const Result<SourceFile> reread = readInterchange(format, name, again);
        require(reread.ok() || set.exams.value(1).isEmpty());
    }
    return 0;
}

} // namespace fuzzing
