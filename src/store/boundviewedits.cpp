// The edits of a bound view: fields changed on the current row, written back to their own
// tables when the cursor leaves the row (or the view is refreshed or closed), and rows added.
#include "store/boundview.h"
#include "store/storeerror.h"

namespace
{

QVariant storedValue(const QVariant& value)
{
    // Booleans are stored as the integers 1 or 0.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    return value;
}

} // namespace

Result<bool> BoundView::tableHasField(const QString& table, const QString& field)
{
    // Fields are cached under the table's lower-cased name, so spellings that differ only in case
    // share one entry.
    auto it = m_tableFields.find(table.toLower());
    if (it == m_tableFields.end()) {
        // A read that failed is not remembered as a table without fields.
        const auto names = m_store.columnNames(table);
        ZENQ_TRY(names);
        // An empty column list is taken to mean the table does not exist.
        if (names->isEmpty())
            return missingTable(m_storeFile, table);
        it = m_tableFields.insert(table.toLower(), *names);
    }
    for (const QString& name : std::as_const(*it))
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Result<> BoundView::setField(const QString& name, const QVariant& value)
{
    // A snapshot is refused first, even for an unknown name; after that come the name check and
    // then the current-row check.
    if (m_kind == ViewKind::Snapshot)
        return Failure{QStringLiteral("The view is read-only: field \"%1\" cannot be changed.").arg(name)};
    const int i = columnIndex(name);
    if (i < 0)
        return Failure{noField(name)};
    if (!hasCurrentRow())
        return Failure{noCurrentRow()};
    const Column& column = m_columns.at(i);
    bool stored = false;
    // A column is editable only when it names a table that really has a field of that name. A
    // column with no table, or one its table lacks, is treated as calculated.
    if (!column.table.isEmpty()) {
        const Result<bool> inTable = tableHasField(column.table, column.name);
        ZENQ_TRY(inTable);
        stored = *inTable;
    }
    if (!stored)
        return Failure{QStringLiteral("Field \"%1\" is calculated by the query and cannot be changed.").arg(name)};
    // A query row is updated through its table's ID, so the query must show that ID.
    if (!m_tableSource && keyColumn(column.table) < 0) {
        return Failure{QStringLiteral("Field \"%1\" cannot be changed: the view does not show the ID of table \"%2\".")
                           .arg(name, column.table)};
    }
    // A later edit of the same column replaces the earlier one.
    m_pending.insert(i, storedValue(value));
    return {};
}

Result<> BoundView::writePending()
{
    if (m_pending.isEmpty())
        return {};
    // Edits with no current row to write to are dropped.
    if (!hasCurrentRow()) {
        m_pending.clear();
        return {};
    }
    // Each column goes back to its own table, found by that table's key in the row.
    QMap<QString, QList<int>> byTable;
    // Pending columns are grouped by table name, so each table gets a single UPDATE.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        byTable[m_columns.at(it.key()).table].append(it.key());

    // All the tables' updates share one transaction; any failure returns before commit().
    Transaction transaction(m_store);
    ZENQ_TRY(transaction.began());
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        QStringList sets;
        QVariantList values;
        for (int i : it.value()) {
            sets << quoteName(m_columns.at(i).name) + QStringLiteral(" = ?");
            values << m_pending.value(i);
        }
        QString where;
        // A table source finds its row by the rowid in m_keys; a query source finds it by the ID
        // value shown for that table.
        if (m_tableSource) {
            where = QStringLiteral("rowid = ?");
            values << m_keys.at(m_pos);
        } else {
            where = quoteName(m_columns.at(keyColumn(it.key())).name) + QStringLiteral(" = ?");
            values << m_current.value(keyColumn(it.key()));
        }
        Statement query(m_store);
        auto ran = query.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                 .arg(quoteName(it.key()), sets.join(QStringLiteral(", ")), where),
                             values, true);
        ZENQ_TRY(ran);
        // No affected row means the row was deleted after it was read; the pending edits stay in
        // place.
        if (query.rowsAffected() == 0) {
            return Failure{QStringLiteral("The change could not be saved to the store \"%1\": the row is no longer in "
                                          "table \"%2\".")
                               .arg(m_storeFile, it.key())};
        }
    }
    ZENQ_TRY(transaction.commit());
    // The saved values become the row's own, also where the query shows a column twice.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const Column& edited = m_columns.at(it.key());
        for (int i = 0; i < m_columns.size(); ++i) {
            const Column& other = m_columns.at(i);
            if (other.table.compare(edited.table, Qt::CaseInsensitive) == 0 &&
                other.name.compare(edited.name, Qt::CaseInsensitive) == 0)
                m_current[i] = it.value();
        }
    }
    // A query row's cached values take the saved edits, so coming back to the row shows them.
    if (!m_tableSource)
        m_rows[m_pos].values = m_current;
    m_pending.clear();
    return {};
}

QString BoundView::addTarget() const
{
    // For a query, every column that names a table must name the same one, in any case; columns
    // from two tables give an empty name, so no row can be added.
    if (m_tableSource)
        return m_table;
    QString table;
    for (const Column& column : m_columns) {
        if (column.table.isEmpty())
            continue;
        if (!table.isEmpty() && column.table.compare(table, Qt::CaseInsensitive) != 0)
            return {};
        table = column.table;
    }
    return table;
}

Result<> BoundView::addRow(int position, const QVariant& value)
{
    if (!m_open || m_kind == ViewKind::Snapshot) {
        return Failure{m_open ? QStringLiteral("The view is read-only: no row can be added.")
                              : QStringLiteral("The view on the store \"%1\" is not open.").arg(m_storeFile)};
    }
    const QString table = addTarget();
    if (table.isEmpty())
        return Failure{QStringLiteral("A row can only be added to a view of one table.")};
    // The current row's edits are written before the insert.
    ZENQ_TRY(writePending());
    const auto columns = m_store.columnNames(table);
    ZENQ_TRY(columns);
    const QStringList& fields = *columns;
    // The position counts the table's fields in the order columnNames() gives them.
    if (position < 0 || position >= fields.size())
        return Failure{QStringLiteral("Table \"%1\" has no field at position %2.").arg(table).arg(position)};
    Statement query(m_store);
    ZENQ_TRY(query.run(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quoteName(table), quoteName(fields.at(position))), {value},
        true));
    // Like a dynaset, the new row joins the end of the view without moving the cursor.
    if (m_tableSource)
        m_keys.append(query.lastInsertId());
    return {};
}
