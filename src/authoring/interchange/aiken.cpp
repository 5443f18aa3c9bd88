// Aiken: a question's text, its choices "A." (or "A)") onwards, then "ANSWER: X". Files in
// the wild also write "A)text" without a blank, "ANSWER: A, C" for several keys, a
// "FEEDBACK:" line, and a title or instructions before the first question.

#include "authoring/interchange/interchange.h"

#include <QRegularExpression>

#include <utility>

namespace
{

// The letter of a choice line ("A. text", "B) text", "C)text"), or a null QChar.
QChar choiceLetter(const QString& line, QString* text)
{
    if (line.size() < 2 || line.at(0) < QLatin1Char('A') || line.at(0) > QLatin1Char('Z') ||
        (line.at(1) != QLatin1Char('.') && line.at(1) != QLatin1Char(')')))
        return {};
    if (line.at(1) == QLatin1Char('.') && line.size() > 2 && !line.at(2).isSpace())
        return {}; // "A.M. radio" starts a sentence, not a choice
    *text = line.mid(2).trimmed();
    return line.at(0);
}

// "ANSWER: B" (any case, a blank before the colon allowed); `rest` is what follows.
bool isLabelLine(const QString& line, QLatin1String label, QString* rest)
{
    if (!line.startsWith(label, Qt::CaseInsensitive))
        return false;
    const QString after = line.mid(label.size()).trimmed();
    if (!after.startsWith(QLatin1Char(':')))
        return false;
    *rest = after.mid(1).trimmed();
    return true;
}

bool isAnswerLine(const QString& line, QString* rest)
{
    return isLabelLine(line, QLatin1String("ANSWER"), rest);
}

class AikenReader
{
public:
    AikenReader(const QString& fileName, const SourceSink& sink) : m_file(fileName), m_sink(sink) {}
    void read(const QByteArray& bytes);
    SourceSummary summary;

private:
    void start(int number);
    void line(int number, const QString& line, const QString& problem);
    // A question is handed on once the line after it is read: a FEEDBACK line may follow.
    void flush()
    {
        if (m_pending)
            m_sink.question(*std::exchange(m_pending, std::nullopt));
    }
    bool answer(int number, const QString& rest);
    void close();
    // The question cannot be made out: skipped with the reason, up to its ANSWER line or the
    // next blank line.
    void fail(const QString& message)
    {
        SourceQuestion q;
        q.file = m_file;
        q.line = m_q.line;
        q.problem = message;
        m_sink.question(std::move(q));
        m_open = false;
        m_skipping = true;
        m_anyRead = true;
    }

    QString m_file;
    const SourceSink& m_sink;
    SourceQuestion m_q;
    QStringList m_text;
    QString m_problem; // a line of the open question that cannot be read
    bool m_open = false;
    bool m_skipping = false;
    bool m_blank = true;    // the line before was blank
    bool m_anyRead = false; // a question was read before this one
    std::optional<SourceQuestion> m_pending;
};

void AikenReader::start(int number)
{
    flush();
    m_q = SourceQuestion();
    m_q.file = m_file;
    m_q.line = number;
    m_text.clear();
    m_problem.clear();
    m_open = true;
    ++summary.questions;
}

bool AikenReader::answer(int number, const QString& rest)
{
    if (m_q.choices.isEmpty()) {
        fail(QStringLiteral("line %1: the ANSWER line comes before any choice \"A.\"").arg(number));
        return false;
    }
    if (rest.isEmpty()) {
        fail(QStringLiteral("line %1: the ANSWER line names no choice").arg(number));
        return false;
    }
    m_q.correct = QList<bool>(m_q.choices.size(), false);
    int keys = 0;
    for (const QString& part :
         rest.split(QRegularExpression(QStringLiteral("[,; ]+|\\s+and\\s+")), Qt::SkipEmptyParts)) {
        const int index = part.size() == 1 ? part.at(0).toUpper().unicode() - 'A' : -1;
        if (index < 0 || index >= m_q.choices.size()) {
            fail(QStringLiteral("line %1: ANSWER: %2 is not one of the question's choices").arg(number).arg(part));
            return false;
        }
        keys += m_q.correct[index] ? 0 : 1;
        m_q.correct[index] = true;
    }
    // Aiken itself knows one key; a list of several makes a multiple answer question.
    if (keys == 1)
        m_q.single = true;
    return true;
}

void AikenReader::close()
{
    while (!m_text.isEmpty() && m_text.last().isEmpty())
        m_text.removeLast();
    // Before the first question a file may hold a title or instructions: a block apart from
    // the question by a blank line. It is no part of the question, and is reported.
    if (!m_anyRead && m_text.contains(QString())) {
        const qsizetype last = m_text.lastIndexOf(QString());
        m_sink.note({m_file, QString::number(m_q.line), QStringLiteral("noted"),
                     QStringLiteral("the lines before the first question (\"%1\") were not read as part "
                                    "of it")
                         .arg(m_text.first().left(60))});
        m_q.line += int(last + 1);
        m_text = m_text.mid(last + 1);
    }
    m_q.text = m_text.join(QLatin1Char('\n'));
    if (!m_problem.isEmpty())
        m_q.problem = m_problem;
    m_open = false;
    m_anyRead = true;
    m_pending = std::move(m_q);
}

void AikenReader::line(int number, const QString& text, const QString& problem)
{
    QString rest;
    if (isLabelLine(text, QLatin1String("FEEDBACK"), &rest) && (m_pending || (m_open && !m_q.choices.isEmpty()))) {
        SourceQuestion& q = m_open ? m_q : *m_pending;
        q.explanation = rest;
        if (!problem.isEmpty() && q.problem.isEmpty())
            (m_open ? m_problem : q.problem) = problem;
        return;
    }
    flush();
    if (!m_open) {
        if (text.isEmpty())
            return;
        start(number);
    }
    if (!problem.isEmpty() && m_problem.isEmpty())
        m_problem = problem;
    if (isAnswerLine(text, &rest)) {
        if (answer(number, rest))
            close();
        else
            m_skipping = false; // the ANSWER line ends the question it could not finish
        return;
    }
    const QChar letter = choiceLetter(text, &rest);
    const QChar expected = QChar(u'A' + char16_t(m_q.choices.size()));
    if (!letter.isNull() && letter == expected && !m_text.isEmpty()) {
        m_q.choices << rest;
    } else if (!m_q.choices.isEmpty()) {
        if (text.isEmpty())
            return;
        // After a blank line a text that is no choice starts the next question: the open one
        // never got its ANSWER line.
        if (m_blank) {
            fail(QStringLiteral("this question has no \"ANSWER: X\" line"));
            m_skipping = false;
            start(number);
            m_text << text;
            return;
        }
        fail(QStringLiteral("line %1: expected the choice \"%2.\" or \"ANSWER: X\"").arg(number).arg(expected));
    } else {
        m_text << text;
    }
}

void AikenReader::read(const QByteArray& bytes)
{
    SourceLine source;
    for (SourceLines lines(bytes); lines.next(source);) {
        const QString text = source.text.trimmed();
        if (m_skipping) {
            QString rest;
            // The question given up on ends at its ANSWER line or at a blank line.
            m_skipping = !text.isEmpty() && !isAnswerLine(text, &rest);
            m_blank = text.isEmpty();
            continue;
        }
        line(source.number, text, text.isEmpty() ? QString() : source.problem);
        m_blank = text.isEmpty();
    }
    flush();
    if (m_open)
        fail(QStringLiteral("this question has no \"ANSWER: X\" line"));
}

} // namespace

