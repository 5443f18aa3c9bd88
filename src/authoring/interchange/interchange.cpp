#include "authoring/interchange/interchange.h"

#include <QStringDecoder>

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
    return {};
}

QString paddedChoiceText()
{
    return QStringLiteral("(no choice)");
}

QString missingExplanationText()
{
    return QStringLiteral("(no explanation given)");
}

Result<QStringList> decodeInterchangeLines(const QString& fileName, const QByteArray& bytes)
{
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return Failure{QStringLiteral("%1:1: the file is UTF-16 text; save it as UTF-8").arg(fileName)};
    // Past the UTF-16 check, the same text rules as the content format's own files.
    return decodeTextLines(fileName, bytes);
}

SourceFile readInterchange(InterchangeFormat format, const QString& fileName, const QByteArray& bytes)
{
    if (bytes.size() > maxInterchangeFileSize)
        return {{},
                {},
                QStringLiteral("%1: the file is larger than %2 MB; split it")
                    .arg(fileName)
                    .arg(maxInterchangeFileSize / (qint64{1024} * 1024))};
    switch (format) {
    case InterchangeFormat::Gift:
        return readGift(fileName, bytes);
    case InterchangeFormat::MoodleXml:
        return readMoodleXml(fileName, bytes);
    case InterchangeFormat::Aiken:
        return readAiken(fileName, bytes);
    case InterchangeFormat::Csv:
        return readCsv(fileName, bytes);
    }
    return {};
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
    return {};
}
