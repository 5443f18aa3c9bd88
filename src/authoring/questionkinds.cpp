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
    bool any = false;
    for (const QList<ContentQuestion>& questions : content.exams)
        for (const ContentQuestion& q : questions)
            any = any || !q.kind.isEmpty();
    if (!any)
        return {};
    const QString table = quoteName(QLatin1String(questionKindTable));
    Statement create(store);
    if (auto made = create.run(
            QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (exam INTEGER NOT NULL, ID INTEGER NOT NULL, kind TEXT "
                           "NOT NULL, PRIMARY KEY (exam, ID))")
                .arg(table),
            {}, true);
        !made)
        return made;
    create.finish();
    Statement insert(store);
    if (auto prepared =
            insert.prepare(QStringLiteral("INSERT INTO %1 (exam, ID, kind) VALUES (?, ?, ?)").arg(table), true);
        !prepared)
        return prepared;
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            if (q.kind.isEmpty())
                continue;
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
    if (table.isEmpty())
        return {};
    Statement query(store);
    if (auto ran = query.run(QStringLiteral("SELECT exam, ID, kind FROM %1").arg(quoteName(table)), {}, false); !ran)
        return ran;
    QHash<QPair<int, qlonglong>, QString> kinds;
    while (query.next())
        kinds.insert({query.value(0).toInt(), query.value(1).toLongLong()}, query.value(2).toString());
    if (auto read = query.status(); !read)
        return read;
    for (auto exam = content.exams.begin(); exam != content.exams.end(); ++exam)
        for (ContentQuestion& q : exam.value())
            q.kind = kinds.value({exam.key(), q.id});
    return {};
}
