/*
 * Checks the test's domain blueprint against its questions. lintDomains takes the domain list from
 * content.test when there is one and checks that the weights add up to 100. It reports questions
 * that name a domain missing from a non-empty list. Then, exam by exam, lintExamShares compares
 * each listed domain's question count with its weighted share.
 */
#include "authoring/lintdomains.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace
{

void lintWeights(const QList<ContentDomain>& domains, QList<LintFinding>& findings)
{
    double sum = 0;
    for (const ContentDomain& d : domains)
        sum += d.weight;
    // The tolerance absorbs floating-point error in sums such as 33.3 + 33.3 + 33.4.
    if (std::abs(sum - 100.0) > 0.001)
        findings.append({LintFinding::Error, 0, -1,
                         QStringLiteral("the domain weights add up to %1%, not 100%").arg(formatWeight(sum))});
}

void lintExamShares(int exam, const QList<ContentQuestion>& questions, const QList<ContentDomain>& domains,
                    QList<LintFinding>& findings)
{
    QHash<QString, int> counts;
    int without = 0;
    for (const ContentQuestion& q : questions) {
        if (q.domain.isEmpty())
            ++without;
        else
            ++counts[q.domain];
    }
    const int total = int(questions.size());
    // Nothing to judge without listed domains or named ones. When questions name domains but none
    // are listed, only the unnamed count is reported.
    if (domains.isEmpty() && counts.isEmpty())
        return;
    if (without > 0)
        findings.append({LintFinding::Warning, exam, -1,
                         QStringLiteral("%1 of %2 questions name no domain").arg(without).arg(total)});
    for (const ContentDomain& d : domains) {
        const double expected = d.weight * total / 100.0;
        const int count = counts.value(d.name);
        // A gap of exactly one already counts: 40 questions at 25% expect 10, so only 10 fits and
        // 9 is reported.
        if (std::abs(count - expected) >= 1.0)
            findings.append({LintFinding::Warning, exam, -1,
                             QStringLiteral("domain \"%1\" has %2 of %3 questions; its weight of %4% asks for %5")
                                 .arg(d.name)
                                 .arg(count)
                                 .arg(total)
                                 .arg(formatWeight(d.weight))
                                 .arg(expected, 0, 'f', 1)});
    }
}

} // namespace

void lintDomains(const ContentSet& content, QList<LintFinding>& findings)
{
    // Content with no test has no domain list, so neither the weights nor unlisted names are
    // checked.
    const QList<ContentDomain> domains = content.test ? content.test->domains : QList<ContentDomain>();
    if (!domains.isEmpty())
        lintWeights(domains, findings);
    QSet<QString> listed;
    for (const ContentDomain& d : domains)
        listed.insert(d.name);
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        if (!listed.isEmpty())
            for (const ContentQuestion& q : exam.value())
                if (!q.domain.isEmpty() && !listed.contains(q.domain))
                    findings.append(
                        {LintFinding::Error, exam.key(), q.id,
                         QStringLiteral("domain \"%1\" is not in the test's list of domains").arg(q.domain)});
        lintExamShares(exam.key(), exam.value(), domains, findings);
    }
}
