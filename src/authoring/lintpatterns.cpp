/*
 * Counts where an exam's keys fall, how often the longest choices are the key, and how question
 * kinds and exhibits are spread, and warns when a count strays far from what chance or an even
 * spread would give. lintExamPatterns fills one LintTypeSummary for each of the single- and
 * multiple-answer types present, plus the exam summary's kind and domain counts. It then runs the
 * type, key-set, kind and domain checks in that order; the kind and domain checks read the counts
 * it has just filled. lintAbsoluteWords walks every exam of a content set at once and reports with
 * exam 0. formatPatternSummary prints the same summary figures, and the helpers expect four
 * choices and four key flags per question.
 */
#include "authoring/lintpatterns.h"

#include "authoring/questionkinds.h"
#include "store/schema.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace lintwords;

namespace
{

// Used to find the chance that a choice picked blindly is a key: keys / 4.
int keyCount(const ContentQuestion& q)
{
    return int(std::count(q.correct.cbegin(), q.correct.cend(), true));
}

// Choice numbers 0..3 from the longest choice to the shortest (ties in display order).
std::array<int, 4> byLength(const ContentQuestion& q)
{
    // stable_sort keeps tied choices in display order: lengths 5, 9, 9, 2 give the order 1, 2, 0,
    // 3.
    std::array<int, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(),
                     [&q](int a, int b) { return q.answers[a].trimmed().size() > q.answers[b].trimmed().size(); });
    return order;
}

qsizetype length(const ContentQuestion& q, int k)
{
    // Trimmed, so spaces around a choice do not make it the longest.
    return q.answers[k].trimmed().size();
}

double binomial4(int n)
{
    // The number of ways to pick n of four choices. n is clamped to 0..4, so any count outside
    // that range gives 1.
    static const std::array<double, 5> values{1, 4, 6, 4, 1};
    return values[std::clamp(n, 0, 4)];
}

// Adds both what was seen and what chance would give for one question, so the two totals stay
// comparable across the exam.
void countLongest(const ContentQuestion& q, LintTypeSummary& type)
{
    const int keys = keyCount(q);
    const std::array<int, 4> order = byLength(q);
    // A tie for the longest choice points at none.
    if (length(q, order[0]) > length(q, order[1])) {
        type.withLongest++;
        type.longestIsKey += q.correct[order[0]] ? 1 : 0;
        // A blindly picked choice is a key with chance keys/4, so a two-key question adds 0.5.
        type.longestIsKeyChance += keys / 4.0;
    }
    // The k longest choices (k keys) count only when a strict gap parts the kth from the next.
    // With two keys and lengths 20, 18, 18, 5 the second and third tie, so the question is
    // skipped. Keeping keys between 1 and 3 makes order[keys] a valid index.
    if (q.type == questionTypeText(QuestionType::MultipleAnswer) && keys > 0 && keys < 4 &&
        length(q, order[keys - 1]) > length(q, order[keys])) {
        bool allKeys = true;
        for (int i = 0; i < keys; ++i)
            allKeys = allKeys && q.correct[order[i]];
        type.longestAreTheKey += allKeys ? 1 : 0;
        // The chance that one given set of k choices is exactly the key: 1/4 for one key, 1/6 for
        // two, 1/4 for three.
        type.longestAreTheKeyChance += 1.0 / binomial4(keys);
    }
}

// Any text that does not parse as single-answer is labelled multiple-answer.
QString typeName(const QString& type)
{
    return questionTypeFromText(type) == QuestionType::SingleAnswer ? QStringLiteral("single-answer")
                                                                    : QStringLiteral("multiple-answer");
}

