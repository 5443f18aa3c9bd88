/*
 * Wraps one SQLite prepared statement on a Store's connection and reports every outcome as a
 * Result. Each Statement enters itself in the connection's statements list on construction and
 * leaves it on destruction. After every wait, the code treats a cleared connection or statement as
 * the store having been closed meanwhile. The usual path is run, which is prepare followed by
 * exec: exec binds the values and takes the first step, next walks the rows, and value or copyRow
 * read the current row. Each failure is recorded in m_failure so that status() can report it after
 * a loop of next() calls.
 */
#include "store/statement.h"

#include "store/connection.h"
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

Statement::Statement(const Store& store) : m_connection(store.m_connection.get())
{
    // A statement made on a store with no connection stays unregistered, and later calls fail with
    // the "store has been closed" message.
    if (m_connection)
        m_connection->statements.append(this);
}

Statement::~Statement()
{
    // The engine statement is finalized before the object leaves the connection's list.
    release();
    if (m_connection)
        m_connection->statements.removeOne(this);
}

void Statement::release()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
    // Clearing all three flags makes next() and value() report no row until the statement is run
    // again.
    m_rowPending = m_onRow = m_running = false;
}

bool Statement::isPrepared() const
{
    return m_statement != nullptr;
}

// The connection's last failure, worded for a person.
Failure Statement::fail()
{
    sqlite3* db = m_connection->db.get();
    // The extended code is kept so that callers can tell busy and locked cases apart from other
    // errors.
    return fail(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

Failure Statement::fail(int code, const QString& text)
{
    m_engineText = text;
    // m_writing, set in prepare, picks the read or write wording of the message.
    return fail(m_connection->engineFailure(code, text, m_writing ? StoreAction::Write : StoreAction::Read));
}

Failure Statement::fail(Failure failure)
{
    m_failure = failure;
    return failure;
}

Result<> Statement::prepare(const QString& sql, bool writing)
{
    // Any earlier statement is finalized and the previous failure cleared, so a reused Statement
    // reports only the outcome of this statement.
    release();
    m_failure.reset();
    m_engineText.clear();
    m_writing = writing;
    if (!m_connection)
        return fail(Failure{QStringLiteral("The statement's store has been closed."), SQLITE_MISUSE});
    if (!m_connection->db)
        return fail(m_connection->notOpen());
    const QByteArray text = sql.toUtf8();
    sqlite3* db = m_connection->db.get();
    sqlite3_stmt* prepared = nullptr;
    // Parsing reads the catalogue, which another program's lock can hold up.
    const int rc = m_connection->patiently([db, &text, &prepared] {
        // patiently may call this lambda more than once. Each retry first finalizes the previous
        // attempt's statement, which is a no-op on null, so no attempt is left open.
        sqlite3_finalize(prepared);
        prepared = nullptr;
        return sqlite3_prepare_v2(db, text.constData(), int(text.size()), &prepared, nullptr);
    });
    // alreadyWaiting means the connection was already inside a wait; this is reported as a busy
    // read.
    if (rc == Store::Connection::alreadyWaiting)
        return fail(m_connection->engineFailure(SQLITE_BUSY, QString(), StoreAction::Read));
    if (!m_connection || !m_connection->db) {
        // Closed while it waited.
        sqlite3_finalize(prepared);
        return fail(m_connection ? m_connection->notOpen()
                                 : Failure{QStringLiteral("The statement's store has been closed."), SQLITE_MISUSE});
    }
    m_statement = prepared;
    if (rc != SQLITE_OK) {
        const Failure failure = fail();
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return failure;
    }
    // sqlite3_prepare_v2 returns SQLITE_OK with a null statement when the text holds no statement.
    if (!m_statement) // nothing but blanks or a comment
        return fail(SQLITE_MISUSE, QStringLiteral("the statement is empty"));
    return {};
}

Result<> Statement::run(const QString& sql, const QVariantList& values, bool writing)
{
    ZENQ_TRY(prepare(sql, writing));
    return exec(values);
}

Result<> Statement::bind(const QVariantList& values)
{
    // Every parameter is bound below (the count must match), so none keeps an old value.
    if (values.size() != sqlite3_bind_parameter_count(m_statement)) {
        return fail(SQLITE_RANGE, QStringLiteral("the statement expects %1 values, %2 were given")
                                      .arg(sqlite3_bind_parameter_count(m_statement))
                                      .arg(values.size()));
    }
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& value = values.at(i);
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            // A null QVariant of any type is bound as SQL NULL, before the type switch is reached.
            rc = sqlite3_bind_null(m_statement, at);
            if (rc != SQLITE_OK)
                return fail();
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
            // SQLITE_TRANSIENT makes the engine copy the bytes, because the local QByteArray is
            // gone after this block.
            rc = sqlite3_bind_blob(m_statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            return fail();
    }
    return {};
}

Result<> Statement::exec(const QVariantList& values)
{
    m_failure.reset();
    m_engineText.clear();
    // The row state and counts from any earlier run are cleared first, so a failed exec leaves no
    // stale row or count behind.
    m_rowPending = m_onRow = m_running = false;
    m_rowsAffected = m_lastInsertId = 0;
    if (!isPrepared()) {
        if (!m_connection)
            return fail(Failure{QStringLiteral("The statement's store has been closed."), SQLITE_MISUSE});
        return fail(Failure{QStringLiteral("A statement on the store \"%1\" was run before it was prepared.")
                                .arg(m_connection->fileName),
                            SQLITE_MISUSE});
    }
    // The connection decides whether a statement of this kind may run now, for example whether a
    // write is allowed.
    if (auto runnable = m_connection->canRun(m_writing); !runnable)
        return fail(runnable.failure());
    // Binding fails on a statement that has been stepped without a reset, so the statement is
    // reset before the new values are bound.
    sqlite3_reset(m_statement);
    ZENQ_TRY(bind(values));
    ZENQ_TRY(step());
    // The first step's row, if there is one, is held as pending so that the caller's first next()
    // returns it instead of stepping past it.
    m_rowPending = m_onRow;
    m_onRow = false;
    sqlite3* db = m_connection->db.get();
    // These are the connection's counters, read right after the first step.
    m_rowsAffected = sqlite3_changes64(db);
    m_lastInsertId = sqlite3_last_insert_rowid(db);
    return {};
}

// One step of the engine's statement: on a row it stays there; at the end, or on a
// failure, the statement is reset so that it holds nothing.
Result<> Statement::step()
{
    sqlite3_stmt* statement = m_statement;
    // The statement pointer is copied into the lambda because the member can be cleared while the
    // wait goes on.
    const int rc = m_connection->patiently([statement] { return sqlite3_step(statement); });
    if (rc == Store::Connection::alreadyWaiting) {
        m_onRow = m_running = false;
        return fail(m_connection->engineFailure(SQLITE_BUSY, QString(), StoreAction::Write));
    }
    // A null m_statement after the wait means release ran because the store closed.
    if (!m_statement) {
        // The store was closed while it waited.
        m_onRow = m_running = false;
        return fail(m_connection ? m_connection->notOpen()
                                 : Failure{QStringLiteral("The statement's store has been closed."), SQLITE_MISUSE});
    }
    if (rc == SQLITE_ROW) {
        m_onRow = m_running = true;
        return {};
    }
    m_onRow = m_running = false;
    if (rc == SQLITE_DONE) {
        // Resetting at the end of the rows ends the engine's read of them.
        sqlite3_reset(m_statement);
        // A change made outside a transaction has been committed by now.
        if (!sqlite3_stmt_readonly(m_statement) && sqlite3_get_autocommit(m_connection->db.get()))
            m_connection->committed();
        return {};
    }
    // The step's own error; reset would report it again and leave it in place.
    const Failure failure = fail();
    sqlite3_reset(m_statement);
    return failure;
}

bool Statement::next()
{
    // The row that exec already stepped onto is handed out once, and no step is taken for it.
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

Result<> Statement::status() const
{
    if (m_failure)
        return *m_failure;
    return {};
}

QVariant Statement::value(int column) const
{
    // Off a row, or for a column index out of range, the result is an invalid QVariant.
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
        // NULL comes back as a null QVariant of type QString, so isNull() is true and toString()
        // gives an empty text.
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
            // All text and blob cells share one buffer. For example, cells "ab" and "cde" get
            // offsets 0 and 2, with sizes 2 and 3.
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
        // Text cells are decoded from the shared buffer at their offset and size, the same way
        // value() decodes the engine's text.
        return QVariant(QString::fromUtf8(bytes.constData() + cell.offset, cell.size));
    }
}

QVariant Statement::value(const QString& columnName) const
{
    // The first column whose name matches in any case wins, so in a join the earlier table's
    // column of that name is returned.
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
    // Double quotes are stripped from column names, so a quoted name compares equal to the plain
    // field name.
    return name ? withoutQuotes(QString::fromUtf8(name)) : QString();
}

QString Statement::columnTable(int column) const
{
    const char* table = m_statement ? sqlite3_column_table_name(m_statement, column) : nullptr;
    // The engine gives no table for an expression column. The result is then empty, and flagsOfRow
    // skips that column when it is given a table.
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
    // The statement stays prepared, so exec can run it again without parsing it anew.
    if (m_statement)
        sqlite3_reset(m_statement);
    m_rowPending = m_onRow = m_running = false;
}
