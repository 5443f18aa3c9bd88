/*
 * Reads the authoring text format into a ContentSet and writes test and exam records back out in
 * the same format. parseContent first turns the bytes into lines with decodeTextLines, then a
 * Parser walks them. Lines starting with "#" and blank lines are skipped. An "@" line closes the
 * pending record through finish() and opens the next one through header(). Any other line is a
 * field, which field() collects into the pending Record. A record is checked and stored only when
 * the next header or the end of input closes it. writeField ends lines with the backslashes that
 * joinBlock reads, so written values keep their line breaks when parsed again.
 */
#include "authoring/contentformat.h"

#include "authoring/questionkinds.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

namespace
{

// One field as read. value is the trimmed text after the colon, or the joined block for a
// multi-line value. line is the line of "name:". lines stays empty for a value written on the
// name's own line.
struct Field {
    QString value;
    int line = 0;
    QStringList lines;      // a multi-line value's lines as written, before paragraphs are joined
    QList<int> lineNumbers; // ... and where each stands in the file
};

// The record being read. kind stays None until the first header, and the next header replaces the
// whole record. fields is keyed by name, and field() rejects a name given twice.
struct Record {
    enum class Kind { None, Test, Exam, Question };
    Kind kind = Kind::None;
    int line = 0;
    qlonglong id = 0;
    QMap<QString, Field> fields;
};

// Every one of these must appear in @test. Only number_of_questions is parsed; the rest are kept
// as text.
const QStringList testFields = {QStringLiteral("test_name"),       QStringLiteral("author_name"),
                                QStringLiteral("copyright_date"),  QStringLiteral("test_description"),
                                QStringLiteral("test_disclaimer"), QStringLiteral("number_of_questions")};
// The blueprint's list of domains, one "name: weight" a line; optional.
const QString domainsField = QStringLiteral("domains");
// A question must give each of these and none may be empty. The optional exhibit, exhibit_text,
// kind and domain fields are allowed separately in field().
const QStringList questionRequired = {
    QStringLiteral("type"),    QStringLiteral("question"), QStringLiteral("answer1"), QStringLiteral("answer2"),
    QStringLiteral("answer3"), QStringLiteral("answer4"),  QStringLiteral("correct"), QStringLiteral("explanation")};

// Accepts only ASCII letters, digits and '_', so "answer1" passes while "näme" fails: 'ä' is a
// letter, but its code is 128 or above.
bool isFieldName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    return true;
}

// Digits only, with no sign or spaces, and "007" reads as 7. At most 18 digits keeps toLongLong
// below the qlonglong limit. *value is written before the max check, so it is overwritten even
// when the check fails.
bool isWholeNumber(const QString& text, qlonglong max, qlonglong* value)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *value = text.toLongLong();
    return *value <= max;
}

bool blankLine(const QString& line)
{
    return line.trimmed().isEmpty();
}

// One parser reads one file's lines in a single run(). On false, error holds the "file:line:
// message" text.
class Parser
{
public:
    // The ID map is seeded from questions already in the set, so an ID repeated in a later file
    // read into the same set is reported with the first file's origin.
    Parser(const QString& file, ContentSet& set) : m_file(file), m_set(set)
    {
        for (auto exam = set.exams.cbegin(); exam != set.exams.cend(); ++exam)
            for (const ContentQuestion& q : exam.value())
                m_origins[exam.key()].insert(q.id, q.origin);
    }

    bool run(const QStringList& lines);
    QString error;

private:
    // Returns false so every check can end with "return fail(...)".
    bool fail(int line, const QString& message)
    {
        error = QStringLiteral("%1:%2: %3").arg(m_file).arg(line).arg(message);
        return false;
    }
    QString origin(int line) const { return QStringLiteral("%1:%2").arg(m_file).arg(line); }
    bool header(int line, const QString& text);
    bool field(const QStringList& lines, int& i);
    bool finish();
    bool finishTest();
    bool finishQuestion();
    bool parseCorrect(const Field& field, std::array<bool, 4>& correct, int& count);
    bool parseDomains(const Field& field, QList<ContentDomain>& domains);

