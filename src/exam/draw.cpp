#include "exam/draw.h"

#include "shell/webhost.h"
#include "store/boundview.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "store/tablecursor.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace
{

// A try that lands on a gap or on an ID drawn before is only wasted time while such tries
// are rare. Past this many of them the IDs are sparse (or stored out of order) and the draw
// finishes from the list of what is left instead of trying on.
qint64 missAllowance(int requested)
{
    return 4 * qint64(requested) + 64;
}

FractionSource clockSeededFractions()
{
    auto generator = std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()) ^
                                                        quint32(QDateTime::currentMSecsSinceEpoch() >> 32));
    // Full double precision, so every ID of a wide range can come up.
    return [generator] { return generator->generateDouble(); };
}

class Draw
{
public:
    Draw(Store& store, int exam, int requested, FractionSource fraction)
        : m_storeFile(store.fileName()), m_table(answerSheetTable(exam)), m_requested(requested),
          m_fraction(std::move(fraction)), m_store(store)
    {
    }

    DrawResult run();

private:
    QString missingField() const;
    DrawResult fault(const QString& message);
    DrawResult tooFew();
    bool readRange(TableCursor& source, bool& empty);
    bool addDrawn(DynasetCursor& drawTable, qint32 id);
    bool existingUndrawn(QList<qint32>& ids);
    bool finishFromRemaining(DynasetCursor& drawTable, bool& enough);

    QString m_storeFile;
    QString m_table;
    int m_requested;
    FractionSource m_fraction;
    Store& m_store;
    qint64 m_low = 0;
    qint64 m_high = 0;
    int m_rowCount = 0;
    QSet<qint32> m_drawn;
    int m_next = 1; // sl_no of the next row written
};

QString Draw::missingField() const
{
    // The exam shows every field of the rows drawn. A sheet that lacks one is refused before
    // anything is written, so the store is left exactly as it was. A missing table is told
    // by the first read.
    const QString table = m_store.resolveTable(m_table);
    if (table.isEmpty())
        return {};
    const QStringList present = m_store.columnNames(table);
    for (const QString& field : questionFieldNames()) {
        if (!present.contains(field, Qt::CaseInsensitive))
            return storeErrorMessage(m_storeFile, QStringLiteral("no such column: %1.%2").arg(m_table, field),
                                     StoreAction::Read);
    }
    return {};
}

DrawResult Draw::fault(const QString& message)
{
    if (m_store.isOpen())
        m_store.rollback();
    return {DrawOutcome::StoreFault, message};
}

DrawResult Draw::tooFew()
{
    // Whatever this draw wrote goes; the earlier draw went with the first statement.
    m_store.execute(clearDrawStatement());
    if (!m_store.commit())
        return fault(m_store.error());
    return {DrawOutcome::TooFew, drawTooFewMessage()};
}

bool Draw::readRange(TableCursor& source, bool& empty)
{
    empty = !source.moveFirst();
    if (!source.error().isEmpty())
        return false;
    if (empty)
        return true;
    const QVariant first = source.field(QStringLiteral("ID"));
    if (!first.isValid() || !source.moveLast())
        return false;
    const QVariant last = source.field(QStringLiteral("ID"));
    if (!last.isValid())
        return false;
    // With the rows stored by ascending ID the first is the lowest and the last the highest.
    // Stored the other way round, the range still lies between the two.
    m_low = std::min(first.toLongLong(), last.toLongLong());
    m_high = std::max(first.toLongLong(), last.toLongLong());
    // Only "enough or not" matters, so a bank of a million rows is not counted to its end.
    m_rowCount = source.recordCountUpTo(m_requested);
    return source.error().isEmpty();
}

bool Draw::addDrawn(DynasetCursor& drawTable, qint32 id)
{
    drawTable.addNew();
    drawTable.setField(QStringLiteral("sl_no"), m_next);
    drawTable.setField(QStringLiteral("ID"), id);
    if (!drawTable.error().isEmpty() || !drawTable.update())
        return false;
    m_drawn.insert(id);
    ++m_next;
    return true;
}

bool Draw::existingUndrawn(QList<qint32>& ids)
{
    Statement query(m_store);
    const QString sql =
        QStringLiteral("SELECT ID FROM %1 WHERE ID BETWEEN ? AND ? ORDER BY ID").arg(quoteName(m_table));
    if (!query.run(sql, {m_low, m_high}, false))
        return false;
    while (query.next()) {
        const qint32 id = query.value(0).toInt();
        if (!m_drawn.contains(id) && (ids.isEmpty() || ids.last() != id))
            ids.append(id);
    }
    return !query.failed();
}

