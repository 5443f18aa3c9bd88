#pragma once

#include "store/result.h"
#include "store/store.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

struct sqlite3_stmt;

// One prepared statement of SQLite on a store's connection, parsed once and run as often as
// needed; the engine's statement is finalised when this object goes (or its store closes).
//
// Values are bound by value, in order, one per "?". They come back as integers (qlonglong),
// reals (double), texts (QString), blobs (QByteArray), and NULL as a null QString.
//
// Nothing stays active between calls: after its last row (or a failure) a statement is
// reset, and finish() resets it early, so no connection holds a lock or an old snapshot
// while the candidate looks at the screen.
class Statement
{
public:
    explicit Statement(const Store& store);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parses a statement already in the engine's own dialect; `writing` says which error
    // message fits and whether the file must be writable before it runs.
    Result<> prepare(const QString& sql, bool writing);
    bool isPrepared() const;
    // Binds `values` and runs the statement up to its first row.
    Result<> exec(const QVariantList& values = {});
    // prepare() and exec() in one.
    Result<> run(const QString& sql, const QVariantList& values, bool writing);
    // Moves to the next row: the first one after exec(). False after the last row, and on a
    // failure; status() tells the two apart.
    bool next();
    // How the last run went so far: the failure of the step that ended it early, if one did.
    Result<> status() const;
    QVariant value(int column) const;
    // The current row as the engine holds it, copied without turning each value into a
    // QVariant; RawRow::value() does that later, the same way value() does, for the values
    // that are read at all.
    struct RawRow;
    void copyRow(RawRow& into) const;
    // The column of that name (any case), or an invalid QVariant when there is none.
    QVariant value(const QString& columnName) const;
    int columnCount() const;
    // The column's name as the engine reports it, without quotes, and the table it comes
    // from (empty for a computed column).
    QString columnName(int column) const;
    QString columnTable(int column) const;
    qint64 rowsAffected() const;
    qint64 lastInsertId() const;
    // Ends the current run early, releasing what the engine holds for it.
    void finish();

private:
    friend class Store;
    friend struct Store::Connection;
    // Called by the store when it closes: the statement is finalised and forgets the store.
    void release();
    Result<> bind(const QVariantList& values);
    Result<> step();
    // The connection's last failure, or the one named, worded for a person; kept for status().
    Failure fail();
    Failure fail(int code, const QString& text);
    Failure fail(Failure failure);

    Store::Connection* m_connection;
    bool m_writing = false;
    std::optional<Failure> m_failure;
    QString m_engineText; // the engine's own words for the last failure
    sqlite3_stmt* m_statement = nullptr;
    bool m_rowPending = false; // exec() has read a row that next() has not yet handed out
    bool m_onRow = false;
    bool m_running = false;
    qint64 m_rowsAffected = 0;
    qint64 m_lastInsertId = 0;
};

// One row kept as the engine gave it: its texts and blobs one after another in one buffer.
struct Statement::RawRow {
    struct Cell {
        int type = 0; // the engine's fundamental type
        qint64 integer = 0;
        double real = 0;
        qsizetype offset = 0;
        qsizetype size = 0;
    };
    QByteArray bytes;
    QList<Cell> cells;

    int size() const { return int(cells.size()); }
    QVariant value(int column) const;
};