void lintTypePatterns(int exam, const LintTypeSummary& type, bool severalTypes, const LintOptions& options,
                      QList<LintFinding>& findings)
{
    // Far above chance the longest choice points at the key; far below, avoiding it does.
    const auto above = [&options](int seen, double chance) {
        // Both a ratio and an absolute gap are required, so a small exam is not flagged on a ratio
        // alone. With a factor of 1.5, minExcess 3 and a chance of 4, seeing 7 fires (7 > 6 and 3
        // >= 3), but seeing 6 does not.
        return seen > options.longestKeyOverChance * chance && seen - chance >= options.minExcess;
    };
    const auto below = [&options](int seen, double chance) {
        // The mirror test: with a chance of 8 and a factor of 1.5, seeing 5 fires (7.5 < 8 and 3
        // >= 3).
        return seen * options.longestKeyOverChance < chance && chance - seen >= options.minExcess;
    };
    if (above(type.longestIsKey, type.longestIsKeyChance) || below(type.longestIsKey, type.longestIsKeyChance))
        findings.append({LintFinding::Warning, exam, -1,
                         QStringLiteral("the longest choice is a key in %1 of %2 %3 questions, against %4 by chance")
                             .arg(type.longestIsKey)
                             .arg(type.withLongest)
                             .arg(typeName(type.type))
                             .arg(type.longestIsKeyChance, 0, 'f', 1)});
    // countLongest fills these tallies only for multiple-answer questions. For single-answer ones
    // both are 0, and neither test fires on 0 against 0.
    if (above(type.longestAreTheKey, type.longestAreTheKeyChance) ||
        below(type.longestAreTheKey, type.longestAreTheKeyChance))
        findings.append({LintFinding::Warning, exam, -1,
                         QStringLiteral("picking the longest choices gives the whole key in %1 multiple-answer "
                                        "questions, against %2 by chance")
                             .arg(type.longestAreTheKey)
                             .arg(type.longestAreTheKeyChance, 0, 'f', 1)});
    // With one type only, the exam's own spread check already says it.
    if (!severalTypes)
        return;
    // All key marks of this type over the four positions. Below minKeyMarks the spread is too thin
    // to judge.
    const int total = std::accumulate(type.keyPositions.cbegin(), type.keyPositions.cend(), 0);
    if (total < options.minKeyMarks)
        return;
    // The even share of each position. With 40 marks it is 10, so with spread bounds of, say, 0.5
    // and 1.5, a position outside 5..15 is reported.
    const double even = total / 4.0;
    for (int k = 0; k < 4; ++k) {
        const int n = type.keyPositions[k];
        if (n < even * options.keySpreadLow || n > even * options.keySpreadHigh)
            findings.append({LintFinding::Warning, exam, -1,
                             QStringLiteral("the %1 keys are unevenly spread: position %2 holds %3 of %4 key marks")
                                 .arg(typeName(type.type))
                                 .arg(k + 1)
                                 .arg(n)
                                 .arg(total)});
    }
}

void lintKinds(int exam, const QList<ContentQuestion>& questions, const LintOptions& options,
               const LintExamSummary& summary, QList<LintFinding>& findings)
{
    // Kinds are optional: an exam that names none is not judged by them.
    if (summary.kinds.size() == 1 && summary.kinds.contains(QString()))
        return;
    // The else-if chain gives each question at most one kind warning.
    for (const ContentQuestion& q : questions) {
        if (q.kind.isEmpty())
            findings.append({LintFinding::Warning, exam, q.id, QStringLiteral("the question names no kind")});
        else if (q.kind == QLatin1String("exhibit") && q.exhibit.isEmpty())
            findings.append({LintFinding::Warning, exam, q.id,
                             QStringLiteral("the question's kind is exhibit, but it shows none")});
        else if (q.kind == QLatin1String("recall") && !q.exhibit.isEmpty())
            findings.append({LintFinding::Warning, exam, q.id,
                             QStringLiteral("the question shows an exhibit, but its kind is recall")});
    }
    // With a share of 0.3 and 20 questions, 6 applied questions pass and 5 are reported.
    if (summary.applied < options.minAppliedShare * summary.questions)
        findings.append({LintFinding::Warning, exam, -1,
                         QStringLiteral("%1 of %2 questions ask to apply knowledge (scenario, calculation or "
                                        "exhibit), fewer than %3%")
                             .arg(summary.applied)
                             .arg(summary.questions)
                             .arg(qRound(100 * options.minAppliedShare))});
}

void lintDomainExhibits(int exam, const LintOptions& options, const LintExamSummary& summary,
                        QList<LintFinding>& findings)
{
    // An exam without any picture is another design, not a lapse in one domain. A short exam
    // (a Demo of fifteen questions) cannot show two pictures in every domain without being
    // mostly pictures: it is judged by its mix, not by this rule.
    int exhibits = 0;
    // Only named domains are judged, but exhibits in unnamed questions still count toward the
    // total above.
    int named = 0;
    for (auto it = summary.domains.cbegin(); it != summary.domains.cend(); ++it) {
        exhibits += it.value().second;
        named += it.key().isEmpty() ? 0 : 1;
    }
    // With minExhibitsPerDomain 2 and 4 named domains, the exam needs at least 16 questions to be
    // judged.
    if (exhibits == 0 || summary.questions < 2 * options.minExhibitsPerDomain * named)
        return;
    for (auto it = summary.domains.cbegin(); it != summary.domains.cend(); ++it) {
        if (it.key().isEmpty())
            continue;
        if (it.value().second < options.minExhibitsPerDomain)
            findings.append({LintFinding::Warning, exam, -1,
                             QStringLiteral("the domain \"%1\" has too few exhibits: %2 of at least %3")
                                 .arg(it.key())
                                 .arg(it.value().second)
                                 .arg(options.minExhibitsPerDomain)});
    }
}

