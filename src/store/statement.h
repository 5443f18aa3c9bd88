#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class Store;
struct sqlite3_stmt;

// One statement on a store's connection, parsed once and run as often as needed.
//
// Where Qt's SQLite driver runs on the same SQLite library as this program, the statement
// goes straight to the engine through the driver's connection handle: Qt SQL would otherwise
// describe every result column afresh and wrap every value on each run, which costs a bank
// review step or a drawn question several times the engine's own work. Elsewhere (a Qt whose
// driver carries its own copy of SQLite) the same calls go through QSqlQuery.
//
// Values come back as Qt SQL gives them: integers as qlonglong, reals as double, texts as
// QString, blobs as QByteArray and NULL as a null QString.
//
// Nothing stays active between calls: after its last row (or a failure) a statement is
// reset, and finish() resets it early, so no connection holds a lock while the candidate
// looks at the screen. The store finalises its statements when it closes.
class Statement
{
public:
    explicit Statement(const Store& store);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parses a statement already in the engine's own dialect; `writing` says which error
    // message fits and whether the file must be writable before it runs.
    bool prepare(const QString& sql, bool writing);
    bool isPrepared() const;
    // Binds `values` (in order, one per "?") and runs the statement up to its first row.
    // A failure sets the store's error() and returns false.
    bool exec(const QVariantList& values = {});
    // prepare() and exec() in one.
    bool run(const QString& sql, const QVariantList& values, bool writing);
    // Moves to the next row: the first one after exec(). False after the last row, and on a
    // failure, which failed() then tells and the store's error() words.
    bool next();
    bool failed() const;
    QVariant value(int column) const;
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
    // Called by the store when it closes: the statement is finalised and forgets the store.
    void release();
    bool step();
    void fail(const QString& engineText);

    const Store* m_store;
    bool m_writing = false;
    bool m_failed = false;
    // The engine's own statement, or...
    sqlite3_stmt* m_native = nullptr;
    bool m_rowPending = false; // exec() has read a row that next() has not yet handed out
    bool m_onRow = false;
    bool m_running = false;
    qint64 m_rowsAffected = 0;
    qint64 m_lastInsertId = 0;
    // ...Qt SQL's, where the engine cannot be reached directly.
    std::optional<QSqlQuery> m_query;
};
