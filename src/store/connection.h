#pragma once

#include "store/result.h"
#include "store/store.h"
#include "store/storeerror.h"

#include <QHash>
#include <QList>
#include <QString>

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

    QString fileName;
    QString absolutePath;
    bool readOnly = false;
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
