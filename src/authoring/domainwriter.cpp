/*
 * Writes a content set's domains into a store and reads them back. There are two tables: the
 * blueprint's weighted list taken from the test record, and one row per question keyed by exam and
 * ID. writeDomains creates each table only when it has rows to put in it, and it runs inside the
 * caller's transaction. attachDomains replaces the test record's list with the stored one and sets
 * each question's domain from its exam's stored map.
 */
#include "authoring/domainwriter.h"

#include "authoring/contentformat.h"
#include "store/statement.h"
#include "store/store.h"

namespace
{

// Runs one statement that takes no bound values, finishes it and passes on the run's result.
Result<> runPlain(Store& store, const QString& sql)
{
    Statement statement(store);
    Result<> ran = statement.run(sql, {}, true);
    statement.finish();
    return ran;
}

Result<> writeDomainList(Store& store, const QList<ContentDomain>& domains)
{
    if (domains.isEmpty())
        return {};
    ZENQ_TRY(runPlain(store, createDomainTableStatement()));
    Statement insert(store);
    ZENQ_TRY(insert.prepare(QStringLiteral("INSERT INTO %1 (position, name, weight) VALUES (?, ?, ?)")
                                .arg(quoteName(QLatin1String(domainTable))),
                            true));
    // Positions count from 1 in list order; for example, the third domain is stored at position 3.
    for (int i = 0; i < domains.size(); ++i) {
        ZENQ_TRY(insert.exec({i + 1, domains.at(i).name, domains.at(i).weight}));
        insert.finish();
    }
    return {};
}

} // namespace

Result<> writeDomains(Store& store, const ContentSet& content)
{
    if (content.test) {
        ZENQ_TRY(writeDomainList(store, content.test->domains));
    }
    bool any = false;
    // A single question with a domain is enough to create the question table.
    for (const QList<ContentQuestion>& questions : content.exams)
        for (const ContentQuestion& q : questions)
            any = any || !q.domain.isEmpty();
    if (!any)
        return {};
    ZENQ_TRY(runPlain(store, createQuestionDomainTableStatement()));
    Statement insert(store);
    ZENQ_TRY(insert.prepare(QStringLiteral("INSERT INTO %1 (exam, ID, domain) VALUES (?, ?, ?)")
                                .arg(quoteName(QLatin1String(questionDomainTable))),
                            true));
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            if (q.domain.isEmpty())
                continue;
            // A failing row stops the write, and its message is prefixed with the question's
            // origin.
            if (auto ran = insert.exec({exam.key(), q.id, q.domain}); !ran)
                return Failure{QStringLiteral("%1: %2").arg(q.origin, ran.message()), ran.code()};
            insert.finish();
        }
    }
    return {};
}

Result<> attachDomains(Store& store, ContentSet& content)
{
    if (content.test) {
        const Result<QList<DomainWeight>> listed = readDomainList(store);
        ZENQ_TRY(listed);
        // The stored list replaces the parsed one. Without a test record the list is not read at
        // all.
        content.test->domains.clear();
        for (const DomainWeight& d : *listed)
            content.test->domains.append({d.name, d.weight});
    }
    for (auto exam = content.exams.begin(); exam != content.exams.end(); ++exam) {
        const Result<QMap<qlonglong, QString>> domains = readQuestionDomains(store, exam.key());
        ZENQ_TRY(domains);
        // A question that has no stored row gets an empty domain through QMap::value's default.
        for (ContentQuestion& q : exam.value())
            q.domain = domains->value(q.id);
    }
    return {};
}
