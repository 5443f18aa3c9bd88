// GIFT: "::title:: text { =right ~wrong ~%50%partly #feedback ####general feedback }",
// questions separated by blank lines, "//" comment lines, "$CATEGORY:" lines, backslash
// escapes for the characters that carry meaning.

#include "authoring/interchange/htmltext.h"
#include "authoring/interchange/interchange.h"

#include <QRegularExpression>

namespace
{

const QString specials = QStringLiteral("~=#{}:");

// Position of `token` at or after `from` that no backslash escapes, or -1.
qsizetype findUnescaped(const QString& text, const QString& token, qsizetype from = 0)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(token))
            return i;
    }
    return -1;
}

QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(++i);
            if (next == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (specials.contains(next) || next == QLatin1Char('\\'))
                out += next;
            else
                out += c, out += next;
        } else {
            out += c;
        }
    }
    return out;
}

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (specials.contains(c) || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else
            out += c;
    }
    return out;
}

struct Block {
    int line = 0;    // first line of the block
    QString text;    // its lines joined by '\n'
    QString problem; // a line of it that cannot be read (not UTF-8, a control character)
};

struct Answer {
    bool right = false;
    double credit = 0; // percent of the marks
    QString text;
    bool feedback = false;
};

// A format marker ("[html]", "[plain]", "[markdown]", "[moodle]") at the start of a text: its
// length, and whether the text is HTML. 0 when there is none.
qsizetype formatMarker(const QString& text, qsizetype from, bool& html)
{
    static const QStringList markers = {QStringLiteral("[html]"), QStringLiteral("[moodle]"), QStringLiteral("[plain]"),
                                        QStringLiteral("[markdown]")};
    for (qsizetype m = 0; m < markers.size(); ++m) {
        if (QStringView(text).mid(from).startsWith(markers.at(m), Qt::CaseInsensitive)) {
            html = m < 2;
            return markers.at(m).size();
        }
    }
    return 0;
}

class GiftReader
{
public:
    GiftReader(const QString& fileName, const SourceSink& sink) : m_file(fileName), m_sink(sink) {}
    bool read(const Block& block);
    // The questions that follow a "$CATEGORY:" line are filed under its domain.
    void setDomain(const QString& domain) { m_domain = domain; }

private:
    // A question the reader cannot make out is skipped with the reason, at the line of the fault.
    bool fail(const Block& block, qsizetype position, const QString& message)
    {
        SourceQuestion q;
        q.file = m_file;
        q.line = block.line + int(QStringView(block.text).left(position).count(QLatin1Char('\n')));
        q.problem = message;
        m_sink.question(std::move(q));
        return false;
    }
    // A text as the question shows it. Indentation is layout in plain GIFT, so each line is
    // trimmed; HTML keeps its lines for <pre>, which alone gives them a meaning.
    // An answer or a feedback may start with a marker of its own ("[plain]") that overrides
    // the question's format; the question text's marker is read before it comes here.
    QString plain(const QString& raw, bool html, QStringList* notes = nullptr, bool ownMarker = true) const
    {
        QString source = raw.trimmed();
        if (ownMarker)
            source = source.mid(formatMarker(source, 0, html));
        if (!html) {
            QStringList lines = source.split(QLatin1Char('\n'));
            for (QString& line : lines)
                line = line.trimmed();
            source = lines.join(QLatin1Char('\n'));
        }
        QString text = unescape(source).trimmed();
        if (!html)
            return text;
        if (notes)
            *notes << htmlLeftOut(text);
        return htmlToPlainText(text);
    }
    bool readAnswers(const Block& block, qsizetype offset, const QString& body, bool html, SourceQuestion& q);
    static bool isOtherKind(const QString& trimmed, SourceQuestion& q);
    bool findAnswerStarts(const Block& block, qsizetype offset, const QString& answers, QList<qsizetype>& starts);
    Answer readAnswer(const QString& source, bool html, bool& matching, QStringList& notes) const;
    static void keepChoices(const QList<Answer>& list, SourceQuestion& q);

    QString m_file;
    const SourceSink& m_sink;
    QString m_domain;
};

