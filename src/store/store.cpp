#include "store/store.h"

#include "platform/files.h"
#include "store/connection.h"
#include "store/dialect.h"
#include "store/statement.h"
#include "store/storeerror.h"
#include "store/storesync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cctype>
#include <utility>

namespace
{

QString quotedFile(const QString& fileName)
{
    return QLatin1Char('"') + fileName + QLatin1Char('"');
}

QString foldAsciiCase(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

bool startsWithSelect(const QString& sql)
{
    const QString head = sql.trimmed().left(6);
    return head.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0;
}

bool ownerMayWrite(const QString& path)
{
    return ownerMayWrite(QFile::encodeName(path));
}

bool exists(const QString& path)
{
    return files::exists(QFile::encodeName(path));
}

// The URI the engine opens for an absolute path: every byte but letters, digits, "/" and
// "-._~" percent-encoded, as the engine decodes them. Made by hand: a QUrl for it costs more
// than the rest of opening a small store.
QByteArray fileUri(const QString& absolutePath)
{
    const QByteArray path = QFile::encodeName(absolutePath);
    static const char hex[] = "0123456789ABCDEF";
    QByteArray uri("file:");
    uri.reserve(path.size() + 16);
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xf];
        }
    }
    return uri;
}

// The header's read and write versions are 2 for a store in write-ahead-log mode.
bool headerSaysLogMode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && (head.at(18) == 2 || head.at(19) == 2);
}

// A write-ahead log needs memory shared by every program on the file, which a network file
// system does not give: there the store keeps its rollback journal.
bool onNetworkFileSystem(const QString& path)
{
    return files::onNetworkFileSystem(QFile::encodeName(path));
}

} // namespace

bool ownerMayWrite(const QByteArray& path)
{
    return files::ownerMay(path, files::Access::Write);
}

QString quoteName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void CloseDatabase::operator()(sqlite3* db) const
{
    sqlite3_close_v2(db);
}

Store::Connection::~Connection()
{
    close();
    // A statement that outlives its store only reports that it is not prepared.
    for (Statement* statement : std::as_const(statements))
        statement->m_connection = nullptr;
}

void Store::Connection::close()
{
    if (waiting) {
        // A screen's timer ran during a wait for a lock: the call still runs on the
        // connection, which closes as soon as it is done.
        closeAfterWait = true;
        return;
    }
    // No statement may outlive its connection: the engine would refuse to close it.
    versionQuery.reset();
    for (Statement* statement : std::as_const(statements))
        statement->release();
    tables.clear();
    catalogueVersion = -1;
    if (db && wal && !stillTheWritableFile()) {
        // The last connection to close copies the log into the store: not into a store that
        // was marked read-only, removed or moved meanwhile. The log stays beside its name.
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    db.reset();
    inTransaction = writeChecked = false;
}

void Store::Connection::rememberFile()
{
    fileIdentity = files::identity(QFile::encodeName(absolutePath));
}

bool Store::Connection::stillTheWritableFile() const
{
    const QByteArray path = QFile::encodeName(absolutePath);
    return fileIdentity && files::identity(path) == fileIdentity && files::ownerMay(path, files::Access::Write);
}

bool Store::Connection::journalModeIs(const char* mode)
{
    sqlite3_stmt* query = nullptr;
    bool is = false;
    if (sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        is = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), mode) == 0;
    sqlite3_finalize(query);
    return is;
}

void Store::Connection::useWriteAheadLog()
{
    // The log is synced by the background thread, never by a commit (StoreSync), and
    // checkpointed there too: a checkpoint of its own would sync on the screen's thread.
    wal = walTried = true;
    StoreSync* sync = StoreSync::active();
    // Without a background sync each commit syncs its log itself.
    sqlite3_exec(db.get(), sync ? "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0" : "PRAGMA synchronous=FULL",
                 nullptr, nullptr, nullptr);
    if (sync)
        sync->usesLog(uri, QFile::encodeName(absolutePath));
}

