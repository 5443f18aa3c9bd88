/*
 * Counts drawn answers into per-domain results and picks the weakest of them. resultsByDomain
 * builds the list that the score sheet shows, and weakestDomain returns an index into such a list.
 */
#include "results/domainresults.h"

QList<DomainResult> resultsByDomain(const QList<DrawnAnswer>& answers, const QList<DomainWeight>& listed)
{
    bool named = false;
    for (const DrawnAnswer& a : answers)
        named = named || !a.domain.isEmpty();
    // When no answer names a domain the result is empty, even if domains are listed.
    if (!named)
        return {};
    QList<DomainResult> results;
    for (const DomainWeight& d : listed)
        results.append({d.name, 0, 0});
    // Answers naming no domain are counted apart and appended last, after any domain that was
    // added from the answers.
    DomainResult unknown{noDomainName(), 0, 0};
    for (const DrawnAnswer& a : answers) {
        DomainResult* into = &unknown;
        if (!a.domain.isEmpty()) {
            into = nullptr;
            for (DomainResult& r : results)
                if (r.name == a.domain)
                    into = &r;
            if (!into) {
                results.append({a.domain, 0, 0});
                into = &results.last();
            }
        }
        ++into->asked;
        into->right += a.right ? 1 : 0;
    }
    // Drops listed domains that no answer reached. For example, listed A and B with answers to B
    // and C give B, C.
    results.removeIf([](const DomainResult& r) { return r.asked == 0; });
    if (unknown.asked > 0)
        results.append(unknown);
    return results;
}

int weakestDomain(const QList<DomainResult>& results)
{
    int weakest = -1;
    for (int i = 0; i < results.size(); ++i) {
        const DomainResult& r = results.at(i);
        if (r.name == noDomainName() || r.right == r.asked)
            continue;
        if (weakest < 0) {
            weakest = i;
            continue;
        }
        const DomainResult& w = results.at(weakest);
        // Compare right/asked exactly (cross-multiplied), not the rounded percentages.
        const qint64 lhs = qint64(r.right) * w.asked;
        const qint64 rhs = qint64(w.right) * r.asked;
        if (lhs < rhs || (lhs == rhs && r.asked > w.asked))
            weakest = i;
    }
    return weakest;
}