    QString m_file;
    ContentSet& m_set;
    Record m_record;
    // Current exam number, 0 until "@exam N". @test resets it, so questions after @test need a new
    // @exam line.
    int m_exam = 0;
    // Exam -> ID -> where the question was given: a duplicate is found without a walk
    // through the exam, which would make reading a bank grow with its square.
    QHash<int, QHash<qlonglong, QString>> m_origins;
};

// Authors wrap long texts to keep their files readable; the screens wrap to their own
// width, so the lines of a paragraph are joined with a blank. A blank line stays a
// paragraph break, a line indented further (a command, a rule set) keeps its line, and a
// line ending in a backslash ends its line there (the backslash is not part of the text).
static QString joinBlock(const QStringList& block)
{
    // Lines reaching here have already lost their two-space indent, so "indented" means indented
    // beyond it. For example, "First line", "continues", "", "  cmd", "end\" and "next" give
    // "First line continues\n\n  cmd\nend\nnext".
    QStringList lines;
    bool previousPlain = false;
    for (const QString& written : block) {
        QString line = written;
        const bool blank = line.trimmed().isEmpty();
        const bool indented = !blank && line.startsWith(QLatin1Char(' '));
        const bool broken = !blank && !indented && line.endsWith(QLatin1Char('\\'));
        if (broken)
            line.chop(1);
        if (blank) {
            lines << QString();
        } else if (!indented && previousPlain) {
            // lines.last() exists here, because previousPlain is only true right after a line was
            // pushed.
            lines.last() += QLatin1Char(' ') + line;
        } else {
            lines << line;
        }
        // A broken line clears previousPlain, so the line after it starts a line of its own
        // instead of being joined.
        previousPlain = !blank && !indented && !broken;
    }
    return lines.join(QLatin1Char('\n'));
}

bool Parser::run(const QStringList& lines)
{
    int i = 0;
    while (i < lines.size()) {
        const QString& line = lines.at(i);
        // Only a "#" in the first column marks a comment.
        if (line.startsWith(QLatin1Char('#')) || blankLine(line)) {
            ++i;
        } else if (line.startsWith(QLatin1Char('@'))) {
            // finish() must run before header(), because header() replaces m_record. finish() also
            // registers the previous question's ID, which the next header's duplicate check reads.
            if (!finish() || !header(i + 1, line))
                return false;
            ++i;
        } else if (line.at(0) == QLatin1Char('\t')) {
            return fail(i + 1, QStringLiteral("a tab indents this line; multi-line values are indented by two spaces"));
        } else if (line.at(0).isSpace()) {
            return fail(i + 1, QStringLiteral("indented line outside a multi-line value (such a value starts with a "
                                              "line \"name:\" that has nothing after the colon)"));
        } else if (!field(lines, i)) {
            return false;
        }
    }
    // Closes the last record, which no following header would close.
    return finish();
}

