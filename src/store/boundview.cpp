/*
 * Holds the rows a screen browses on one store connection. open() connects and hands over to
 * openOnStore(), which runs the source through runSource(). loadQuery() reads a query text whole,
 * and loadTable() treats anything else as a table and lists its rowids in ID order. fetchCurrent()
 * then fills m_current for the row at m_pos, either from a cached query row or by reading the
 * keyed row through one prepared statement. Every move first writes the pending edits, and field()
 * finds columns by name through a slot array in front of a hash cache.
 */
#include "store/boundview.h"

#include "store/dialect.h"
#include "store/storeerror.h"

namespace
{

// After trimming, one surrounding pair of [] or double quotes is removed, so "[Test Information]"
// becomes Test Information; a single "[" or a mismatched pair is left as is.
QString stripQuotes(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 &&
        ((name.front() == u'[' && name.back() == u']') || (name.front() == u'"' && name.back() == u'"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Query texts start with a keyword; anything else is taken as the name of a table.
bool isQueryText(const QString& source)
{
    // A leading parenthesis counts as a query. Otherwise the leading letters form the first word,
    // and something must follow it: "SELECT * FROM t" is a query, while a bare "select" is taken
    // as a table name.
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

bool BoundView::isOpen() const
{
    return m_open;
}

int BoundView::count() const
{
    // A table source counts its keys and a query source counts its cached rows.
    return int(m_tableSource ? m_keys.size() : m_rows.size());
}

void BoundView::clearRows()
{
    // Column indexes and keys belong to the loaded source, so the read statement and both name
    // caches go with the rows.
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

Result<> BoundView::open()
{
    close();
    ZENQ_TRY(m_store.open(m_storeFile));
    return openOnStore();
}

Result<> BoundView::open(Store&& connection)
{
    close();
    // A connection that is not open is refused before the view's own store is replaced.
    if (!connection.isOpen())
        return Failure{QStringLiteral("The store \"%1\" is not open.").arg(connection.fileName())};
    m_storeFile = connection.fileName();
    m_store = std::move(connection);
    return openOnStore();
}

Result<> BoundView::openOnStore()
{
    // On failure the half-loaded rows are dropped and the connection is closed; m_open is set only
    // on success.
    if (auto ran = runSource(); !ran) {
        clearRows();
        m_store.close();
        return ran;
    }
    m_open = true;
    return {};
}

Result<> BoundView::runSource()
{
    clearRows();
    ZENQ_TRY(isQueryText(m_source) ? loadQuery(m_source) : loadTable(stripQuotes(m_source)));
    // The cursor starts on the first row, or at -1 for an empty source, which then has nothing to
    // fetch.
    m_pos = count() > 0 ? 0 : -1;
    if (count() == 0)
        return {};
    return fetchCurrent();
}

Result<> BoundView::loadTable(const QString& name)
{
    m_tableSource = true;
    m_table = m_store.resolveTable(name);
    if (m_table.isEmpty())
        return missingTable(m_storeFile, name);
    const auto names = m_store.columnNames(m_table);
    ZENQ_TRY(names);
    // Notes whether an ID column exists, in any case, so the order below can use it; without one,
    // rows come in rowid order.
    bool hasId = false;
    for (const QString& column : *names) {
        m_columns.append({column, m_table});
        hasId = hasId || column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
    }
    // Only the keys are kept; rows come in the store's order of questions, by ID.
    const QString order = hasId ? QStringLiteral("\"ID\", rowid") : QStringLiteral("rowid");
    Statement query(m_store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(quoteName(m_table), order), {}, false));
    while (query.next())
        m_keys.append(query.value(0).toLongLong());
    return query.status();
}

Result<> BoundView::loadQuery(const QString& text)
{
    m_tableSource = false;
    m_table.clear();
    Statement query(m_store);
    // The text goes through translateStatement() before it runs; each column's name and table come
    // from the statement, and every row is copied raw.
    ZENQ_TRY(query.run(translateStatement(text), {}, false));
    const int columns = query.columnCount();
    for (int i = 0; i < columns; ++i)
        m_columns.append({query.columnName(i), query.columnTable(i)});
    while (query.next()) {
        QueryRow& row = m_rows.emplace_back();
        query.copyRow(row.raw);
    }
    return query.status();
}

Result<> BoundView::fetchCurrent()
{
    m_current.clear();
    if (!hasCurrentRow())
        return {};
    if (!m_tableSource) {
        QueryRow& row = m_rows[m_pos];
        // Values are built once per row, and from then on the stored list, with its saved edits,
        // is reused.
        if (row.values.isEmpty()) {
            row.values.reserve(row.raw.size());
            for (int i = 0; i < row.raw.size(); ++i)
                row.values.append(row.raw.value(i));
        }
        m_current = row.values;
        return {};
    }
    // The read statement is prepared on the first fetch after opening and then kept; if preparing
    // fails it is dropped, so the next fetch tries again.
    if (!m_readRow || !m_readRow->isPrepared()) {
        m_readRow.emplace(m_store);
        if (auto prepared =
                m_readRow->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteName(m_table)), false);
            !prepared) {
            m_readRow.reset();
            return prepared;
        }
    }
    Statement& query = *m_readRow;
    ZENQ_TRY(query.exec({m_keys.at(m_pos)}));
    // A key whose row has since been deleted gives one null per column instead of a failure.
    const bool found = query.next();
    m_current.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_current.append(found ? query.value(i) : QVariant());
    query.finish();
    // A failed read leaves no partial current row behind.
    if (auto read = query.status(); !read) {
        m_current.clear();
        return read;
    }
    return {};
}

Result<> BoundView::refresh()
{
    // A view that is not open is opened instead. An open one writes its edits before reloading, so
    // a failed write leaves the rows untouched.
    if (!m_open)
        return open();
    ZENQ_TRY(writePending());
    return runSource();
}

Result<> BoundView::save()
{
    return writePending();
}

void BoundView::close()
{
    if (!m_open)
        return;
    // The edits are written if they can be; where their failure matters the caller saved first.
    static_cast<void>(writePending());
    m_readRow.reset(); // no statement may outlive its connection
    m_store.close();
    clearRows();
    m_open = false;
}

bool BoundView::bof() const
{
    // With rows present, bof() is true only at -1 and eof() only at count(); an empty view is at
    // both.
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

Result<> BoundView::moveTo(int target)
{
    if (!m_open)
        return Failure{QStringLiteral("The view on the store \"%1\" is not open.").arg(m_storeFile)};
    ZENQ_TRY(writePending());
    // The cursor moves before the fetch, so a target outside 0..count()-1 leaves no current row
    // and is reported as a failure.
    m_pos = target;
    ZENQ_TRY(fetchCurrent());
    if (!hasCurrentRow())
        return Failure{noCurrentRow()};
    return {};
}

Result<> BoundView::moveFirst()
{
    if (count() == 0)
        return Failure{QStringLiteral("The view has no rows.")};
    return moveTo(0);
}

Result<> BoundView::moveLast()
{
    if (count() == 0)
        return Failure{QStringLiteral("The view has no rows.")};
    return moveTo(count() - 1);
}

Result<> BoundView::moveNext()
{
    if (eof())
        return Failure{QStringLiteral("The view is already after its last row.")};
    // From the last row this moves to count(), which fails as having no current row, but the
    // cursor stays after the end and eof() becomes true.
    return moveTo(m_pos + 1);
}

Result<> BoundView::movePrevious()
{
    if (bof())
        return Failure{QStringLiteral("The view is already before its first row.")};
    // From row 0 this moves to -1, which fails the same way and leaves bof() true.
    return moveTo(m_pos - 1);
}

int BoundView::columnIndex(const QString& name) const
{
    // Heap strings are 16-byte aligned, so the low bits say nothing; higher ones and the
    // length are mixed in to keep a screen's dozen names apart.
    const auto place = quintptr(name.constData());
    // Example: data at 4096 with length 8 gives 256 ^ 8 ^ 8 = 256, and 256 % 32 is slot 0.
    const auto slot = ((place >> 4) ^ (place >> 9) ^ quintptr(name.size())) % m_recentNames.size();
    RecentName& recent = m_recentNames[slot];
    // The same text in the same place is almost always the same literal; comparing the texts
    // as well keeps a string that merely reuses the place from being taken for it.
    if (recent.index >= 0 && recent.name.constData() == name.constData() && recent.name == name)
        return recent.index;
    // A miss, or a different name in the slot, falls back to the hash cache and then takes over
    // the slot.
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
    // A miss is cached as -1, so an unknown name is searched for only once per opening.
    m_columnCache.insert(name, index);
    return index;
}

int BoundView::findColumn(const QString& name) const
{
    // The last dot splits the table from the field: "exam11.correctanswer1" gives table exam11 and
    // field correctanswer1. A dot at position 0 does not split.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString table = dot > 0 ? stripQuotes(name.left(dot)) : QString();
    const QString field = stripQuotes(dot > 0 ? name.mid(dot + 1) : name);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name.compare(field, Qt::CaseInsensitive) != 0)
            continue;
        // A plain name matches the first column of that name, whatever its table.
        if (table.isEmpty() || m_columns.at(i).table.compare(table, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int BoundView::keyColumn(const QString& table) const
{
    // A table's key is its column named ID, qualified by the table.
    return columnIndex(table + QStringLiteral(".ID"));
}

bool BoundView::hasField(const QString& name) const
{
    return columnIndex(name) >= 0;
}

QString BoundView::noField(const QString& name) const
{
    return QStringLiteral("The view on the store \"%1\" has no field \"%2\".").arg(m_storeFile, name);
}

QString BoundView::noCurrentRow() const
{
    return QStringLiteral("The view on the store \"%1\" has no current row.").arg(m_storeFile);
}

QVariant BoundView::field(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0 || !hasCurrentRow())
        return {};
    const auto pending = m_pending.constFind(i);
    // A pending edit shows in place of the stored value until it is written.
    return pending != m_pending.cend() ? pending.value() : m_current.value(i);
}
