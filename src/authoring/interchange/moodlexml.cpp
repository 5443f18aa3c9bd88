// Moodle XML: <quiz> holding <question type="...">; multiple choice questions carry
// <questiontext>, <generalfeedback>, <single> and <answer fraction="..."> elements, and may
// embed pictures as <file encoding="base64"> referenced from the HTML by @@PLUGINFILE@@.

#include "authoring/interchange/htmltext.h"
#include "authoring/interchange/interchange.h"
#include "authoring/picturecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <vector>

namespace
{

// A small element tree of one <question>; QDomDocument would need the Qt XML module.
struct Element {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
    std::vector<std::unique_ptr<Element>> children;

    const Element* child(const QString& childName) const
    {
        for (const auto& c : children)
            if (c->name == childName)
                return c.get();
        return nullptr;
    }
    QList<const Element*> all(const QString& childName) const
    {
        QList<const Element*> found;
        for (const auto& c : children)
            if (c->name == childName)
                found << c.get();
        return found;
    }
    QString childText(const QString& childName) const
    {
        const Element* c = child(childName);
        return c ? c->text : QString();
    }
};

constexpr int maxDepth = 32;

bool readElement(QXmlStreamReader& xml, Element& element, int depth)
{
    element.name = xml.name().toString();
    element.attributes = xml.attributes();
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (depth >= maxDepth) {
                xml.raiseError(QStringLiteral("elements are nested deeper than %1").arg(maxDepth));
                return false;
            }
            auto child = std::make_unique<Element>();
            if (!readElement(xml, *child, depth + 1))
                return false;
            element.children.push_back(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters:
            element.text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("a document type declaration is not read"));
            return false;
        default:
            break;
        }
    }
    return false;
}

struct Picture {
    QString name;
    QByteArray data;
};

class MoodleReader
{
public:
    MoodleReader(const QString& fileName, SourceFile& result) : m_file(fileName), m_result(result) {}
    void question(const Element& element, int line);

private:
    // The plain text of a <questiontext>-like element, and the pictures it embeds.
    QString text(const Element* element, QStringList* references = nullptr) const;
    QList<Picture> pictures(const Element* element, QStringList& problems) const;
    QString altTextOf(const Element* element, const QString& pictureName) const;

    QString m_file;
    SourceFile& m_result;
};

QString MoodleReader::text(const Element* element, QStringList* references) const
{
    if (!element)
        return {};
    const QString raw = element->childText(QStringLiteral("text"));
    const QString format = element->attributes.value(QStringLiteral("format")).toString();
    if (format == QLatin1String("plain_text") || format == QLatin1String("markdown"))
        return raw.trimmed();
    if (references) {
        static const QRegularExpression source(QStringLiteral("@@PLUGINFILE@@/([^\"'>\\s?#]+)"));
        for (auto it = source.globalMatch(raw); it.hasNext();)
            *references << QUrl::fromPercentEncoding(it.next().captured(1).toUtf8());
    }
    return htmlToPlainText(raw);
}

// An alt attribute keeps the text's line breaks as character references, so the text comes
// back as it was written; a browser shows it as one line, which is what alt text is.
QString altAttribute(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("&#10;"));
}

QString fromAltAttribute(QString value)
{
    value.replace(QLatin1String("&#10;"), QLatin1String("\n"));
    value.replace(QLatin1String("&quot;"), QLatin1String("\""));
    value.replace(QLatin1String("&#39;"), QLatin1String("'"));
    value.replace(QLatin1String("&lt;"), QLatin1String("<"));
    value.replace(QLatin1String("&gt;"), QLatin1String(">"));
    value.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return value;
}