bool GiftReader::read(const Block& block)
{
    const QString& text = block.text;
    if (!block.problem.isEmpty()) {
        SourceQuestion q;
        q.file = m_file;
        q.line = block.line;
        q.problem = block.problem;
        m_sink.question(std::move(q));
        return false;
    }
    SourceQuestion q;
    q.file = m_file;
    q.line = block.line;
    q.domain = m_domain;
    // A question may be indented as a whole.
    qsizetype offset = 0;
    while (offset < text.size() && text.at(offset).isSpace())
        ++offset;
    if (QStringView(text).mid(offset).startsWith(QLatin1String("::"))) {
        const qsizetype end = findUnescaped(text, QStringLiteral("::"), offset + 2);
        if (end < 0)
            return fail(block, offset, QStringLiteral("the title \"::\" is not closed by another \"::\""));
        q.name = unescape(text.mid(offset + 2, end - offset - 2)).trimmed();
        bool ok = false;
        const qlonglong id = q.name.toLongLong(&ok);
        if (ok && id >= 0 && !q.name.startsWith(QLatin1Char('+')))
            q.id = id;
        offset = end + 2;
    }
    while (offset < text.size() && text.at(offset).isSpace())
        ++offset;
    bool html = false;
    offset += formatMarker(text, offset, html);
    const qsizetype open = findUnescaped(text, QStringLiteral("{"), offset);
    const qsizetype stray = findUnescaped(text, QStringLiteral("}"), offset);
    if (stray >= 0 && (open < 0 || stray < open))
        return fail(block, stray, QStringLiteral("\"}\" without its \"{\" (write \\} for the character)"));
    if (open < 0) {
        q.otherType = QStringLiteral("description (no answers)");
        q.text = plain(text.mid(offset), html, &q.notes, false);
        m_sink.question(std::move(q));
        return true;
    }
    const qsizetype close = findUnescaped(text, QStringLiteral("}"), open + 1);
    if (close < 0)
        return fail(block, open, QStringLiteral("the answers' \"{\" is not closed by \"}\" before the next question"));
    const qsizetype again = findUnescaped(text, QStringLiteral("{"), open + 1);
    if (again >= 0 && again < close)
        return fail(block, again, QStringLiteral("a \"{\" inside the answers (write \\{ for the character)"));
    if (findUnescaped(text, QStringLiteral("{"), close + 1) >= 0)
        return fail(block, findUnescaped(text, QStringLiteral("{"), close + 1),
                    QStringLiteral("a second set of answers; one question has one \"{...}\""));
    if (findUnescaped(text, QStringLiteral("}"), close + 1) >= 0)
        return fail(block, findUnescaped(text, QStringLiteral("}"), close + 1),
                    QStringLiteral("\"}\" without its \"{\" (write \\} for the character)"));

    const QString before = plain(text.mid(offset, open - offset), html, &q.notes, false);
    const QString after = plain(text.mid(close + 1), html, &q.notes, false);
    // Text on both sides of the answers: the answers fill the gap.
    q.text = after.isEmpty() ? before : before + QStringLiteral(" _____ ") + after;
    if (!readAnswers(block, open + 1, text.mid(open + 1, close - open - 1), html, q))
        return false;
    m_sink.question(std::move(q));
    return true;
}

bool GiftReader::readAnswers(const Block& block, qsizetype offset, const QString& body, bool html, SourceQuestion& q)
{
    QString answers = body;
    const qsizetype general = findUnescaped(answers, QStringLiteral("####"));
    if (general >= 0) {
        q.explanation = plain(answers.mid(general + 4), html, &q.notes);
        answers = answers.left(general);
    }
    if (isOtherKind(answers.trimmed(), q))
        return true;
    QList<qsizetype> starts;
    if (!findAnswerStarts(block, offset, answers, starts))
        return false;
    // Pairs "=a -> 1", every one of them: a choice of a multiple choice question may hold "->".
    bool matching = !starts.isEmpty();
    QList<Answer> list;
    for (qsizetype n = 0; n < starts.size(); ++n) {
        const qsizetype to = n + 1 < starts.size() ? starts.at(n + 1) : answers.size();
        bool pair = false;
        list << readAnswer(answers.mid(starts.at(n), to - starts.at(n)), html, pair, q.notes);
        matching = matching && pair && list.last().right;
    }
    if (matching) {
        q.otherType = QStringLiteral("matching");
        return true;
    }
    keepChoices(list, q);
    return true;
}

