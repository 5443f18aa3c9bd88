#include "authoring/lintpatterns.h"

#include "authoring/questionkinds.h"
#include "store/schema.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>

using namespace lintwords;

namespace
{

int keyCount(const ContentQuestion& q)
{
    return int(std::count(q.correct.cbegin(), q.correct.cend(), true));
}

// Choice numbers 0..3 from the longest choice to the shortest (ties in display order).
std::array<int, 4> byLength(const ContentQuestion& q)
{
    std::array<int, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(),
                     [&q](int a, int b) { return q.answers[a].trimmed().size() > q.answers[b].trimmed().size(); });
    return order;
}

qsizetype length(const ContentQuestion& q, int k)
{
    return q.answers[k].trimmed().size();
}

double binomial4(int n)
{
    static const std::array<double, 5> values{1, 4, 6, 4, 1};
    return values[std::clamp(n, 0, 4)];
}

void countLongest(const ContentQuestion& q, LintTypeSummary& type)
{
    const int keys = keyCount(q);
    const std::array<int, 4> order = byLength(q);
    // A tie for the longest choice points at none.
    if (length(q, order[0]) > length(q, order[1])) {
        type.withLongest++;
        type.longestIsKey += q.correct[order[0]] ? 1 : 0;
        type.longestIsKeyChance += keys / 4.0;
    }
    if (q.type == QLatin1String("multiple_answer") && keys > 0 && keys < 4 &&
        length(q, order[keys - 1]) > length(q, order[keys])) {
        bool allKeys = true;
        for (int i = 0; i < keys; ++i)
            allKeys = allKeys && q.correct[order[i]];
        type.longestAreTheKey += allKeys ? 1 : 0;
        type.longestAreTheKeyChance += 1.0 / binomial4(keys);
    }
}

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
        return seen > options.longestKeyOverChance * chance && seen - chance >= options.minExcess;
    };
    const auto below = [&options](int seen, double chance) {
        return seen * options.longestKeyOverChance < chance && chance - seen >= options.minExcess;
    };
    if (above(type.longestIsKey, type.longestIsKeyChance) || below(type.longestIsKey, type.longestIsKeyChance))
        findings.append({LintFinding::Warning, exam, -1,
                         QStringLiteral("the longest choice is a key in %1 of %2 %3 questions, against %4 by chance")
                             .arg(type.longestIsKey)
                             .arg(type.withLongest)
                             .arg(typeName(type.type))
                             .arg(type.longestIsKeyChance, 0, 'f', 1)});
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
    const int total = std::accumulate(type.keyPositions.cbegin(), type.keyPositions.cend(), 0);
    if (total < options.minKeyMarks)
        return;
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
    // An exam without any picture is another design, not a lapse in one domain.
    int exhibits = 0;
    for (const QPair<int, int>& domain : summary.domains)
        exhibits += domain.second;
    if (exhibits == 0)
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

// The words of a text that carry its subject, by stem.
QSet<QString> subjectWords(const QString& text)
{
    static const QSet<QString> questionWords{
        QStringLiteral("which"), QStringLiteral("what"),  QStringLiteral("does"),  QStringLiteral("refer"),
        QStringLiteral("exhib"), QStringLiteral("choos"), QStringLiteral("three"), QStringLiteral("when"),
        QStringLiteral("where"), QStringLiteral("there"), QStringLiteral("these"), QStringLiteral("should"),
        QStringLiteral("would"), QStringLiteral("they"),  QStringLiteral("their"), QStringLiteral("will"),
    };
    QSet<QString> result;
    for (const QString& w : tokens(text)) {
        const QString s = stem(w);
        if (w.size() >= 4 && !isFillerWord(w) && !questionWords.contains(s))
            result.insert(s);
    }
    return result;
}

// A key is worth warning about only when it is specific: a number or address, or a word of
// some length; "yes" or "it" in another text says nothing.
bool specificKey(const QStringList& words)
{
    static const QRegularExpression digit(QStringLiteral("\\d"));
    for (const QString& w : words)
        if (w.contains(digit) || (w.size() >= 4 && !isFillerWord(w)))
            return true;
    return false;
}

