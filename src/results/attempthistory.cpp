#include "results/attempthistory.h"

#include "results/practicehistory.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "store/storefiles.h"

#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QPointer>

#include <list>
#include <map>
#include <memory>

namespace
{

// Written into the file's header, so a history is told from any other SQLite file.
constexpr int historyFormat = 1;

// Each statement in parentheses: its text is split over lines, and the compiler should not
// take a missing comma between two of them for that.
const char* const schemaStatements[] = {
    ("CREATE TABLE attempt (id INTEGER PRIMARY KEY, taken TEXT NOT NULL, edition TEXT NOT NULL, exam INTEGER NOT "
     "NULL, candidate TEXT NOT NULL, asked INTEGER NOT NULL, wrong INTEGER NOT NULL, score INTEGER NOT NULL, "
     "pass_mark INTEGER NOT NULL, passed INTEGER NOT NULL, seconds INTEGER NOT NULL)"),
    ("CREATE TABLE attempt_domain (attempt INTEGER NOT NULL REFERENCES attempt(id), position INTEGER NOT NULL, "
     "domain TEXT NOT NULL, asked INTEGER NOT NULL, answered_right INTEGER NOT NULL, PRIMARY KEY (attempt, position)) "
     "WITHOUT ROWID"),
    ("CREATE TABLE attempt_question (attempt INTEGER NOT NULL REFERENCES attempt(id), question INTEGER NOT NULL, "
     "answered_right INTEGER NOT NULL, PRIMARY KEY (attempt, question)) WITHOUT ROWID"),
    ("CREATE INDEX attempt_by_edition ON attempt (edition, id)"),
};

Result<> runAll(Store& store, const QStringList& statements)
{
    for (const QString& sql : statements) {
        Statement statement(store);
        Result<> ran = statement.run(sql, {}, true);
        statement.finish();
        ZENQ_TRY(ran);
    }
    return {};
}

Result<QVariant> single(Store& store, const QString& sql)
{
    Statement query(store);
    ZENQ_TRY(query.run(sql, {}, false));
    QVariant value;
    if (query.next())
        value = query.value(0);
    ZENQ_TRY(query.status());
    query.finish();
    return value;
}

// Opened and known to be a history of ours; made when missing. The reason a file is not one
// goes into `damage` (and the result is a failure), so the caller can set it aside.
Result<> openHistory(Store& store, const QString& fileName, QString& damage)
{
    if (!QFileInfo::exists(fileName)) {
        ZENQ_TRY(store.create(fileName));
    } else if (auto opened = store.open(fileName); !opened) {
        if (isDamageCode(opened.code()))
            damage = opened.message();
        return opened;
    }
    const Result<QVariant> version = single(store, QStringLiteral("PRAGMA user_version"));
    if (!version) {
        if (isDamageCode(version.code()))
            damage = version.message();
        return version.failure();
    }
    const int format = version->toInt();
    if (format == historyFormat) {
        const Result<QVariant> check = single(store, QStringLiteral("PRAGMA quick_check"));
        if (check && check->toString() == QLatin1String("ok") && store.hasTable(QStringLiteral("attempt")) &&
            store.hasTable(QStringLiteral("attempt_domain")) && store.hasTable(QStringLiteral("attempt_question")))
            return {};
        if (check) {
            damage = QStringLiteral("its tables are damaged");
            return Failure{damage};
        }
        if (isDamageCode(check.code()))
            damage = check.message();
        return check.failure();
    }
    const Result<QVariant> tables = single(store, QStringLiteral("SELECT count(*) FROM sqlite_schema"));
    ZENQ_TRY(tables);
    if (format != 0 || tables->toInt() != 0) {
        damage = QStringLiteral("it is not a progress history");
        return Failure{damage};
    }
    // An empty database, new or left by an interrupted start: it becomes a history.
    Transaction transaction(store);
    QStringList statements;
    for (const char* sql : schemaStatements)
        statements << QString::fromLatin1(sql);
    statements << QStringLiteral("PRAGMA user_version = %1").arg(historyFormat);
    ZENQ_TRY(transaction.began());
    ZENQ_TRY(runAll(store, statements));
    return transaction.commit();
}

// Sets a file that is no history aside under a dated name and starts a new one.
Result<> setAsideAndStart(Store& store, const QString& fileName, const QString& why, QStringList& notices)
{
    store.close();
    const QFileInfo info(fileName);
    const QString kept =
        info.absoluteDir().filePath(setAsideName(info.absolutePath(), info.fileName(), QDate::currentDate()));
    if (!QFile::rename(fileName, kept))
        return Failure{QStringLiteral("Your progress history %1 cannot be read (%2), and it could not be set aside.")
                           .arg(nativePath(fileName), why)};
    // The journal of a damaged file belongs to it; a new history must not pick it up.
    for (const char* extra : {"-journal", "-wal", "-shm"})
        QFile::rename(fileName + QLatin1String(extra), kept + QLatin1String(extra));
    notices << QStringLiteral("Your progress history %1 could not be read (%2). It was kept as %3, and a new "
                              "history was started.")
                   .arg(nativePath(fileName), why, nativePath(kept));
    QString damage;
    return openHistory(store, fileName, damage);
}

Result<> openOrRenew(Store& store, const QString& fileName, QStringList& notices)
{
    QString damage;
    Result<> opened = openHistory(store, fileName, damage);
    if (opened || damage.isEmpty())
        return opened;
    return setAsideAndStart(store, fileName, damage, notices);
}

// Which questions of an attempt were flagged for review: a table of its own, made with the
// first attempt that has any, so a history written before flags existed reads as it did.
Result<> insertFlagged(Store& store, qint64 attempt, const QList<qlonglong>& flagged)
{
    if (flagged.isEmpty())
        return {};
    Statement insert(store);
    ZENQ_TRY(insert.run(QStringLiteral("CREATE TABLE IF NOT EXISTS attempt_flag (attempt INTEGER NOT NULL "
                                       "REFERENCES attempt(id), question INTEGER NOT NULL, PRIMARY KEY "
                                       "(attempt, question)) WITHOUT ROWID"),
                        {}, true));
    ZENQ_TRY(
        insert.prepare(QStringLiteral("INSERT OR IGNORE INTO attempt_flag (attempt, question) VALUES (?, ?)"), true));
    for (const qlonglong question : flagged) {
        ZENQ_TRY(insert.exec({attempt, question}));
        insert.finish();
    }
    return {};
}

// Each attempt's flagged questions and how many of them were answered right, by attempt.
Result<> readFlagged(Store& store, const QString& edition, const QHash<qint64, int>& byId, QList<AttemptRecord>& list)
{
    if (!store.hasTable(QStringLiteral("attempt_flag")))
        return {};
    Statement query(store);
    ZENQ_TRY(query.run(QStringLiteral("SELECT f.attempt, f.question, coalesce(q.answered_right, 0) FROM "
                                      "attempt_flag f JOIN attempt a ON a.id = f.attempt LEFT JOIN "
                                      "attempt_question q ON q.attempt = f.attempt AND q.question = f.question "
                                      "WHERE a.edition = ? ORDER BY f.attempt, f.question"),
                       {edition}, false));
    while (query.next()) {
        const auto at = byId.constFind(query.value(0).toLongLong());
        if (at == byId.cend())
            continue;
        AttemptRecord& a = list[at.value()];
        a.flagged.append(query.value(1).toLongLong());
        a.flaggedRight += query.value(2).toInt() != 0 ? 1 : 0;
    }
    return query.status();
}

Result<> insertAttempt(Store& store, const AttemptRecord& a)
{
    Statement insert(store);
    ZENQ_TRY(insert.run(QStringLiteral("INSERT INTO attempt (taken, edition, exam, candidate, asked, wrong, score, "
                                       "pass_mark, passed, seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {a.taken.toString(Qt::ISODate), a.edition, a.exam, a.candidate, a.asked, a.wrong, a.score,
                         a.passMark, a.passed ? 1 : 0, a.seconds},
                        true));
    const qint64 id = insert.lastInsertId();
    insert.finish();
    Statement domain(store);
    ZENQ_TRY(
        domain.prepare(QStringLiteral("INSERT INTO attempt_domain (attempt, position, domain, asked, answered_right) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       true));
    for (int i = 0; i < a.domains.size(); ++i) {
        const DomainResult& d = a.domains.at(i);
        ZENQ_TRY(domain.exec({id, i, d.name, d.asked, d.right}));
        domain.finish();
    }
    Statement question(store);
    ZENQ_TRY(question.prepare(
        QStringLiteral("INSERT OR REPLACE INTO attempt_question (attempt, question, answered_right) VALUES (?, ?, ?)"),
        true));
    for (const auto& [questionId, right] : a.questions) {
        ZENQ_TRY(question.exec({id, questionId, right ? 1 : 0}));
        question.finish();
    }
    ZENQ_TRY(insertFlagged(store, id, a.flagged));
    return writeAttemptStems(store, id, a.stems);
}

Result<QList<AttemptRecord>> readAttempts(Store& store, const QString& edition);

// The program's one connection to each history file, by its absolute path.
std::map<QString, std::unique_ptr<Store>>& connections()
{
    static std::map<QString, std::unique_ptr<Store>> open;
    return open;
}

// The history's connection, opened (and made or renewed) at its first use. A file removed
// since is made afresh rather than written through a connection to a file that is gone.
Result<Store*> connectionTo(const QString& fileName, QStringList& notices)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    auto& open = connections();
    const bool exists = QFileInfo::exists(fileName);
    if (auto found = open.find(path); found != open.end()) {
        if (exists)
            return found->second.get();
        open.erase(found);
    }
    auto store = std::make_unique<Store>();
    const qsizetype noticesBefore = notices.size();
    ZENQ_TRY(openOrRenew(*store, fileName, notices));
    // A history just made was made as a plain file; opened again, its first commit moves it to
    // the write-ahead log like any store the program changes.
    if (!exists || notices.size() != noticesBefore) {
        store->close();
        ZENQ_TRY(store->open(fileName));
    }
    return open.emplace(path, std::move(store)).first->second.get();
}

// A failure may leave the connection unusable (a file damaged or replaced meanwhile): the
// next use opens the file afresh, which also sets a damaged one aside.
template <typename T> T forgetOnFailure(const QString& fileName, T result)
{
    if (!result)
        connections().erase(QFileInfo(fileName).absoluteFilePath());
    return result;
}

struct QueuedAttempt {
    AttemptHistory history;
    AttemptRecord attempt;
    AttemptHistory::Told told;
    // Writes something other than an exam attempt (a practice run) in its place.
    AttemptHistory::Write write;
};

std::list<QueuedAttempt>& queue()
{
    static std::list<QueuedAttempt> attempts;
    return attempts;
}

// Waits for the first paint of the window it watches, then lets the queue be written once
// that paint is over.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QObject* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &AttemptHistory::writeQueued, Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

void AttemptHistory::recordAfterPaint(const AttemptRecord& attempt, QObject* shown, Told told) const
{
    queue().push_back({*this, attempt, std::move(told), {}});
    watchForPaint(shown);
}

void AttemptHistory::writeAfterPaint(Write write, QObject* shown, Told told) const
{
    queue().push_back({*this, AttemptRecord(), std::move(told), std::move(write)});
    watchForPaint(shown);
}

void AttemptHistory::watchForPaint(QObject* shown)
{
    if (!shown) {
        writeQueued();
        return;
    }
    new FirstPaint(shown);
    // A window that goes before it ever painted still has its attempt recorded, and told.
    QObject::connect(shown, &QObject::destroyed, [] { writeQueued(); });
}

void AttemptHistory::writeQueued()
{
    // Taken at once: a message box that `told` opens runs events, which may come back here.
    std::list<QueuedAttempt> due;
    due.swap(queue());
    for (QueuedAttempt& queued : due) {
        QStringList notices;
        const Result<> recorded =
            queued.write ? queued.write(queued.history, notices) : queued.history.record(queued.attempt, notices);
        if (queued.told)
            queued.told(recorded, notices);
    }
}

void AttemptHistory::closeAll()
{
    writeQueued();
    connections().clear();
}

Result<> AttemptHistory::record(const AttemptRecord& attempt, QStringList& notices) const
{
    writeQueued();
    const Result<Store*> opened = connectionTo(m_fileName, notices);
    ZENQ_TRY(opened);
    Store& store = **opened;
    const auto written = [&]() -> Result<> {
        Transaction transaction(store);
        ZENQ_TRY(transaction.began());
        ZENQ_TRY(insertAttempt(store, attempt));
        return transaction.commit();
    };
    return forgetOnFailure(m_fileName, written());
}

Result<QList<AttemptRecord>> AttemptHistory::attempts(const QString& edition, QStringList& notices) const
{
    writeQueued();
    if (!QFileInfo::exists(m_fileName))
        return QList<AttemptRecord>();
    const Result<Store*> opened = connectionTo(m_fileName, notices);
    ZENQ_TRY(opened);
    return forgetOnFailure(m_fileName, readAttempts(**opened, edition));
}

namespace
{

Result<QList<AttemptRecord>> readAttempts(Store& store, const QString& edition)
{
    QList<AttemptRecord> list;
    QHash<qint64, int> byId;
    {
        Statement query(store);
        ZENQ_TRY(query.run(QStringLiteral("SELECT id, taken, exam, candidate, asked, wrong, score, pass_mark, passed, "
                                          "seconds FROM attempt WHERE edition = ? ORDER BY id"),
                           {edition}, false));
        while (query.next()) {
            AttemptRecord a;
            a.taken = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
            a.edition = edition;
            a.exam = query.value(2).toInt();
            a.candidate = query.value(3).toString();
            a.asked = query.value(4).toInt();
            a.wrong = query.value(5).toInt();
            a.score = query.value(6).toInt();
            a.passMark = query.value(7).toInt();
            a.passed = query.value(8).toInt() != 0;
            a.seconds = query.value(9).toInt();
            byId.insert(query.value(0).toLongLong(), int(list.size()));
            list.append(a);
        }
        ZENQ_TRY(query.status());
    }
    Statement domains(store);
    ZENQ_TRY(domains.run(QStringLiteral("SELECT d.attempt, d.domain, d.asked, d.answered_right FROM attempt_domain d "
                                        "JOIN attempt a ON a.id = d.attempt WHERE a.edition = ? ORDER BY d.attempt, "
                                        "d.position"),
                         {edition}, false));
    while (domains.next()) {
        const auto at = byId.constFind(domains.value(0).toLongLong());
        if (at != byId.cend())
            list[at.value()].domains.append(
                {domains.value(1).toString(), domains.value(2).toInt(), domains.value(3).toInt()});
    }
    ZENQ_TRY(domains.status());
    ZENQ_TRY(readFlagged(store, edition, byId, list));
    return list;
}

} // namespace

Result<QList<std::pair<qlonglong, bool>>> AttemptHistory::questionsOf(const QString& edition, int index) const
{
    writeQueued();
    QList<std::pair<qlonglong, bool>> questions;
    if (!QFileInfo::exists(m_fileName))
        return questions;
    QStringList notices;
    const Result<Store*> opened = connectionTo(m_fileName, notices);
    ZENQ_TRY(opened);
    Statement query(**opened);
    ZENQ_TRY(
        query.run(QStringLiteral("SELECT question, answered_right FROM attempt_question WHERE attempt = (SELECT id "
                                 "FROM attempt WHERE edition = ? ORDER BY id LIMIT 1 OFFSET ?) ORDER BY question"),
                  {edition, index}, false));
    while (query.next())
        questions.append({query.value(0).toLongLong(), query.value(1).toInt() != 0});
    ZENQ_TRY(query.status());
    return questions;
}

Result<> AttemptHistory::clear(const QString& edition, QStringList& notices) const
{
    writeQueued();
    if (!QFileInfo::exists(m_fileName))
        return {};
    const Result<Store*> opened = connectionTo(m_fileName, notices);
    ZENQ_TRY(opened);
    Store& store = **opened;
    const auto cleared = [&]() -> Result<> {
        Transaction transaction(store);
        const QString mine = QStringLiteral("(SELECT id FROM attempt WHERE edition = ?)");
        ZENQ_TRY(transaction.began());
        if (store.hasTable(QStringLiteral("attempt_flag")))
            ZENQ_TRY(store.execute(QStringLiteral("DELETE FROM attempt_flag WHERE attempt IN ") + mine, {edition}));
        // Before the attempts, whose IDs tell which stems are this edition's.
        ZENQ_TRY(clearPractice(store, edition));
        for (const QString& statement : {QStringLiteral("DELETE FROM attempt_question WHERE attempt IN ") + mine,
                                         QStringLiteral("DELETE FROM attempt_domain WHERE attempt IN ") + mine,
                                         QStringLiteral("DELETE FROM attempt WHERE edition = ?")})
            ZENQ_TRY(store.execute(statement, {edition}));
        return transaction.commit();
    };
    return forgetOnFailure(m_fileName, cleared());
}

Result<> AttemptHistory::open(Store& store, QStringList& notices) const
{
    return openOrRenew(store, m_fileName, notices);
}

QString historyFileBeside(const QString& userFolder, const QString& installName)
{
    const QDir folder(userFolder);
    return QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../%1-progress.sqlite").arg(installName)));
}
