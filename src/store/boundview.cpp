#include "store/boundview.h"

#include "store/dialect.h"
#include "store/storeerror.h"

namespace
{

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

QString BoundView::error() const
{
    return m_failure.message;
}

int BoundView::errorCode() const
{
    return m_failure.code;
}

Result<> BoundView::outcome(bool ok) const
{
    if (ok)
        return {};
    return m_failure;
}

Result<> BoundView::refuse(const QString& message) const
{
    m_failure = {message};
    return m_failure;
}

bool BoundView::keep(const Failure& failure) const
{
    m_failure = failure;
    return false;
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

Result<> BoundView::open()
{
    close();
    m_failure = {};
    if (auto opened = m_store.open(m_storeFile); !opened) {
        keep(opened.failure());
        return opened;
    }
    return outcome(openOnStore());
}

Result<> BoundView::open(Store&& connection)
{
    close();
    m_failure = {};
    if (!connection.isOpen())
        return refuse(QStringLiteral("The store \"%1\" is not open.").arg(connection.fileName()));
    m_storeFile = connection.fileName();
    m_store = std::move(connection);
    return outcome(openOnStore());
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
    if (m_table.isEmpty())
        return keep(missingTable(m_storeFile, name));
    const auto names = m_store.columnNames(m_table);
    if (!names)
        return keep(names.failure());
    bool hasId = false;
    for (const QString& column : *names) {
        m_columns.append({column, m_table});
        hasId = hasId || column.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
    }
    // Only the keys are kept; rows come in the store's order of questions, by ID.
    const QString order = hasId ? QStringLiteral("\"ID\", rowid") : QStringLiteral("rowid");
    Statement query(m_store);
    if (auto ran =
            query.run(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(quoteName(m_table), order), {}, false);
        !ran)
        return keep(ran.failure());
    while (query.next())
        m_keys.append(query.value(0).toLongLong());
    if (auto read = query.status(); !read)
        return keep(read.failure());
    return true;
}

bool BoundView::loadQuery(const QString& text)
{
    m_tableSource = false;
    m_table.clear();
    Statement query(m_store);
    if (auto ran = query.run(translateStatement(text), {}, false); !ran)
        return keep(ran.failure());
    const int columns = query.columnCount();
    for (int i = 0; i < columns; ++i)
        m_columns.append({query.columnName(i), query.columnTable(i)});
    while (query.next()) {
        QueryRow& row = m_rows.emplace_back();
        query.copyRow(row.raw);
    }
    if (auto read = query.status(); !read)
        return keep(read.failure());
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
        if (auto prepared =
                m_readRow->prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteName(m_table)), false);
            !prepared) {
            m_readRow.reset();
            return keep(prepared.failure());
        }
    }
    Statement& query = *m_readRow;
    if (auto ran = query.exec({m_keys.at(m_pos)}); !ran)
        return keep(ran.failure());
    const bool found = query.next();
    m_current.reserve(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_current.append(found ? query.value(i) : QVariant());
    query.finish();
    if (auto read = query.status(); !read) {
        m_current.clear();
        return keep(read.failure());
    }
    return true;
}

Result<> BoundView::refresh()
{
    if (!m_open)
        return open();
    m_failure = {};
    return outcome(writePending() && runSource());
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
        m_failure = Failure{QStringLiteral("The view on the store \"%1\" is not open.").arg(m_storeFile)};
        return false;
    }
    if (!writePending())
        return false;
    m_pos = target;
    return fetchCurrent() && hasCurrentRow();
}

Result<> BoundView::moveFirst()
{
    if (count() == 0)
        return refuse(QStringLiteral("The view has no rows."));
    return outcome(moveTo(0));
}

Result<> BoundView::moveLast()
{
    if (count() == 0)
        return refuse(QStringLiteral("The view has no rows."));
    return outcome(moveTo(count() - 1));
}

Result<> BoundView::moveNext()
{
    if (eof())
        return refuse(QStringLiteral("The view is already after its last row."));
    return outcome(moveTo(m_pos + 1));
}

Result<> BoundView::movePrevious()
{
    if (bof())
        return refuse(QStringLiteral("The view is already before its first row."));
    return outcome(moveTo(m_pos - 1));
}

int BoundView::columnIndex(const QString& name) const
{
    // Heap strings are 16-byte aligned, so the low bits say nothing; higher ones and the
    // length are mixed in to keep a screen's dozen names apart.
    const auto place = quintptr(name.constData());
    const auto slot = ((place >> 4) ^ (place >> 9) ^ quintptr(name.size())) % m_recentNames.size();
    RecentName& recent = m_recentNames[slot];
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
        m_failure = Failure{QStringLiteral("The view on the store \"%1\" has no field \"%2\".").arg(m_storeFile, name)};
        return {};
    }
    if (!hasCurrentRow()) {
        m_failure = Failure{QStringLiteral("The view on the store \"%1\" has no current row.").arg(m_storeFile)};
        return {};
    }
    const auto pending = m_pending.constFind(i);
    return pending != m_pending.cend() ? pending.value() : m_current.value(i);
}
