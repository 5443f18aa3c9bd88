#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlError;
class QSqlQuery;
class Statement;
struct sqlite3;

// One connection to a store file. Several of these may be open on the same file at once;
// none keeps a statement running between calls, so none holds a lock while another writes.
class Store
{
public:
    Store();
    ~Store();
    Store(Store&& other) noexcept;
    Store& operator=(Store&& other) noexcept;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens an existing store, relative to the working directory. Never creates a file.
    bool open(const QString& fileName);
    // Makes a new, empty database file; refuses a name that already exists.
    bool create(const QString& fileName);
    bool isOpen() const;
    void close();
    QString fileName() const;
    QString error() const;
    // True when the file was found write-protected: reading works, every write is refused.
    bool isReadOnly() const;
    // True when statements go to SQLite on Qt's connection directly rather than through
    // QSqlQuery (see Statement).
    bool runsStatementsDirectly() const;

    // Runs one statement written in the screens' dialect and finishes it at once.
    bool execute(const QString& statementText, const QVariantList& values = {});
    bool transaction();
    bool commit();
    bool rollback();

    QSqlDatabase database() const;
    bool hasTable(const QString& name) const;
    // The table's name as stored (matched without regard to case), or empty.
    QString resolveTable(const QString& name) const;
    // Field names of a table in their defined order; empty when the table is missing.
    QStringList columnNames(const QString& table) const;

    // Runs an already translated statement on Qt SQL's own query, for work that reads a
    // table once (the content tool, the store check); the screens' statements go through
    // Statement. On failure sets error() for the given kind of work and returns false.
    // Callers read the query and let it go out of scope.
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values, bool writing) const;
    // Sets error() from an engine error; used by the cursors and views on this connection.
    void setEngineError(const QSqlError& error, bool writing) const;
    void setEngineText(const QString& engineText, bool writing) const;
    void setError(const QString& message) const;

private:
    friend class Statement;
    bool openConnection(const QString& fileName, bool creating);
    bool canRun(bool writing) const;
    bool bindAndExec(QSqlQuery& query, const QVariantList& values, bool writing) const;
    bool verifyDatabase();
    bool runNative(const char* sql);

    QString m_connectionName;
    QString m_fileName;
    QString m_absolutePath;
    bool m_readOnly = false;
    bool m_inTransaction = false;
    mutable bool m_writeChecked = false; // the file was found in place by this transaction
    mutable QString m_error;
    mutable QString m_engineText; // the engine's own words for the last failure
    // The engine's connection behind Qt's, where statements may use it directly (see
    // Statement), and the statements prepared on this connection, finalised when it closes.
    sqlite3* m_native = nullptr;
    mutable QList<Statement*> m_statements;
    // Table and view names of the file by their case-folded spelling, as of a catalogue version.
    mutable QHash<QString, QString> m_tables;
    mutable qint64 m_catalogueVersion = -1;
};

// Quotes a table or field name for a statement ("Test Information" -> "\"Test Information\"").
QString quoteName(const QString& name);
