/*
 * Finds an answer sheet's key on ID and runs the short statements the question draw needs on the
 * sheet and on the draw table. open has to succeed first: it fills in the resolved table names and
 * the key field that every later statement is built from. The seek and insert statements are
 * prepared on first use and reused, each finished after every run; the other members make a local
 * statement per call.
 */
#include "store/drawtables.h"

#include "store/queries.h"
#include "store/schema.h"
#include "store/store.h"
#include "store/storeerror.h"

QString keyColumnOf(const Store& store, const QString& table)
{
    struct Index {
        QString name;
        bool unique;
        QStringList columns;
    };
    QList<Index> indexes;
    {
        // seq, name, unique, origin, partial
        Statement query(store);
        if (!query.run(QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(table)), {}, false))
            return {};
        // Field 2 is the unique flag; other indexes are not kept.
        while (query.next())
            if (query.value(2).toBool())
                indexes.append({query.value(1).toString(), true, {}});
    }
    for (Index& index : indexes) {
        // seqno, cid, name; in key order
        Statement columnsOf(store);
        if (!columnsOf.run(QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(index.name)), {}, false))
            return {};
        while (columnsOf.next())
            index.columns << columnsOf.value(2).toString();
        if (index.columns.size() == 1 && index.columns.first().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return index.columns.first();
    }
    // An ID declared INTEGER PRIMARY KEY is the table's own key and has no separate index.
    Statement query(store);
    QStringList keyColumns;
    if (query.run(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)), {}, false))
        while (query.next())
            if (query.value(5).toInt() > 0) // cid, name, type, notnull, dflt_value, pk
                keyColumns << query.value(1).toString();
    if (keyColumns.size() == 1 && keyColumns.first().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return keyColumns.first();
    return {};
}

DrawTables::DrawTables(Store& store, const QString& sheet)
    : m_store(store), m_requested(sheet), m_seek(store), m_insert(store)
{
}

// The sheet, then the draw table, then the key: the first one missing is the failure. An
// unresolved sheet is reported missing only when the store is open, otherwise as the store not
// being open.
Result<> DrawTables::open()
{
    m_sheet = m_store.resolveTable(m_requested);
    if (m_sheet.isEmpty())
        return m_store.isOpen() ? missingTable(m_store.fileName(), m_requested) : m_store.notOpen();
    m_drawTable = m_store.resolveTable(schemaName(drawTable));
    if (m_drawTable.isEmpty())
        return missingTable(m_store.fileName(), schemaName(drawTable));
    m_key = keyColumnOf(m_store, m_sheet);
    if (m_key.isEmpty())
        return Failure{QStringLiteral("The store \"%1\" is not a Brevantis store (table \"%2\" has no unique index on "
                                      "ID).")
                           .arg(m_store.fileName(), m_sheet)};
    return {};
}

// Uses two one-row queries, lowest rowid then highest. The pair is ordered by rowid, not by ID
// value, so its first ID can be larger than its second.
Result<std::optional<std::pair<qint64, qint64>>> DrawTables::storedRange()
{
    qint64 ends[2] = {0, 0};
    const char* orders[2] = {"", " DESC"};
    for (int i = 0; i < 2; ++i) {
        Statement query(m_store);
        ZENQ_TRY(query.run(QStringLiteral("SELECT ID FROM %1 ORDER BY rowid%2 LIMIT 1")
                               .arg(quoteName(m_sheet), QLatin1String(orders[i])),
                           {}, false));
        const bool found = query.next();
        ZENQ_TRY(query.status());
        if (!found)
            return std::optional<std::pair<qint64, qint64>>();
        ends[i] = query.value(0).toLongLong();
        // Ends this read before the next query starts.
        query.finish();
    }
    return std::optional(std::pair(ends[0], ends[1]));
}

// The inner LIMIT caps the rows read: a sheet of 5000 rows with limit 100 gives 100. A zero or
// negative limit returns 0 without a query, as SQLite reads a negative LIMIT as none.
Result<int> DrawTables::countUpTo(int limit)
{
    if (limit <= 0)
        return 0;
    Statement query(m_store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(quoteName(m_sheet)),
                       {limit}, false));
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    ZENQ_TRY(query.status());
    return count;
}

// Looks up by the key field open found, so the search goes through that unique index.
Result<bool> DrawTables::hasId(qint64 id)
{
    if (!m_seek.isPrepared()) {
        ZENQ_TRY(m_seek.prepare(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteName(m_sheet), quoteName(m_key)), false));
    }
    ZENQ_TRY(m_seek.exec({id}));
    const bool found = m_seek.next();
    m_seek.finish();
    ZENQ_TRY(m_seek.status());
    return found;
}

// Both bounds are inclusive; low above high gives an empty list.
Result<QList<qint64>> DrawTables::idsBetween(qint64 low, qint64 high)
{
    Statement query(m_store);
    ZENQ_TRY(query.run(
        QStringLiteral("SELECT DISTINCT ID FROM %1 WHERE ID BETWEEN ? AND ? ORDER BY ID").arg(quoteName(m_sheet)),
        {low, high}, false));
    QList<qint64> ids;
    while (query.next())
        ids.append(query.value(0).toLongLong());
    ZENQ_TRY(query.status());
    return ids;
}

Result<> DrawTables::clearDrawn()
{
    return m_store.execute(clearDrawStatement());
}

// The statement is finished even when the run fails, so the next call can reuse it; the run's own
// result is returned.
Result<> DrawTables::addDrawn(int slNo, qint64 id)
{
    if (!m_insert.isPrepared()) {
        ZENQ_TRY(m_insert.prepare(
            QStringLiteral("INSERT INTO %1 (sl_no, ID) VALUES (?, ?)").arg(quoteName(m_drawTable)), true));
    }
    auto saved = m_insert.exec({slNo, id});
    m_insert.finish();
    return saved;
}
