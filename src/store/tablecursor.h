#pragma once

#include "store/statement.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class Store;

// A table walked in stored order, or by a chosen index, one row at a time. Every call runs
// its own short statement, so the cursor holds no lock between calls and a large table is
// never read whole.
class TableCursor
{
public:
    TableCursor(Store& store, const QString& table);

    bool open();
    bool moveFirst();
    bool moveLast();
    bool hasCurrentRow() const;
    QVariant field(const QString& name) const;
    int recordCount() const;
    // The row count, but counting stops at `limit`: enough to tell whether a table holds so
    // many rows without walking a large one to its end.
    int recordCountUpTo(int limit) const;
    // "primaryKey" names the table's unique index on ID, whatever the index is called in
    // the file; any other name must be an index of this table on one field.
    bool setIndex(const QString& indexName);
    void seekEqual(const QVariant& key);
    bool noMatch() const;
    QString error() const;

private:
    bool fetchOne(const QString& whereAndOrder, const QVariantList& values);
    bool loadSoughtRow() const;
    QString indexColumnFor(const QString& indexName) const;

    Store* m_store;
    QString m_requested;
    QString m_table;
    QStringList m_columns;
    QString m_indexColumn;
    // A seek only finds the row; its fields are read when first asked for. The draw seeks
    // hundreds of times and reads nothing, so each seek is one short prepared statement.
    mutable QVariantList m_row;
    mutable bool m_rowLoaded = false;
    qint64 m_rowid = 0;
    std::optional<Statement> m_seek;
    mutable std::optional<Statement> m_readRow;
    bool m_hasRow = false;
    bool m_noMatch = false;
    mutable QString m_error;
};

// An editable cursor on a table: find a row by a simple criterion and add new rows.
class DynasetCursor
{
public:
    DynasetCursor(Store& store, const QString& table);

    bool open();
    // Accepts "field = number" (e.g. "ID =17"); anything else is refused with error().
    void findFirst(const QString& criterion);
    bool noMatch() const;
    QVariant field(const QString& name) const;
    void addNew();
    void setField(const QString& name, const QVariant& value);
    bool update();
    QString error() const;

private:
    QString column(const QString& name) const;

    Store* m_store;
    QString m_requested;
    QString m_table;
    QStringList m_columns;
    QVariantList m_row;
    bool m_noMatch = true;
    bool m_adding = false;
    QMap<QString, QVariant> m_newValues;
    QStringList m_newOrder;
    // The insert of the last new row, kept prepared for the next one with the same fields.
    std::optional<Statement> m_insert;
    QStringList m_insertFields;
    mutable QString m_error;
};
