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
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <memory>
#include <utility>
#include <vector>

namespace
{

// A small element tree of one <question>; QDomDocument would need the Qt XML module.
struct Element {
    // The element's tag name; a child's name is compared with it exactly, so a name with a
    // namespace prefix does not match.
    QString name;
    QXmlStreamAttributes attributes;
    // All character data directly inside this element, joined in document order across its
    // children, including the whitespace between child tags; readers trim it where that matters.
    QString text;
    std::vector<std::unique_ptr<Element>> children;

    // The first child with this name in document order, or null; later children with the same name
    // are seen only through all().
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
    // The text of the first such child, or an empty string when there is none, so callers need not
    // test for null.
    QString childText(const QString& childName) const
    {
        const Element* c = child(childName);
        return c ? c->text : QString();
    }
};

// Bounds the recursion of readElement: a question's elements begin at depth 1, and a start tag met
// at depth 32 or deeper fails the whole file with a custom error.
constexpr int maxDepth = 32;

// Reads the element whose start tag is the reader's current token, with everything inside it, down
// to its end tag. It returns false when the reader raised an error or the input ended before that
// end tag; the caller then stops and reports the reader's error.
bool readElement(QXmlStreamReader& xml, Element& element, int depth)
{
    // The name and attributes belong to the current start tag, so they must be taken before
    // readNext moves past it.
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
            // A failure deep inside is passed straight up without keeping the partly read child,
            // so no half-built element is kept.
            if (!readElement(xml, *child, depth + 1))
                return false;
            element.children.push_back(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters:
            // Character and CDATA sections both arrive as Characters, so text split around
            // entities or CDATA is joined here.
            element.text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            return true;
        // A document type declaration is refused, so no entity it defines is expanded.
        case QXmlStreamReader::DTD:
            xml.raiseError(QStringLiteral("a document type declaration is not read"));
            return false;
        default:
            break;
        }
    }
    // The input ended inside this element without its end tag.
    return false;
}

// A picture the question text shows; name is empty for a data: address, and alt is the text
// alternative already unescaped.
struct Picture {
    QString name;
    QByteArray data;
    QString alt;
};

// An alt attribute keeps the text's line breaks as character references, so the text comes
// back as it was written; a browser shows it as one line, which is what alt text is.
QString altAttribute(const QString& text)
{
    // toHtmlEscaped escapes &, <, > and the double quote, then each newline becomes a character
    // reference; "a<b" then a line break then "c" becomes "a&lt;b&#10;c".
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("&#10;"));
}

// Undoes altAttribute; "&amp;" is replaced last, so an escaped "&amp;lt;" comes back as the text
// "&lt;" rather than as "<".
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

// A missing or unknown format attribute counts as HTML, so only "plain_text" and "markdown" are
// taken as they stand.
bool isHtml(const Element* element)
{
    const QString format = element->attributes.value(QStringLiteral("format")).toString();
    return format != QLatin1String("plain_text") && format != QLatin1String("markdown");
}

// The file a "@@PLUGINFILE@@/..." address names, or nothing for another address.
std::optional<QString> pluginFileName(const QString& target)
{
    // Only an address starting exactly with this prefix names a file embedded in the question;
    // anything else is not an embedded file.
    static const QLatin1String prefix("@@PLUGINFILE@@/");
    if (!target.startsWith(prefix))
        return std::nullopt;
    QString name = target.mid(prefix.size());
    // A query or fragment is cut off before decoding: "@@PLUGINFILE@@/sub/a%20b.png?time=1" leaves
    // "sub/a%20b.png".
    static const QRegularExpression query(QStringLiteral("[?#]"));
    if (const qsizetype cut = name.indexOf(query); cut >= 0)
        name.truncate(cut);
    // Percent decoding then taking only the last path part gives "a b.png", the form files() keys
    // its map by, so the two can be compared.
    return QFileInfo(QUrl::fromPercentEncoding(name.toUtf8())).fileName();
}