bool Parser::header(int line, const QString& text)
{
    // parts is never empty, since the line starts with '@'. simplified() lets extra spaces pass,
    // as in "@exam   2 ".
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    const QString& word = parts.first();
    m_record = Record();
    m_record.line = line;
    if (word == QLatin1String("@test")) {
        if (parts.size() != 1)
            return fail(line, QStringLiteral("@test takes nothing after it"));
        // m_set.test may come from an earlier file read into the same set.
        if (m_set.test)
            return fail(line, QStringLiteral("a second @test record; the first is at %1").arg(m_set.testOrigin));
        m_exam = 0;
        m_record.kind = Record::Kind::Test;
        return true;
    }
    if (word == QLatin1String("@exam")) {
        qlonglong exam = 0;
        // Only the digits 1 to 3 are accepted, and "01" reads as 1. An exam number may appear
        // again and its questions are appended.
        if (parts.size() != 2 || !isWholeNumber(parts.at(1), 3, &exam) || exam < 1)
            return fail(line, QStringLiteral("@exam needs the exam number 1, 2 or 3, as in \"@exam 1\""));
        m_exam = int(exam);
        m_record.kind = Record::Kind::Exam;
        return true;
    }
    if (word == QLatin1String("@question")) {
        if (m_exam == 0)
            return fail(line, QStringLiteral("@question outside an exam; put \"@exam N\" above it"));
        // The ID is read straight into the new record.
        if (parts.size() != 2 || !isWholeNumber(parts.at(1), 2147483647, &m_record.id))
            return fail(line, QStringLiteral("@question needs a whole number ID from 0 to 2147483647"));
        // Holds the IDs of questions already stored, from this file or earlier ones. The question
        // that was open before this header has just been added by finish().
        const QHash<qlonglong, QString>& known = m_origins[m_exam];
        if (known.contains(m_record.id))
            return fail(line, QStringLiteral("question %1 of exam %2 is already defined at %3")
                                  .arg(m_record.id)
                                  .arg(m_exam)
                                  .arg(known.value(m_record.id)));
        m_record.kind = Record::Kind::Question;
        return true;
    }
    return fail(line,
                QStringLiteral("unknown record \"%1\"; records start with @test, @exam N or @question ID").arg(word));
}

bool Parser::field(const QStringList& lines, int& i)
{
    const int lineNo = i + 1;
    const QString& line = lines.at(i);
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // colon > 0 means a name must come before the colon. The name is not trimmed, so "name :"
    // fails isFieldName.
    const QString name = colon > 0 ? line.left(colon) : QString();
    if (!isFieldName(name))
        return fail(lineNo, QStringLiteral("expected a field line \"name: value\""));
    switch (m_record.kind) {
    case Record::Kind::None:
        return fail(
            lineNo,
            QStringLiteral("field \"%1\" outside a record; start with @test, @exam N or @question ID").arg(name));
    // An @exam record takes no fields, and any field before the first @question is refused.
    case Record::Kind::Exam:
        return fail(lineNo,
                    QStringLiteral("field \"%1\" directly after @exam; a question starts with @question ID").arg(name));
    case Record::Kind::Test:
        if (!testFields.contains(name) && name != domainsField)
            return fail(lineNo, QStringLiteral("unknown field \"%1\" in @test").arg(name));
        break;
    case Record::Kind::Question:
        if (!questionRequired.contains(name) && name != QLatin1String("exhibit") &&
            name != QLatin1String("exhibit_text") && name != QLatin1String("kind") && name != QLatin1String("domain"))
            return fail(lineNo, QStringLiteral("unknown field \"%1\" in a question").arg(name));
        break;
    }
    if (m_record.fields.contains(name))
        return fail(lineNo, QStringLiteral("field \"%1\" is given twice (first at line %2)")
                                .arg(name)
                                .arg(m_record.fields.value(name).line));

    const QString rest = line.mid(colon + 1);
    QString value;
    QStringList raw;
    QList<int> rawLines;
    ++i;
    // "name:" followed by only spaces starts a block.
    if (!blankLine(rest)) {
        value = rest.trimmed();
    } else {
        // A multi-line value: the lines indented by two spaces; blank lines inside are kept.
        QStringList block;
        // The block takes lines indented by two spaces and blank lines. A "#" line at column 0 is
        // skipped without ending the block. Any other line ends the block without being consumed,
        // so run() handles it next. A tab or a one-space indent then fails there.
        while (i < lines.size()) {
            const QString& next = lines.at(i);
            if (next.startsWith(QLatin1String("  "))) {
                block << next.mid(2);
                rawLines << i + 1;
            } else if (blankLine(next)) {
                block << QString();
                rawLines << i + 1;
            } else if (!next.startsWith(QLatin1Char('#'))) {
                break;
            }
            ++i;
        }
        // Leading and trailing blank lines are dropped from block and rawLines together, so the
        // two stay aligned.
        while (!block.isEmpty() && blankLine(block.first())) {
            block.removeFirst();
            rawLines.removeFirst();
        }
        while (!block.isEmpty() && blankLine(block.last())) {
            block.removeLast();
            rawLines.removeLast();
        }
        // A block with no lines gives an empty value. finishQuestion or finishTest then decide
        // whether empty is allowed.
        value = joinBlock(block);
        raw = block;
    }
    // raw stays empty for an inline value, and parseDomains relies on that.
    m_record.fields.insert(name, {value, lineNo, raw, rawLines});
    return true;
}

