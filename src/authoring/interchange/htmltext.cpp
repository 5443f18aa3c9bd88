// Our own small converter: Qt's HTML reader (QTextDocument) lives in Qt GUI, and the store
// layer and its tool need nothing that draws. It only has to take the text out of question
// HTML, not to lay a page out.

#include "authoring/interchange/htmltext.h"

#include <QHash>
#include <QRegularExpression>

namespace
{

// Builds the plain text one piece at a time and holds back spaces: blank() only marks one as
// pending, and the next character writes it if the text so far is not empty and does not end a
// line. Runs of blanks therefore fold into one, and none are left at a line's start or end;
// lineBreak, startLine and paragraph drop a pending blank.
class PlainWriter
{
public:
    void character(QChar c)
    {
        // For "a", blank, blank, "b" the result is "a b"; after "\n" the same blanks write
        // nothing.
        if (m_pendingSpace && !m_out.isEmpty() && !m_out.endsWith(QLatin1Char('\n')))
            m_out += QLatin1Char(' ');
        m_pendingSpace = false;
        m_out += c;
    }
    void blank() { m_pendingSpace = true; }
    void lineBreak()
    {
        m_pendingSpace = false;
        m_out += QLatin1Char('\n');
    }
    // A list item or a table row starts a line of its own, unless one has just started.
    void startLine()
    {
        m_pendingSpace = false;
        if (!m_out.isEmpty() && !m_out.endsWith(QLatin1Char('\n')))
            m_out += QLatin1Char('\n');
    }
    void paragraph()
    {
        m_pendingSpace = false;
        // Brings the text to exactly one empty line: "abc" gets "\n\n", "abc\n" (after a <br>)
        // gets only "\n", and an empty text or one already ending in "\n\n" gets nothing, so block
        // tags in a row never stack empty lines.
        if (m_out.isEmpty() || m_out.endsWith(QLatin1String("\n\n")))
            return;
        m_out += m_out.endsWith(QLatin1Char('\n')) ? QStringLiteral("\n") : QStringLiteral("\n\n");
    }
    // Preformatted text: each line kept as it is, its indentation with it.
    void preformatted(const QString& text)
    {
        QStringList lines = text.split(QLatin1Char('\n'));
        // A browser ignores the line break right after <pre>, and so do trailing ones.
        if (!lines.isEmpty() && lines.first().trimmed().isEmpty())
            lines.removeFirst();
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (lines.isEmpty())
            return;
        paragraph();
        for (const QString& line : std::as_const(lines)) {
            QString kept = line;
            // Only the line's end is cut, so its leading spaces and tabs, the indentation, are
            // kept.
            while (kept.endsWith(QLatin1Char(' ')) || kept.endsWith(QLatin1Char('\t')))
                kept.chop(1);
            m_out += kept + QLatin1Char('\n');
        }
        // The text ends in "\n" here, so this adds one more "\n" and what follows starts after an
        // empty line.
        paragraph();
    }
    QString result() const
    {
        QString out = m_out;
        // Only the end is trimmed; any leading text, including a space written from a non-breaking
        // one, is left.
        while (out.endsWith(QLatin1Char('\n')) || out.endsWith(QLatin1Char(' ')))
            out.chop(1);
        return out;
    }

private:
    QString m_out;
    bool m_pendingSpace = false;
};

// An empty result means "not an entity": the callers then write the "&" as it stands and read the
// rest as ordinary characters.
QString decodeEntity(const QString& name)
{
    static const QHash<QString, QString> named = {
        {QStringLiteral("amp"), QStringLiteral("&")},       {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},      {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("ndash"), QString(QChar(0x2013))},  {QStringLiteral("mdash"), QString(QChar(0x2014))},
        {QStringLiteral("hellip"), QString(QChar(0x2026))}, {QStringLiteral("copy"), QString(QChar(0xa9))},
        {QStringLiteral("laquo"), QString(QChar(0xab))},    {QStringLiteral("raquo"), QString(QChar(0xbb))},
        {QStringLiteral("rsquo"), QString(QChar(0x2019))},  {QStringLiteral("lsquo"), QString(QChar(0x2018))},
        {QStringLiteral("rdquo"), QString(QChar(0x201d))},  {QStringLiteral("ldquo"), QString(QChar(0x201c))}};
    if (name.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // "#x41" is read as hex and "#65" as decimal, both giving "A"; "#x" with no digits fails
        // toUInt and is refused.
        const uint code = name.size() > 1 && (name.at(1) == QLatin1Char('x') || name.at(1) == QLatin1Char('X'))
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // A character the content format cannot hold (a control, a lone surrogate) stays as written.
        if (!ok || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || (code & 0xfffe) == 0xfffe ||
            (code < 0x20 && code != '\t' && code != '\n'))
            return {};
        // A numeric non-breaking space becomes a plain space, as "nbsp" does in the table; other
        // codes are built from one UCS-4 value, so "#x1F600" gives two UTF-16 units.
        return code == 0xa0 ? QStringLiteral(" ") : QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
    }
    return named.value(name);
}

// Tags that separate paragraphs; the caller passes names already lowered.
bool isBlock(const QString& tag)
{
    static const QStringList blocks =
        QStringLiteral("p div ul ol table blockquote pre h1 h2 h3 h4 h5 h6 section article").split(QLatin1Char(' '));
    return blocks.contains(tag);
}

// Tags whose opening starts a line of its own.
bool isLine(const QString& tag)
{
    static const QStringList lines = QStringLiteral("li tr dt dd").split(QLatin1Char(' '));
    return lines.contains(tag);
}

} // namespace

