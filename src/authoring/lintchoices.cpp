#include "authoring/lintchoices.h"

#include "authoring/lintpatterns.h"

#include <algorithm>

namespace
{

// A choice's words with its negations spelled one way: "cannot" and "can't" become "can not",
// "isn't" (which the tokens split into "isn" and "t") becomes "is not", so that a statement and
// its negation differ by one "not" however they are written.
QStringList normalizedWords(const QString& choice)
{
    const QStringList words = lintwords::tokens(choice);
    QStringList result;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const bool contracted = i + 1 < words.size() && words.at(i + 1) == QLatin1String("t") && word.size() > 1 &&
                                word.endsWith(QLatin1Char('n'));
        if (word == QLatin1String("cannot")) {
            result << QStringLiteral("can") << QStringLiteral("not");
        } else if (contracted) {
            if (word == QLatin1String("can"))
                result << word;
            else if (word == QLatin1String("won"))
                result << QStringLiteral("will");
            else
                result << word.chopped(1);
            result << QStringLiteral("not");
            ++i;
        } else {
            result << word;
        }
    }
    return result;
}

QStringList sorted(QStringList words)
{
    std::sort(words.begin(), words.end());
    return words;
}

// Whether `longer` is `shorter` with one negating word put in.
bool negates(const QStringList& longer, const QStringList& shorter)
{
    if (longer.size() != shorter.size() + 1)
        return false;
    for (qsizetype i = 0; i < longer.size(); ++i) {
        const QString& word = longer.at(i);
        if (word != QLatin1String("not") && word != QLatin1String("no") && word != QLatin1String("never"))
            continue;
        QStringList without = longer;
        without.removeAt(i);
        if (without == shorter)
            return true;
    }
    return false;
}

} // namespace

void lintChoicePairs(int exam, const ContentQuestion& q, QList<LintFinding>& findings)
{
    std::array<QStringList, choiceCount> words;
    std::array<QStringList, choiceCount> bags;
    for (int k = 0; k < choiceCount; ++k) {
        words[k] = normalizedWords(q.answers[k]);
        bags[k] = sorted(words[k]);
    }
    for (int a = 0; a < choiceCount; ++a) {
        for (int b = a + 1; b < choiceCount; ++b) {
            // A pair of two keys or of two wrong choices tells a guesser nothing.
            if (q.correct[a] == q.correct[b] || words[a].isEmpty() || words[b].isEmpty())
                continue;
            const auto sameBag = std::count(bags.cbegin(), bags.cend(), bags[a]);
            if (words[a] != words[b] && bags[a] == bags[b] && sameBag == 2) {
                findings.append({LintFinding::Warning, exam, q.id,
                                 QStringLiteral("choices %1 and %2 hold the same words with the values swapped, and "
                                                "one of them is the key: a guess between the two is right")
                                     .arg(a + 1)
                                     .arg(b + 1)});
            } else if (negates(words[a], words[b]) || negates(words[b], words[a])) {
                findings.append({LintFinding::Warning, exam, q.id,
                                 QStringLiteral("choices %1 and %2 are a statement and its negation, and one of "
                                                "them is the key: a guess between the two is right")
                                     .arg(a + 1)
                                     .arg(b + 1)});
            }
        }
    }
}
