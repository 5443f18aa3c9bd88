/*
 * Gives two cursors over one table of the store: TableCursor reads single rows in rowid or index
 * order and seeks by key, and DynasetCursor finds a row by a "field = number" criterion and
 * inserts new rows. Both must be opened first. open() resolves the requested name through the
 * store and caches the column names, and every later call uses that resolved name and list. Each
 * read copies the row into m_row in column order, so field() answers by matching a name
 * case-insensitively against the cached columns. Failures are reported by return value or
 * noMatch(), with a message kept for error().
 */
#include "store/tablecursor.h"

#include "store/store.h"
#include "store/storeerror.h"

namespace
{

// Builds the read-failure message for a table name the store could not resolve, tagged with the
// store's file name.
QString missingTable(const Store& store, const QString& table)
{
    return storeErrorMessage(store.fileName(), QStringLiteral("no such table: ") + table, StoreAction::Read);
}

// Message for a name missing from the cached column list, written as table.field.
QString missingField(const Store& store, const QString& table, const QString& field)
{
    return storeErrorMessage(store.fileName(), QStringLiteral("no such column: %1.%2").arg(table, field),
                             StoreAction::Read);
}

// Linear search ignoring case, so "id" finds a column stored as "ID"; returns the first match or
// -1.
qsizetype indexOfName(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Reads "name = number", the one kind of criterion the draw uses. Returns false for
// anything else rather than guessing.
bool parseCriterion(const QString& text, QString& name, qlonglong& number)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    // A bracketed name runs to the first ']' and may hold spaces: "[my field] = 3" gives the name
    // "my field".
    if (s.startsWith(QLatin1Char('['))) {
        const qsizetype close = s.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        name = s.mid(1, close - 1);
        i = close + 1;
    } else {
        // A bare name runs over letters, digits and underscores and may not start with a digit, so
        // "ID =17" yields "ID" and stops at the space.
        while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
            ++i;
        name = s.left(i);
        if (name.isEmpty() || name.at(0).isDigit())
            return false;
    }
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    // One '=' must follow the name, with optional spaces on either side; "ID == 3" fails later
    // because the second '=' is not a digit.
    if (i >= s.size() || s.at(i) != QLatin1Char('='))
        return false;
    ++i;
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    const QString digits = s.mid(i);
    // Only digits are allowed, plus one leading sign when more digits follow: "-5" passes, but "-"
    // and "5-" fail. An empty rest passes this loop, and toLongLong then reports failure.
    for (qsizetype k = 0; k < digits.size(); ++k) {
        const QChar c = digits.at(k);
        if (!c.isDigit() && !(k == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.size() > 1))
            return false;
    }
    bool ok = false;
    // toLongLong also fails on values beyond the 64-bit range, so an overlong run of digits
    // returns false.
    number = digits.toLongLong(&ok);
    return ok;
}

} // namespace

// Only records the store and the requested name; nothing is read until open(). The store is held
// by pointer, so it must outlive the cursor.
TableCursor::TableCursor(Store& store, const QString& table) : m_store(&store), m_requested(table) {}

// Clears every per-table state before resolving, including both prepared statements, so a reopened
// cursor builds no SQL from an earlier table or index.
bool TableCursor::open()
{
    m_error.clear();
    m_hasRow = false;
    m_indexColumn.clear();
    m_seek.reset();
    m_readRow.reset();
    m_table = m_store->resolveTable(m_requested);
    if (m_table.isEmpty()) {
        // When the store itself is not open, its own error is reported instead of a missing-table
        // message.
        m_error = m_store->isOpen() ? missingTable(*m_store, m_requested) : m_store->error();
        return false;
    }
    m_columns = m_store->columnNames(m_table);
    return true;
}

// Runs SELECT * with the given tail and keeps at most the first row. Returns true only when a row
// was found and the statement ended without error.
bool TableCursor::fetchOne(const QString& whereAndOrder, const QVariantList& values)
{
    m_hasRow = false;
    m_row.clear();
    if (m_table.isEmpty()) {
        m_error = missingTable(*m_store, m_requested);
        return false;
    }
    Statement query(*m_store);
    if (!query.run(QStringLiteral("SELECT * FROM %1 %2").arg(quoteName(m_table), whereAndOrder), values, false)) {
        m_error = m_store->error();
        return false;
    }
    if (query.next()) {
        // Copies one value per cached column by position, which relies on SELECT * returning the
        // columns in the order columnNames gave.
        for (int i = 0; i < m_columns.size(); ++i)
            m_row << query.value(i);
        m_hasRow = true;
    }
    // finish() comes before failed(), so the check covers the whole run of the statement.
    query.finish();
    if (query.failed()) {
        m_error = m_store->error();
        return false;
    }
    // A fetched row has no m_rowid, so this flag stops field() from reading by the rowid of some
    // earlier seek.
    m_rowLoaded = true;
    return m_hasRow;
}