bool Parser::finish()
{
    switch (m_record.kind) {
    case Record::Kind::Test:
        return finishTest();
    case Record::Kind::Question:
        return finishQuestion();
    // None and Exam records have nothing to store.
    default:
        return true;
    }
}

bool Parser::finishTest()
{
    // A missing field is reported at the @test line, because it has no line of its own.
    for (const QString& name : testFields)
        if (!m_record.fields.contains(name))
            return fail(m_record.line, QStringLiteral("@test has no \"%1\" field").arg(name));
    const Field count = m_record.fields.value(QStringLiteral("number_of_questions"));
    TestInformation test;
    if (!isWholeNumber(count.value, 2147483647, &test.numberOfQuestions))
        return fail(count.line,
                    QStringLiteral("number_of_questions must be a whole number, not \"%1\"").arg(count.value));
    const Field name = m_record.fields.value(QStringLiteral("test_name"));
    // Only test_name must be non-empty. The other text fields may be empty blocks.
    if (name.value.isEmpty())
        return fail(name.line, QStringLiteral("field \"test_name\" is empty"));
    test.testName = name.value;
    test.authorName = m_record.fields.value(QStringLiteral("author_name")).value;
    test.copyrightDate = m_record.fields.value(QStringLiteral("copyright_date")).value;
    test.testDescription = m_record.fields.value(QStringLiteral("test_description")).value;
    test.testDisclaimer = m_record.fields.value(QStringLiteral("test_disclaimer")).value;
    if (m_record.fields.contains(domainsField) && !parseDomains(m_record.fields.value(domainsField), test.domains))
        return false;
    // The test is stored only after every check passes.
    m_set.test = test;
    m_set.testOrigin = origin(m_record.line);
    return true;
}

// correct must be all false on entry, since a true entry is read as the choice already listed.
// q.correct starts that way. For "1, 3": parts "1" and " 3" set entries 0 and 2, and count becomes
// 2.
bool Parser::parseCorrect(const Field& field, std::array<bool, 4>& correct, int& count)
{
    const QString usage = QStringLiteral("correct must list the correct choices as numbers 1 to 4 separated by commas, "
                                         "e.g. \"2\" or \"1, 3\"; found \"%1\"")
                              .arg(field.value);
    count = 0;
    // An empty value or "1,,3" yields an empty part, which isWholeNumber refuses.
    for (const QString& part : field.value.split(QLatin1Char(','))) {
        qlonglong choice = 0;
        if (!isWholeNumber(part.trimmed(), 4, &choice) || choice < 1)
            return fail(field.line, usage);
        if (correct[choice - 1])
            return fail(field.line, QStringLiteral("choice %1 is listed twice in correct").arg(choice));
        correct[choice - 1] = true;
        ++count;
    }
    return true;
}

