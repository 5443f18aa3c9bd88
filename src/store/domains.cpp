/*
 * Reads the two optional domain tables and builds the statements that create them. Each reader
 * resolves the table name through the store first and gives an empty result, not a failure, when
 * the table is absent. Otherwise it runs one query, collects the rows, and checks the query's
 * status after the last row, so a read error is returned as a failure rather than as a short list.
 */
#include "store/domains.h"

#include "store/statement.h"
#include "store/store.h"

QString noDomainName()
{
    return QStringLiteral("(no domain)");
}

// Rows come in position order; a NULL weight reads as 0.
Result<QList<DomainWeight>> readDomainList(Store& store)
{
    QList<DomainWeight> domains;
    const QString table = store.resolveTable(QLatin1String(domainTable));
    if (table.isEmpty())
        return domains;
    Statement query(store);
    if (auto ran =
            query.run(QStringLiteral("SELECT name, weight FROM %1 ORDER BY position").arg(quoteName(table)), {}, false);
        !ran)
        return ran.failure();
    while (query.next())
        domains.append({query.value(0).toString(), query.value(1).toDouble()});
    if (auto read = query.status(); !read)
        return read.failure();
    return domains;
}

// insert replaces, so if an ID came twice the last row read would win.
Result<QMap<qlonglong, QString>> readQuestionDomains(Store& store, int exam)
{
    QMap<qlonglong, QString> domains;
    const QString table = store.resolveTable(QLatin1String(questionDomainTable));
    if (table.isEmpty())
        return domains;
    Statement query(store);
    if (auto ran =
            query.run(QStringLiteral("SELECT ID, domain FROM %1 WHERE exam = ?").arg(quoteName(table)), {exam}, false);
        !ran)
        return ran.failure();
    while (query.next())
        domains.insert(query.value(0).toLongLong(), query.value(1).toString());
    if (auto read = query.status(); !read)
        return read.failure();
    return domains;
}

// A failure to run or read counts as no domains; finish ends the read before returning true.
bool storeHasDomains(Store& store)
{
    for (const char* name : {domainTable, questionDomainTable}) {
        const QString table = store.resolveTable(QLatin1String(name));
        if (table.isEmpty())
            continue;
        Statement query(store);
        if (query.run(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteName(table)), {}, false) && query.next()) {
            query.finish();
            return true;
        }
    }
    return false;
}

// position is the table's rowid, so it fixes the blueprint's order, and a domain name may appear
// only once.
QString createDomainTableStatement()
{
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (position INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, weight REAL)")
        .arg(quoteName(QLatin1String(domainTable)));
}

QString createQuestionDomainTableStatement()
{
    // Keyed by exam and ID so the score sheet joins it from the drawn rows without a scan.
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (exam INTEGER NOT NULL, ID INTEGER NOT NULL, domain TEXT NOT NULL, "
               "PRIMARY KEY (exam, ID)) WITHOUT ROWID")
        .arg(quoteName(QLatin1String(questionDomainTable)));
}
