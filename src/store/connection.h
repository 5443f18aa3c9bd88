#pragma once

#include "platform/files.h"
#include "store/result.h"
#include "store/store.h"
#include "store/storeerror.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
class Statement;

// Closes the engine's connection when its owner goes.
struct CloseDatabase {
    void operator()(sqlite3* db) const;
};

// The state behind a Store, shared with the statements made on it (store.cpp and
// statement.cpp only).
struct Store::Connection {
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Finalises every statement (the engine refuses to close a connection that has one),
    // then closes the connection.
    void close();
    // Whether a statement may run now; a write also needs the file, its write bit and its
    // folder still in place.
    Result<> canRun(bool writing);
    // The engine's failure worded for a person, by its code and its own text.
    Failure engineFailure(int code, const QString& engineText, StoreAction action) const;
    Failure notOpen() const;

    // Makes one call of the engine that may meet another program's lock. The call is first
    // tried without waiting; when the store is locked it is made again on a thread of its own,
    // waiting up to the busy timeout, while the calling thread (the screens') goes on
    // painting. Input waits until the call is done. Returns the engine's result code, or
    // alreadyWaiting when this connection is waiting further up already (a screen's timer
    // ran during the wait).
    int patiently(const std::function<int()>& attempt);
    static constexpr int alreadyWaiting = -1;
    // Called after a change has been committed on this connection: the first one moves the
    // store to a write-ahead log, every one is handed to the background sync.
    void committed();
    void useWriteAheadLog();
    void rememberFile();
    bool stillTheWritableFile() const;
    bool journalModeIs(const char* mode);

    QString fileName;
    QString absolutePath;
    bool readOnly = false;
    // Opened for reading only, in log mode; and read as the file stands, without its log.
    bool readOnlyLog = false;
    bool immutable = false;
    QByteArray uri;
    std::optional<files::Identity> fileIdentity; // the file opened, to tell it from another put in its place
    bool wal = false;
    bool walTried = false;
    bool waiting = false;
    bool closeAfterWait = false;
    bool inTransaction = false;
    bool writeChecked = false; // the file was found in place by this transaction
    std::unique_ptr<sqlite3, CloseDatabase> db;
    // Statements prepared on this connection, finalised before it closes.
    QList<Statement*> statements;
    // Table and view names of the file by their case-folded spelling, as of a catalogue version.
    QHash<QString, QString> tables;
    qint64 catalogueVersion = -1;
    // The catalogue's version is asked for before every lookup of a table: parsed once.
    std::unique_ptr<Statement> versionQuery;
};