// Turns 0-based choices into 1-based names: {0, 2} gives "1 and 3". lintKeySets passes sets of two
// or three.
QString choiceList(const QList<int>& choices)
{
    QStringList names;
    for (int k : choices)
        names << QString::number(k + 1);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString idList(const QList<qlonglong>& ids)
{
    QStringList names;
    for (qlonglong id : ids)
        names << QString::number(id);
    return names.join(QStringLiteral(", "));
}

// A multiple-answer exam whose keys favour one set of choices (1 and 3, say) teaches the
// candidate to tick that set. Each count of keys is judged apart: with two keys there are six
// sets to spread over, with three keys four.
void lintKeySets(int exam, const QList<ContentQuestion>& questions, const LintOptions& options,
                 QList<LintFinding>& findings)
{
    // QMap keeps both levels ordered, so findings come by key count and then by set.
    QMap<int, QMap<QList<int>, QList<qlonglong>>> byCount; // keys -> key set -> questions
    for (const ContentQuestion& q : questions) {
        if (questionTypeFromText(q.type) != QuestionType::MultipleAnswer)
            continue;
        QList<int> set;
        for (int k = 0; k < 4; ++k)
            if (q.correct[k])
                set << k;
        // One key is already covered by the position spread, and four keys leave nothing to
        // favour.
        if (set.size() > 1 && set.size() < 4)
            byCount[int(set.size())][set].append(q.id);
    }
    for (auto count = byCount.cbegin(); count != byCount.cend(); ++count) {
        qsizetype total = 0;
        for (const QList<qlonglong>& ids : count.value())
            total += ids.size();
        // 12 two-key questions spread over the 6 possible sets give 2.0 each. A set that is never
        // used has no entry, so only over-used sets can be reported.
        const double even = double(total) / binomial4(count.key());
        for (auto set = count.value().cbegin(); set != count.value().cend(); ++set) {
            const auto n = double(set.value().size());
            if (n > options.keySpreadHigh * even && n - even >= options.minExcess)
                findings.append({LintFinding::Warning, exam, -1,
                                 QStringLiteral("choices %1 are the key of %2 of %3 questions with %4 keys, against "
                                                "%5 if spread evenly (questions %6)")
                                     .arg(choiceList(set.key()))
                                     .arg(set.value().size())
                                     .arg(total)
                                     .arg(count.key())
                                     .arg(even, 0, 'f', 1)
                                     .arg(idList(set.value()))});
        }
    }
}

} // namespace

void lintExamPatterns(const QList<ContentQuestion>& questions, const LintOptions& options, LintExamSummary& summary,
                      QList<LintFinding>& findings)
{
    // Questions whose type text matches neither type are left out of the type tallies but still
    // counted below.
    for (const QString& type :
         {questionTypeText(QuestionType::SingleAnswer), questionTypeText(QuestionType::MultipleAnswer)}) {
        LintTypeSummary t;
        t.type = type;
        for (const ContentQuestion& q : questions) {
            if (q.type != type)
                continue;
            t.questions++;
            for (int k = 0; k < 4; ++k)
                t.keyPositions[k] += q.correct[k] ? 1 : 0;
            countLongest(q, t);
        }
        // Types with no questions are dropped, so the severalTypes flag counts only types the exam
        // has.
        if (t.questions > 0)
            summary.types.append(t);
    }
    for (const ContentQuestion& q : questions) {
        // Questions without a kind fall under the empty key. When it is the only key, lintKinds
        // and formatPatternSummary treat the exam as naming no kinds. summary.exam and
        // summary.questions are read here but not set.
        summary.kinds[q.kind]++;
        summary.applied += isAppliedKind(q.kind) ? 1 : 0;
        // first counts the domain's questions, second its questions with an exhibit.
        QPair<int, int>& domain = summary.domains[q.domain];
        domain.first++;
        domain.second += q.exhibit.isEmpty() ? 0 : 1;
    }
    for (const LintTypeSummary& t : summary.types)
        lintTypePatterns(summary.exam, t, summary.types.size() > 1, options, findings);
    lintKeySets(summary.exam, questions, options, findings);
    lintKinds(summary.exam, questions, options, summary, findings);
    lintDomainExhibits(summary.exam, options, summary, findings);
}

