#pragma once

#include "store/result.h"

#include <QList>
#include <QMap>
#include <QString>

class Store;

// The exam's objective areas (domains). Two optional tables beside the question tables: the
// blueprint's list with each domain's weight, and each question's domain by exam and ID. The
// question tables keep exactly their fields, and a store without these tables works as it
// always did (it simply has no domains).
inline constexpr auto domainTable = "domain";                  // position, name, weight
inline constexpr auto questionDomainTable = "question_domain"; // exam, ID, domain

// What results show for a question whose domain is not known.
QString noDomainName();

struct DomainWeight {
    QString name;
    double weight = 0; // percent of the exam's questions in the blueprint
};

// The listed domains in the blueprint's order; none (and no error) without the table.
Result<QList<DomainWeight>> readDomainList(Store& store);
// Each question's domain in exam N by ID; none (and no error) without the table.
Result<QMap<qlonglong, QString>> readQuestionDomains(Store& store, int exam);
// Whether the store names any domain at all (either table present and not empty).
bool storeHasDomains(Store& store);

// The statements that make the two tables; the build runs them inside its transaction.
QString createDomainTableStatement();
QString createQuestionDomainTableStatement();