// The kinds told apart by the first characters of the answers, before they are split.
bool GiftReader::isOtherKind(const QString& trimmed, SourceQuestion& q)
{
    if (trimmed.isEmpty()) {
        q.otherType = QStringLiteral("essay");
        return true;
    }
    if (trimmed.startsWith(QLatin1Char('#'))) {
        q.otherType = QStringLiteral("numerical");
        return true;
    }
    const QString word = trimmed.section(QLatin1Char('#'), 0, 0).trimmed().toUpper();
    if (word == QLatin1String("T") || word == QLatin1String("F") || word == QLatin1String("TRUE") ||
        word == QLatin1String("FALSE")) {
        q.otherType = QStringLiteral("true/false");
        return true;
    }
    return false;
}

// Notes where each answer starts: at each unescaped "=" or "~" ("~=" is one right answer, as
// some writers put it). Anything but blanks before the first one is an error, reported at
// its place in the block.
bool GiftReader::findAnswerStarts(const Block& block, qsizetype offset, const QString& answers,
                                  QList<qsizetype>& starts)
{
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const QChar c = answers.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('=') || c == QLatin1Char('~')) {
            qsizetype next = i + 1;
            while (next < answers.size() && answers.at(next).isSpace())
                ++next;
            starts << i;
            // "~=" is one right answer: its "=" starts no other.
            if (c == QLatin1Char('~') && next < answers.size() && answers.at(next) == QLatin1Char('='))
                i = next;
        } else if (starts.isEmpty() && !c.isSpace()) {
            return fail(block, offset + i,
                        QStringLiteral("the answers start with neither \"=\" (right) nor \"~\" (wrong); a short "
                                       "answer such as {Paris} is not a multiple choice question"));
        }
    }
    return true;
}

// One answer from its "=", "~" or "~=" up to the next one; `pair` is set when it pairs two
// texts with "->".
Answer GiftReader::readAnswer(const QString& source, bool html, bool& pair, QStringList& notes) const
{
    Answer answer;
    QString part = source.mid(1).trimmed();
    answer.right = source.at(0) == QLatin1Char('=');
    if (!answer.right && part.startsWith(QLatin1Char('='))) {
        answer.right = true;
        part = part.mid(1).trimmed();
    }
    answer.credit = answer.right ? 100.0 : 0.0;
    if (part.startsWith(QLatin1Char('%'))) {
        const qsizetype end = part.indexOf(QLatin1Char('%'), 1);
        bool ok = false;
        const double weight = end > 0 ? part.mid(1, end - 1).trimmed().toDouble(&ok) : 0;
        // Without a number between them the percent signs are the answer's own text.
        if (ok) {
            answer.credit = weight;
            part = part.mid(end + 1);
        }
    }
    const qsizetype feedback = findUnescaped(part, QStringLiteral("#"));
    if (feedback >= 0) {
        answer.feedback = !part.mid(feedback + 1).trimmed().isEmpty();
        part = part.left(feedback);
    }
    pair = findUnescaped(part, QStringLiteral("->")) >= 0;
    answer.text = plain(part, html, &notes);
    return answer;
}

// Answers that are all right make a short-answer question; otherwise they are the choices,
// each with its share of the marks.
void GiftReader::keepChoices(const QList<Answer>& list, SourceQuestion& q)
{
    bool anyWrong = false;
    bool feedback = false;
    for (const Answer& a : list) {
        anyWrong = anyWrong || !a.right;
        feedback = feedback || a.feedback;
    }
    if (!anyWrong) {
        q.otherType = QStringLiteral("short answer");
        return;
    }
    for (const Answer& a : list) {
        q.choices << a.text;
        q.credit << a.credit;
    }
    if (feedback)
        q.notes << QStringLiteral("the feedback of single choices was dropped");
}

} // namespace

namespace
{

// Where a line stands with the answers' braces: what an unescaped "{" or "}" in it does.
struct Braces {
    bool opens = false;  // it holds a "{"
    bool inside = false; // the line ends inside the answers
};

Braces braces(const QString& line, bool inside)
{
    Braces found;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('{')) {
            found.opens = true;
            inside = true;
        } else if (c == QLatin1Char('}')) {
            inside = false;
        }
    }
    found.inside = inside;
    return found;
}

} // namespace