// The alt text of the <img> that shows the named picture: what the picture shows, for a
// candidate who cannot see it.
QString MoodleReader::altTextOf(const Element* element, const QString& pictureName) const
{
    if (!element)
        return {};
    const QString raw = element->childText(QStringLiteral("text"));
    static const QRegularExpression image(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression source(QStringLiteral("\\bsrc\\s*=\\s*\"@@PLUGINFILE@@/([^\"]*)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alt(QStringLiteral("\\balt\\s*=\\s*\"([^\"]*)\""),
                                        QRegularExpression::CaseInsensitiveOption);
    for (auto it = image.globalMatch(raw); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QRegularExpressionMatch src = source.match(tag);
        if (!src.hasMatch() || QUrl::fromPercentEncoding(src.captured(1).toUtf8()) != pictureName)
            continue;
        const QRegularExpressionMatch text = alt.match(tag);
        return text.hasMatch() ? fromAltAttribute(text.captured(1)) : QString();
    }
    return {};
}

QList<Picture> MoodleReader::pictures(const Element* element, QStringList& problems) const
{
    QList<Picture> found;
    if (!element)
        return found;
    for (const Element* file : element->all(QStringLiteral("file"))) {
        const QString name = file->attributes.value(QStringLiteral("name")).toString();
        auto decoded =
            QByteArray::fromBase64Encoding(file->text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (file->attributes.value(QStringLiteral("encoding")) != QLatin1String("base64") || !decoded) {
            problems << QStringLiteral("the picture %1 is not base64 encoded and was not taken").arg(name);
            continue;
        }
        found.append({name, *decoded});
    }
    return found;
}

void MoodleReader::question(const Element& element, int line)
{
    const QString type = element.attributes.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("category")) {
        const QString category = element.child(QStringLiteral("category"))
                                     ? element.child(QStringLiteral("category"))->childText(QStringLiteral("text"))
                                     : QString();
        m_result.notes.append({m_file, QString::number(line), QStringLiteral("noted"),
                               QStringLiteral("category \"%1\" is not kept; the questions go to the exam named by "
                                              "--exam")
                                   .arg(category.trimmed())});
        return;
    }
    SourceQuestion q;
    q.file = m_file;
    const Element* name = element.child(QStringLiteral("name"));
    q.name = name ? name->childText(QStringLiteral("text")).trimmed() : QString();
    if (q.name.isEmpty())
        q.line = line;
    if (type != QLatin1String("multichoice")) {
        q.otherType = type.isEmpty() ? QStringLiteral("untyped") : type;
        m_result.questions.append(q);
        return;
    }
    bool ok = false;
    const qlonglong id = element.childText(QStringLiteral("idnumber")).trimmed().toLongLong(&ok);
    if (ok && id >= 0)
        q.id = id;
    const QString single = element.childText(QStringLiteral("single")).trimmed().toLower();
    if (single == QLatin1String("true") || single == QLatin1String("1"))
        q.single = true;
    else if (single == QLatin1String("false") || single == QLatin1String("0"))
        q.single = false;

    const Element* questionText = element.child(QStringLiteral("questiontext"));
    QStringList references;
    q.text = text(questionText, &references);
    q.explanation = text(element.child(QStringLiteral("generalfeedback")));
    bool feedback = false;
    bool answerPictures = false;
    for (const Element* answer : element.all(QStringLiteral("answer"))) {
        q.choices << text(answer);
        q.correct << (answer->attributes.value(QStringLiteral("fraction")).toDouble() > 0);
        const Element* answerFeedback = answer->child(QStringLiteral("feedback"));
        feedback = feedback || (answerFeedback && !text(answerFeedback).isEmpty());
        answerPictures = answerPictures || !answer->all(QStringLiteral("file")).isEmpty();
    }
    if (feedback)
        q.notes << QStringLiteral("the feedback of single choices was dropped");
    if (answerPictures)
        q.notes << QStringLiteral("pictures in choices were dropped");

    // The first picture the text shows becomes the exhibit; a picture nothing shows counts
    // only when it is the only one.
    QStringList problems;
    QList<Picture> embedded = pictures(questionText, problems);
    q.notes << problems;
    qsizetype chosen = -1;
    for (const QString& reference : std::as_const(references)) {
        for (qsizetype i = 0; chosen < 0 && i < embedded.size(); ++i)
            if (embedded.at(i).name == reference)
                chosen = i;
    }
    if (chosen < 0 && !embedded.isEmpty())
        chosen = 0;
    for (qsizetype i = 0; i < embedded.size(); ++i) {
        if (i == chosen) {
            q.pictureName = embedded.at(i).name;
            q.picture = embedded.at(i).data;
            q.exhibitText = altTextOf(element.child(QStringLiteral("questiontext")), q.pictureName);
        } else {
            q.notes
                << QStringLiteral("the picture %1 was not taken; a question has one exhibit").arg(embedded.at(i).name);
        }
    }
    m_result.questions.append(q);
}

} // namespace