void lintAbsoluteWords(const ContentSet& content, const LintOptions& options, QList<LintFinding>& findings)
{
    // "Always" and "never" are read as one habit (a sweeping claim), "must" as another (a
    // rule stated as a duty): a writer may overuse either in wrong choices.
    static const QList<std::pair<QString, QRegularExpression>> groups{
        {QStringLiteral("\"always\" or \"never\""),
         QRegularExpression(QStringLiteral("\\b(?:always|never)\\b"), QRegularExpression::CaseInsensitiveOption)},
        {QStringLiteral("\"must\""),
         QRegularExpression(QStringLiteral("\\bmust\\b"), QRegularExpression::CaseInsensitiveOption)},
    };
    for (const auto& [words, pattern] : groups) {
        int choices = 0;
        int keys = 0;
        double chance = 0;
        QStringList where;
        for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
            for (const ContentQuestion& q : exam.value()) {
                for (int k = 0; k < 4; ++k) {
                    if (!pattern.match(q.answers[k]).hasMatch())
                        continue;
                    ++choices;
                    keys += q.correct[k] ? 1 : 0;
                    // Each matching choice adds its own question's chance, so the expected count
                    // follows the mix of key counts.
                    chance += keyCount(q) / 4.0;
                    where << QStringLiteral("%1/%2:%3%4")
                                 .arg(exam.key())
                                 .arg(q.id)
                                 .arg(k + 1)
                                 .arg(q.correct[k] ? QStringLiteral(" key") : QString());
                }
            }
        }
        // The same above/below test and options as the per-type longest-choice check.
        const bool above = keys > options.longestKeyOverChance * chance && keys - chance >= options.minExcess;
        const bool below = keys * options.longestKeyOverChance < chance && chance - keys >= options.minExcess;
        // The finding lists every matching choice as exam/question:choice, marking keys, e.g.
        // "2/17:3 key".
        if (above || below)
            findings.append(
                {LintFinding::Warning, 0, -1,
                 QStringLiteral("%1 of %2 choices with %3 are keys, against %4 by chance (exam/question:choice "
                                "%5)")
                     .arg(keys)
                     .arg(choices)
                     .arg(words)
                     .arg(chance, 0, 'f', 1)
                     .arg(where.join(QStringLiteral(", ")))});
    }
}

QStringList formatPatternSummary(const LintExamSummary& summary)
{
    // Returns 0% when the whole is zero, avoiding a division by zero.
    const auto percent = [](double part, double whole) {
        return whole <= 0 ? QStringLiteral("0%") : QStringLiteral("%1%").arg(qRound(100.0 * part / whole));
    };
    QStringList lines;
    for (const LintTypeSummary& t : summary.types) {
        QString line = QStringLiteral("exam %1, %2: %3 questions; key marks by position 1-4: %4, %5, %6, %7; the "
                                      "longest choice is a key in %8 of %9 (%10, chance %11)")
                           .arg(summary.exam)
                           .arg(typeName(t.type))
                           .arg(t.questions)
                           .arg(t.keyPositions[0])
                           .arg(t.keyPositions[1])
                           .arg(t.keyPositions[2])
                           .arg(t.keyPositions[3])
                           .arg(t.longestIsKey)
                           .arg(t.withLongest)
                           .arg(percent(t.longestIsKey, t.withLongest), percent(t.longestIsKeyChance, t.withLongest));
        if (t.type == questionTypeText(QuestionType::MultipleAnswer))
            line += QStringLiteral("; the longest choices are the whole key in %1 (chance %2)")
                        .arg(t.longestAreTheKey)
                        .arg(t.longestAreTheKeyChance, 0, 'f', 1);
        lines << line;
    }
    // The kinds line is left out when no question names a kind.
    if (!(summary.kinds.size() == 1 && summary.kinds.contains(QString()))) {
        QStringList kinds;
        // Only the kinds from questionKinds() are listed by name, plus a count of unnamed ones.
        for (const QString& kind : questionKinds())
            kinds << QStringLiteral("%1 %2").arg(kind).arg(summary.kinds.value(kind));
        if (summary.kinds.value(QString()) > 0)
            kinds << QStringLiteral("none named %1").arg(summary.kinds.value(QString()));
        lines << QStringLiteral("exam %1 kinds: %2; applied %3 of %4 (%5)")
                     .arg(summary.exam)
                     .arg(kinds.join(QStringLiteral(", ")))
                     .arg(summary.applied)
                     .arg(summary.questions)
                     .arg(percent(summary.applied, summary.questions));
    }
    // Likewise, the domains line is left out when no question names a domain.
    if (!(summary.domains.size() == 1 && summary.domains.contains(QString()))) {
        QStringList domains;
        for (auto it = summary.domains.cbegin(); it != summary.domains.cend(); ++it)
            domains << QStringLiteral("%1 %2 of %3")
                           .arg(it.key().isEmpty() ? QStringLiteral("(no domain)") : it.key())
                           .arg(it.value().second)
                           .arg(it.value().first);
        lines << QStringLiteral("exam %1 exhibits by domain: %2")
                     .arg(summary.exam)
                     .arg(domains.join(QStringLiteral("; ")));
    }
    return lines;
}
