#include "authoring/interchange/interchange.h"

#include "authoring/picturecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace
{

constexpr qlonglong highestId = 2147483647;

QString where(const SourceQuestion& q)
{
    if (q.line > 0)
        return QString::number(q.line);
    return q.name.isEmpty() ? QString() : QStringLiteral("\"%1\"").arg(q.name);
}

// Exhibit names come from outside: keep letters, digits, dot, dash and underscore, so a
// name can neither leave the exhibits folder nor trouble a file system.
QString safePictureName(const QString& name, qlonglong id, const QByteArray& picture)
{
    QString base = QFileInfo(name).fileName();
    QString clean;
    for (QChar c : base)
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
            c == QLatin1Char('_'))
            clean += c;
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    if (clean.isEmpty() || !clean.contains(QLatin1Char('.'))) {
        const char* extension = picture.startsWith("\x89PNG")    ? ".png"
                                : picture.startsWith("\xff\xd8") ? ".jpg"
                                : picture.startsWith("GIF")      ? ".gif"
                                                                 : ".bmp";
        clean = QStringLiteral("q%1%2").arg(id).arg(QLatin1String(extension));
    }
    return clean.left(100);
}

// A relative path that stays inside its folder.
// Line ends as "\n" and no other control characters: what the content format holds.
QString cleanText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // U+FFFE and U+FFFF are no characters at all; XML refuses them.
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t')) || c.unicode() >= 0xfffe;
    });
    return text;
}

bool staysInside(const QString& path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.startsWith(QLatin1Char('/')) ||
        path.startsWith(QLatin1Char('\\')))
        return false;
    for (const QString& part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

} // namespace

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

QString sourceLocation(const SourceQuestion& q)
{
    const QString place = where(q);
    return place.isEmpty() ? q.file : q.file + QLatin1Char(':') + place;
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
                    .arg(maxInterchangeFileSize / (1024 * 1024))};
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

namespace
{

class Fitter
{
public:
    Fitter(const FitOptions& options, ImportReport& report)
        : m_options(options), m_report(report), m_next(qMax(options.firstId, options.lowestId))
    {
    }

    void fit(const SourceQuestion& q);
    FittedContent result;

private:
    void skip(const SourceQuestion& q, const QString& reason)
    {
        m_report.add(q.file, where(q), QStringLiteral("skipped"), reason);
    }
    bool takeId(const SourceQuestion& q, qlonglong& id);
    void takePicture(const SourceQuestion& q, ContentQuestion& c, QStringList& notes);
    void takeExhibitPath(const SourceQuestion& q, ContentQuestion& c, QStringList& notes);

