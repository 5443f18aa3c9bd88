// The spelling part of lint: a word spelt both the American and the British way in one
// bank (and "Internet" both with and without its capital) is reported once, with where
// each form was first met.
#include "authoring/lintspelling.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace
{

// Pairs of spellings of one word, American first. The regional pairs share a stem and an
// ending each; the last group differs in case only, and its capitalised form is counted only
// inside a sentence.
struct SpellingPair {
    // The American form, lower case as the lookup expects.
    QString american;
    QString british;
    // Counts of one word's forms are pooled, so "colored" in one place and "colours" in another
    // are reported together.
    int word = 0; // pairs of one word (colour, colours, coloured) share this number
};

// Word numbers run from 0 without gaps, so countSpellings can size its list as the highest number
// plus one.
QList<SpellingPair> spellingPairs()
{
    QList<SpellingPair> pairs;
    int word = 0;
    const char* const izeStems[] = {"recogn",   "organ",   "author", "initial",  "summar",  "priorit", "optim",
                                    "minim",    "maxim",   "normal", "synchron", "custom",  "util",    "real",
                                    "standard", "special", "serial", "virtual",  "categor", "emphas",  "memor",
                                    "central",  "local",   "visual", "capital"};
    for (const char* izeStem : izeStems) {
        const QString stem = QLatin1String(izeStem);
        // Each stem yields six pairs under one word number, e.g. "organize"/"organise" up to
        // "organizations"/"organisations".
        for (const auto& [us, uk] : {std::pair{"ize", "ise"},
                                     {"izes", "ises"},
                                     {"ized", "ised"},
                                     {"izing", "ising"},
                                     {"ization", "isation"},
                                     {"izations", "isations"}})
            pairs.append({stem + QLatin1String(us), stem + QLatin1String(uk), word});
        ++word;
    }
    for (const auto& [us, uk] : {std::pair{"analyze", "analyse"}, {"analyzed", "analysed"}, {"analyzing", "analysing"}})
        pairs.append({QLatin1String(us), QLatin1String(uk), word});
    ++word;
    const char* const orStems[] = {"color", "behavior", "neighbor", "favor", "honor",
                                   "labor", "flavor",   "harbor",   "rumor"};
    for (const char* orStem : orStems) {
        const QString stem = QLatin1String(orStem);
        // Drops "or" and adds "our": "color" gives "colour", "behavior" gives "behaviour".
        const QString uk = stem.left(stem.size() - 2) + QStringLiteral("our");
        for (const char* ending : {"", "s", "ed", "ing", "hood", "hoods", "al", "ite"})
            pairs.append({stem + QLatin1String(ending), uk + QLatin1String(ending), word});
        ++word;
    }
    for (const auto& [us, uk] :
         {std::pair{"center", "centre"}, {"fiber", "fibre"}, {"liter", "litre"}, {"theater", "theatre"}}) {
        for (const char* ending : {"", "s", "ed"})
            pairs.append({QLatin1String(us) + QLatin1String(ending), QLatin1String(uk) + QLatin1String(ending), word});
        ++word;
    }
    const char* const lStems[] = {"label",  "cancel",  "travel",  "model", "signal",
                                  "tunnel", "channel", "marshal", "level"};
    for (const char* lStem : lStems) {
        const QString stem = QLatin1String(lStem);
        for (const char* ending : {"ed", "ing", "er", "ers"})
            pairs.append({stem + QLatin1String(ending), stem + QLatin1Char('l') + QLatin1String(ending), word});
        ++word;
    }
    // Each of these pairs is a word of its own, hence word++ on each.
    for (const auto& [us, uk] : {std::pair{"defense", "defence"},
                                 {"offense", "offence"},
                                 {"licensed", "licenced"},
                                 {"catalog", "catalogue"},
                                 {"catalogs", "catalogues"},
                                 {"gray", "grey"},
                                 {"judgment", "judgement"},
                                 {"acknowledgment", "acknowledgement"},
                                 {"enrollment", "enrolment"},
                                 {"fulfill", "fulfil"},
                                 {"artifact", "artefact"},
                                 {"artifacts", "artefacts"},
                                 {"cozy", "cosy"},
                                 {"plow", "plough"},
                                 {"aging", "ageing"},
                                 {"skeptical", "sceptical"}})
        pairs.append({QLatin1String(us), QLatin1String(uk), word++});
    return pairs;
}

// The tally of one spelling of one word across the bank.
struct Use {
    int count = 0;
    QString form;  // the first form met
    QString first; // where it was met
};

} // namespace