// The bytes of a "data:image/...;base64," address, or nothing.
std::optional<QByteArray> dataAddress(const QString& target)
{
    // Group 3 is the data after ";base64,"; the media type and any parameters are matched but not
    // checked, and the match ignores case and runs across line breaks.
    static const QRegularExpression form(QStringLiteral("^data:([^;,]*)(;[^,]*)?;base64,(.*)$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(target);
    if (!match.hasMatch())
        return std::nullopt;
    QByteArray base64 = match.captured(3).toLatin1();
    // Spaces and newlines inside the address are removed first, since strict decoding would
    // otherwise reject them.
    base64.replace(' ', QByteArray()).replace('\n', QByteArray());
    // Decoding aborts on any character outside the base64 alphabet, so a damaged address is
    // treated as no data address at all.
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Turns each <question> element into a SourceQuestion and hands it to the sink. A category
// question changes the domain given to the questions after it, so elements must reach question()
// in file order.
class MoodleReader
{
public:
    // The sink is held by reference and must outlive the reader; readMoodleXml keeps both on its
    // stack.
    MoodleReader(const QString& fileName, const SourceSink& sink) : m_file(fileName), m_sink(sink) {}
    void question(const Element& element, int line);
    // Counts every question except category entries; readMoodleXml returns it as the file's
    // summary.
    SourceSummary summary;

private:
    // The plain text of a <questiontext>-like element.
    QString text(const Element* element) const;
    void readAnswers(const Element& element, SourceQuestion& q) const;
    void readPictures(const Element& element, SourceQuestion& q) const;
    // The <file> elements of a text: name -> bytes (empty when they are not base64).
    QMap<QString, QByteArray> files(const Element* element) const;

    QString m_file;
    const SourceSink& m_sink;
    // The domain of the last category question read, empty until one is met.
    QString m_domain;
};

// A null element gives an empty string; HTML is turned into plain text, and other formats are only
// trimmed.
QString MoodleReader::text(const Element* element) const
{
    if (!element)
        return {};
    const QString raw = element->childText(QStringLiteral("text"));
    return isHtml(element) ? htmlToPlainText(raw) : raw.trimmed();
}

// Directory parts of a name are dropped, so a name matches pluginFileName's result; when two files
// share a name, the later one replaces the earlier.
QMap<QString, QByteArray> MoodleReader::files(const Element* element) const
{
    QMap<QString, QByteArray> found;
    if (!element)
        return found;
    for (const Element* file : element->all(QStringLiteral("file"))) {
        const QString name = QFileInfo(file->attributes.value(QStringLiteral("name")).toString()).fileName();
        // Spaces and line ends are removed because exported base64 is often wrapped across lines.
        QByteArray compact = file->text.toLatin1();
        compact.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
        auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
        const bool base64 = file->attributes.value(QStringLiteral("encoding")) == QLatin1String("base64");
        // A file not marked base64, or whose text does not decode, maps to empty bytes, which
        // readPictures reports as "not base64 encoded".
        found.insert(name, base64 && decoded ? *decoded : QByteArray());
    }
    return found;
}

// The choices with their shares of the marks; what a choice shows beyond its text is reported.
void MoodleReader::readAnswers(const Element& element, SourceQuestion& q) const
{
    bool feedback = false;
    for (const Element* answer : element.all(QStringLiteral("answer"))) {
        // Choices are numbered from 1 in the notes, in the order of the <answer> elements, and a
        // question may have any number of them.
        const int number = int(q.choices.size()) + 1;
        q.choices << text(answer);
        bool ok = false;
        const double fraction = answer->attributes.value(QStringLiteral("fraction")).toDouble(&ok);
        // A missing or unreadable fraction counts as 0 percent, so that choice earns no marks and
        // is not a key; credit stays the same length as choices.
        q.credit << (ok ? fraction : 0.0);
        const Element* answerFeedback = answer->child(QStringLiteral("feedback"));
        // Only feedback whose text is not empty counts, and all choices together raise a single
        // note.
        feedback = feedback || (answerFeedback && !text(answerFeedback).isEmpty());
        if (isHtml(answer))
            for (const QString& note : htmlLeftOut(answer->childText(QStringLiteral("text"))))
                q.notes << QStringLiteral("choice %1: %2").arg(number).arg(note);
        for (const Element* file : answer->all(QStringLiteral("file")))
            q.notes << QStringLiteral("choice %1: the file %2 was dropped")
                           .arg(number)
                           .arg(file->attributes.value(QStringLiteral("name")).toString());
    }
    if (feedback)
        q.notes << QStringLiteral("the feedback of single choices was dropped");
    const Element* general = element.child(QStringLiteral("generalfeedback"));
    if (general && isHtml(general))
        for (const QString& note : htmlLeftOut(general->childText(QStringLiteral("text"))))
            q.notes << QStringLiteral("explanation: %1").arg(note);
    // The feedback by outcome and the hints have no place in a question of ours.
    static const QList<std::pair<QString, QString>> dropped = {
        {QStringLiteral("correctfeedback"), QStringLiteral("the feedback for a right answer was dropped")},
        {QStringLiteral("partiallycorrectfeedback"),
         QStringLiteral("the feedback for a partly right answer was dropped")},
        {QStringLiteral("incorrectfeedback"), QStringLiteral("the feedback for a wrong answer was dropped")}};
    for (const auto& [name, note] : dropped)
        if (!text(element.child(name)).isEmpty())
            q.notes << note;
    // Empty <hint> elements are not counted, so "2 hints were dropped" names only hints with text.
    int hints = 0;
    for (const Element* hint : element.all(QStringLiteral("hint")))
        hints += text(hint).isEmpty() ? 0 : 1;
    if (hints > 0)
        q.notes << (hints == 1 ? QStringLiteral("the hint was dropped")
                               : QStringLiteral("%1 hints were dropped").arg(hints));
}

// The first picture the text shows becomes the exhibit: an embedded file, a data: address or
// Moodle 1.9's <image_base64>. Every other picture, link or file is reported as left out.
void MoodleReader::readPictures(const Element& element, SourceQuestion& q) const
{
    const Element* questionText = element.child(QStringLiteral("questiontext"));
    const QMap<QString, QByteArray> embedded = files(questionText);
    QList<Picture> shown;
    QSet<QString> used;
    // References are looked for only in HTML text; plain or markdown text has none.
    const QList<HtmlReference> references = questionText && isHtml(questionText)
                                                ? htmlReferences(questionText->childText(QStringLiteral("text")))
                                                : QList<HtmlReference>();
    for (const HtmlReference& r : references) {
        const std::optional<QString> plugin = pluginFileName(r.target);
        const bool picture = r.kind == QLatin1String("img");
        // A plugin file the text names and the file carries is marked used whatever it becomes, so
        // it is not reported again as unshown.
        if (plugin && embedded.contains(*plugin)) {
            used.insert(*plugin);
            if (!picture)
                q.notes << QStringLiteral("the attachment %1 was dropped").arg(*plugin);
            else if (embedded.value(*plugin).isEmpty())
                q.notes << QStringLiteral("the picture %1 is not base64 encoded and was dropped").arg(*plugin);
            else
                shown.append({*plugin, embedded.value(*plugin), fromAltAttribute(r.alt)});
        } else if (plugin) {
            q.notes << QStringLiteral("the %1 %2 is not in the file and was dropped")
                           .arg(picture ? QStringLiteral("picture") : QStringLiteral("attachment"), *plugin);
        } else if (const auto data = dataAddress(r.target); picture && data) {
            shown.append({QString(), *data, fromAltAttribute(r.alt)});
        } else {
            // A synthetic tag is built from the reference and passed through htmlLeftOut so the
            // note uses the same words as other left-out HTML; the target is escaped so the tag
            // stays well formed.
            q.notes << htmlLeftOut(QStringLiteral("<%1 src=\"%2\">").arg(r.kind, r.target.toHtmlEscaped()));
        }
    }
    // Moodle 1.9 kept one picture beside the text.
    const QString image = element.childText(QStringLiteral("image")).trimmed();
    // The <image_base64> picture is added after the pictures in the text, so a picture the text
    // shows wins the exhibit.
    const QString image64 = element.childText(QStringLiteral("image_base64")).trimmed();
    if (!image64.isEmpty()) {
        auto decoded = QByteArray::fromBase64Encoding(image64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            shown.append({QFileInfo(image).fileName(), *decoded, QString()});
        else
            q.notes << QStringLiteral("the picture %1 is not base64 encoded and was dropped").arg(image);
    } else if (!image.isEmpty()) {
        q.notes << QStringLiteral("the picture %1 is named but not carried in the file and was dropped").arg(image);
    }
    // Embedded files no reference used are each reported by name, in map key order.
    for (auto it = embedded.cbegin(); it != embedded.cend(); ++it)
        if (!used.contains(it.key()))
            q.notes << QStringLiteral("the file %1, which the text does not show, was dropped").arg(it.key());
    // Only the first picture shown becomes the exhibit: with a data: picture then an embedded one,
    // the data bytes are taken with an empty name and the second is reported as not taken.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString name = shown.at(i).name.isEmpty() ? QStringLiteral("embedded in the text") : shown.at(i).name;
        if (i > 0) {
            q.notes << QStringLiteral("the picture %1 was not taken; a question has one exhibit").arg(name);
            continue;
        }
        q.pictureName = shown.at(i).name;
        q.picture = shown.at(i).data;
        q.exhibitText = shown.at(i).alt;
    }
}

void MoodleReader::question(const Element& element, int line)
{
    const QString type = element.attributes.value(QStringLiteral("type")).toString();
    // A category entry is not a question: it is not counted or passed to the sink, and only sets
    // the domain for the entries after it.
    if (type == QLatin1String("category")) {
        const Element* path = element.child(QStringLiteral("category"));
        const QString category = (path ? path->childText(QStringLiteral("text")) : QString()).trimmed();
        // The questions that follow are filed under its domain.
        bool dropped = false;
        m_domain = domainFromCategory(category, &dropped);
        // A note is raised only when domainFromCategory left parts of the path out, naming the
        // domain that was kept.
        if (dropped)
            m_sink.note({m_file, QString::number(line), QStringLiteral("noted"),
                         QStringLiteral("category \"%1\" is read as the domain \"%2\"").arg(category, m_domain)});
        return;
    }
    SourceQuestion q;
    q.file = m_file;
    q.domain = m_domain;
    // Names repeat in real files: the question's place among the file's questions is named too.
    q.position = ++summary.questions;
    const Element* name = element.child(QStringLiteral("name"));
    q.name = name ? name->childText(QStringLiteral("text")).trimmed() : QString();
    // A question of another type reaches the sink with only file, domain, position, name and
    // otherType set, so the fitter can skip it with a reason.
    if (type != QLatin1String("multichoice")) {
        q.otherType = type.isEmpty() ? QStringLiteral("untyped") : type;
        m_sink.question(std::move(q));
        return;
    }
    bool ok = false;
    const qlonglong id = element.childText(QStringLiteral("idnumber")).trimmed().toLongLong(&ok);
    // A negative or non-numeric idnumber leaves id unset, so an ID is assigned later.
    if (ok && id >= 0)
        q.id = id;
    // Only "true", "false", "1" and "0" in any case set single; any other value leaves it unset,
    // as if the element were missing.
    const QString single = element.childText(QStringLiteral("single")).trimmed().toLower();
    if (single == QLatin1String("true") || single == QLatin1String("1"))
        q.single = true;
    else if (single == QLatin1String("false") || single == QLatin1String("0"))
        q.single = false;

    q.text = text(element.child(QStringLiteral("questiontext")));
    q.explanation = text(element.child(QStringLiteral("generalfeedback")));
    readAnswers(element, q);
    readPictures(element, q);
    m_sink.question(std::move(q));
}

} // namespace

namespace
{

// The XML reader's own words are terse and vary; these sentences say what is wrong with the
// file in an author's terms, and its words are never shown.
QString xmlProblem(const QXmlStreamReader& xml)
{
    // A custom error is one raised here with a sentence already in an author's terms, so it is
    // shown unchanged.
    if (xml.error() == QXmlStreamReader::CustomError)
        return xml.errorString();
    const QString raw = xml.errorString();
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return QStringLiteral("the file ends before its <quiz> is closed; it may have been cut short");
    // The remaining tests match words in the XML reader's error text, ignoring case, and the first
    // match picks the sentence, so their order decides which sentence a given message gets.
    const auto says = [&raw](const char* words) { return raw.contains(QLatin1String(words), Qt::CaseInsensitive); };
    if (says("incorrectly encoded"))
        return QStringLiteral("the text is not in the encoding the file declares (UTF-8 unless its first line says "
                              "otherwise); save it as UTF-8");
    if (says("unsupported"))
        return QStringLiteral("the file declares an encoding this program does not read; save it as UTF-8");
    if (says("tag mismatch"))
        return QStringLiteral("an element is closed by the end tag of another; the XML is not well formed");
    if (says("Expected '#'") || says("[a-zA-Z]"))
        return QStringLiteral("a \"&\" stands in the text on its own; in XML it is written &amp; (or the text is put "
                              "inside <![CDATA[ ... ]]>)");
    if (says("not declared") || says("entity"))
        return QStringLiteral("the text uses a named character (such as &nbsp;) that XML does not know; write the "
                              "character itself, or put the text inside <![CDATA[ ... ]]>");
    if (says("Invalid XML character"))
        return QStringLiteral("the text holds a character XML does not allow (a control character); remove it");
    if (says("Invalid XML name") || says("Expected character data"))
        return QStringLiteral("a \"<\" in the text starts no element; in XML it is written &lt; (or the text is put "
                              "inside <![CDATA[ ... ]]>)");
    if (says("Extra content"))
        return QStringLiteral("there is more after the closing </quiz>; a file holds one <quiz>");
    if (says("Attribute redefined"))
        return QStringLiteral("an element gives the same attribute twice");
    // Any error none of the tests above recognise gets this general sentence.
    return QStringLiteral("the XML is not well formed here: an element, an attribute or a \"<\" or \"&\" in the text "
                          "is written in a way XML does not allow");
}

} // namespace

// The first start tag must be <quiz>; each start tag after it is a direct child of <quiz>, because
// readElement consumes all that lies inside it. Only <question> children reach the reader; other
// children are read and dropped.
Result<SourceSummary> readMoodleXml(const QString& fileName, const QByteArray& bytes, const SourceSink& sink)
{
    QXmlStreamReader xml(bytes);
    MoodleReader reader(fileName, sink);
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
            // Taken at the start tag, before readElement reads on, so a question's line is where
            // it begins.
            const int line = int(xml.lineNumber());
            Element element;
            if (!readElement(xml, element, 1))
                break;
            if (element.name == QLatin1String("question"))
                reader.question(element, line);
        }
    }
    // An empty or element-free input ends without error, so a missing <quiz> is raised here to
    // make it fail.
    if (!xml.hasError() && !quiz)
        xml.raiseError(QStringLiteral("the file holds no <quiz>"));
    if (xml.hasError())
        return Failure{QStringLiteral("%1:%2: %3").arg(fileName).arg(xml.lineNumber()).arg(xmlProblem(xml))};
    return reader.summary;
}

