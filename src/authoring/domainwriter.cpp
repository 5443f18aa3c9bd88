#include "authoring/domainwriter.h"

#include "authoring/contentformat.h"
#include "store/statement.h"
#include "store/store.h"

namespace
{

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
    if (auto made = runPlain(store, createDomainTableStatement()); !made)
        return made;
    Statement insert(store);
    if (auto prepared = insert.prepare(QStringLiteral("INSERT INTO %1 (position, name, weight) VALUES (?, ?, ?)")
                                           .arg(quoteName(QLatin1String(domainTable))),
                                       true);
        !prepared)
        return prepared;
    for (int i = 0; i < domains.size(); ++i) {
        if (auto ran = insert.exec({i + 1, domains.at(i).name, domains.at(i).weight}); !ran)
            return ran;
        insert.finish();
    }
    return {};
}

} // namespace

Result<> writeDomains(Store& store, const ContentSet& content)
{
    if (content.test) {
        if (auto listed = writeDomainList(store, content.test->domains); !listed)
            return listed;
    }
    bool any = false;
    for (const QList<ContentQuestion>& questions : content.exams)
        for (const ContentQuestion& q : questions)
            any = any || !q.domain.isEmpty();
    if (!any)
        return {};
    if (auto made = runPlain(store, createQuestionDomainTableStatement()); !made)
        return made;
    Statement insert(store);
    if (auto prepared = insert.prepare(QStringLiteral("INSERT INTO %1 (exam, ID, domain) VALUES (?, ?, ?)")
                                           .arg(quoteName(QLatin1String(questionDomainTable))),
                                       true);
        !prepared)
        return prepared;
    for (auto exam = content.exams.cbegin(); exam != content.exams.cend(); ++exam) {
        for (const ContentQuestion& q : exam.value()) {
            if (q.domain.isEmpty())
                continue;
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
        if (!listed)
            return listed.failure();
        content.test->domains.clear();
        for (const DomainWeight& d : *listed)
            content.test->domains.append({d.name, d.weight});
    }
    for (auto exam = content.exams.begin(); exam != content.exams.end(); ++exam) {
        const Result<QMap<qlonglong, QString>> domains = readQuestionDomains(store, exam.key());
        if (!domains)
            return domains.failure();
        for (ContentQuestion& q : exam.value())
            q.domain = domains->value(q.id);
    }
    return {};
}