// Reads the HTML in one pass, with three states: skipUntil (inside script or style), inPre with
// its collected text, and inCell. The order of the checks matters: comments before tags, skipped
// text before everything else, preformatted text before the cell rules, and the cell rules before
// <br> and block tags so that a cell's breaks become blanks.
QString htmlToPlainText(const QString& html)
{
    PlainWriter out;
    QString skipUntil; // inside <script> or <style>: their text is not shown
    bool inPre = false;
    QString pre;         // the text of a <pre> element, as written
    bool inCell = false; // a table's cell is one piece of its row's line
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        // A comment is not shown, whatever it holds (markup too).
        if (c == QLatin1Char('<') && QStringView(html).mid(i).startsWith(QLatin1String("<!--"))) {
            // A comment that is never closed hides the rest of the text.
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? html.size() : end + 2;
            continue;
        }
        if (c == QLatin1Char('<')) {
            const qsizetype end = html.indexOf(QLatin1Char('>'), i + 1);
            // A "<" with no ">" after it is shown as a character.
            if (end < 0) {
                if (skipUntil.isEmpty())
                    out.character(c);
                continue;
            }
            QString tag = html.mid(i + 1, end - i - 1).trimmed();
            i = end;
            const bool closing = tag.startsWith(QLatin1Char('/'));
            if (closing)
                tag.remove(0, 1);
            qsizetype nameEnd = 0;
            // The name is the letters and digits after "<" or "</", lowered: "BR/" gives "br", and
            // attributes are ignored.
            while (nameEnd < tag.size() && tag.at(nameEnd).isLetterOrNumber())
                ++nameEnd;
            const QString name = tag.left(nameEnd).toLower();
            if (!skipUntil.isEmpty()) {
                // Only the matching closing tag ends the skip, so "</b>" inside a script is passed
                // over.
                if (closing && name == skipUntil)
                    skipUntil.clear();
                continue;
            }
            if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
                skipUntil = name;
            } else if (name == QLatin1String("pre")) {
                // The closing tag hands the collected text to the writer; an opening one starts
                // collecting afresh.
                if (inPre && closing)
                    out.preformatted(pre);
                inPre = !closing;
                pre.clear();
            } else if (inPre) {
                // Inside <pre>, other tags are dropped and only <br> adds a line.
                if (name == QLatin1String("br"))
                    pre += QLatin1Char('\n');
            } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
                // Opening or closing a cell leaves a blank, so "<td>a</td><td>b</td>" reads "a b"
                // on one line.
                inCell = !closing;
                out.blank();
            } else if (inCell && (name == QLatin1String("br") || (isBlock(name) && name != QLatin1String("table")))) {
                out.blank();
            } else if (name == QLatin1String("br")) {
                out.lineBreak();
            } else if (isBlock(name)) {
                inCell = false;
                out.paragraph();
            } else if (isLine(name) && !closing) {
                inCell = false;
                out.startLine();
            } else if (name == QLatin1String("tr")) {
                // A closing </tr> still ends the cell, though it writes nothing.
                inCell = false;
            }
            continue;
        }
        if (!skipUntil.isEmpty())
            continue;
        if (inPre) {
            if (c == QLatin1Char('&')) {
                const qsizetype end = html.indexOf(QLatin1Char(';'), i + 1);
                // A name of at most nine characters between "&" and ";" is tried; if it is
                // unknown, the "&" is kept and its name follows as plain text.
                const QString decoded =
                    end > i + 1 && end - i <= 10 ? decodeEntity(html.mid(i + 1, end - i - 1)) : QString();
                pre += decoded.isEmpty() ? QString(c) : decoded;
                if (!decoded.isEmpty())
                    i = end;
            } else if (c != QLatin1Char('\r') &&
                       (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))) {
                pre += c.unicode() == 0xa0 ? QChar(QLatin1Char(' ')) : c;
            }
            continue;
        }
        if (c == QLatin1Char('&')) {
            const qsizetype end = html.indexOf(QLatin1Char(';'), i + 1);
            if (end > i + 1 && end - i <= 10) {
                const QString decoded = decodeEntity(html.mid(i + 1, end - i - 1));
                if (!decoded.isEmpty()) {
                    for (QChar d : decoded)
                        d == QLatin1Char('\n') ? out.lineBreak() : out.character(d);
                    i = end;
                    continue;
                }
            }
            out.character(c);
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                   c == QLatin1Char('\r') || c == QChar(0x0c)) {
            out.blank();
        } else if (c.unicode() == 0xa0) {
            // A raw non-breaking space is written as a character, so unlike a blank it is not
            // folded and stays even at a line's start.
            out.character(QLatin1Char(' '));
        } else if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
            out.character(c);
        }
    }
    // A <pre> never closed is still written with what it holds.
    if (inPre)
        out.preformatted(pre);
    return out.result();
}

