#pragma once

#include "results/domainresults.h"

#include <QString>

class QWidget;

// The results by domain as the score sheet and the progress screen show them: one line per
// domain (name, right of asked, percentage and a bar), then a sentence naming the weakest
// domain. Each line is one label a screen reader speaks whole ("Security: 5 of 7 right, 71%");
// the bars only repeat it for the eye. Object names: lblDomainN, lblDomainScoreN,
// lblDomainPercentN, barDomainN (N from 0), lblWeakestDomain.
QWidget* makeDomainPanel(const QList<DomainResult>& results, const QString& heading);

// "Weakest domain: Security, 5 of 7 right (71%)." or, when every domain was answered right,
// "Every domain answered right."
QString weakestDomainSentence(const QList<DomainResult>& results);