bool Draw::finishFromRemaining(DynasetCursor& drawTable, bool& enough)
{
    QList<qint32> remaining;
    if (!existingUndrawn(remaining))
        return false;
    enough = remaining.size() >= m_requested - m_next + 1;
    // Each try picks every ID of the range alike and drops the gaps and repeats, so taking
    // the next one evenly from the IDs still open keeps the same chances.
    while (enough && m_next <= m_requested) {
        const auto pick = qsizetype(std::floor(m_fraction() * double(remaining.size())));
        const qsizetype at = std::clamp<qsizetype>(pick, 0, remaining.size() - 1);
        const qint32 id = remaining.at(at);
        remaining.swapItemsAt(at, remaining.size() - 1);
        remaining.removeLast();
        if (!addDrawn(drawTable, id))
            return false;
    }
    return true;
}

DrawResult Draw::run()
{
    if (m_table.isEmpty())
        return {DrawOutcome::StoreFault, QStringLiteral("There is no exam to draw questions for.")};
    if (!m_store.isOpen())
        return {DrawOutcome::StoreFault, m_store.error().isEmpty()
                                             ? QStringLiteral("The store \"%1\" is not open.").arg(m_storeFile)
                                             : m_store.error()};
    if (const QString problem = missingField(); !problem.isEmpty())
        return {DrawOutcome::StoreFault, problem};
    if (!m_store.transaction())
        return {DrawOutcome::StoreFault, m_store.error()};
    if (!m_store.execute(clearDrawStatement()))
        return fault(m_store.error());

    TableCursor source(m_store, m_table);
    bool empty = false;
    if (!source.open() || !readRange(source, empty))
        return fault(source.error().isEmpty() ? m_store.error() : source.error());
    DynasetCursor drawTable(m_store, QStringLiteral("tblrandom"));
    if (!drawTable.open())
        return fault(drawTable.error());
    if (m_requested <= 0) {
        if (!m_store.commit())
            return fault(m_store.error());
        return {};
    }
    if (empty || m_rowCount < m_requested)
        return tooFew();
    if (!source.setIndex(QStringLiteral("primaryKey")))
        return fault(source.error());

    if (!m_fraction)
        m_fraction = clockSeededFractions();
    const double width = double(m_high - m_low + 1);
    qint64 misses = 0;
    while (m_next <= m_requested) {
        if (misses > missAllowance(m_requested)) {
            bool enough = false;
            if (!finishFromRemaining(drawTable, enough))
                return fault(drawTable.error().isEmpty() ? m_store.error() : drawTable.error());
            if (!enough)
                return tooFew();
            break;
        }
        const double r = m_fraction();
        const auto candidate = qint32(std::clamp<qint64>(qint64(std::floor(width * r + double(m_low))), m_low, m_high));
        // An ID drawn before is known to exist, so asking the table again would only repeat
        // the answer; on a small exam most tries are such repeats.
        if (m_drawn.contains(candidate)) {
            ++misses;
            continue;
        }
        source.seekEqual(candidate);
        if (source.noMatch()) {
            if (!source.error().isEmpty())
                return fault(source.error());
            ++misses;
            continue;
        }
        if (!addDrawn(drawTable, candidate))
            return fault(drawTable.error().isEmpty() ? m_store.error() : drawTable.error());
    }
    if (!m_store.commit())
        return fault(m_store.error());
    return {};
}

} // namespace

QString drawTooFewMessage()
{
    return QStringLiteral("Request is greated than the total number of records.");
}

DrawResult DrawQuestions(Store& store, int exam, int requested, FractionSource fraction)
{
    return Draw(store, exam, requested, std::move(fraction)).run();
}

DrawResult DrawQuestions(const QString& storeFile, int exam, int requested, FractionSource fraction)
{
    Store store;
    // An exam number without an answer sheet is told as such, whatever the file.
    if (!answerSheetTable(exam).isEmpty() && !store.open(storeFile))
        return {DrawOutcome::StoreFault, store.error()};
    return DrawQuestions(store, exam, requested, std::move(fraction));
}

DrawResult drawAndOpenExam(BoundView& view, const QString& storeFile, int exam, int requested,
                           FractionSource fraction)
{
    Store connection;
    if (!answerSheetTable(exam).isEmpty() && !connection.open(storeFile))
        return {DrawOutcome::StoreFault, connection.error()};
    const DrawResult draw = DrawQuestions(connection, exam, requested, std::move(fraction));
    if (draw.outcome != DrawOutcome::Drawn)
        return draw;
    view.setConnect(QStringLiteral(";pwd=") + storePassword());
    view.setSource(examJoinQuery(exam));
    view.setKind(ViewKind::Dynaset);
    if (!view.open(std::move(connection)))
        return {DrawOutcome::StoreFault, view.error()};
    return {};
}