void countSpellings(const ContentSet& content, QList<LintFinding>& findings)
{
    const QList<SpellingPair> pairs = spellingPairs();
    // Pairs are looked up by their lower-case form.
    QHash<QString, std::pair<int, bool>> form; // word form -> (word, is American)
    int words = 0;
    for (const SpellingPair& pair : pairs) {
        form.insert(pair.american, {pair.word, true});
        form.insert(pair.british, {pair.word, false});
        words = std::max(words, pair.word + 1);
    }
    // For each word number, first holds the American uses and second the British ones.
    QList<std::pair<Use, Use>> uses(words);
    Use internetCapital;
    Use internetLower;
    static const QRegularExpression word(QStringLiteral("\\p{L}+"));
    // Matches when the text before the word is empty, ends in sentence punctuation and spaces, or
    // ends in a line break. A capital there is owed to the sentence, so it is not counted.
    static const QRegularExpression sentenceStart(QStringLiteral("(^|[.!?:]\\s+|\\n\\s*)$"));
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            const QString place = QStringLiteral("exam %1 question %2").arg(exam.key()).arg(q.id);
            // The stem, the explanation and the four choices are scanned.
            QStringList texts{q.question, q.explanation};
            for (const QString& a : q.answers)
                texts << a;
            for (const QString& text : texts) {
                auto it = word.globalMatch(text);
                while (it.hasNext()) {
                    const QRegularExpressionMatch m = it.next();
                    const QString w = m.captured();
                    const QString lower = w.toLower();
                    // The Internet group is handled before the pair lookup. Any casing other than
                    // all lower case counts as capitalised when it is not at a sentence start.
                    if (lower == QLatin1String("internet")) {
                        if (w == QLatin1String("internet")) {
                            internetLower.count++;
                            if (internetLower.first.isEmpty()) {
                                internetLower.first = place;
                                internetLower.form = w;
                            }
                        } else if (!sentenceStart.match(text.left(m.capturedStart())).hasMatch()) {
                            internetCapital.count++;
                            if (internetCapital.first.isEmpty()) {
                                internetCapital.first = place;
                                internetCapital.form = w;
                            }
                        }
                        continue;
                    }
                    const auto found = form.constFind(lower);
                    if (found == form.cend())
                        continue;
                    Use& use = found->second ? uses[found->first].first : uses[found->first].second;
                    use.count++;
                    // Only the first place met is kept; exams and questions are walked in
                    // container order.
                    if (use.first.isEmpty()) {
                        use.first = place;
                        use.form = w;
                    }
                }
            }
        }
    }
    // Used in the message: 1 gives "once", 3 gives "3 times".
    const auto times = [](int n) { return n == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(n); };
    const auto report = [&](const Use& a, const Use& b) {
        findings.append({LintFinding::Warning, 0, -1,
                         QStringLiteral("spelling: \"%1\" (%2, first in %3) and \"%4\" (%5, first in %6) are both "
                                        "used; keep one")
                             .arg(a.form, times(a.count), a.first, b.form, times(b.count), b.first)});
    };
    // Each word is reported at most once, its American form named first.
    for (const auto& [american, british] : uses)
        if (american.count > 0 && british.count > 0)
            report(american, british);
    if (internetCapital.count > 0 && internetLower.count > 0)
        report(internetCapital, internetLower);
}