    const FitOptions& m_options;
    ImportReport& m_report;
    qlonglong m_next;
    QMap<qlonglong, QString> m_used; // ID -> where it came from
};

bool Fitter::takeId(const SourceQuestion& q, qlonglong& id)
{
    if (q.id) {
        id = *q.id;
        if (id < 0 || id > highestId) {
            skip(q, QStringLiteral("ID %1 is not a whole number from 0 to %2").arg(id).arg(highestId));
            return false;
        }
        if (m_options.takenIds.contains(id)) {
            skip(q, QStringLiteral("duplicate ID %1: the target already holds a question with it").arg(id));
            return false;
        }
        if (m_used.contains(id)) {
            skip(q, QStringLiteral("duplicate ID %1: first given at %2").arg(id).arg(m_used.value(id)));
            return false;
        }
        if (id < m_options.lowestId) {
            skip(q, QStringLiteral("ID %1 is below the store's next free ID %2; a store keeps its questions in "
                                   "ascending ID order")
                        .arg(id)
                        .arg(m_options.lowestId));
            return false;
        }
        return true;
    }
    while (m_options.takenIds.contains(m_next) || m_used.contains(m_next))
        ++m_next;
    if (m_next > highestId) {
        skip(q, QStringLiteral("no free ID is left below %1").arg(highestId));
        return false;
    }
    id = m_next++;
    return true;
}

void Fitter::takePicture(const SourceQuestion& q, ContentQuestion& c, QStringList& notes)
{
    const QString shown = q.pictureName.isEmpty() ? QStringLiteral("the embedded picture") : q.pictureName;
    if (q.picture.size() > maxPictureSize) {
        result.error = QStringLiteral("%1: %2 is larger than %3 MB")
                           .arg(sourceLocation(q), shown)
                           .arg(maxPictureSize / (1024 * 1024));
        return;
    }
    const QString problem = pictureDataProblem(q.picture.left(64), q.picture.size());
    if (!problem.isEmpty()) {
        result.error = QStringLiteral("%1: %2 %3").arg(sourceLocation(q), shown, problem);
        return;
    }
    const QString name = safePictureName(q.pictureName, c.id, q.picture);
    QString path = QStringLiteral("exhibits/") + name;
    // Two questions may each bring a picture of the same name with other bytes.
    if (result.pictures.contains(path) && result.pictures.value(path) != q.picture)
        path = QStringLiteral("exhibits/q%1-%2").arg(c.id).arg(name);
    result.pictures.insert(path, q.picture);
    c.exhibit = path;
}

void Fitter::takeExhibitPath(const SourceQuestion& q, ContentQuestion& c, QStringList& notes)
{
    const QString path = QDir::fromNativeSeparators(q.exhibit.trimmed());
    if (!staysInside(path)) {
        notes << QStringLiteral("the exhibit path \"%1\" must be relative and stay inside the folder; imported "
                                "without an exhibit")
                     .arg(q.exhibit);
        return;
    }
    const QString file = QDir(QFileInfo(q.file).absolutePath()).filePath(path);
    if (!QFileInfo::exists(file)) {
        notes << QStringLiteral("the exhibit %1 was not found beside %2; the path is kept, copy the picture "
                                "there")
                     .arg(path, QFileInfo(q.file).fileName());
        c.exhibit = path;
        return;
    }
    if (QFileInfo(file).size() > maxPictureSize) {
        result.error = QStringLiteral("%1: the exhibit %2 is larger than %3 MB")
                           .arg(sourceLocation(q), path)
                           .arg(maxPictureSize / (1024 * 1024));
        return;
    }
    const QString problem = pictureProblem(file);
    QFile picture(file);
    if (!problem.isEmpty() || !picture.open(QIODevice::ReadOnly)) {
        result.error =
            QStringLiteral("%1: the exhibit %2 %3")
                .arg(sourceLocation(q), path, problem.isEmpty() ? QStringLiteral("cannot be read") : problem);
        return;
    }
    result.pictures.insert(path, picture.readAll());
    c.exhibit = path;
}

void Fitter::fit(const SourceQuestion& q)
{
    if (!q.otherType.isEmpty())
        return skip(q, QStringLiteral("a %1 question; only multiple choice questions fit").arg(q.otherType));
    if (cleanText(q.text).trimmed().isEmpty())
        return skip(q, QStringLiteral("the question text is empty"));
    for (qsizetype k = 0; k < q.choices.size(); ++k)
        if (cleanText(q.choices.at(k)).trimmed().isEmpty())
            return skip(q, QStringLiteral("choice %1 is empty").arg(k + 1));
    QStringList notes = q.notes;
    QStringList choices = q.choices;
    QList<bool> correct = q.correct;
    correct.resize(choices.size());
    if (choices.size() > 4)
        return skip(q, QStringLiteral("%1 choices; a question has exactly four").arg(choices.size()));
    if (choices.size() < 4 && !m_options.pad)
        return skip(q, QStringLiteral("%1 %2; a question has exactly four (--pad fills the rest with \"%3\")")
                           .arg(choices.size())
                           .arg(choices.size() == 1 ? QStringLiteral("choice") : QStringLiteral("choices"))
                           .arg(paddedChoiceText()));
    const int given = int(choices.size());
    int keys = 0;
    for (bool k : correct)
        keys += k ? 1 : 0;
    if (keys == 0)
        return skip(q, QStringLiteral("no correct choice"));
    const bool single = q.single.value_or(keys == 1);
    if (single && keys > 1)
        return skip(q, QStringLiteral("a single answer question with %1 correct choices").arg(keys));

    ContentQuestion c;
    if (!takeId(q, c.id))
        return;
    m_used.insert(c.id, sourceLocation(q));
    while (choices.size() < 4) {
        choices << paddedChoiceText();
        correct << false;
    }
    if (given < 4)
        notes
            << QStringLiteral("%1 of 4 choices given; the rest filled with \"%2\"").arg(given).arg(paddedChoiceText());
    c.type = questionTypeText(single ? QuestionType::SingleAnswer : QuestionType::MultipleAnswer);
    c.question = cleanText(q.text);
    for (int k = 0; k < 4; ++k) {
        c.answers[k] = cleanText(choices.at(k));
        c.correct[k] = correct.at(k);
    }
    c.explanation = cleanText(q.explanation);
    if (c.explanation.trimmed().isEmpty()) {
        c.explanation = missingExplanationText();
        notes << QStringLiteral("no explanation; \"%1\" put in its place").arg(missingExplanationText());
    }
    if (!q.picture.isEmpty())
        takePicture(q, c, notes);
    else if (!q.exhibit.trimmed().isEmpty())
        takeExhibitPath(q, c, notes);
    if (!result.error.isEmpty())
        return;
    if (!c.exhibit.isEmpty())
        c.exhibitText = cleanText(q.exhibitText).trimmed();
    c.origin = sourceLocation(q);
    result.questions.append(c);
    const QString action = given < 4 ? QStringLiteral("padded") : QStringLiteral("imported");
    for (const QString& note : notes)
        m_report.add(q.file, where(q), action, QStringLiteral("question %1: %2").arg(c.id).arg(note));
}

} // namespace

FittedContent fitQuestions(const QList<SourceQuestion>& source, const FitOptions& options, ImportReport& report)
{
    Fitter fitter(options, report);
    for (const SourceQuestion& q : source) {
        fitter.fit(q);
        if (!fitter.result.error.isEmpty())
            break;
    }
    return fitter.result;
}
