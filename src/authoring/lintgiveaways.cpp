#include "authoring/lintgiveaways.h"

#include "authoring/lintpatterns.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

using namespace lintwords;

namespace
{

// Words that frame a question rather than carry its subject.
bool isQuestionWord(const QString& stemmed)
{
    static const QSet<QString> words{
        QStringLiteral("which"), QStringLiteral("what"),  QStringLiteral("does"),  QStringLiteral("refer"),
        QStringLiteral("exhib"), QStringLiteral("choos"), QStringLiteral("two"),   QStringLiteral("three"),
        QStringLiteral("when"),  QStringLiteral("where"), QStringLiteral("there"), QStringLiteral("these"),
        QStringLiteral("shoul"), QStringLiteral("would"), QStringLiteral("they"),  QStringLiteral("their"),
        QStringLiteral("will"),  QStringLiteral("true"),  QStringLiteral("state"), QStringLiteral("can"),
        QStringLiteral("how"),   QStringLiteral("why"),   QStringLiteral("who"),   QStringLiteral("most"),
        QStringLiteral("best"),  QStringLiteral("then"),  QStringLiteral("used"),  QStringLiteral("use"),
        QStringLiteral("uses"),  QStringLiteral("same"),  QStringLiteral("show"),  QStringLiteral("shows"),
    };
    return words.contains(stemmed);
}

bool hasDigit(const QString& word)
{
    return std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isDigit(); });
}

// A word that can carry a fact: a number or address, or a word of three letters or more
// (TCP, ARP and UDP are three).
bool meaningful(const QString& word)
{
    return hasDigit(word) || (word.size() >= 3 && !isFillerWord(word));
}

QSet<QString> stems(const QStringList& words)
{
    QSet<QString> result;
    for (const QString& w : words)
        if (meaningful(w))
            result.insert(stem(w));
    return result;
}

