#include "exam/draw.h"

#include "store/boundview.h"
#include "store/drawtables.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"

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
        : m_table(answerSheetTable(exam)), m_requested(requested), m_fraction(std::move(fraction)), m_store(store),
          m_tables(store, m_table)
    {
    }

    DrawResult run();

private:
    Result<> checkFields() const;
    DrawResult tooFew(Transaction& transaction);
    Result<> addDrawn(qint64 id);
    Result<bool> finishFromRemaining();
    Result<> drawAll();

    QString m_table;
    int m_requested;
    FractionSource m_fraction;
    Store& m_store;
    DrawTables m_tables;
    qint64 m_low = 0;
    qint64 m_high = 0;
    QSet<qint64> m_drawn;
    int m_next = 1; // sl_no of the next row written
};

Result<> Draw::checkFields() const
{
    // The exam shows every field of the rows drawn. A sheet that lacks one is refused before
    // anything is written, so the store is left exactly as it was. A missing table is told
    // by the tables' opening.
    const QString table = m_store.resolveTable(m_table);
    if (table.isEmpty())
        return {};
    for (const QString& field : questionFieldNames()) {
        if (!m_store.hasColumn(table, field))
            return missingField(m_store.fileName(), m_table, field);
    }
    return {};
}

DrawResult Draw::tooFew(Transaction& transaction)
{
    // Whatever this draw wrote goes; the earlier draw went with the first statement.
    ZENQ_TRY(m_tables.clearDrawn());
    ZENQ_TRY(transaction.commit());
    return DrawOutcome::TooFew;
}

Result<> Draw::addDrawn(qint64 id)
{
    ZENQ_TRY(m_tables.addDrawn(m_next, id));
    m_drawn.insert(id);
    ++m_next;
    return {};
}

// True when enough IDs were left to finish the draw.
Result<bool> Draw::finishFromRemaining()
{
    auto between = m_tables.idsBetween(m_low, m_high);
    ZENQ_TRY(between);
    QList<qint64> remaining;
    for (qint64 id : *between)
        if (!m_drawn.contains(id))
            remaining.append(id);
    if (remaining.size() < m_requested - m_next + 1)
        return false;
    // Each try picks every ID of the range alike and drops the gaps and repeats, so taking
    // the next one evenly from the IDs still open keeps the same chances.
    while (m_next <= m_requested) {
        const auto pick = qsizetype(std::floor(m_fraction() * double(remaining.size())));
        const qsizetype at = std::clamp<qsizetype>(pick, 0, remaining.size() - 1);
        const qint64 id = remaining.at(at);
        remaining.swapItemsAt(at, remaining.size() - 1);
        remaining.removeLast();
        ZENQ_TRY(addDrawn(id));
    }
    return true;
}

DrawResult Draw::run()
{
    if (m_table.isEmpty())
        return Failure{QStringLiteral("There is no exam to draw questions for.")};
    if (!m_store.isOpen())
        return m_store.notOpen();
    // The transaction begins before the catalogue is read: it writes nothing until the
    // draw table is cleared, and every read in it shares one lock on the file instead of
    // taking and dropping one each.
    Transaction transaction(m_store);
    ZENQ_TRY(transaction.began());
    ZENQ_TRY(checkFields());
    ZENQ_TRY(m_tables.open());
    ZENQ_TRY(m_tables.clearDrawn());

    const auto range = m_tables.storedRange();
    ZENQ_TRY(range);
    if (m_requested <= 0) {
        ZENQ_TRY(transaction.commit());
        return DrawOutcome::Drawn;
    }
    if (!range->has_value())
        return tooFew(transaction);
    // With the rows stored by ascending ID the first is the lowest and the last the highest.
    // Stored the other way round, the range still lies between the two.
    const auto [first, last] = **range;
    m_low = std::min(first, last);
    m_high = std::max(first, last);
    // Only "enough or not" matters, so a bank of a million rows is not counted to its end.
    const auto count = m_tables.countUpTo(m_requested);
    ZENQ_TRY(count);
    if (*count < m_requested)
        return tooFew(transaction);

    if (!m_fraction)
        m_fraction = clockSeededFractions();
    const double width = double(m_high - m_low + 1);
    qint64 misses = 0;
    while (m_next <= m_requested) {
        if (misses > missAllowance(m_requested)) {
            const auto enough = finishFromRemaining();
            ZENQ_TRY(enough);
            if (!*enough)
                return tooFew(transaction);
            break;
        }
        const double r = m_fraction();
        const auto candidate = std::clamp<qint64>(qint64(std::floor(width * r + double(m_low))), m_low, m_high);
        // An ID drawn before is known to exist, so asking the table again would only repeat
        // the answer; on a small exam most tries are such repeats.
        if (m_drawn.contains(candidate)) {
            ++misses;
            continue;
        }
        const auto found = m_tables.hasId(candidate);
        ZENQ_TRY(found);
        if (!*found) {
            ++misses;
            continue;
        }
        ZENQ_TRY(addDrawn(candidate));
    }
    ZENQ_TRY(transaction.commit());
    return DrawOutcome::Drawn;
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
    if (!answerSheetTable(exam).isEmpty()) {
        ZENQ_TRY(store.open(storeFile));
    }
    return DrawQuestions(store, exam, requested, std::move(fraction));
}

DrawResult drawAndOpenExam(BoundView& view, const QString& storeFile, int exam, int requested, FractionSource fraction)
{
    Store connection;
    if (!answerSheetTable(exam).isEmpty()) {
        ZENQ_TRY(connection.open(storeFile));
    }
    DrawResult draw = DrawQuestions(connection, exam, requested, std::move(fraction));
    if (!draw || *draw != DrawOutcome::Drawn)
        return draw;
    view.setSource(examJoinQuery(exam));
    view.setKind(ViewKind::Dynaset);
    ZENQ_TRY(view.open(std::move(connection)));
    return DrawOutcome::Drawn;
}
