#include "store/reviewflags.h"

#include "store/schema.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"

namespace
{

// A table of that name is ours to use only with the fields we write; another program's table
// that happens to share the name is left alone.
bool hasOurFields(const Store& store, const QString& table)
{
    return store.hasColumn(table, QStringLiteral("exam")) && store.hasColumn(table, QStringLiteral("ID"));
}

QString flagTableIn(const Store& store)
{
    const QString table = store.resolveTable(QLatin1String(reviewFlagTable));
    return !table.isEmpty() && hasOurFields(store, table) ? table : QString();
}

} // namespace

QString createReviewFlagTableStatement()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (exam INTEGER NOT NULL, ID INTEGER NOT NULL, "
                          "PRIMARY KEY (exam, ID)) WITHOUT ROWID")
        .arg(quoteName(QLatin1String(reviewFlagTable)));
}

Result<QSet<qint64>> readReviewFlags(Store& store, int exam)
{
    QSet<qint64> flagged;
    const QString table = flagTableIn(store);
    if (table.isEmpty())
        return flagged;
    Statement query(store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT ID FROM %1 WHERE exam = ?").arg(quoteName(table)), {exam}, false));
    while (query.next())
        flagged.insert(query.value(0).toLongLong());
    ZENQ_TRY(query.status());
    return flagged;
}

Result<> clearReviewFlags(Store& store, int exam)
{
    const QString table = flagTableIn(store);
    if (table.isEmpty())
        return {};
    Statement remove(store);
    return remove.run(QStringLiteral("DELETE FROM %1 WHERE exam = ?").arg(quoteName(table)), {exam}, true);
}

Result<> ReviewFlags::load()
{
    auto read = readReviewFlags(m_store, m_exam);
    ZENQ_TRY(read);
    m_flagged = std::move(read).value();
    return {};
}

Result<QString> ReviewFlags::usableTable()
{
    if (!m_inStore)
        return QString();
    if (const QString table = m_store.resolveTable(QLatin1String(reviewFlagTable)); !table.isEmpty()) {
        m_inStore = hasOurFields(m_store, table);
        return m_inStore ? table : QString();
    }
    // A store that refuses the table (write-protected, or it cannot take a change of its
    // tables now) still lets the candidate flag: for this run only. One that another program
    // holds for a moment takes the table later, so this flag is refused as any write is.
    if (m_store.isReadOnly()) {
        m_inStore = false;
        return QString();
    }
    Statement create(m_store);
    if (auto made = create.run(createReviewFlagTableStatement(), {}, true); !made) {
        if (isBusyCode(made.code()))
            return made.failure();
        m_inStore = false;
        return QString();
    }
    return flagTableIn(m_store);
}

Result<> ReviewFlags::set(qint64 id, bool on)
{
    if (isFlagged(id) == on)
        return {};
    auto table = usableTable();
    ZENQ_TRY(table);
    if (!table->isEmpty()) {
        Statement write(m_store);
        const QString sql = on ? QStringLiteral("INSERT OR IGNORE INTO %1 (exam, ID) VALUES (?, ?)")
                               : QStringLiteral("DELETE FROM %1 WHERE exam = ? AND ID = ?");
        ZENQ_TRY(write.run(sql.arg(quoteName(*table)), {m_exam, id}, true));
    }
    if (on)
        m_flagged.insert(id);
    else
        m_flagged.remove(id);
    return {};
}

Result<> ReviewFlags::clear()
{
    if (m_inStore) {
        ZENQ_TRY(clearReviewFlags(m_store, m_exam));
    }
    m_flagged.clear();
    return {};
}
