#include "store/statement.h"

#include "store/store.h"

#include <sqlite3.h>

#include <limits>

namespace
{

QString withoutQuotes(QString name)
{
    return name.remove(QLatin1Char('"'));
}

} // namespace

Statement::Statement(const Store& store) : m_store(&store)
{
    store.m_statements.append(this);
}

Statement::~Statement()
{
    release();
    if (m_store)
        m_store->m_statements.removeOne(this);
}

void Statement::release()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_rowPending = m_onRow = m_running = false;
}

bool Statement::isPrepared() const
{
    return m_statement != nullptr;
}

// The connection's last failure, worded by the store.
void Statement::fail()
{
    sqlite3* db = m_store->m_db;
    fail(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

void Statement::fail(int code, const QString& text)
{
    m_failed = true;
    if (m_store)
        m_store->setEngineFailure(code, text, m_writing);
}

bool Statement::prepare(const QString& sql, bool writing)
{
    release();
    m_failed = false;
    m_writing = writing;
    if (!m_store || !m_store->isOpen()) {
        m_failed = true;
        if (m_store)
            m_store->setError(QStringLiteral("The store \"%1\" is not open.").arg(m_store->fileName()), SQLITE_MISUSE);
        return false;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3* db = m_store->m_db;
    sqlite3_stmt* prepared = nullptr;
    // Parsing reads the catalogue, which another program's lock can hold up.
    const int rc = m_store->patiently([db, &text, &prepared] {
        sqlite3_finalize(prepared);
        prepared = nullptr;
        return sqlite3_prepare_v2(db, text.constData(), int(text.size()), &prepared, nullptr);
    });
    if (rc == Store::alreadyWaiting || !m_store->isOpen()) {
        sqlite3_finalize(prepared);
        m_failed = true;
        return false;
    }
    m_statement = prepared;
    if (rc != SQLITE_OK) {
        fail();
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    if (!m_statement) { // nothing but blanks or a comment
        fail(SQLITE_MISUSE, QStringLiteral("the statement is empty"));
        return false;
    }
    return true;
}

bool Statement::run(const QString& sql, const QVariantList& values, bool writing)
{
    return prepare(sql, writing) && exec(values);
}

bool Statement::bind(const QVariantList& values)
{
    // Every parameter is bound below (the count must match), so none keeps an old value.
    if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
        fail(SQLITE_RANGE, QStringLiteral("the statement expects %1 values, %2 were given")
                               .arg(sqlite3_bind_parameter_count(m_statement))
                               .arg(values.size()));
        return false;
    }
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values.at(i);
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_statement, at);
            if (rc != SQLITE_OK) {
                fail();
                return false;
            }
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            // Yes/No fields hold 0 and 1; a bool from a check box lands as a number.
            rc = sqlite3_bind_int(m_statement, at, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(m_statement, at, value.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Beyond the engine's integers a value is kept as text rather than wrapped.
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
                const QByteArray digits = value.toString().toUtf8();
                rc = sqlite3_bind_text(m_statement, at, digits.constData(), int(digits.size()), SQLITE_TRANSIENT);
            } else {
                rc = sqlite3_bind_int64(m_statement, at, value.toLongLong());
            }
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_statement, at, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(m_statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) {
            fail();
            return false;
        }
    }
    return true;
}

bool Statement::exec(const QVariantList& values)
{
    m_failed = false;
    m_rowPending = m_onRow = m_running = false;
    m_rowsAffected = m_lastInsertId = 0;
    if (!isPrepared()) {
        m_failed = true;
        if (m_store)
            m_store->setError(QStringLiteral("A statement on the store \"%1\" was run before it was prepared.")
                                  .arg(m_store->fileName()),
                              SQLITE_MISUSE);
        return false;
    }
    if (!m_store->canRun(m_writing)) {
        m_failed = true;
        return false;
    }
    sqlite3_reset(m_statement);
    if (!bind(values) || !step())
        return false;
    m_rowPending = m_onRow;
    m_onRow = false;
    m_rowsAffected = sqlite3_changes64(m_store->m_db);
    m_lastInsertId = sqlite3_last_insert_rowid(m_store->m_db);
    return true;
}

// One step of the engine's statement: on a row it stays there; at the end, or on a
// failure, the statement is reset so that it holds nothing.
bool Statement::step()
{
    sqlite3_stmt* statement = m_statement;
    const int rc = m_store->patiently([statement] { return sqlite3_step(statement); });
    if (rc == Store::alreadyWaiting || !m_statement) {
        // Already waiting further up, or the store was closed during the wait: the store's
        // error says which.
        m_onRow = m_running = false;
        m_failed = true;
        return false;
    }
    if (rc == SQLITE_ROW) {
        m_onRow = m_running = true;
        return true;
    }
    m_onRow = m_running = false;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_statement);
        // A change made outside a transaction has been committed by now.
        if (!sqlite3_stmt_readonly(m_statement) && sqlite3_get_autocommit(m_store->m_db))
            m_store->committed();
        return true;
    }
    // The step's own error; reset would report it again and leave it in place.
    fail();
    sqlite3_reset(m_statement);
    return false;
}