// "Network fundamentals: 15" or "...: 15%"; the name is everything before the last colon.
bool Parser::parseDomains(const Field& field, QList<ContentDomain>& domains)
{
    // "domains: Security" on one line has a value but no block lines, and is refused.
    if (!field.value.isEmpty() && field.lines.isEmpty())
        return fail(field.line, QStringLiteral("domains lists one domain a line below \"domains:\", indented by two "
                                               "spaces, as in \"  Security: 12%\""));
    // Per line, "Network: fundamentals: 15%" gives the name "Network: fundamentals" and the weight
    // 15. The weight must parse as a number from 0 to 100.
    for (int k = 0; k < field.lines.size(); ++k) {
        const QString line = field.lines.at(k).trimmed();
        const int lineNo = field.lineNumbers.at(k);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.lastIndexOf(QLatin1Char(':'));
        const QString name = colon > 0 ? line.left(colon).trimmed() : QString();
        QString weightText = colon > 0 ? line.mid(colon + 1).trimmed() : QString();
        if (weightText.endsWith(QLatin1Char('%')))
            weightText.chop(1);
        bool number = false;
        const double weight = weightText.trimmed().toDouble(&number);
        if (name.isEmpty() || !number || weight < 0 || weight > 100)
            return fail(lineNo, QStringLiteral("a domain line is \"name: weight\" with a weight in percent from 0 to "
                                               "100, as in \"Security: 12%\"; found \"%1\"")
                                    .arg(line));
        for (const ContentDomain& known : std::as_const(domains))
            if (known.name == name)
                return fail(lineNo, QStringLiteral("domain \"%1\" is listed twice").arg(name));
        domains.append({name, weight});
    }
    // Reached by "domains:" with nothing below it: the empty value passes the inline check and the
    // loop then adds nothing.
    if (domains.isEmpty())
        return fail(field.line, QStringLiteral("field \"domains\" lists no domain"));
    return true;
}

bool Parser::finishQuestion()
{
    const auto& fields = m_record.fields;
    // All missing fields are checked before any empty one, so a missing field is reported first.
    for (const QString& name : questionRequired)
        if (!fields.contains(name))
            return fail(m_record.line, QStringLiteral("question %1 has no \"%2\" field").arg(m_record.id).arg(name));
    for (const QString& name : questionRequired)
        if (fields.value(name).value.isEmpty())
            return fail(fields.value(name).line,
                        QStringLiteral("field \"%1\" of question %2 is empty").arg(name).arg(m_record.id));

    ContentQuestion q;
    q.id = m_record.id;
    q.origin = origin(m_record.line);
    const Field type = fields.value(QStringLiteral("type"));
    if (!isKnownQuestionType(type.value))
        return fail(type.line,
                    QStringLiteral("type must be single_answer or multiple_answer, not \"%1\"").arg(type.value));
    q.type = type.value;
    int count = 0;
    const Field correct = fields.value(QStringLiteral("correct"));
    if (!parseCorrect(correct, q.correct, count))
        return false;
    // multiple_answer accepts any count from 1 to 4. count is at least 1, since an empty correct
    // was refused above.
    if (questionTypeFromText(q.type) == QuestionType::SingleAnswer && count != 1)
        return fail(
            correct.line,
            QStringLiteral("a single_answer question has exactly one correct choice; this one lists %1").arg(count));
    q.question = fields.value(QStringLiteral("question")).value;
    for (int k = 0; k < 4; ++k)
        q.answers[k] = fields.value(QStringLiteral("answer%1").arg(k + 1)).value;
    q.explanation = fields.value(QStringLiteral("explanation")).value;
    if (fields.contains(QStringLiteral("domain"))) {
        const Field domain = fields.value(QStringLiteral("domain"));
        // The domain may be inline or a block, but after joining it must be one line. Two plain
        // block lines join into one and pass.
        if (domain.value.isEmpty() || domain.value.contains(QLatin1Char('\n')))
            return fail(domain.line,
                        QStringLiteral("field \"domain\" of question %1 needs a name on its line").arg(m_record.id));
        q.domain = domain.value;
    }
    q.exhibit = fields.value(QStringLiteral("exhibit")).value;
    if (fields.contains(QStringLiteral("exhibit_text"))) {
        // A text alternative without a picture would describe nothing the candidate sees.
        const Field text = fields.value(QStringLiteral("exhibit_text"));
        // exhibit is optional and its path is not checked here.
        if (q.exhibit.isEmpty())
            return fail(text.line,
                        QStringLiteral("question %1 has an exhibit_text but no exhibit it could describe").arg(q.id));
        if (text.value.isEmpty())
            return fail(text.line, QStringLiteral("field \"exhibit_text\" of question %1 is empty").arg(q.id));
        q.exhibitText = text.value;
    }
    if (fields.contains(QStringLiteral("kind"))) {
        const Field kind = fields.value(QStringLiteral("kind"));
        if (!questionKinds().contains(kind.value))
            return fail(kind.line, QStringLiteral("kind must be one of %1, not \"%2\"")
                                       .arg(questionKinds().join(QStringLiteral(", ")), kind.value));
        q.kind = kind.value;
    }
    // Registers the ID that header() checks for later duplicates.
    m_origins[m_exam].insert(q.id, q.origin);
    // Creates the exam's list on its first question.
    m_set.exams[m_exam].append(q);
    return true;
}