// A text cut into sentences, and a listing (a line of its own: output, a rule set) into its
// lines: a fact and its subject stated apart say less than in one breath.
QStringList sentences(const QString& text)
{
    static const QRegularExpression end(QStringLiteral("(?<=[.!?;])\\s+|\\n"));
    QStringList result;
    for (const QString& s : text.split(end, Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            result << s.trimmed();
    return result;
}

struct Unit {
    QSet<QString> stems;
    QSet<QString> words;
    QString text;
};

struct Source {
    QString name; // "exam 2, question 8"
    bool own;     // of the content judged, not of another edition
    const ContentQuestion* question;
    QList<std::pair<QString, Unit>> units; // where ("explanation", "choice 2", ...) and the words
};

struct Asked {
    int exam;
    const ContentQuestion* question;
    QSet<QString> subject;                        // the stem's uncommon words, by stem
    QList<std::pair<QString, QStringList>> facts; // each key's text and its telling words
};

Unit unit(const QString& text)
{
    const QStringList words = tokens(text);
    return {stems(words), QSet<QString>(words.cbegin(), words.cend()), text.simplified()};
}

// How many questions use each word (by stem), in any of their texts: a word most questions use
// ("address", "server") says little about a question's subject.
using Frequency = QHash<QString, int>;

void countWords(const ContentQuestion& q, Frequency& frequency)
{
    QString all = q.question + QLatin1Char('\n') + q.explanation;
    for (const QString& answer : q.answers)
        all += QLatin1Char('\n') + answer;
    for (const QString& s : stems(tokens(all)))
        frequency[s]++;
}

// A telling word found in a sentence: a number, address or path as a whole, a word by its
// beginning (all but its last two letters, at least six), so that "segment" finds
// "segments" and "transit" does not find "transport".
bool holds(const Unit& unit, const QString& word)
{
    if (hasDigit(word) || !word.at(0).isLetter())
        return unit.words.contains(word);
    const QString start = word.left(std::max<qsizetype>(6, word.size() - 2));
    return std::any_of(unit.words.cbegin(), unit.words.cend(),
                       [&start](const QString& w) { return w.startsWith(start); });
}

Source source(const QString& label, int exam, const ContentQuestion& q, const QHash<QString, QString>& pictures)
{
    Source s{QStringLiteral("%1exam %2, question %3").arg(label).arg(exam).arg(q.id), label.isEmpty(), &q, {}};
    for (const QString& sentence : sentences(q.explanation))
        s.units.append({QStringLiteral("explanation"), unit(sentence)});
    for (const QString& sentence : sentences(q.question))
        s.units.append({QStringLiteral("question"), unit(sentence)});
    for (int k = 0; k < 4; ++k)
        s.units.append({QStringLiteral("choice %1").arg(k + 1), unit(q.answers[k])});
    for (const QString& sentence : sentences(pictures.value(q.exhibit)))
        s.units.append({QStringLiteral("exhibit"), unit(sentence)});
    return s;
}

Asked asked(int exam, const ContentQuestion& q, const Frequency& frequency, double commonAt)
{
    Asked a{exam, &q, {}, {}};
    const QSet<QString> stemWords = stems(tokens(q.question));
    for (const QString& s : stemWords)
        if (!isQuestionWord(s) && frequency.value(s) <= commonAt)
            a.subject.insert(s);
    for (int k = 0; k < 4; ++k) {
        if (!q.correct[k])
            continue;
        // What tells the key from the wrong choices: its words that the stem and the other
        // choices do not have. A key made of the others' words (an order, a combination) has
        // none, and no sentence can give it away by its words.
        QSet<QString> others;
        for (int other = 0; other < 4; ++other)
            if (!q.correct[other])
                others += stems(tokens(q.answers[other]));
        QStringList telling;
        for (const QString& w : tokens(q.answers[k])) {
            const QString s = stem(w);
            if (meaningful(w) && !stemWords.contains(s) && !others.contains(s) && !isQuestionWord(s) &&
                !telling.contains(w))
                telling << w;
        }
        if (!telling.isEmpty())
            a.facts.append({q.answers[k].simplified(), telling});
    }
    return a;
}

// The sentence states the key: nearly all its telling words, and at least two uncommon words
// of the question's subject (three for a small number; all of them when the stem has fewer).
bool states(const Unit& unit, const Asked& a, const QStringList& fact)
{
    const qsizetype told =
        std::count_if(fact.cbegin(), fact.cend(), [&unit](const QString& w) { return holds(unit, w); });
    if (told * 10 < fact.size() * 7 || a.subject.isEmpty())
        return false;
    const qsizetype subject = std::count_if(a.subject.cbegin(), a.subject.cend(),
                                            [&unit](const QString& w) { return unit.stems.contains(w); });
    // A small number ("2", "16") turns up in many sentences: it takes more of the subject
    // around it to state this question's fact.
    static const QRegularExpression smallNumber(QStringLiteral("^\\d{1,2}$"));
    const bool onlySmallNumbers =
        std::all_of(fact.cbegin(), fact.cend(), [](const QString& w) { return smallNumber.match(w).hasMatch(); });
    return subject >= std::min<qsizetype>(onlySmallNumbers ? 3 : 2, a.subject.size());
}

QHash<QString, QString> picturesOf(const ContentSet& content)
{
    QHash<QString, QString> texts;
    for (const QList<ContentQuestion>& questions : content.exams)
        for (const ContentQuestion& q : questions)
            if (!q.exhibit.isEmpty() && !q.exhibitText.trimmed().isEmpty())
                texts.insert(q.exhibit, q.exhibitText);
    return texts;
}

} // namespace

void lintGiveaways(const ContentSet& content, const QList<LabelledContent>& others, QList<LintFinding>& findings)
{
    QList<Source> sources;
    const auto addSources = [&sources](const QString& label, const ContentSet& set) {
        const QHash<QString, QString> pictures = picturesOf(set);
        for (auto exam = set.exams.cbegin(); exam != set.exams.cend(); ++exam)
            for (const ContentQuestion& q : exam.value())
                sources.append(source(label, exam.key(), q, pictures));
    };
    addSources(QString(), content);
    for (const LabelledContent& other : others)
        addSources(other.label + QStringLiteral(", "), other.content);
    Frequency frequency;
    for (const Source& s : sources)
        countWords(*s.question, frequency);
    // A word used by more than a quarter of all questions is common ground, not a subject (in
    // a handful of questions, no word is).
    const double commonAt = std::max(4.0, 0.25 * double(sources.size()));

    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            const Asked a = asked(exam.key(), q, frequency, commonAt);
            for (const Source& s : sources) {
                // The Demo may preview a question of the full exams word for word: the same
                // question, not another one that gives it away.
                if (s.question == &q || s.question->question == q.question)
                    continue;
                const bool samePicture = s.own && !q.exhibit.isEmpty() && s.question->exhibit == q.exhibit;
                bool found = false;
                for (const auto& [where, u] : s.units) {
                    if (samePicture && where == QLatin1String("exhibit"))
                        continue;
                    for (const auto& [key, fact] : a.facts) {
                        if (!states(u, a, fact))
                            continue;
                        findings.append({LintFinding::Warning, exam.key(), q.id,
                                         QStringLiteral("%1 (%2) states this question's key (\"%3\"): \"%4\"")
                                             .arg(s.name, where, key.left(50), u.text.left(120))});
                        found = true;
                        break;
                    }
                    if (found)
                        break;
                }
            }
        }
    }
}
