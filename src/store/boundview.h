#pragma once

#include "store/statement.h"
#include "store/store.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

enum class ViewKind { Dynaset, Snapshot }; // editable / read-only

// The rows a screen shows and edits: a source (a table or a query text) on a store file,
// a cursor with before-first and after-last states, fields by name, and edits that wait on
// the current row until the cursor leaves it, the view is refreshed or closed.
//
// A table source keeps only the row keys and reads the current row on each move, so a very
// large bank can be browsed. A query source reads its rows at once. Either way no statement
// stays open between calls, so the view never holds the file against another connection.
class BoundView
{
public:
    BoundView();
    ~BoundView();
    BoundView(const BoundView&) = delete;
    BoundView& operator=(const BoundView&) = delete;

    void setStoreFile(const QString& fileName);
    // A bare table name (it may contain blanks, e.g. "Test Information") or a query text.
    void setSource(const QString& tableNameOrQueryText);
    QString source() const;
    void setKind(ViewKind kind);
    ViewKind kind() const;

    Result<> open();
    // Opens on a connection already made to the view's file, e.g. the one the exam's
    // questions were just drawn on: the file is not opened and its catalogue not read again.
    Result<> open(Store&& connection);
    Result<> refresh();
    // Writes the current row's pending edits now; a move, a refresh and close() do it too.
    Result<> save();
    // Writes the pending edits if it can (save() first, where their failure matters).
    void close();
    bool isOpen() const;

    // Each move first writes the pending edits of the row it leaves. A move succeeds when a
    // row is current afterwards; a failed write keeps the cursor where it was.
    Result<> moveFirst();
    Result<> moveLast();
    Result<> moveNext();
    Result<> movePrevious();
    bool bof() const;
    bool eof() const;
    int recordCount() const;
    bool hasCurrentRow() const;
    // 0-based position of the current row, -1 before the first row.
    int position() const;

    // "question", or qualified by its table: "exam11.correctanswer1" (any case). A plain
    // name gives the first column of that name. Null for a field the view does not have, or
    // when no row is current.
    QVariant field(const QString& name) const;
    bool hasField(const QString& name) const;
    Result<> setField(const QString& name, const QVariant& value);
    // Edits of the current row not yet written.
    bool hasPendingEdits() const { return !m_pending.isEmpty(); }
    // Adds and saves a row of the source table with the field at `position` (0-based) set.
    Result<> addRow(int position, const QVariant& value);

    QString storeFile() const;

private:
    struct Column {
        QString name;
        QString table;
    };

    int count() const;
    Result<> openOnStore();
    Result<> runSource();
    Result<> loadTable(const QString& name);
    Result<> loadQuery(const QString& text);
    Result<> fetchCurrent();
    Result<> moveTo(int target);
    Result<> writePending();
    int columnIndex(const QString& name) const;
    int cachedColumnIndex(const QString& name) const;
    int findColumn(const QString& name) const;
    int keyColumn(const QString& table) const;
    Result<bool> tableHasField(const QString& table, const QString& field);
    QString addTarget() const;
    QString noField(const QString& name) const;
    QString noCurrentRow() const;
    void clearRows();

    QString m_storeFile;
    QString m_source;
    ViewKind m_kind = ViewKind::Dynaset;
    Store m_store;
    bool m_open = false;
    bool m_tableSource = false;
    QString m_table;
    QList<Column> m_columns;
    QList<qint64> m_keys;
    // A query's rows as the engine gave them; a row becomes QVariants when it is first
    // visited (a screen reads one row of many), and keeps its saved edits from then on.
    struct QueryRow {
        Statement::RawRow raw;
        QVariantList values;
    };
    QList<QueryRow> m_rows;
    QVariantList m_current;
    int m_pos = -1;
    QMap<int, QVariant> m_pending;
    QHash<QString, QStringList> m_tableFields;
    // A table source reads one row per move: the statement is parsed once per opening.
    std::optional<Statement> m_readRow;
    // Screens ask for the same few names on every move; each is looked up once.
    mutable QHash<QString, int> m_columnCache;
    // In front of that, the names last asked for by where their text lies: a screen passes
    // the same string literals every time, and a literal is found again without hashing it.
    struct RecentName {
        QString name;
        int index = -1;
    };
    mutable std::array<RecentName, 32> m_recentNames;
};
