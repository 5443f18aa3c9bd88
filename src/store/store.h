#pragma once

#include "store/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Statement;
struct sqlite3;

// One connection to a store file, on SQLite's own interface. Several of these may be open on
// the same file at once; none keeps a statement running between calls, so none holds a lock
// while another writes.
class Store
{
public:
    Store();
    ~Store();
    Store(Store&& other) noexcept;
    Store& operator=(Store&& other) noexcept;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // How long a statement waits for another program's lock before it gives up and says so.
    static constexpr int busyTimeoutMs = 5000;
    // What patiently() returns when its connection is already waiting for a lock further up
    // (a screen's timer ran during the wait): the store's error says it is busy.
    static constexpr int alreadyWaiting = -1;

    // Opens an existing store, relative to the working directory. Never creates a file.
    Result<> open(const QString& fileName);
    // Makes a new, empty database file; refuses a name that already exists.
    Result<> create(const QString& fileName);
    bool isOpen() const;
    void close();
    QString fileName() const;
    // The message of the last failure, meant for a person, and the engine's extended result
    // code behind it (0 when the program itself refused).
    QString error() const;
    int errorCode() const;
    Failure failure() const;
    // True when the file was found write-protected: reading works, every write is refused.
    bool isReadOnly() const;
    // True when commits go to a write-ahead log, synced in the background (see storesync.h).
    bool usesWriteAheadLog() const;

    // Makes one call of the engine that may meet another program's lock. The call is first
    // tried without waiting; when the store is locked it is made again on a thread of its own,
    // waiting up to the busy timeout, while the calling thread (the screens') goes on
    // painting. Input waits until the call is done. Returns the engine's result code.
    int patiently(const std::function<int()>& attempt) const;
    // Called after a change has been committed on this connection.
    void committed() const;

    // While one of these lives, no change moves a store to the write-ahead log: for stores
    // made or changed for another program (the tests' fixtures), which stay as that program
    // would leave them. A store made by create() keeps its journal anyway.
    class KeepJournal
    {
    public:
        KeepJournal() { ++s_keepJournal; }
        ~KeepJournal() { --s_keepJournal; }
        KeepJournal(const KeepJournal&) = delete;
        KeepJournal& operator=(const KeepJournal&) = delete;
    };

    // Runs one statement written in the screens' dialect and finishes it at once.
    Result<> execute(const QString& statementText, const QVariantList& values = {});
    // Prefer Transaction, which rolls back by itself on every way out.
    bool transaction();
    bool commit();
    bool rollback();

    bool hasTable(const QString& name) const;
    // The table's name as stored (matched without regard to case), or empty.
    QString resolveTable(const QString& name) const;
    // Field names of a table in their defined order; empty when the table is missing.
    QStringList columnNames(const QString& table) const;
    // Whether the table (as stored) has this field, any case. Read from the catalogue the
    // connection already holds, without running a statement.
    bool hasColumn(const QString& table, const QString& field) const;

    void setError(const QString& message, int code = 0) const;
    // Words the engine's failure for a person, by its code and its own text.
    void setEngineFailure(int code, const QString& engineText, bool writing) const;

private:
    friend class Statement;
    Result<> openConnection(const QString& fileName, bool creating);
    bool canRun(bool writing) const;
    bool verifyDatabase();
    bool runPlain(const char* sql);
    void useWriteAheadLog() const;
    void rememberFile();
    bool stillTheWritableFile() const;
    bool journalModeIs(const char* mode);

    QString m_fileName;
    QString m_absolutePath;
    bool m_readOnly = false;
    // Opened for reading only, in log mode; and read as the file stands, without its log.
    bool m_readOnlyLog = false;
    bool m_immutable = false;
    QByteArray m_uri;
    quint64 m_fileDevice = 0; // the file opened, to tell it from another put in its place
    quint64 m_fileInode = 0;
    mutable bool m_wal = false;
    mutable bool m_walTried = false;
    static inline int s_keepJournal = 0;
    mutable bool m_waiting = false;
    mutable bool m_closeAfterWait = false;
    bool m_inTransaction = false;
    mutable bool m_writeChecked = false; // the file was found in place by this transaction
    mutable QString m_error;
    mutable int m_errorCode = 0;
    mutable QString m_engineText; // the engine's own words for the last failure
    sqlite3* m_db = nullptr;
    // Statements prepared on this connection, finalised before it closes.
    mutable QList<Statement*> m_statements;
    // Table and view names of the file by their case-folded spelling, as of a catalogue version.
    mutable QHash<QString, QString> m_tables;
    mutable qint64 m_catalogueVersion = -1;
    // The catalogue's version is asked for before every lookup of a table: parsed once.
    mutable Statement* m_versionQuery = nullptr;
};

// A transaction on a store that rolls back unless it was committed: every early return of
// the code that opened it leaves the file as it was.
class Transaction
{
public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False (with the store's error set) when the transaction could not begin.
    bool began() const { return m_began; }
    bool commit();
    void rollback();

private:
    Store& m_store;
    bool m_began = false;
};

// Whether a file or folder may be written. The owner's write bit is honoured even for an
// administrator, so a store (or its folder) marked read-only stays exactly as it is.
bool ownerMayWrite(const QByteArray& path);

// Quotes a table or field name for a statement ("Test Information" -> "\"Test Information\"").
QString quoteName(const QString& name);
