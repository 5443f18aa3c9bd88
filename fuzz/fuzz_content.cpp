// Content files come from authors we do not know. Whatever bytes the tool is handed, the
// parser must end with a verdict, never a crash; a refusal must say why; and what it accepts
// must survive being written out canonically and read back.

#include "authoring/contentformat.h"

#include <cstddef>
#include <cstdint>

namespace
{

void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The canonical texts of everything parsed, test record first, then each exam.
QStringList canonical(const ContentSet& set)
{
    QStringList texts;
    if (set.test)
        texts << formatTestInformation(*set.test);
    for (auto it = set.exams.cbegin(); it != set.exams.cend(); ++it)
        texts << formatExam(it.key(), it.value());
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Not copied: the parser gets exactly these bytes, so a read past their end is caught.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    ContentSet set;
    if (const Result<> parsed = parseContent(QStringLiteral("fuzz.zq"), text, set); !parsed) {
        require(parsed.message().startsWith(QLatin1String("fuzz.zq:")));
        return 0;
    }
    const QStringList first = canonical(set);
    ContentSet again;
    for (const QString& part : first)
        require(parseContent(QStringLiteral("canonical.zq"), part.toUtf8(), again).ok());
    require(canonical(again) == first);
    return 0;
}