void writeField(QString& out, const QString& name, const QString& value, bool block)
{
    // The inline form is only used when reading it back through trimmed() gives the same text.
    // Otherwise the value becomes a block. An empty value becomes a bare "name:", which reads back
    // as empty.
    const bool inlineForm =
        !block && !value.isEmpty() && !value.contains(QLatin1Char('\n')) && value == value.trimmed();
    if (inlineForm) {
        out += name + QStringLiteral(": ") + value + QLatin1Char('\n');
        return;
    }
    out += name + QStringLiteral(":\n");
    if (value.isEmpty())
        return;
    const QStringList lines = value.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Blank lines are written bare; the block reader keeps them as blank.
        if (line.isEmpty()) {
            out += QLatin1Char('\n');
            continue;
        }
        // A line of text the next one would join, or one ending in a backslash of its own,
        // ends with the backslash that keeps it a line.
        const auto plain = [](const QString& text) {
            return !text.trimmed().isEmpty() && !text.startsWith(QLatin1Char(' '));
        };
        // For example, "a\nb" is written as "  a\" then "  b", and joinBlock reads it back as
        // "a\nb". A line "x\" is written as "x\\", and the parser drops one backslash.
        const bool keep =
            plain(line) && (line.endsWith(QLatin1Char('\\')) || (i + 1 < lines.size() && plain(lines.at(i + 1))));
        out += QStringLiteral("  ") + line + (keep ? QStringLiteral("\\\n") : QStringLiteral("\n"));
    }
}

} // namespace

// Splits into lines and decodes each, so a bad byte is reported on its own line.
Result<QStringList> decodeTextLines(const QString& fileName, const QByteArray& text)
{
    QStringList lines;
    // Line by line from the bytes as they are: a split copy of a large file beside its decoded
    // lines would hold it twice.
    qsizetype start = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    // Using <= visits the piece after the last newline even when it is empty. For "a\nb\n" the
    // pieces are "a", "b" and "", and the empty last one is removed below. Empty input gives an
    // empty list.
    for (int i = 0; start <= text.size(); ++i) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        QByteArrayView line(text.constData() + start, end - start);
        start = end + 1;
        // Only a carriage return at the line's end is dropped. One inside the line is refused
        // below as a control character.
        if (line.endsWith('\r'))
            line.chop(1);
        // A fresh stateless decoder per line keeps a bad sequence in one line from affecting the
        // next.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder.decode(line);
        QString problem;
        if (decoder.hasError())
            problem = QStringLiteral("the line is not valid UTF-8 text");
        for (QChar c : decoded)
            if (problem.isEmpty() && c.unicode() < 0x20 && c != QLatin1Char('\t'))
                problem = QStringLiteral("the line holds a control character (code %1)").arg(c.unicode());
        if (!problem.isEmpty())
            return Failure{QStringLiteral("%1:%2: %3").arg(fileName).arg(i + 1).arg(problem)};
        lines << decoded;
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString formatWeight(double weight)
{
    // Six significant digits: 15 gives "15" and 12.5 gives "12.5", but 33.3333333 is written as
    // "33.3333".
    return QString::number(weight, 'g', 6);
}

bool isKnownQuestionType(const QString& type)
{
    return questionTypeFromText(type).has_value();
}

Result<> parseContent(const QString& fileName, const QByteArray& text, ContentSet& into)
{
    const Result<QStringList> lines = decodeTextLines(fileName, text);
    ZENQ_TRY(lines);
    // The parser adds to `into`, so questions from earlier files take part in the duplicate ID
    // checks.
    Parser parser(fileName, into);
    if (!parser.run(*lines))
        return Failure{parser.error};
    return {};
}

Result<> parseContentFile(const QString& path, ContentSet& into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("%1: cannot be read: %2").arg(path, file.errorString())};
    // The whole file is read into memory before it is decoded.
    return parseContent(path, file.readAll(), into);
}