// A question starts at the first line after a blank line, at a "::title::" and, once the
// answers of the one before are closed, at a line bringing answers of its own ("{"). A blank
// line inside the braces is part of the answers.
Result<SourceSummary> readGift(const QString& fileName, const QByteArray& bytes, const SourceSink& sink)
{
    ZENQ_TRY(refuseUtf16(fileName, bytes));
    SourceSummary summary;
    GiftReader reader(fileName, sink);
    Block current;
    bool inside = false;   // within the current question's braces
    bool answered = false; // the current question's answers are closed
    const auto end = [&] {
        if (current.line > 0)
            reader.read(current);
        current = Block();
        inside = false;
        answered = false;
    };
    SourceLine line;
    for (SourceLines lines(bytes); lines.next(line);) {
        const QString trimmed = line.text.trimmed();
        if (trimmed.startsWith(QLatin1String("//")))
            continue;
        if (trimmed.isEmpty()) {
            if (inside)
                current.text += QLatin1Char('\n');
            else
                end();
            continue;
        }
        if (line.problem.isEmpty() && trimmed.startsWith(QLatin1String("$CATEGORY:"))) {
            end();
            const QString category = trimmed.mid(10).trimmed();
            bool dropped = false;
            const QString domain = domainFromCategory(category, &dropped);
            reader.setDomain(domain);
            if (dropped)
                sink.note({fileName, QString::number(line.number), QStringLiteral("noted"),
                           QStringLiteral("category \"%1\" is read as the domain \"%2\"").arg(category, domain)});
            continue;
        }
        Braces state = braces(line.text, inside);
        const bool titled = trimmed.startsWith(QLatin1String("::"));
        if (current.line > 0 && (titled || (state.opens && (answered || inside)))) {
            end();
            state = braces(line.text, false);
        }
        if (current.line == 0) {
            ++summary.questions;
            current.line = line.number;
            current.text = line.text;
        } else {
            current.text += QLatin1Char('\n') + line.text;
        }
        if (!line.problem.isEmpty() && current.problem.isEmpty())
            current.problem = line.problem;
        answered = answered || (state.opens && !state.inside) || (inside && !state.inside);
        inside = state.inside;
    }
    end();
    return summary;
}

namespace
{

// A text that starts with "[" would read as a format marker such as [html]: "[plain] " first
// keeps it as it stands.
QString guarded(const QString& text)
{
    return text.startsWith(QLatin1Char('[')) ? QStringLiteral("[plain] ") + escape(text) : escape(text);
}

} // namespace

QByteArray writeGift(const QList<ContentQuestion>& questions, ImportReport& report)
{
    QString out;
    QString domain;
    for (const ContentQuestion& q : questions) {
        int keys = 0;
        for (bool k : q.correct)
            keys += k ? 1 : 0;
        // Each domain as a category of its own, written where it changes.
        if (q.domain != domain) {
            domain = q.domain;
            out += QStringLiteral("$CATEGORY: ") +
                   (domain.isEmpty() ? QStringLiteral("$course$/top") : categoryOfDomain(domain)) +
                   QStringLiteral("\n\n");
        }
        out += QStringLiteral("::%1:: %2 {\n").arg(q.id).arg(guarded(q.question));
        for (int k : writtenChoices(q, report)) {
            if (questionTypeFromText(q.type) == QuestionType::SingleAnswer) {
                out += (q.correct[k] ? QStringLiteral("=") : QStringLiteral("~")) + guarded(q.answers[k]) +
                       QLatin1Char('\n');
            } else {
                // The keys share the marks; a wrong choice takes them all away.
                const QString weight = q.correct[k] ? QString::number(100.0 / qMax(keys, 1), 'f', 5)
                                                          .remove(QRegularExpression(QStringLiteral("\\.?0+$")))
                                                    : QStringLiteral("-100");
                out += QStringLiteral("~%%1%%2\n").arg(weight, guarded(q.answers[k]));
            }
        }
        // The placeholder an import puts in for a missing explanation is no feedback to pass on.
        if (q.explanation != missingExplanationText())
            out += QStringLiteral("####") + guarded(q.explanation) + QLatin1Char('\n');
        out += QStringLiteral("}\n\n");
        if (!q.exhibit.isEmpty())
            report.add(
                QString(), QString(), QStringLiteral("dropped"),
                QStringLiteral("question %1: the exhibit %2; GIFT carries no pictures").arg(q.id).arg(q.exhibit));
    }
    return out.toUtf8();
}
