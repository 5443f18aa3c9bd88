#pragma once

#include "store/result.h"
#include "store/statement.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Store;

// The column of `table` that holds a unique key on ID alone: a unique one-field index, or ID
// declared INTEGER PRIMARY KEY. Empty when the table has none.
QString keyColumnOf(const Store& store, const QString& table);

// The statements the question draw runs on an answer sheet and on tblRandom, each prepared
// once per draw: the draw tries hundreds of IDs, and every try is one short statement that
// is finished before the next, so no read stays open across a write.
class DrawTables
{
public:
    DrawTables(Store& store, const QString& sheet);

    // Finds both tables and the sheet's key on ID; the message names what is missing.
    Result<> open();
    // The IDs of the sheet's first and last rows in stored order; none when it is empty.
    Result<std::optional<std::pair<qint64, qint64>>> storedRange();
    // The row count, but counting stops at `limit`: enough to tell whether the sheet holds
    // so many rows without walking a large one to its end.
    Result<int> countUpTo(int limit);
    // Whether a row of the sheet has this ID.
    Result<bool> hasId(qint64 id);
    // The sheet's IDs from `low` to `high`, ascending, each once.
    Result<QList<qint64>> idsBetween(qint64 low, qint64 high);
    Result<> clearDrawn();
    Result<> addDrawn(int slNo, qint64 id);

private:
    Store& m_store;
    QString m_requested;
    QString m_sheet;
    QString m_drawTable;
    QString m_key;
    Statement m_seek;
    Statement m_insert;
};