Result<SourceSummary> readAiken(const QString& fileName, const QByteArray& bytes, const SourceSink& sink)
{
    ZENQ_TRY(refuseUtf16(fileName, bytes));
    AikenReader reader(fileName, sink);
    reader.read(bytes);
    return reader.summary;
}

QByteArray writeAiken(const QList<ContentQuestion>& questions, ImportReport& report)
{
    QString out;
    for (const ContentQuestion& q : questions) {
        // An output file has no lines to name yet: the reason names the question.
        const QString where;
        if (questionTypeFromText(q.type) != QuestionType::SingleAnswer) {
            report.add(QString(), where, QStringLiteral("skipped"),
                       QStringLiteral("question %1 is multiple_answer; Aiken holds one key only").arg(q.id));
            continue;
        }
        // A text line that reads as a choice or as the answer line would end the text there.
        bool ambiguous = false;
        for (const QString& line : q.question.split(QLatin1Char('\n'))) {
            QString rest;
            ambiguous =
                ambiguous || !choiceLetter(line.trimmed(), &rest).isNull() || isAnswerLine(line.trimmed(), &rest);
        }
        if (ambiguous) {
            report.add(QString(), where, QStringLiteral("skipped"),
                       QStringLiteral("question %1: a line of its text would read as a choice or as the ANSWER "
                                      "line in Aiken")
                           .arg(q.id));
            continue;
        }
        QStringList dropped{QStringLiteral("its ID"), QStringLiteral("the explanation")};
        if (!q.exhibit.isEmpty())
            dropped << QStringLiteral("the exhibit %1").arg(q.exhibit);
        if (!q.domain.isEmpty())
            dropped << QStringLiteral("the domain \"%1\"").arg(q.domain);
        // Aiken separates questions by blank lines and ends a text at the first choice.
        QStringList text;
        for (const QString& line : q.question.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                text << line.trimmed();
        out += text.join(QLatin1Char('\n')) + QLatin1Char('\n');
        int key = 0;
        int letter = 0;
        for (int k : writtenChoices(q, report)) {
            QString choice = q.answers[k];
            if (choice.contains(QLatin1Char('\n'))) {
                choice = choice.simplified();
                dropped << QStringLiteral("the line breaks of choice %1").arg(k + 1);
            }
            out += QStringLiteral("%1. %2\n").arg(QChar(u'A' + char16_t(letter))).arg(choice);
            if (q.correct[k])
                key = letter;
            ++letter;
        }
        out += QStringLiteral("ANSWER: %1\n\n").arg(QChar(u'A' + char16_t(key)));
        report.add(QString(), where, QStringLiteral("dropped"),
                   QStringLiteral("question %1: %2").arg(q.id).arg(dropped.join(QStringLiteral(", "))));
    }
    return out.toUtf8();
}