QString formatTestInformation(const TestInformation& test)
{
    QString out = QStringLiteral("@test\n");
    writeField(out, QStringLiteral("test_name"), test.testName, false);
    writeField(out, QStringLiteral("author_name"), test.authorName, false);
    writeField(out, QStringLiteral("copyright_date"), test.copyrightDate, false);
    // The description and the disclaimer are always written as blocks. The short fields are
    // written inline when writeField allows it.
    writeField(out, QStringLiteral("test_description"), test.testDescription, true);
    writeField(out, QStringLiteral("test_disclaimer"), test.testDisclaimer, true);
    writeField(out, QStringLiteral("number_of_questions"), QString::number(test.numberOfQuestions), false);
    if (!test.domains.isEmpty()) {
        out += domainsField + QStringLiteral(":\n");
        for (const ContentDomain& domain : test.domains)
            out += QStringLiteral("  %1: %2%\n").arg(domain.name, formatWeight(domain.weight));
    }
    return out;
}

QString formatExam(int exam, const QList<ContentQuestion>& questions)
{
    // Writes the fields in the order type, domain, kind, question, exhibit, exhibit_text, answers,
    // correct and explanation, with a blank line before each @question.
    QString out = QStringLiteral("@exam %1\n").arg(exam);
    for (const ContentQuestion& q : questions) {
        out += QStringLiteral("\n@question %1\n").arg(q.id);
        writeField(out, QStringLiteral("type"), q.type, false);
        if (!q.domain.isEmpty())
            writeField(out, QStringLiteral("domain"), q.domain, false);
        if (!q.kind.isEmpty())
            writeField(out, QStringLiteral("kind"), q.kind, false);
        writeField(out, QStringLiteral("question"), q.question, true);
        // The exhibit sits next to the question that refers to it.
        if (!q.exhibit.isEmpty())
            writeField(out, QStringLiteral("exhibit"), q.exhibit, false);
        // exhibit_text is written only with an exhibit, since the parser refuses it without one.
        if (!q.exhibit.isEmpty() && !q.exhibitText.isEmpty())
            writeField(out, QStringLiteral("exhibit_text"), q.exhibitText, true);
        for (int k = 0; k < 4; ++k)
            writeField(out, QStringLiteral("answer%1").arg(k + 1), q.answers[k], false);
        QStringList correct;
        for (int k = 0; k < 4; ++k)
            if (q.correct[k])
                correct << QString::number(k + 1);
        // Gives "1, 3" in the form parseCorrect reads. With no correct choice the value is empty,
        // which the parser refuses.
        writeField(out, QStringLiteral("correct"), correct.join(QStringLiteral(", ")), false);
        writeField(out, QStringLiteral("explanation"), q.explanation, true);
    }
    return out;
}
