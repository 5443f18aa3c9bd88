#pragma once

#include "store/result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Statement;

// One connection to a store file, on SQLite's own interface. Several of these may be open on
// the same file at once; none keeps a statement running between calls, so none holds a lock
// while another writes.
//
// Every call that can fail says so in its Result; the connection keeps no last error. A
// Store can be moved (its statements go with it), not copied.
class Store
{
public:
    Store();
    ~Store();
    Store(Store&& other) noexcept;
    Store& operator=(Store&& other) noexcept;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // How long a statement waits for another program's lock before it gives up and says so;
    // the message that tells of it (storeerror.cpp) names the same time.
    static constexpr int busyTimeoutMs = 5000;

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

    // Opens an existing store, relative to the working directory. Never creates a file.
    Result<> open(const QString& fileName);
    // Makes a new, empty database file; refuses a name that already exists.
    Result<> create(const QString& fileName);
    bool isOpen() const;
    void close();
    QString fileName() const;
    // True when the file was found write-protected: reading works, every write is refused.
    bool isReadOnly() const;
    // True when commits go to a write-ahead log, synced in the background (see storesync.h).
    bool usesWriteAheadLog() const;

    // Runs one statement written in the screens' dialect and finishes it at once.
    Result<> execute(const QString& statementText, const QVariantList& values = {});
    // Prefer Transaction, which rolls back by itself on every way out.
    Result<> transaction();
    Result<> commit();
    // Undoes the open transaction; its own failure is its own, never the one that led to it.
    Result<> rollback();

    bool hasTable(const QString& name) const;
    // The table's name as stored (matched without regard to case), or empty.
    QString resolveTable(const QString& name) const;
    // Field names of a table in their defined order; none when the table is missing.
    Result<QStringList> columnNames(const QString& table) const;
    // Whether the table (as stored) has this field, any case. Read from the catalogue the
    // connection already holds, without running a statement.
    bool hasColumn(const QString& table, const QString& field) const;

    // Why a statement cannot run on this store now that it is closed.
    Failure notOpen() const;

    // What a statement runs on: the connection and everything known about its file. It lives
    // on the heap, so that the statements made on a Store keep finding it when the Store is
    // moved, and the Store's own move is the plain one.
    struct Connection;

private:
    friend class Statement;
    Result<> openConnection(bool creating);
    Result<> verifyDatabase();

    // Null only in a Store moved from; open() and create() make a new one there.
    std::unique_ptr<Connection> m_connection;
    static inline int s_keepJournal = 0;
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

    // How the beginning went: a failure when the transaction could not begin.
    const Result<>& began() const { return m_began; }
    Result<> commit();
    void rollback();

private:
    Store& m_store;
    Result<> m_began;
    bool m_open = false;
};

// Whether a file or folder may be written. The owner's write bit is honoured even for an
// administrator, so a store (or its folder) marked read-only stays exactly as it is.
bool ownerMayWrite(const QByteArray& path);

// Quotes a table or field name for a statement ("Test Information" -> "\"Test Information\"").
QString quoteName(const QString& name);