// Finds media and link tags and reads their attributes, quoted or not; "\b" keeps "<abbr>" from
// matching "a". The first src, href or data value is the target, after its entities are decoded
// ("a&amp;b" gives "a&b"); a tag without one is not listed.
QList<HtmlReference> htmlReferences(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(img|a|audio|video|source|embed|object|iframe)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("\\b(src|href|data|alt)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QList<HtmlReference> found;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        HtmlReference reference;
        reference.kind = match.captured(1).toLower();
        for (auto a = attribute.globalMatch(match.captured(2)); a.hasNext();) {
            const QRegularExpressionMatch value = a.next();
            // Only one of the three value groups matched, so joining them gives that value.
            const QString text = value.captured(2) + value.captured(3) + value.captured(4);
            if (value.captured(1).compare(QLatin1String("alt"), Qt::CaseInsensitive) == 0)
                reference.alt = text;
            else if (reference.target.isEmpty())
                reference.target = htmlToPlainText(text).trimmed();
        }
        if (!reference.target.isEmpty())
            found << reference;
    }
    return found;
}

QString shownTarget(const QString& target)
{
    if (target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return QStringLiteral("embedded in the text (a data: address)");
    // A long target is cut to 97 characters plus "...", 100 in all.
    return target.size() > 100 ? target.left(97) + QStringLiteral("...") : target;
}

QStringList htmlLeftOut(const QString& html)
{
    QStringList notes;
    // One note for each reference, worded by its kind.
    for (const HtmlReference& r : htmlReferences(html)) {
        if (r.kind == QLatin1String("img"))
            notes << QStringLiteral("the picture %1 was dropped").arg(shownTarget(r.target));
        else if (r.kind == QLatin1String("a"))
            notes << QStringLiteral("the link to %1 was dropped (its text is kept)").arg(shownTarget(r.target));
        else
            notes << QStringLiteral("the attachment %1 was dropped").arg(shownTarget(r.target));
    }
    return notes;
}

// Each "\n" becomes "<br>\n" and the characters with a meaning in HTML are escaped, so
// htmlToPlainText gives the same text back, with &nbsp; read as a space and &#9; as a tab.
QString plainTextToHtml(const QString& text)
{
    QString out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 0)
            out += QStringLiteral("<br>\n");
        const QString& line = lines.at(n);
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char(' ')) {
                // A browser drops blanks at a line's ends and folds runs into one.
                const bool hard = i == 0 || i == line.size() - 1 || line.at(i - 1) == QLatin1Char(' ');
                out += hard ? QStringLiteral("&nbsp;") : QStringLiteral(" ");
            } else if (c == QLatin1Char('\t')) {
                out += QStringLiteral("&#9;");
            } else if (c.unicode() == 0xa0) {
                out += QStringLiteral("&nbsp;");
            } else if (c == QLatin1Char('&')) {
                out += QStringLiteral("&amp;");
            } else if (c == QLatin1Char('<')) {
                out += QStringLiteral("&lt;");
            } else if (c == QLatin1Char('>')) {
                out += QStringLiteral("&gt;");
            } else {
                out += c;
            }
        }
    }
    return out;
}
