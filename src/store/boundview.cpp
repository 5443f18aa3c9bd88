#include "store/boundview.h"

#include "store/dialect.h"
#include "store/storeerror.h"

#include <sqlite3.h>

namespace
{

QString stripQuotes(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 &&
        ((name.front() == '[' && name.back() == ']') || (name.front() == '"' && name.back() == '"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Query texts start with a keyword; anything else is taken as the name of a table.
bool isQueryText(const QString& source)
{
    const QString s = source.trimmed();
    if (s.startsWith(QLatin1Char('(')))
        return true;
    qsizetype end = 0;
    while (end < s.size() && s.at(end).isLetter())
        ++end;
    const QString word = s.left(end).toLower();
    return end < s.size() &&
           (word == QLatin1String("select") || word == QLatin1String("with") || word == QLatin1String("values"));
}

QVariant stored(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    return value;
}

} // namespace

BoundView::BoundView() = default;

BoundView::~BoundView()
{
    close();
}

void BoundView::setStoreFile(const QString& fileName)
{
    m_storeFile = fileName;
}

void BoundView::setConnect(const QString& connectText)
{
    m_connect = connectText;
}

QString BoundView::connect() const
{
    return m_connect;
}

void BoundView::setSource(const QString& tableNameOrQueryText)
{
    m_source = tableNameOrQueryText;
}

QString BoundView::source() const
{
    return m_source;
}

void BoundView::setKind(ViewKind kind)
{
    m_kind = kind;
}

ViewKind BoundView::kind() const
{
    return m_kind;
}

QString BoundView::storeFile() const
{
    return m_storeFile;
}

QString BoundView::error() const
{
    return m_error;
}

int BoundView::errorCode() const
{
    return m_store.errorCode();
}

bool BoundView::isOpen() const
{
    return m_open;
}

int BoundView::count() const
{
    return int(m_tableSource ? m_keys.size() : m_rows.size());
}

void BoundView::clearRows()
{
    m_readRow.reset();
    m_columnCache.clear();
    m_recentNames.fill({});
    m_columns.clear();
    m_keys.clear();
    m_rows.clear();
    m_current.clear();
    m_pending.clear();
    m_tableFields.clear();
    m_pos = -1;
}

bool BoundView::open()
{
    close();
    m_error.clear();
    if (!m_store.open(m_storeFile)) {
        m_error = m_store.error();
        return false;
    }
    return openOnStore();
}

bool BoundView::open(Store&& connection)
{
    close();
    m_error.clear();
    if (!connection.isOpen()) {
        m_error = connection.error().isEmpty()
                      ? QStringLiteral("The store \"%1\" is not open.").arg(connection.fileName())
                      : connection.error();
        return false;
    }
    m_storeFile = connection.fileName();
    m_store = std::move(connection);
    return openOnStore();
}

bool BoundView::openOnStore()
{
    if (!runSource()) {
        clearRows();
        m_store.close();
        return false;
    }
    m_open = true;
    return true;
}

bool BoundView::runSource()
{
    clearRows();
    const bool ok = isQueryText(m_source) ? loadQuery(m_source) : loadTable(stripQuotes(m_source));
    if (!ok)
        return false;
    m_pos = count() > 0 ? 0 : -1;
    return count() == 0 || fetchCurrent();
}

bool BoundView::loadTable(const QString& name)
{
    m_tableSource = true;
    m_table = m_store.resolveTable(name);
    if (m_table.isEmpty()) {
        m_error =
            storeErrorMessage(m_storeFile, SQLITE_ERROR, QStringLiteral("no such table: ") + name, StoreAction::Read);
        return false;
    }
    const QStringList names = m_store.columnNames(m_table);
    bool hasId = false;
    for (const QString& column : names) {
        m_columns.append({column, m_table});
        hasId = hasId || column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
    }
    // Only the keys are kept; rows come in the store's order of questions, by ID.
    const QString order = hasId ? QStringLiteral("\"ID\", rowid") : QStringLiteral("rowid");
    Statement query(m_store);
    if (!query.run(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(quoteName(m_table), order), {}, false)) {
        m_error = m_store.error();
        return false;
    }
    while (query.next())
        m_keys.append(query.value(0).toLongLong());
    if (query.failed()) {
        m_error = m_store.error();
        return false;
    }
    return true;
}

bool BoundView::loadQuery(const QString& text)
{
    m_tableSource = false;
    m_table.clear();
    Statement query(m_store);
    if (!query.run(translateStatement(text), {}, false)) {
        m_error = m_store.error();
        return false;
    }
    const int columns = query.columnCount();
    for (int i = 0; i < columns; ++i)
        m_columns.append({query.columnName(i), query.columnTable(i)});
    while (query.next()) {
        QueryRow& row = m_rows.emplace_back();
        query.copyRow(row.raw);
    }
    if (query.failed()) {
        m_error = m_store.error();
        return false;
    }
    return true;
}

bool BoundView::fetchCurrent()
{
    m_current.clear();
    if (!hasCurrentRow())
        return true;
    if (!m_tableSource) {
        QueryRow& row = m_rows[m_pos];
        if (row.values.isEmpty()) {
            row.values.reserve(row.raw.size());
            for (int i = 0; i < row.raw.size(); ++i)
                row.values.append(row.raw.value(i));
        }
        m_current = row.values;
        return true;
    }
    if (!m_readRow || !m_readRow->isPrepared()) {
        m_readRow.emplace(m_store);
        if (!m_readRow->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteName(m_table)), false)) {
            m_error = m_store.error();
            m_readRow.reset();
            return false;
        }
    }
    Statement& query = *m_readRow;
    if (!query.exec({m_keys.at(m_pos)})) {
        m_error = m_store.error();
        return false;
    }
    const bool found = query.next();
    m_current.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_current.append(found ? query.value(i) : QVariant());
    query.finish();
    if (query.failed()) {
        m_current.clear();
        m_error = m_store.error();
        return false;
    }
    return true;
}

bool BoundView::refresh()
{
    if (!m_open)
        return open();
    m_error.clear();
    if (!writePending())
        return false;
    return runSource();
}

void BoundView::close()
{
    if (!m_open)
        return;
    // The edits are written if they can be; a failure stays readable in error().
    writePending();
    m_readRow.reset(); // no statement may outlive its connection
    m_store.close();
    clearRows();
    m_open = false;
}

bool BoundView::bof() const
{
    return count() == 0 || m_pos < 0;
}

bool BoundView::eof() const
{
    return count() == 0 || m_pos >= count();
}

bool BoundView::hasCurrentRow() const
{
    return m_pos >= 0 && m_pos < count();
}

int BoundView::position() const
{
    return m_pos;
}

int BoundView::recordCount() const
{
    return count();
}

bool BoundView::moveTo(int target)
{
    if (!m_open) {
        m_error = QStringLiteral("The view on the store \"%1\" is not open.").arg(m_storeFile);
        return false;
    }
    if (!writePending())
        return false;
    m_pos = target;
    return fetchCurrent() && hasCurrentRow();
}

bool BoundView::moveFirst()
{
    return count() > 0 ? moveTo(0) : (m_error = QStringLiteral("The view has no rows."), false);
}

bool BoundView::moveLast()
{
    return count() > 0 ? moveTo(count() - 1) : (m_error = QStringLiteral("The view has no rows."), false);
}

bool BoundView::moveNext()
{
    if (eof()) {
        m_error = QStringLiteral("The view is already after its last row.");
        return false;
    }
    return moveTo(m_pos + 1);
}

bool BoundView::movePrevious()
{
    if (bof()) {
        m_error = QStringLiteral("The view is already before its first row.");
        return false;
    }
    return moveTo(m_pos - 1);
}

int BoundView::columnIndex(const QString& name) const
{
    RecentName& recent = m_recentNames[(quintptr(name.constData()) >> 3) % m_recentNames.size()];
    // The same text in the same place is almost always the same literal; comparing the texts
    // as well keeps a string that merely reuses the place from being taken for it.
    if (recent.index >= 0 && recent.name.constData() == name.constData() && recent.name == name)
        return recent.index;
    const int index = cachedColumnIndex(name);
    recent = {name, index};
    return index;
}

int BoundView::cachedColumnIndex(const QString& name) const
{
    const auto cached = m_columnCache.constFind(name);
    if (cached != m_columnCache.cend())
        return cached.value();
    const int index = findColumn(name);
    m_columnCache.insert(name, index);
    return index;
}

int BoundView::findColumn(const QString& name) const
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString table = dot > 0 ? stripQuotes(name.left(dot)) : QString();
    const QString field = stripQuotes(dot > 0 ? name.mid(dot + 1) : name);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (table.isEmpty() || m_columns.at(i).table.compare(table, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int BoundView::keyColumn(const QString& table) const
{
    return columnIndex(table + QStringLiteral(".ID"));
}

bool BoundView::hasField(const QString& name) const
{
    return columnIndex(name) >= 0;
}

QVariant BoundView::field(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0) {
        m_error = QStringLiteral("The view on the store \"%1\" has no field \"%2\".").arg(m_storeFile, name);
        return {};
    }
    if (!hasCurrentRow()) {
        m_error = QStringLiteral("The view on the store \"%1\" has no current row.").arg(m_storeFile);
        return {};
    }
    const auto pending = m_pending.constFind(i);
    return pending != m_pending.cend() ? pending.value() : m_current.value(i);
}

bool BoundView::tableHasField(const QString& table, const QString& field)
{
    auto it = m_tableFields.find(table.toLower());
    if (it == m_tableFields.end()) {
        // A read that failed is not remembered as a table without fields.
        const QStringList names = m_store.columnNames(table);
        if (names.isEmpty()) {
            m_error = m_store.error();
            return false;
        }
        it = m_tableFields.insert(table.toLower(), names);
    }
    for (const QString& name : std::as_const(*it))
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool BoundView::setField(const QString& name, const QVariant& value)
{
    if (m_kind == ViewKind::Snapshot) {
        m_error = QStringLiteral("The view is read-only: field \"%1\" cannot be changed.").arg(name);
        return false;
    }
    const int i = columnIndex(name);
    if (i < 0 || !hasCurrentRow()) {
        field(name); // leaves the reason in m_error
        return false;
    }
    const Column& column = m_columns.at(i);
    if (column.table.isEmpty() || !tableHasField(column.table, column.name)) {
        if (!column.table.isEmpty() && !m_tableFields.contains(column.table.toLower()))
            return false; // the table's fields could not be read; error() says why
        m_error = QStringLiteral("Field \"%1\" is calculated by the query and cannot be changed.").arg(name);
        return false;
    }
    if (!m_tableSource && keyColumn(column.table) < 0) {
        m_error = QStringLiteral("Field \"%1\" cannot be changed: the view does not show the ID of table \"%2\".")
                      .arg(name, column.table);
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
    if (!transaction.began()) {
        m_error = m_store.error();
        return false;
    }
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
        const bool ran = query.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                       .arg(quoteName(it.key()), sets.join(QStringLiteral(", ")), where),
                                   values, true);
        if (!ran || query.rowsAffected() == 0) {
            m_error = ran ? QStringLiteral("The change could not be saved to the store \"%1\": the row is no longer "
                                           "in table \"%2\".")
                                .arg(m_storeFile, it.key())
                          : m_store.error();
            return false;
        }
    }
    if (!transaction.commit()) {
        m_error = m_store.error();
        return false;
    }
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

bool BoundView::addRow(int position, const QVariant& value)
{
    if (!m_open || m_kind == ViewKind::Snapshot) {
        m_error = m_open ? QStringLiteral("The view is read-only: no row can be added.")
                         : QStringLiteral("The view on the store \"%1\" is not open.").arg(m_storeFile);
        return false;
    }
    const QString table = addTarget();
    if (table.isEmpty()) {
        m_error = QStringLiteral("A row can only be added to a view of one table.");
        return false;
    }
    if (!writePending())
        return false;
    const QStringList fields = m_store.columnNames(table);
    if (position < 0 || position >= fields.size()) {
        m_error = QStringLiteral("Table \"%1\" has no field at position %2.").arg(table).arg(position);
        return false;
    }
    Statement query(m_store);
    if (!query.run(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quoteName(table), quoteName(fields.at(position))),
            {value}, true)) {
        m_error = m_store.error();
        return false;
    }
    // Like a dynaset, the new row joins the end of the view without moving the cursor.
    if (m_tableSource)
        m_keys.append(query.lastInsertId());
    return true;
}