namespace
{

// Writes an element holding a <text> child in HTML format; an empty string still writes the
// element, with empty text.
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
    // The exhibit path is taken relative to the folder; the picture check runs first, then the
    // size limit, then the read.
    const QString path = QDir(folder).filePath(exhibit);
    QString problem = pictureProblem(path);
    if (!problem.isEmpty())
        return problem;
    if (QFileInfo(path).size() > maxPictureSize)
        return QStringLiteral("is larger than %1 MB").arg(maxPictureSize / (qint64{1024} * 1024));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    bytes = file.readAll();
    // An empty reason means success, with bytes filled; on failure bytes is left as it was.
    return {};
}

// Five decimals, then trailing zeros and a bare point removed: 100 gives "100", 0 gives "0", 100/3
// gives "33.33333", 10.5 gives "10.5".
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
    // Starts empty, so leading questions with no domain get no category entry before them; a later
    // change back to no domain writes "$course$/top".
    QString domain;
    for (const ContentQuestion& q : questions) {
        // Each domain as a category of its own, written where it changes.
        if (q.domain != domain) {
            domain = q.domain;
            xml.writeStartElement(QStringLiteral("question"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("category"));
            xml.writeStartElement(QStringLiteral("category"));
            xml.writeTextElement(QStringLiteral("text"),
                                 domain.isEmpty() ? QStringLiteral("$course$/top") : categoryOfDomain(domain));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeStartElement(QStringLiteral("question"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("multichoice"));
        xml.writeStartElement(QStringLiteral("name"));
        // Each question is named after its ID, since our content holds no name of its own.
        xml.writeTextElement(QStringLiteral("text"), QStringLiteral("Question %1").arg(q.id));
        xml.writeEndElement();

        QByteArray picture;
        QString problem;
        // An exhibit that cannot be carried is reported, with no file or line, and the question is
        // still written, without the picture.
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
        // The placeholder an import puts in for a missing explanation is no feedback to pass on.
        writeText(xml, QStringLiteral("generalfeedback"),
                  q.explanation == missingExplanationText() ? QString() : q.explanation);
        // Fixed marking settings: each question is worth one mark, with no penalty, and the
        // choices are not shuffled, so their order and abc letters stay as written.
        xml.writeTextElement(QStringLiteral("defaultgrade"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("penalty"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("hidden"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("idnumber"), QString::number(q.id));
        const bool single = questionTypeFromText(q.type) == QuestionType::SingleAnswer;
        xml.writeTextElement(QStringLiteral("single"), single ? QStringLiteral("true") : QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("shuffleanswers"), QStringLiteral("false"));
        xml.writeTextElement(QStringLiteral("answernumbering"), QStringLiteral("abc"));
        // Keys are counted over all choices; the choices writtenChoices leaves out are padded ones
        // not marked correct, so every key is written and the keys' fractions add up to 100.
        int keys = 0;
        for (bool k : q.correct)
            keys += k ? 1 : 0;
        for (int k : writtenChoices(q, report)) {
            xml.writeStartElement(QStringLiteral("answer"));
            // A wrong choice among several keys takes the marks away, so ticking all earns nothing.
            const double value = q.correct[k] ? 100.0 / qMax(keys, 1) : (single ? 0.0 : -100.0);
            xml.writeAttribute(QStringLiteral("fraction"), fraction(value));
            xml.writeAttribute(QStringLiteral("format"), QStringLiteral("html"));
            xml.writeTextElement(QStringLiteral("text"), plainTextToHtml(q.answers[k]));
            // An empty feedback element is written for every choice.
            writeText(xml, QStringLiteral("feedback"), QString());
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}
