#pragma once

#include "results/domainresults.h"

#include <QString>

class QLabel;
class QWidget;

// The results by domain as the score sheet and the progress screen show them: a heading, a
// table of one row per domain (its name, right of asked, and the share right drawn as a bar
// with its percentage), then a sentence naming the weakest domain. The table and the
// sentence are in the Tab order: a screen reader walks the table by cell with its column
// headers, each figure said once. Object names: lblDomainHeading, tblDomains,
// lblWeakestDomain.
QWidget* makeDomainPanel(const QList<DomainResult>& results, const QString& heading);

// "Weakest domain: Security, 5 of 7 right (71%)." or, when every domain was answered right,
// "Every domain answered right."
QString weakestDomainSentence(const QList<DomainResult>& results);

// The columns of the domain table.
enum DomainColumn { DomainNameColumn, DomainRightColumn, DomainPercentColumn, DomainColumnCount };
