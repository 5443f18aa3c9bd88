#include "store/statement.h"

#include "store/store.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

#if ZENQ_NATIVE_SQLITE
#include <sqlite3.h>
#endif

namespace
{

QVariant bindable(const QVariant& value)
{
    // Yes/No fields hold 0 and 1; a bool from a check box must land as a number.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return value;
}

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
#if ZENQ_NATIVE_SQLITE
    if (m_native)
        sqlite3_finalize(m_native);
#endif
    m_native = nullptr;
    m_query.reset();
    m_rowPending = m_onRow = m_running = false;
}

bool Statement::isPrepared() const
{
    return m_native || m_query;
}

void Statement::fail(const QString& engineText)
{
    m_failed = true;
    if (m_store)
        m_store->setEngineText(engineText, m_writing);
}

bool Statement::prepare(const QString& sql, bool writing)
{
    release();
    m_failed = false;
    m_writing = writing;
    if (!m_store || !m_store->isOpen()) {
        m_failed = true;
        if (m_store)
            m_store->setError(QStringLiteral("The store \"%1\" is not open.").arg(m_store->fileName()));
        return false;
    }
#if ZENQ_NATIVE_SQLITE
    if (sqlite3* db = m_store->m_native) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_native, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(m_native);
            m_native = nullptr;
            fail(message);
            return false;
        }
        if (!m_native) { // nothing but blanks or a comment
            fail(QStringLiteral("the statement is empty"));
            return false;
        }
        return true;
    }
#endif
    m_query.emplace(m_store->database());
    m_query->setForwardOnly(true);
    if (!m_query->prepare(sql)) {
        const QSqlError error = m_query->lastError();
        m_query.reset();
        fail(error.databaseText().isEmpty() ? error.text() : error.databaseText());
        return false;
    }
    return true;
}

bool Statement::run(const QString& sql, const QVariantList& values, bool writing)
{
    return prepare(sql, writing) && exec(values);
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
                                  .arg(m_store->fileName()));
        return false;
    }
    if (!m_store->canRun(m_writing)) {
        m_failed = true;
        return false;
    }
#if ZENQ_NATIVE_SQLITE
    if (m_native) {
        sqlite3_reset(m_native);
        sqlite3_clear_bindings(m_native);
        if (values.size() != sqlite3_bind_parameter_count(m_native)) {
            fail(QStringLiteral("the statement expects %1 values, %2 were given")
                     .arg(sqlite3_bind_parameter_count(m_native))
                     .arg(values.size()));
            return false;
        }
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant& value = values.at(i);
            const int at = i + 1;
            int rc = SQLITE_OK;
            if (value.isNull()) {
                rc = sqlite3_bind_null(m_native, at);
            } else {
                switch (value.typeId()) {
                case QMetaType::Bool:
                    rc = sqlite3_bind_int(m_native, at, value.toBool() ? 1 : 0);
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
                    rc = sqlite3_bind_int64(m_native, at, value.toLongLong());
                    break;
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    // Beyond the engine's integers a value is kept as text rather than wrapped.
                    if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
                        const QByteArray digits = value.toString().toUtf8();
                        rc = sqlite3_bind_text(m_native, at, digits.constData(), int(digits.size()),
                                               SQLITE_TRANSIENT);
                    } else {
                        rc = sqlite3_bind_int64(m_native, at, value.toLongLong());
                    }
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(m_native, at, value.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray bytes = value.toByteArray();
                    rc = sqlite3_bind_blob(m_native, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray text = value.toString().toUtf8();
                    rc = sqlite3_bind_text(m_native, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK) {
                fail(QString::fromUtf8(sqlite3_errmsg(m_store->m_native)));
                return false;
            }
        }
        if (!step())
            return false;
        m_rowPending = m_onRow;
        m_onRow = false;
        m_rowsAffected = sqlite3_changes(m_store->m_native);
        m_lastInsertId = sqlite3_last_insert_rowid(m_store->m_native);
        return true;
    }
#endif
    for (qsizetype i = 0; i < values.size(); ++i)
        m_query->bindValue(int(i), bindable(values.at(i)));
    if (!m_query->exec()) {
        const QSqlError error = m_query->lastError();
        fail(error.databaseText().isEmpty() ? error.text() : error.databaseText());
        return false;
    }
    m_running = true;
    m_rowsAffected = m_query->numRowsAffected();
    m_lastInsertId = m_query->lastInsertId().toLongLong();
    return true;
}

// One step of the engine's statement: on a row it stays there; at the end, or on a
// failure, the statement is reset so that it holds nothing.
bool Statement::step()
{
#if ZENQ_NATIVE_SQLITE
    const int rc = sqlite3_step(m_native);
    if (rc == SQLITE_ROW) {
        m_onRow = m_running = true;
        return true;
    }
    m_onRow = m_running = false;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(m_native);
        return true;
    }
    // The step's own error; reset would report it again and leave it in place.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_store->m_native));
    sqlite3_reset(m_native);
    fail(message);
    return false;
#else
    return false;
#endif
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
    if (m_native) {
        // A step that ends the rows or fails leaves no row current.
        return step() && m_onRow;
    }
    if (m_query->next())
        return true;
    m_running = false;
    if (m_query->lastError().isValid()) {
        const QSqlError error = m_query->lastError();
        fail(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
    m_query->finish();
    return false;
}

bool Statement::failed() const
{
    return m_failed;
}

QVariant Statement::value(int column) const
{
#if ZENQ_NATIVE_SQLITE
    if (m_native) {
        if (!m_onRow || column < 0 || column >= sqlite3_column_count(m_native))
            return {};
        switch (sqlite3_column_type(m_native, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(m_native, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_native, column));
        case SQLITE_BLOB: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_native, column));
            return QVariant(QByteArray(bytes, sqlite3_column_bytes(m_native, column)));
        }
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_native, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_native, column)));
        }
        }
    }
#endif
    return m_query && m_running ? m_query->value(column) : QVariant();
}

int Statement::columnCount() const
{
#if ZENQ_NATIVE_SQLITE
    if (m_native)
        return sqlite3_column_count(m_native);
#endif
    return m_query ? m_query->record().count() : 0;
}

QString Statement::columnName(int column) const
{
#if ZENQ_NATIVE_SQLITE
    if (m_native) {
        const char* name = sqlite3_column_name(m_native, column);
        return name ? withoutQuotes(QString::fromUtf8(name)) : QString();
    }
#endif
    return m_query ? m_query->record().fieldName(column) : QString();
}

QString Statement::columnTable(int column) const
{
#if ZENQ_NATIVE_SQLITE
    if (m_native) {
        const char* table = sqlite3_column_table_name(m_native, column);
        return table ? withoutQuotes(QString::fromUtf8(table)) : QString();
    }
#endif
    return m_query ? m_query->record().field(column).tableName() : QString();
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
#if ZENQ_NATIVE_SQLITE
    if (m_native)
        sqlite3_reset(m_native);
#endif
    if (m_query)
        m_query->finish();
    m_rowPending = m_onRow = m_running = false;
}