void Store::Connection::committed()
{
    if (wal) {
        if (StoreSync* sync = StoreSync::active()) {
            sync->committed(uri, QFile::encodeName(absolutePath));
        } else if (db && sqlite3_get_autocommit(db.get())) {
            // No background sync (none in this program, or the one this connection began
            // with has ended): the commit is synced before it returns, as in the journal, and
            // copied into the store so that the log does not grow without end.
            sqlite3_wal_checkpoint_v2(db.get(), "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        return;
    }
    // Only a program that syncs in the background moves its stores to the log: elsewhere
    // each commit is synced in the journal, as a commit of the log would not be.
    if (walTried || readOnly || s_keepJournal > 0 || !StoreSync::active() || !db || !sqlite3_get_autocommit(db.get()))
        return;
    // The first change a run makes to a store moves it to a write-ahead log (this commit was
    // synced in the rollback journal, as every one was before). Only a change: a store the
    // program only reads, or refuses, is left exactly as it was. Where the log cannot work
    // the store keeps its journal without a word; a store held by another connection just
    // now is tried again at the next commit.
    if (onNetworkFileSystem(absolutePath)) {
        walTried = true;
        return;
    }
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), "PRAGMA journal_mode=WAL", -1, &query, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(query);
    const bool isWal =
        rc == SQLITE_ROW && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "wal") == 0;
    sqlite3_finalize(query);
    if (isWal)
        useWriteAheadLog();
    else if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        walTried = true;
}

int Store::Connection::patiently(const std::function<int()>& attempt)
{
    if (waiting)
        return alreadyWaiting;
    const int first = attempt();
    if (first != SQLITE_BUSY && first != SQLITE_BUSY_RECOVERY)
        return first;
    // The screens' thread never waits for another program's lock: the busy store is told at
    // once, and the run that asked tries again on its timer until the busy timeout has
    // passed. Any other thread (the store tool, the tests' child programs) waits here.
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return first;
    waiting = true;
    sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    const int rc = attempt();
    if (db)
        sqlite3_busy_timeout(db.get(), 0);
    waiting = false;
    if (std::exchange(closeAfterWait, false))
        close();
    return rc;
}

Failure Store::Connection::engineFailure(int code, const QString& engineText, StoreAction action) const
{
    return {storeErrorMessage(fileName, code, engineText, action), code};
}

Failure Store::Connection::notOpen() const
{
    return {QStringLiteral("The store %1 is not open.").arg(quotedFile(fileName)), SQLITE_MISUSE};
}

Result<> Store::Connection::canRun(bool writing)
{
    if (!db)
        return notOpen();
    // A transaction's later writes are covered by its first one and by the commit: the draw
    // writes dozens of rows, and each check costs the file system a few looks at the file.
    if (!writing || (inTransaction && writeChecked))
        return {};
    const QByteArray file = QFile::encodeName(absolutePath);
    if (!files::exists(file)) {
        // The open connection would still write into the vanished file, and the change would
        // be lost without a word.
        return engineFailure(SQLITE_READONLY_DBMOVED, QString(), StoreAction::Write);
    }
    if (readOnly || !ownerMayWrite(file)) {
        // Found read-only at opening, or marked so while this connection was open: its
        // handle could still write, but the file is meant to stay as it is now.
        return engineFailure(SQLITE_READONLY, QString(), StoreAction::Write);
    }
    if (!ownerMayWrite(QFileInfo(absolutePath).absolutePath())) {
        // A write needs its journal beside the file; in a folder marked read-only it cannot
        // be made, and the engine would say only that it cannot open a file.
        return engineFailure(SQLITE_READONLY_DIRECTORY, QString(), StoreAction::Write);
    }
    if (inTransaction)
        writeChecked = true;
    return {};
}

namespace
{

// Runs a statement of no rows and no values (BEGIN, COMMIT, ROLLBACK) on an open connection.
Result<> runPlain(Store::Connection& connection, const char* sql)
{
    sqlite3* db = connection.db.get();
    const int rc = connection.patiently([db, sql] { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); });
    if (rc == Store::Connection::alreadyWaiting)
        return connection.engineFailure(SQLITE_BUSY, QString(), StoreAction::Write);
    if (!connection.db)
        return connection.notOpen(); // closed while it waited
    if (rc != SQLITE_OK)
        return connection.engineFailure(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)),
                                        StoreAction::Write);
    return {};
}

} // namespace

Store::Store() : m_connection(std::make_unique<Connection>()) {}

Store::~Store() = default;
Store::Store(Store&& other) noexcept = default;
Store& Store::operator=(Store&& other) noexcept = default;

