// Aiken: a question's text, its choices "A." (or "A)") onwards, then "ANSWER: X".

#include "authoring/interchange/interchange.h"

#include <QRegularExpression>

namespace
{

// The letter of a choice line ("A. text", "B) text"), or a null QChar.
QChar choiceLetter(const QString& line, QString* text)
{
    if (line.size() < 2 || line.at(0) < QLatin1Char('A') || line.at(0) > QLatin1Char('Z') ||
        (line.at(1) != QLatin1Char('.') && line.at(1) != QLatin1Char(')')))
        return {};
    if (line.size() > 2 && !line.at(2).isSpace())
        return {}; // "A.M. radio" starts a sentence, not a choice
    *text = line.mid(2).trimmed();
    return line.at(0);
}

bool isAnswerLine(const QString& line, QString* rest)
{
    if (!line.startsWith(QLatin1String("ANSWER:"), Qt::CaseInsensitive))
        return false;
    *rest = line.mid(7).trimmed();
    return true;
}

} // namespace

SourceFile readAiken(const QString& fileName, const QByteArray& bytes)
{
    SourceFile result;
    const Result<QStringList> decoded = decodeInterchangeLines(fileName, bytes);
    if (!decoded) {
        result.error = decoded.message();
        return result;
    }
    const QStringList& lines = *decoded;
    auto fail = [&](qsizetype line, const QString& message) {
        result.error = QStringLiteral("%1:%2: %3").arg(fileName).arg(line + 1).arg(message);
        result.questions.clear();
        return result;
    };

    SourceQuestion q;
    QStringList text;
    bool open = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        QString rest;
        if (!open) {
            if (line.isEmpty())
                continue;
            q = SourceQuestion();
            q.file = fileName;
            q.line = int(i + 1);
            q.single = true; // Aiken knows one key only
            text.clear();
            open = true;
        }
        if (isAnswerLine(line, &rest)) {
            if (q.choices.isEmpty())
                return fail(i, QStringLiteral("ANSWER: comes before any choice \"A.\""));
            if (rest.isEmpty())
                return fail(i, QStringLiteral("ANSWER: names no choice"));
            q.correct = QList<bool>(q.choices.size(), false);
            for (const QString& part : rest.split(QRegularExpression(QStringLiteral("[,; ]+")), Qt::SkipEmptyParts)) {
                const int index = part.size() == 1 ? part.at(0).toUpper().unicode() - 'A' : -1;
                if (index < 0 || index >= q.choices.size())
                    return fail(i, QStringLiteral("ANSWER: %1 is not one of the question's choices").arg(part));
                q.correct[index] = true;
            }
            while (!text.isEmpty() && text.last().isEmpty())
                text.removeLast();
            q.text = text.join(QLatin1Char('\n'));
            result.questions.append(q);
            open = false;
            continue;
        }
        const QChar letter = choiceLetter(line, &rest);
        const QChar expected = QChar(u'A' + char16_t(q.choices.size()));
        if (!letter.isNull() && letter == expected && !text.isEmpty()) {
            q.choices << rest;
        } else if (!q.choices.isEmpty()) {
            if (line.isEmpty())
                continue;
            return fail(i, QStringLiteral("expected the choice \"%1.\" or \"ANSWER: X\"").arg(expected));
        } else {
            text << line;
        }
    }
    if (open)
        return fail(q.line - 1, QStringLiteral("this question has no \"ANSWER: X\" line"));
    return result;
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
        // Aiken separates questions by blank lines and ends a text at the first choice.
        QStringList text;
        for (const QString& line : q.question.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                text << line.trimmed();
        out += text.join(QLatin1Char('\n')) + QLatin1Char('\n');
        int key = 0;
        for (int k = 0; k < 4; ++k) {
            QString choice = q.answers[k];
            if (choice.contains(QLatin1Char('\n'))) {
                choice = choice.simplified();
                dropped << QStringLiteral("the line breaks of choice %1").arg(k + 1);
            }
            out += QStringLiteral("%1. %2\n").arg(QChar(u'A' + char16_t(k))).arg(choice);
            if (q.correct[k])
                key = k;
        }
        out += QStringLiteral("ANSWER: %1\n\n").arg(QChar(u'A' + char16_t(key)));
        report.add(QString(), where, QStringLiteral("dropped"),
                   QStringLiteral("question %1: %2").arg(q.id).arg(dropped.join(QStringLiteral(", "))));
    }
    return out.toUtf8();
}
