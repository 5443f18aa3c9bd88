/*
 * Gathers the exhibit pictures' texts from a content set into one map keyed by path, and writes
 * them into their own table. collectExhibitTexts only reads the content and checks that each
 * picture has one text. writeExhibitTexts then creates the table and inserts each map entry,
 * making no table when the map is empty.
 */
#include "authoring/exhibittexts.h"

#include "authoring/contentformat.h"
#include "store/statement.h"
#include "store/store.h"

Result<QMap<QString, QString>> collectExhibitTexts(const ContentSet& content)
{
    QMap<QString, QString> texts;
    QMap<QString, QString> origins;
    for (const QList<ContentQuestion>& questions : content.exams) {
        for (const ContentQuestion& q : questions) {
            // A question lacking either a picture or a text adds nothing, so a picture described
            // once and left blank elsewhere is no conflict.
            if (q.exhibit.isEmpty() || q.exhibitText.isEmpty())
                continue;
            const auto known = texts.constFind(q.exhibit);
            if (known != texts.cend() && known.value() != q.exhibitText) {
                return Failure{QStringLiteral("%1: exhibit \"%2\" is described differently at %3; a picture has "
                                              "one exhibit_text")
                                   .arg(q.origin, q.exhibit, origins.value(q.exhibit))};
            }
            texts.insert(q.exhibit, q.exhibitText);
            // The origin kept is the latest question that described the picture, and it is named
            // at the next conflict.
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
    // IF NOT EXISTS means an existing table is no error. The map's unique keys satisfy the primary
    // key on diagram.
    ZENQ_TRY(create.run(
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (diagram TEXT PRIMARY KEY NOT NULL, description TEXT NOT NULL)")
            .arg(quoteName(QLatin1String(exhibitTextTable))),
        {}, true));
    create.finish();
    Statement insert(store);
    ZENQ_TRY(insert.prepare(QStringLiteral("INSERT INTO %1 (diagram, description) VALUES (?, ?)")
                                .arg(quoteName(QLatin1String(exhibitTextTable))),
                            true));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        ZENQ_TRY(insert.exec({it.key(), it.value()}));
        insert.finish();
    }
    return {};
}