// Reads the full row that the last seek located, by rowid, at most once per seek.
bool TableCursor::loadSoughtRow() const
{
    if (m_rowLoaded)
        return true;
    // The statement is prepared on first use and reused by later seeks. A failed prepare discards
    // it, so the next call tries again.
    if (!m_readRow || !m_readRow->isPrepared()) {
        m_readRow.emplace(*m_store);
        if (!m_readRow->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteName(m_table)), false)) {
            m_error = m_store->error();
            m_readRow.reset();
            return false;
        }
    }
    if (!m_readRow->exec({m_rowid})) {
        m_error = m_store->error();
        return false;
    }
    m_row.clear();
    // If the row is gone since the seek, m_row stays empty and field() gets an invalid QVariant
    // from value(i).
    if (m_readRow->next())
        for (int i = 0; i < m_columns.size(); ++i)
            m_row << m_readRow->value(i);
    m_readRow->finish();
    if (m_readRow->failed()) {
        m_error = m_store->error();
        return false;
    }
    m_rowLoaded = true;
    return true;
}

// Orders by the chosen index column, or by rowid when none is set, so with no index "first" means
// the lowest rowid.
bool TableCursor::moveFirst()
{
    const QString order = m_indexColumn.isEmpty() ? QStringLiteral("rowid") : quoteName(m_indexColumn);
    return fetchOne(QStringLiteral("ORDER BY %1 LIMIT 1").arg(order), {});
}

bool TableCursor::moveLast()
{
    const QString order = m_indexColumn.isEmpty() ? QStringLiteral("rowid") : quoteName(m_indexColumn);
    return fetchOne(QStringLiteral("ORDER BY %1 DESC LIMIT 1").arg(order), {});
}

bool TableCursor::hasCurrentRow() const
{
    return m_hasRow;
}

// The name is checked before the current row, so a bad name is reported even when there is no row.
// After a seek, this is the point where the row is actually read.
QVariant TableCursor::field(const QString& name) const
{
    const qsizetype i = indexOfName(m_columns, name);
    if (i < 0) {
        // If open() failed, m_table is empty and the message uses the requested name instead.
        m_error = missingField(*m_store, m_table.isEmpty() ? m_requested : m_table, name);
        return {};
    }
    if (!m_hasRow) {
        m_error = QStringLiteral("There is no current row in table \"%1\".").arg(m_table);
        return {};
    }
    if (!loadSoughtRow())
        return {};
    return m_row.value(i);
}

// Returns 0 for an unopened table and for a failed run, so 0 alone does not prove the table is
// empty.
int TableCursor::recordCount() const
{
    if (m_table.isEmpty())
        return 0;
    Statement query(*m_store);
    if (!query.run(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(m_table)), {}, false)) {
        m_error = m_store->error();
        return 0;
    }
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