struct Prepared {
    int exam;
    const ContentQuestion* question;
    QString explanation; // tokens joined by blanks, with a blank at each end
    QSet<QString> explanationStems;
    QSet<QString> stemWords;
    QList<QStringList> keys; // each key's tokens
};

bool namesKey(const Prepared& source, const QStringList& key)
{
    if (key.isEmpty() || !specificKey(key))
        return false;
    if (source.explanation.contains(QLatin1Char(' ') + key.join(QLatin1Char(' ')) + QLatin1Char(' ')))
        return true;
    // A sentence is seldom repeated word for word; nearly all its meaningful words will do.
    int meaningful = 0;
    int found = 0;
    for (const QString& w : key) {
        if (w.size() < 4 || isFillerWord(w))
            continue;
        ++meaningful;
        found += source.explanationStems.contains(stem(w)) ? 1 : 0;
    }
    return meaningful >= 4 && found * 5 >= meaningful * 4;
}

} // namespace

void lintExamPatterns(const QList<ContentQuestion>& questions, const LintOptions& options, LintExamSummary& summary,
                      QList<LintFinding>& findings)
{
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
        if (t.questions > 0)
            summary.types.append(t);
    }
    for (const ContentQuestion& q : questions) {
        summary.kinds[q.kind]++;
        summary.applied += isAppliedKind(q.kind) ? 1 : 0;
        QPair<int, int>& domain = summary.domains[q.domain];
        domain.first++;
        domain.second += q.exhibit.isEmpty() ? 0 : 1;
    }
    for (const LintTypeSummary& t : summary.types)
        lintTypePatterns(summary.exam, t, summary.types.size() > 1, options, findings);
    lintKinds(summary.exam, questions, options, summary, findings);
    lintDomainExhibits(summary.exam, options, summary, findings);
}

void lintGiveaways(const ContentSet& content, const LintOptions& options, QList<LintFinding>& findings)
{
    QList<Prepared> all;
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            Prepared p{exam.key(), &q, {}, {}, subjectWords(q.question), {}};
            const QStringList words = tokens(q.explanation);
            p.explanation = QLatin1Char(' ') + words.join(QLatin1Char(' ')) + QLatin1Char(' ');
            for (const QString& w : words)
                p.explanationStems.insert(stem(w));
            for (int k = 0; k < 4; ++k)
                if (q.correct[k])
                    p.keys.append(tokens(q.answers[k]));
            all.append(p);
        }
    }
    for (const Prepared& asked : all) {
        if (asked.stemWords.size() < 3)
            continue;
        for (const Prepared& source : all) {
            if (source.exam == asked.exam)
                continue;
            const qsizetype common =
                std::count_if(asked.stemWords.cbegin(), asked.stemWords.cend(),
                              [&source](const QString& w) { return source.explanationStems.contains(w); });
            if (common < options.giveawayStemShare * asked.stemWords.size())
                continue;
            for (int k = 0; k < asked.keys.size(); ++k) {
                if (!namesKey(source, asked.keys.at(k)))
                    continue;
                findings.append({LintFinding::Warning, asked.exam, asked.question->id,
                                 QStringLiteral("the explanation of exam %1, question %2 names this question's key "
                                                "(\"%3\") in its words")
                                     .arg(source.exam)
                                     .arg(source.question->id)
                                     .arg(asked.keys.at(k).join(QLatin1Char(' ')).left(60))});
                break;
            }
        }
    }
}

QStringList formatPatternSummary(const LintExamSummary& summary)
{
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
        if (t.type == QLatin1String("multiple_answer"))
            line += QStringLiteral("; the longest choices are the whole key in %1 (chance %2)")
                        .arg(t.longestAreTheKey)
                        .arg(t.longestAreTheKeyChance, 0, 'f', 1);
        lines << line;
    }
    if (!(summary.kinds.size() == 1 && summary.kinds.contains(QString()))) {
        QStringList kinds;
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