Result<> Store::open(const QString& fileName)
{
    close();
    if (!m_connection)
        m_connection = std::make_unique<Connection>();
    Connection& c = *m_connection;
    c.fileName = fileName;
    if (fileName.trimmed().isEmpty())
        return Failure{QStringLiteral("No store file was named.")};
    const QFileInfo info(fileName);
    const QString prefix = QStringLiteral("The store %1 could not be opened: ").arg(quotedFile(fileName));
    if (!info.exists())
        return Failure{prefix + QStringLiteral("the file does not exist."), SQLITE_CANTOPEN};
    if (info.isDir())
        return Failure{prefix + QStringLiteral("it is a folder, not a file."), SQLITE_CANTOPEN};
    c.absolutePath = info.absoluteFilePath();
    const QString headerProblem = inspectStoreHeader(c.absolutePath);
    if (!headerProblem.isEmpty())
        return Failure{prefix + headerProblem + QLatin1Char('.'), SQLITE_NOTADB};
    c.readOnly = !ownerMayWrite(c.absolutePath);
    c.rememberFile();
    // A store in log mode needs its log and shared-memory files beside it, and the engine
    // makes them even for a connection that only reads. Where the program may only read
    // (the file or its folder write-protected) it adds nothing: with both files there (a run
    // still open, or one that was killed) it reads through them; without, it reads the file
    // as it stands, as last synced.
    const bool onlyReading = c.readOnly || !ownerMayWrite(QFileInfo(c.absolutePath).absolutePath());
    const bool logMode = onlyReading && headerSaysLogMode(c.absolutePath);
    const bool logFilesThere =
        exists(c.absolutePath + QStringLiteral("-wal")) && exists(c.absolutePath + QStringLiteral("-shm"));
    c.readOnlyLog = logMode;
    c.immutable = logMode && !logFilesThere;
    ZENQ_TRY(openConnection(false));
    if (auto verified = verifyDatabase(); !verified) {
        if (!logMode || c.immutable)
            return verified;
        // The files beside it could not be used for reading (their owner, say): the file as
        // it stands, without a word.
        c.immutable = true;
        ZENQ_TRY(openConnection(false));
        ZENQ_TRY(verifyDatabase());
    }
    // A store some run left in log mode (killed, or still open in another window) stays so.
    if (!onlyReading && c.journalModeIs("wal"))
        c.useWriteAheadLog();
    return {};
}

Result<> Store::create(const QString& fileName)
{
    close();
    if (!m_connection)
        m_connection = std::make_unique<Connection>();
    Connection& c = *m_connection;
    c.fileName = fileName;
    if (QFileInfo::exists(fileName)) {
        return Failure{QStringLiteral("The store %1 could not be created: a file of that name already exists.")
                           .arg(quotedFile(fileName)),
                       SQLITE_CANTOPEN};
    }
    c.readOnly = c.readOnlyLog = c.immutable = false;
    c.absolutePath = QFileInfo(fileName).absoluteFilePath();
    ZENQ_TRY(openConnection(true));
    c.rememberFile();
    c.walTried = true; // a store being made is handed on as a plain file
    return verifyDatabase();
}

Result<> Store::openConnection(bool creating)
{
    Connection& c = *m_connection;
    // A file: URI, so that a name with "?" or "#" in it is still one file name. Without
    // SQLITE_OPEN_CREATE the engine refuses a missing file instead of making an empty one.
    const QByteArray uri = fileUri(c.absolutePath);
    c.uri = uri;
    c.wal = c.walTried = false;
    const bool readOnly = c.readOnly || c.readOnlyLog;
    int flags = SQLITE_OPEN_URI | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (creating)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(c.immutable ? (uri + "?immutable=1").constData() : uri.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return c.engineFailure(code, text, StoreAction::Open);
    }
    c.db.reset(db);
    sqlite3_extended_result_codes(db, 1);
    // No waiting on the screens' thread: patiently() says when a store is busy, and waits on
    // any other thread.
    sqlite3_busy_timeout(db, 0);
    return {};
}

Result<> Store::verifyDatabase()
{
    // Opening is lazy in the engine; reading the catalogue is what proves the file is a
    // database at all. Parsing a statement on the catalogue reads it (under the busy
    // timeout, as a step would); running the statement would only read it again.
    Result<> prepared;
    QString engineText;
    {
        Statement query(*this);
        prepared = query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"), false);
        engineText = query.m_engineText;
    }
    if (prepared)
        return {};
    // The statement worded it as a read; the file could not be opened, to the person.
    const int code = prepared.code();
    close();
    if (code != 0 && code != SQLITE_MISUSE)
        return m_connection->engineFailure(code, engineText, StoreAction::Open);
    return prepared;
}

bool Store::isOpen() const
{
    return m_connection && m_connection->db;
}

void Store::close()
{
    if (m_connection)
        m_connection->close();
}

QString Store::fileName() const
{
    return m_connection ? m_connection->fileName : QString();
}

bool Store::isReadOnly() const
{
    return m_connection && m_connection->readOnly;
}

bool Store::usesWriteAheadLog() const
{
    return m_connection && m_connection->wal;
}