// The inner SELECT stops after `limit` rows, so the result is min(rows, limit): 100 rows with
// limit 58 give 58, and 40 rows give 40. A limit of zero or less returns 0 without a query.
int TableCursor::recordCountUpTo(int limit) const
{
    if (m_table.isEmpty() || limit <= 0)
        return 0;
    Statement query(*m_store);
    if (!query.run(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(quoteName(m_table)), {limit},
                   false)) {
        m_error = m_store->error();
        return 0;
    }
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

QString TableCursor::indexColumnFor(const QString& indexName) const
{
    struct Index {
        QString name;
        bool unique;
        QStringList columns;
    };
    QList<Index> indexes;
    {
        // seq, name, unique, origin, partial
        Statement query(*m_store);
        if (!query.run(QStringLiteral("PRAGMA index_list(%1)").arg(quoteName(m_table)), {}, false))
            return {};
        while (query.next())
            indexes.append({query.value(1).toString(), query.value(2).toBool(), {}});
    }
    for (Index& index : indexes) {
        // seqno, cid, name; in key order
        Statement columnsOf(*m_store);
        if (!columnsOf.run(QStringLiteral("PRAGMA index_info(%1)").arg(quoteName(index.name)), {}, false))
            return {};
        while (columnsOf.next())
            index.columns << columnsOf.value(2).toString();
    }
    // "primaryKey" is recognised in any letter case.
    const bool wantsKey = indexName.compare(QLatin1String("primaryKey"), Qt::CaseInsensitive) == 0;
    for (const Index& index : std::as_const(indexes)) {
        if (index.columns.size() != 1)
            continue;
        // For primaryKey, any unique single-column index on a column named ID qualifies, whatever
        // the index is called. Any other name must equal an index name, ignoring case. Indexes
        // over several columns were skipped above.
        if (wantsKey && index.unique && index.columns.first().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return index.columns.first();
        if (!wantsKey && index.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return index.columns.first();
    }
    if (wantsKey) {
        // An ID declared INTEGER PRIMARY KEY is the table's own key and has no separate index.
        Statement query(*m_store);
        QStringList keyColumns;
        // pk gives the column's position in the primary key and is 0 for columns outside it, so a
        // key of two or more columns fails the single-column test below.
        if (query.run(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(m_table)), {}, false))
            while (query.next())
                if (query.value(5).toInt() > 0) // cid, name, type, notnull, dflt_value, pk
                    keyColumns << query.value(1).toString();
        if (keyColumns.size() == 1 && keyColumns.first().compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            return keyColumns.first();
    }
    return {};
}

bool TableCursor::setIndex(const QString& indexName)
{
    m_error.clear();
    if (m_table.isEmpty()) {
        m_error = missingTable(*m_store, m_requested);
        return false;
    }
    const QString column = indexColumnFor(indexName);
    if (column.isEmpty()) {
        m_error = QStringLiteral("The store \"%1\" is not a Brevantis store (table \"%2\" has no index \"%3\").")
                      .arg(m_store->fileName(), m_table, indexName);
        return false;
    }
    // The prepared seek names the column in its SQL, so a new column drops it; the same column
    // keeps it.
    if (column != m_indexColumn)
        m_seek.reset();
    m_indexColumn = column;
    return true;
}

void TableCursor::seekEqual(const QVariant& key)
{
    // noMatch starts true, so every early return, errors included, reads as no match.
    m_noMatch = true;
    if (m_indexColumn.isEmpty()) {
        m_hasRow = false;
        m_error = QStringLiteral("A seek on table \"%1\" needs an index; none was chosen.").arg(m_requested);
        return;
    }
    m_hasRow = false;
    m_row.clear();
    // Clearing this makes the next field() read the newly sought row rather than an older one.
    m_rowLoaded = false;
    if (!m_seek || !m_seek->isPrepared()) {
        m_seek.emplace(*m_store);
        const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1")
                                .arg(quoteName(m_table), quoteName(m_indexColumn));
        if (!m_seek->prepare(sql, false)) {
            m_error = m_store->error();
            m_seek.reset();
            return;
        }
    }
    if (!m_seek->exec({key})) {
        m_error = m_store->error();
        return;
    }
    m_hasRow = m_seek->next();
    // rowid is 0 when nothing matched; m_hasRow guards every use of it.
    m_rowid = m_hasRow ? m_seek->value(0).toLongLong() : 0;
    m_seek->finish();
    // A failure while stepping overrides a row that was already found.
    if (m_seek->failed()) {
        m_hasRow = false;
        m_error = m_store->error();
        return;
    }
    m_noMatch = !m_hasRow;
}

bool TableCursor::noMatch() const
{
    return m_noMatch;
}

QString TableCursor::error() const
{
    return m_error;
}

DynasetCursor::DynasetCursor(Store& store, const QString& table) : m_store(&store), m_requested(table) {}

// Also drops the prepared insert, because its SQL names the old table.
bool DynasetCursor::open()
{
    m_error.clear();
    m_insert.reset();
    m_insertFields.clear();
    m_table = m_store->resolveTable(m_requested);
    if (m_table.isEmpty()) {
        m_error = m_store->isOpen() ? missingTable(*m_store, m_requested) : m_store->error();
        return false;
    }
    m_columns = m_store->columnNames(m_table);
    return true;
}

// Returns the column as the table spells it, so a name given in another case is quoted correctly.
// Returns empty, with error() set, when the column is absent.
QString DynasetCursor::column(const QString& name) const
{
    const qsizetype i = indexOfName(m_columns, name);
    if (i < 0) {
        m_error = missingField(*m_store, m_table.isEmpty() ? m_requested : m_table, name);
        return {};
    }
    return m_columns.at(i);
}

// The number is bound as a parameter rather than written into the SQL. Among equal matches, the
// row with the lowest rowid is taken.
void DynasetCursor::findFirst(const QString& criterion)
{
    m_noMatch = true;
    m_row.clear();
    QString name;
    qlonglong number = 0;
    if (!parseCriterion(criterion, name, number)) {
        m_error =
            QStringLiteral("The search \"%1\" is not understood: only \"field = number\" is supported.").arg(criterion);
        return;
    }
    // An unknown field leaves noMatch true, with the error already set by column().
    const QString target = column(name);
    if (target.isEmpty())
        return;
    Statement query(*m_store);
    if (!query.run(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                       .arg(quoteName(m_table), quoteName(target)),
                   {number}, false)) {
        m_error = m_store->error();
        return;
    }
    if (query.next()) {
        for (int i = 0; i < m_columns.size(); ++i)
            m_row << query.value(i);
        m_noMatch = false;
    }
    query.finish();
    // A failure at the end discards a row that was already copied.
    if (query.failed()) {
        m_row.clear();
        m_noMatch = true;
        m_error = m_store->error();
    }
}

bool DynasetCursor::noMatch() const
{
    return m_noMatch;
}

// Returns an invalid QVariant for an unknown name or after a find that matched nothing; unlike
// TableCursor, it sets no error.
QVariant DynasetCursor::field(const QString& name) const
{
    const qsizetype i = indexOfName(m_columns, name);
    if (i < 0 || m_row.isEmpty())
        return {};
    return m_row.value(i);
}

// Starts a new row and drops any values set since the last addNew that were never saved.
void DynasetCursor::addNew()
{
    m_adding = true;
    m_newValues.clear();
    m_newOrder.clear();
}

void DynasetCursor::setField(const QString& name, const QVariant& value)
{
    if (!m_adding) {
        m_error = QStringLiteral("A field of table \"%1\" can only be set on a new row.").arg(m_requested);
        return;
    }
    const QString target = column(name);
    if (target.isEmpty())
        return;
    // m_newOrder keeps fields in the order they were first set, which fixes the INSERT's column
    // order. Setting a field twice keeps its first place but takes the later value.
    if (!m_newValues.contains(target))
        m_newOrder << target;
    m_newValues.insert(target, value);
}

bool DynasetCursor::update()
{
    if (!m_adding) {
        m_error = QStringLiteral("There is no new row of table \"%1\" to save.").arg(m_requested);
        return false;
    }
    QVariantList values;
    // Values are lined up in m_newOrder so they match the placeholders one for one.
    for (const QString& name : std::as_const(m_newOrder))
        values << m_newValues.value(name);
    // Rows added one after another set the same fields: the statement is made once.
    if (!m_insert || !m_insert->isPrepared() || m_newOrder != m_insertFields) {
        QStringList names;
        QStringList marks;
        for (const QString& name : std::as_const(m_newOrder)) {
            names << quoteName(name);
            marks << QStringLiteral("?");
        }
        // With no field set, DEFAULT VALUES inserts a row made of the column defaults.
        const QString sql = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_table))
                                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(quoteName(m_table), names.join(QStringLiteral(", ")),
                                                       marks.join(QStringLiteral(", ")));
        m_insert.emplace(*m_store);
        m_insertFields.clear();
        if (!m_insert->prepare(sql, true)) {
            m_error = m_store->error();
            m_insert.reset();
            return false;
        }
        // Recorded only after a successful prepare. An update with the same fields in the same
        // order reuses the statement, and a different order rebuilds it.
        m_insertFields = m_newOrder;
    }
    const bool saved = m_insert->exec(values);
    m_insert->finish();
    // On failure m_adding stays true and the values are kept, so fields can be changed and
    // update() called again.
    if (!saved) {
        m_error = m_store->error();
        return false;
    }
    m_adding = false;
    m_newValues.clear();
    m_newOrder.clear();
    return true;
}

QString DynasetCursor::error() const
{
    return m_error;
}
