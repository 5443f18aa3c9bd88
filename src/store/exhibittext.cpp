#include "store/exhibittext.h"

#include "store/contentformat.h"
#include "store/statement.h"
#include "store/store.h"

Result<QMap<QString, QString>> collectExhibitTexts(const ContentSet& content)
{
    QMap<QString, QString> texts;
    QMap<QString, QString> origins;
    for (const QList<ContentQuestion>& questions : content.exams) {
        for (const ContentQuestion& q : questions) {
            if (q.exhibit.isEmpty() || q.exhibitText.isEmpty())
                continue;
            const auto known = texts.constFind(q.exhibit);
            if (known != texts.cend() && known.value() != q.exhibitText) {
                return Failure{QStringLiteral("%1: exhibit \"%2\" is described differently at %3; a picture has "
                                              "one exhibit_text")
                                   .arg(q.origin, q.exhibit, origins.value(q.exhibit))};
            }
            texts.insert(q.exhibit, q.exhibitText);
            origins.insert(q.exhibit, q.origin);
        }
    }
    return texts;
}

Result<> writeExhibitTexts(Store& store, const QMap<QString, QString>& texts)
{
    if (texts.isEmpty())
        return {};
    Statement create(store);
    if (!create.run(QStringLiteral("CREATE TABLE %1 (diagram TEXT PRIMARY KEY NOT NULL, description TEXT NOT NULL)")
                        .arg(quoteName(QLatin1String(exhibitTextTable))),
                    {}, true))
        return store.failure();
    create.finish();
    Statement insert(store);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (diagram, description) VALUES (?, ?)")
                            .arg(quoteName(QLatin1String(exhibitTextTable))),
                        true))
        return store.failure();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        if (!insert.exec({it.key(), it.value()}))
            return store.failure();
        insert.finish();
    }
    return {};
}

Result<QMap<QString, QString>> readExhibitTexts(Store& store)
{
    QMap<QString, QString> texts;
    const QString table = store.resolveTable(QLatin1String(exhibitTextTable));
    if (table.isEmpty())
        return texts;
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT diagram, description FROM %1").arg(quoteName(table)), {}, false))
        return store.failure();
    while (query.next())
        texts.insert(query.value(0).toString(), query.value(1).toString());
    if (query.failed())
        return store.failure();
    return texts;
}

QString exhibitDescription(Store& store, const QString& diagram)
{
    const QString table = store.resolveTable(QLatin1String(exhibitTextTable));
    if (table.isEmpty() || diagram.isEmpty())
        return {};
    Statement query(store);
    if (!query.run(QStringLiteral("SELECT description FROM %1 WHERE diagram = ?").arg(quoteName(table)), {diagram},
                   false) ||
        !query.next())
        return {};
    const QString text = query.value(0).toString();
    query.finish();
    return text;
}