Failure Store::notOpen() const
{
    return m_connection ? m_connection->notOpen() : Failure{QStringLiteral("The store is not open."), SQLITE_MISUSE};
}

Result<> Store::execute(const QString& statementText, const QVariantList& values)
{
    const QString sql = translateStatement(statementText);
    Statement query(*this);
    auto ran = query.run(sql, values, !startsWithSelect(sql));
    query.finish();
    return ran;
}

Result<> Store::transaction()
{
    if (!isOpen())
        return notOpen();
    Connection& c = *m_connection;
    ZENQ_TRY(runPlain(c, "BEGIN"));
    c.inTransaction = true;
    c.writeChecked = false;
    return {};
}

Result<> Store::commit()
{
    if (!isOpen())
        return notOpen();
    Connection& c = *m_connection;
    // The file was checked before the transaction's first write; once more before the
    // changes land, in place of a check on every statement between.
    if (c.inTransaction && c.writeChecked) {
        c.writeChecked = false;
        ZENQ_TRY(c.canRun(true));
    }
    ZENQ_TRY(runPlain(c, "COMMIT"));
    c.inTransaction = c.writeChecked = false;
    c.committed();
    return {};
}

Result<> Store::rollback()
{
    if (!isOpen())
        return notOpen();
    Connection& c = *m_connection;
    c.inTransaction = c.writeChecked = false;
    // Nothing to undo when the engine has already ended the transaction itself.
    if (sqlite3_get_autocommit(c.db.get()))
        return {};
    return runPlain(c, "ROLLBACK");
}

QString Store::resolveTable(const QString& name) const
{
    if (!isOpen())
        return {};
    Connection& c = *m_connection;
    // The draw and the views ask for the same few tables again and again; the catalogue is
    // read once per connection and read again only when its version moves (a table made,
    // dropped or renamed, here or by another program).
    qint64 version = -1;
    {
        if (!c.versionQuery)
            c.versionQuery = std::make_unique<Statement>(*this);
        Statement& query = *c.versionQuery;
        if (!query.isPrepared() && !query.prepare(QStringLiteral("PRAGMA schema_version"), false))
            return {};
        if (!query.exec())
            return {};
        if (query.next())
            version = query.value(0).toLongLong();
        query.finish();
        if (!query.status())
            return {};
    }
    if (version != c.catalogueVersion) {
        c.tables.clear();
        c.catalogueVersion = -1;
        Statement query(*this);
        if (!query.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY type"),
                       {}, false))
            return {};
        while (query.next()) {
            const QString stored = query.value(0).toString();
            // Names are matched as the engine matches them: case is ignored for A to Z only.
            const QString key = foldAsciiCase(stored);
            if (!c.tables.contains(key)) // tables come first and win over views
                c.tables.insert(key, stored);
        }
        if (!query.status()) {
            c.tables.clear();
            return {};
        }
        c.catalogueVersion = version;
    }
    return c.tables.value(foldAsciiCase(name));
}

bool Store::hasTable(const QString& name) const
{
    return !resolveTable(name).isEmpty();
}

Result<QStringList> Store::columnNames(const QString& table) const
{
    if (!isOpen())
        return notOpen();
    // The pragma itself, not its table-valued form: that one builds a virtual table on every
    // new connection, which costs more than the rest of a short draw.
    Statement query(*this);
    ZENQ_TRY(query.run(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)), {}, false));
    QStringList names;
    while (query.next())
        names << query.value(1).toString(); // cid, name, type, notnull, dflt_value, pk
    ZENQ_TRY(query.status());
    return names;
}

bool Store::hasColumn(const QString& table, const QString& field) const
{
    if (!isOpen())
        return false;
    const QByteArray tableName = table.toUtf8();
    const QByteArray fieldName = field.toUtf8();
    return sqlite3_table_column_metadata(m_connection->db.get(), "main", tableName.constData(), fieldName.constData(),
                                         nullptr, nullptr, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Transaction::Transaction(Store& store) : m_store(store), m_began(store.transaction())
{
    m_open = m_began.ok();
}

Transaction::~Transaction()
{
    rollback();
}

Result<> Transaction::commit()
{
    if (!m_open)
        return m_began.ok() ? Result<>(Failure{QStringLiteral("The transaction has already ended.")}) : m_began;
    auto committed = m_store.commit();
    if (committed) // a failed commit leaves it open: the destructor rolls it back
        m_open = false;
    return committed;
}

void Transaction::rollback()
{
    if (m_open) {
        // Nothing is left to tell: the failure that led here has been told already.
        [[maybe_unused]] auto undone = m_store.rollback();
    }
    m_open = false;
}
