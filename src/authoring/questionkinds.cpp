/*
 * Stores and restores each question's optional kind in a table keyed by exam and question ID.
 * writeQuestionKinds creates that table only when some question names a kind, and writes one row
 * per named kind. attachQuestionKinds reads every row into a hash and sets every question's kind
 * from it.
 */
#include "authoring/questionkinds.h"

#include "authoring/contentformat.h"
#include "store/statement.h"
#include "store/store.h"

#include <QHash>

const QStringList& questionKinds()
{
    static const QStringList kinds{QStringLiteral("recall"), QStringLiteral("scenario"), QStringLiteral("calculation"),
                                   QStringLiteral("exhibit")};
    return kinds;
}

bool isAppliedKind(const QString& kind)
{
    return questionKinds().contains(kind) && kind != QLatin1String("recall");
}

Result<> writeQuestionKinds(Store& store, const ContentSet& content)
{
    // Every exam is scanned first, so content that names no kind leaves the store with no table at
    // all.
    bool any = false;
    for (const QList<ContentQuestion>& questions : content.exams)
        for (const ContentQuestion& q : questions)
            any = any || !q.kind.isEmpty();
    if (!any)
        return {};
    const QString table = quoteName(QLatin1String(questionKindTable));
    Statement create(store);
    ZENQ_TRY(create.run(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (exam INTEGER NOT NULL, ID INTEGER NOT NULL, kind TEXT "
                       "NOT NULL, PRIMARY KEY (exam, ID))")
            .arg(table),
        {}, true));
    create.finish();
    Statement insert(store);
    ZENQ_TRY(insert.prepare(QStringLiteral("INSERT INTO %1 (exam, ID, kind) VALUES (?, ?, ?)").arg(table), true));
    // The exam number comes from the map key; a question with an empty kind gets no row.
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            if (q.kind.isEmpty())
                continue;
            // A failed insert keeps the store's error code and prefixes the question's origin to
            // its message.
            if (auto ran = insert.exec({exam.key(), q.id, q.kind}); !ran)
                return Failure{QStringLiteral("%1: %2").arg(q.origin, ran.message()), ran.code()};
            insert.finish();
        }
    }
    return {};
}

Result<> attachQuestionKinds(Store& store, ContentSet& content)
{
    const QString table = store.resolveTable(QLatin1String(questionKindTable));
    // Without the table, the questions keep whatever kind they already hold.
    if (table.isEmpty())
        return {};
    Statement query(store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT exam, ID, kind FROM %1").arg(quoteName(table)), {}, false));
    QHash<QPair<int, qlonglong>, QString> kinds;
    while (query.next())
        kinds.insert({query.value(0).toInt(), query.value(1).toLongLong()}, query.value(2).toString());
    ZENQ_TRY(query.status());
    // Every question is assigned, so one with no row ends with an empty kind, replacing any kind
    // it held; for example, exam 2, ID 17 with no stored row gets empty.
    for (auto exam = content.exams.begin(); exam != content.exams.end(); ++exam)
        for (ContentQuestion& q : exam.value())
            q.kind = kinds.value({exam.key(), q.id});
    return {};
}
