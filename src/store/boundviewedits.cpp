// The edits of a bound view: fields changed on the current row, written back to their own
// tables when the cursor leaves the row (or the view is refreshed or closed), and rows added.
#include "store/boundview.h"
#include "store/storeerror.h"

namespace
{

QVariant stored(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    return value;
}

} // namespace

bool BoundView::tableHasField(const QString& table, const QString& field)
{
    auto it = m_tableFields.find(table.toLower());
    if (it == m_tableFields.end()) {
        // A read that failed is not remembered as a table without fields.
        const auto names = m_store.columnNames(table);
        if (!names)
            return keep(names.failure());
        if (names->isEmpty())
            return keep(missingTable(m_storeFile, table));
        it = m_tableFields.insert(table.toLower(), *names);
    }
    for (const QString& name : std::as_const(*it))
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Result<> BoundView::setField(const QString& name, const QVariant& value)
{
    return outcome(stage(name, value));
}

bool BoundView::stage(const QString& name, const QVariant& value)
{
    if (m_kind == ViewKind::Snapshot) {
        m_failure = Failure{QStringLiteral("The view is read-only: field \"%1\" cannot be changed.").arg(name)};
        return false;
    }
    const int i = columnIndex(name);
    if (i < 0 || !hasCurrentRow()) {
        field(name); // leaves the reason in m_failure
        return false;
    }
    const Column& column = m_columns.at(i);
    if (column.table.isEmpty() || !tableHasField(column.table, column.name)) {
        if (!column.table.isEmpty() && !m_tableFields.contains(column.table.toLower()))
            return false; // the table's fields could not be read; error() says why
        m_failure = Failure{QStringLiteral("Field \"%1\" is calculated by the query and cannot be changed.").arg(name)};
        return false;
    }
    if (!m_tableSource && keyColumn(column.table) < 0) {
        m_failure =
            Failure{QStringLiteral("Field \"%1\" cannot be changed: the view does not show the ID of table \"%2\".")
                        .arg(name, column.table)};
        return false;
    }
    m_pending.insert(i, stored(value));
    return true;
}

bool BoundView::writePending()
{
    if (m_pending.isEmpty())
        return true;
    if (!hasCurrentRow()) {
        m_pending.clear();
        return true;
    }
    // Each column goes back to its own table, found by that table's key in the row.
    QMap<QString, QList<int>> byTable;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        byTable[m_columns.at(it.key()).table].append(it.key());

    Transaction transaction(m_store);
    if (!transaction.began())
        return keep(transaction.began().failure());
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        QStringList sets;
        QVariantList values;
        for (int i : it.value()) {
            sets << quoteName(m_columns.at(i).name) + QStringLiteral(" = ?");
            values << m_pending.value(i);
        }
        QString where;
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
        if (!ran)
            return keep(ran.failure());
        if (query.rowsAffected() == 0) {
            return keep(Failure{QStringLiteral("The change could not be saved to the store \"%1\": the row is no "
                                               "longer in table \"%2\".")
                                    .arg(m_storeFile, it.key())});
        }
    }
    if (auto committed = transaction.commit(); !committed)
        return keep(committed.failure());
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
    if (!m_tableSource)
        m_rows[m_pos].values = m_current;
    m_pending.clear();
    return true;
}

QString BoundView::addTarget() const
{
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
    return outcome(insertRow(position, value));
}

bool BoundView::insertRow(int position, const QVariant& value)
{
    if (!m_open || m_kind == ViewKind::Snapshot) {
        m_failure = Failure{m_open ? QStringLiteral("The view is read-only: no row can be added.")
                                   : QStringLiteral("The view on the store \"%1\" is not open.").arg(m_storeFile)};
        return false;
    }
    const QString table = addTarget();
    if (table.isEmpty()) {
        m_failure = Failure{QStringLiteral("A row can only be added to a view of one table.")};
        return false;
    }
    if (!writePending())
        return false;
    const auto columns = m_store.columnNames(table);
    if (!columns)
        return keep(columns.failure());
    const QStringList& fields = *columns;
    if (position < 0 || position >= fields.size()) {
        m_failure = Failure{QStringLiteral("Table \"%1\" has no field at position %2.").arg(table).arg(position)};
        return false;
    }
    Statement query(m_store);
    if (auto ran = query.run(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quoteName(table), quoteName(fields.at(position))),
            {value}, true);
        !ran)
        return keep(ran.failure());
    // Like a dynaset, the new row joins the end of the view without moving the cursor.
    if (m_tableSource)
        m_keys.append(query.lastInsertId());
    return true;
}
