/*
 * Reads the exhibit text table: every row at once into a map by picture path, or one description
 * by path. The one-row reader turns every problem into an empty string, and its file overload
 * opens a Store of its own that lasts only for the call.
 */
#include "store/exhibittext.h"

#include "store/statement.h"
#include "store/store.h"

Result<QMap<QString, QString>> readExhibitTexts(Store& store)
{
    QMap<QString, QString> texts;
    const QString table = store.resolveTable(QLatin1String(exhibitTextTable));
    if (table.isEmpty())
        return texts;
    Statement query(store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT diagram, description FROM %1").arg(quoteName(table)), {}, false));
    while (query.next())
        texts.insert(query.value(0).toString(), query.value(1).toString());
    ZENQ_TRY(query.status());
    return texts;
}

QString exhibitDescription(Store& store, const QString& diagram)
{
    const QString table = store.resolveTable(QLatin1String(exhibitTextTable));
    if (table.isEmpty() || diagram.isEmpty())
        return {};
    Statement query(store);
    // A failed query and a path with no row both give empty.
    if (!query.run(QStringLiteral("SELECT description FROM %1 WHERE diagram = ?").arg(quoteName(table)), {diagram},
                   false) ||
        !query.next())
        return {};
    QString text = query.value(0).toString();
    query.finish();
    return text;
}

QString exhibitDescription(const QString& storeFile, const QString& diagram)
{
    Store store;
    if (!store.open(storeFile))
        return {};
    return exhibitDescription(store, diagram);
}