SourceFile readMoodleXml(const QString& fileName, const QByteArray& bytes)
{
    SourceFile result;
    QXmlStreamReader xml(bytes);
    MoodleReader reader(fileName, result);
    bool quiz = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("a document type declaration is not read"));
        } else if (token == QXmlStreamReader::StartElement) {
            if (!quiz) {
                if (xml.name() != QLatin1String("quiz")) {
                    xml.raiseError(QStringLiteral("the document is <%1>, not a Moodle <quiz>").arg(xml.name()));
                    break;
                }
                quiz = true;
                continue;
            }
            const int line = int(xml.lineNumber());
            Element element;
            if (!readElement(xml, element, 1))
                break;
            if (element.name == QLatin1String("question"))
                reader.question(element, line);
        }
    }
    if (!xml.hasError() && !quiz)
        xml.raiseError(QStringLiteral("the file holds no <quiz>"));
    if (xml.hasError()) {
        result.error = QStringLiteral("%1:%2: %3").arg(fileName).arg(xml.lineNumber()).arg(xml.errorString());
        result.questions.clear();
    }
    return result;
}

namespace
{

void writeText(QXmlStreamWriter& xml, const QString& element, const QString& plain)
{
    xml.writeStartElement(element);
    xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
    xml.writeTextElement(QStringLiteral("text"), plainTextToHtml(plain));
    xml.writeEndElement();
}

// The exhibit's bytes, or a reason it is not carried.
QString readExhibit(const QString& folder, const QString& exhibit, QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(exhibit);
    const QString problem = pictureProblem(path);
    if (!problem.isEmpty())
        return problem;
    if (QFileInfo(path).size() > maxPictureSize)
        return QStringLiteral("is larger than %1 MB").arg(maxPictureSize / (1024 * 1024));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    bytes = file.readAll();
    return {};
}

QString fraction(double value)
{
    QString text = QString::number(value, 'f', 5);
    text.remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    return text;
}

} // namespace

QByteArray writeMoodleXml(const QList<ContentQuestion>& questions, const QString& pictureFolder, ImportReport& report)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("quiz"));
    for (const ContentQuestion& q : questions) {
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        xml.writeStartElement(QStringLiteral("name"));
        xml.writeTextElement(QStringLiteral("text"), QStringLiteral("Question %1").arg(q.id));
        xml.writeEndElement();

        QByteArray picture;
        QString problem;
        if (!q.exhibit.isEmpty()) {
            problem = readExhibit(pictureFolder, q.exhibit, picture);
            if (!problem.isEmpty())
                report.add(QString(), QString(), QStringLiteral("dropped"),
                           QStringLiteral("question %1: the exhibit %2 %3").arg(q.id).arg(q.exhibit, problem));
        }
        const QString pictureName = QFileInfo(q.exhibit).fileName();
        xml.writeStartElement(QStringLiteral("questiontext"));
        xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
        QString html = plainTextToHtml(q.question);
        if (!picture.isEmpty())
            html += QStringLiteral("<p><img src=\"@@PLUGINFILE@@/%1\" alt=\"%2\"></p>")
                        .arg(QString::fromUtf8(QUrl::toPercentEncoding(pictureName)), altAttribute(q.exhibitText));
        xml.writeTextElement(QStringLiteral("text"), html);
        if (!picture.isEmpty()) {
            xml.writeStartElement(QStringLiteral("file"));
            xml.writeAttribute(QStringLiteral("name"), pictureName);
            xml.writeAttribute(QStringLiteral("path"), QStringLiteral("/"));
            xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("base64"));
            xml.writeCharacters(QString::fromLatin1(picture.toBase64()));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        writeText(xml, QStringLiteral("generalfeedback"), q.explanation);
        xml.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("idnumber"), QString::number(q.id));
        const bool single = questionTypeFromText(q.type) == QuestionType::SingleAnswer;
        xml.writeTextElement(QStringLiteral("single"), single ? QStringLiteral("true") : QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        int keys = 0;
        for (bool k : q.correct)
            keys += k ? 1 : 0;
        for (int k = 0; k < 4; ++k) {
            xml.writeStartElement(QStringLiteral("answer"));
            // A wrong choice among several keys takes the marks away, so ticking all earns nothing.
            const double value = q.correct[k] ? 100.0 / qMax(keys, 1) : (single ? 0.0 : -100.0);
            xml.writeAttribute(QStringLiteral("fraction"), fraction(value));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            xml.writeTextElement(QStringLiteral("text"), plainTextToHtml(q.answers[k]));
            writeText(xml, QStringLiteral("feedback"), QString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
