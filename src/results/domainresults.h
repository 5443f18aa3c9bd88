#pragma once

#include "results/scoring.h"
#include "store/domains.h"

#include <QList>
#include <QString>

// Right answers by domain for one exam: what the score sheet shows below the score, the
// printout carries and the candidate's record keeps.
struct DomainResult {
    QString name;
    int asked = 0;
    int right = 0;
    // Whole percent, rounded down like the score, so 2 of 3 shows 66% and never overstates.
    int percent() const { return asked > 0 ? (100 * right) / asked : 0; }
};

// The drawn questions counted by domain: the listed domains first in their order, then any
// domain a question names that the list lacks, then "(no domain)" for questions naming none.
// A domain no drawn question belongs to is left out. Empty when no drawn question names a
// domain (a store without domains shows none).
QList<DomainResult> resultsByDomain(const QList<DrawnAnswer>& answers, const QList<DomainWeight>& listed);

// The domain with the lowest share right among those with a name; ties go to the one asked
// more, then to the first. -1 when every named domain was answered all right, or there is none.
int weakestDomain(const QList<DomainResult>& results);