bool Statement::next()
{
    if (m_rowPending) {
        m_rowPending = false;
        m_onRow = true;
        return true;
    }
    if (!m_running)
        return false;
    // A step that ends the rows or fails leaves no row current.
    return step() && m_onRow;
}

bool Statement::failed() const
{
    return m_failed;
}

QVariant Statement::value(int column) const
{
    if (!m_onRow || column < 0 || column >= sqlite3_column_count(m_statement))
        return {};
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_statement, column)));
    }
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_statement, column)));
    }
    }
}

void Statement::copyRow(RawRow& into) const
{
    into.bytes.clear();
    into.cells.clear();
    if (!m_onRow)
        return;
    const int columns = sqlite3_column_count(m_statement);
    into.cells.resize(columns);
    for (int i = 0; i < columns; ++i) {
        RawRow::Cell& cell = into.cells[i];
        cell.type = sqlite3_column_type(m_statement, i);
        switch (cell.type) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_column_int64(m_statement, i);
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_column_double(m_statement, i);
            break;
        case SQLITE_NULL:
            break;
        default: {
            // Text is asked for as text, so that the engine hands over the same UTF-8 as value().
            const char* data = cell.type == SQLITE_BLOB
                                   ? static_cast<const char*>(sqlite3_column_blob(m_statement, i))
                                   : reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
            cell.offset = into.bytes.size();
            cell.size = sqlite3_column_bytes(m_statement, i);
            into.bytes.append(data, cell.size);
            break;
        }
        }
    }
}

QVariant Statement::RawRow::value(int column) const
{
    if (column < 0 || column >= cells.size())
        return {};
    const Cell& cell = cells.at(column);
    switch (cell.type) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(cell.integer));
    case SQLITE_FLOAT:
        return QVariant(cell.real);
    case SQLITE_BLOB:
        return QVariant(bytes.mid(cell.offset, cell.size));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(QString::fromUtf8(bytes.constData() + cell.offset, cell.size));
    }
}

QVariant Statement::value(const QString& columnName) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (this->columnName(i).compare(columnName, Qt::CaseInsensitive) == 0)
            return value(i);
    return {};
}

int Statement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString Statement::columnName(int column) const
{
    const char* name = m_statement ? sqlite3_column_name(m_statement, column) : nullptr;
    return name ? withoutQuotes(QString::fromUtf8(name)) : QString();
}

QString Statement::columnTable(int column) const
{
    const char* table = m_statement ? sqlite3_column_table_name(m_statement, column) : nullptr;
    return table ? withoutQuotes(QString::fromUtf8(table)) : QString();
}

qint64 Statement::rowsAffected() const
{
    return m_rowsAffected;
}

qint64 Statement::lastInsertId() const
{
    return m_lastInsertId;
}

void Statement::finish()
{
    if (m_statement)
        sqlite3_reset(m_statement);
    m_rowPending = m_onRow = m_running = false;
}
