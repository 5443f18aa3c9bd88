#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

// A bare SQLite connection for tests: the other program that shares a store, or the plain
// look at a file that checks what the program wrote. It goes around Store on purpose.
class PlainSqlite
{
public:
    // Opens (and, with `create`, makes) a database file; ok() tells whether it worked.
    explicit PlainSqlite(const QString& path, bool create = false)
    {
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK)
            remember();
    }
    ~PlainSqlite() { sqlite3_close_v2(m_db); }
    PlainSqlite(const PlainSqlite&) = delete;
    PlainSqlite& operator=(const PlainSqlite&) = delete;

    bool ok() const { return m_db && m_error.isEmpty(); }
    QString error() const { return m_error; }
    sqlite3* handle() const { return m_db; }

    // Runs one or more statements that return nothing.
    bool exec(const QString& sql)
    {
        m_error.clear();
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            remember();
            return false;
        }
        return true;
    }

    // Every row of one statement, values bound in order; empty with error() set on failure.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        m_error.clear();
        QList<QVariantList> result;
        sqlite3_stmt* statement = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
            remember();
            return result;
        }
        for (int i = 0; i < int(values.size()); ++i) {
            const QByteArray bound = values.at(i).toString().toUtf8();
            if (values.at(i).typeId() == QMetaType::QString)
                sqlite3_bind_text(statement, i + 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(statement, i + 1, values.at(i).toLongLong());
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_INTEGER:
                    row << QVariant(qlonglong(sqlite3_column_int64(statement, c)));
                    break;
                case SQLITE_FLOAT:
                    row << QVariant(sqlite3_column_double(statement, c));
                    break;
                case SQLITE_NULL:
                    row << QVariant();
                    break;
                default:
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                                      sqlite3_column_bytes(statement, c)));
                }
            }
            result << row;
        }
        if (rc != SQLITE_DONE)
            remember();
        sqlite3_finalize(statement);
        return result;
    }

    // The first column of the first row, or an invalid QVariant.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        const QList<QVariantList> all = rows(sql, values);
        return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
    }

private:
    void remember()
    {
        m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        if (m_error.isEmpty())
            m_error = QStringLiteral("failed");
    }

    sqlite3* m_db = nullptr;
    QString m_error;
};
