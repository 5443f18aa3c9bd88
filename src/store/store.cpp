#include "store/store.h"

#include "store/dialect.h"
#include "store/statement.h"
#include "store/storeerror.h"
#include "store/storesync.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cctype>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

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

bool exists(const QByteArray& path)
{
    struct stat status {
    };
    return ::stat(path.constData(), &status) == 0;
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
#ifdef Q_OS_LINUX
    struct statfs status {
    };
    if (::statfs(QFile::encodeName(path).constData(), &status) != 0)
        return true; // unknown: the journal works everywhere
    switch (static_cast<unsigned long>(status.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE (sshfs and the like)
    case 0x01021997UL: // 9P
    case 0x5346414FUL: // AFS
    case 0x00C36400UL: // Ceph
    case 0x47504653UL: // GPFS
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(path)
    return false;
#endif
}

} // namespace

// One stat and one access() per path: QFileInfo's permissions() asks the system for every
// kind of access in turn, and a draw looks at the file and its folder before its first write
// and again before its commit.
bool ownerMayWrite(const QByteArray& path)
{
    struct stat status {
    };
    return ::stat(path.constData(), &status) == 0 && (status.st_mode & S_IWUSR) != 0 &&
           ::access(path.constData(), W_OK) == 0;
}

QString quoteName(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

Store::Store() = default;

Store::~Store()
{
    close();
    // A statement that outlives its store only reports that it is not prepared.
    for (Statement* statement : std::as_const(m_statements))
        statement->m_store = nullptr;
}

Store::Store(Store&& other) noexcept
{
    *this = std::move(other);
}

Store& Store::operator=(Store&& other) noexcept
{
    if (this != &other) {
        close();
        m_fileName = other.m_fileName;
        m_absolutePath = other.m_absolutePath;
        m_readOnly = other.m_readOnly;
        m_readOnlyLog = other.m_readOnlyLog;
        m_immutable = other.m_immutable;
        m_uri = other.m_uri;
        m_fileDevice = other.m_fileDevice;
        m_fileInode = other.m_fileInode;
        m_wal = std::exchange(other.m_wal, false);
        m_walTried = std::exchange(other.m_walTried, false);
        m_inTransaction = std::exchange(other.m_inTransaction, false);
        m_writeChecked = std::exchange(other.m_writeChecked, false);
        m_error = other.m_error;
        m_errorCode = other.m_errorCode;
        m_db = std::exchange(other.m_db, nullptr);
        m_tables = std::exchange(other.m_tables, {});
        m_catalogueVersion = std::exchange(other.m_catalogueVersion, -1);
        m_versionQuery = std::exchange(other.m_versionQuery, nullptr);
        // The statements stay on their connection, which now belongs to this store.
        m_statements += std::exchange(other.m_statements, {});
        for (Statement* statement : std::as_const(m_statements))
            statement->m_store = this;
    }
    return *this;
}

Result<> Store::open(const QString& fileName)
{
    close();
    m_error.clear();
    m_errorCode = 0;
    m_fileName = fileName;
    if (fileName.trimmed().isEmpty()) {
        setError(QStringLiteral("No store file was named."));
        return failure();
    }
    const QFileInfo info(fileName);
    const QString prefix = QStringLiteral("The store %1 could not be opened: ").arg(quotedFile(fileName));
    if (!info.exists()) {
        setError(prefix + QStringLiteral("the file does not exist."), SQLITE_CANTOPEN);
        return failure();
    }
    if (info.isDir()) {
        setError(prefix + QStringLiteral("it is a folder, not a file."), SQLITE_CANTOPEN);
        return failure();
    }
    m_absolutePath = info.absoluteFilePath();
    const QString headerProblem = inspectStoreHeader(m_absolutePath);
    if (!headerProblem.isEmpty()) {
        setError(prefix + headerProblem + QLatin1Char('.'), SQLITE_NOTADB);
        return failure();
    }
    m_readOnly = !ownerMayWrite(m_absolutePath);
    rememberFile();
    // A store in log mode needs its log and shared-memory files beside it, and the engine
    // makes them even for a connection that only reads. Where the program may only read
    // (the file or its folder write-protected) it adds nothing: with both files there (a run
    // still open, or one that was killed) it reads through them; without, it reads the file
    // as it stands, as last synced.
    const bool onlyReading = m_readOnly || !ownerMayWrite(QFileInfo(m_absolutePath).absolutePath());
    const bool logMode = onlyReading && headerSaysLogMode(m_absolutePath);
    const bool logFilesThere = exists(QFile::encodeName(m_absolutePath + QStringLiteral("-wal"))) &&
                               exists(QFile::encodeName(m_absolutePath + QStringLiteral("-shm")));
    m_readOnlyLog = logMode;
    m_immutable = logMode && !logFilesThere;
    if (auto opened = openConnection(fileName, false); !opened)
        return opened;
    if (!verifyDatabase()) {
        if (!logMode || m_immutable)
            return failure();
        // The files beside it could not be used for reading (their owner, say): the file as
        // it stands, without a word.
        m_immutable = true;
        m_error.clear();
        m_errorCode = 0;
        if (auto opened = openConnection(fileName, false); !opened)
            return opened;
        if (!verifyDatabase())
            return failure();
    }
    // A store some run left in log mode (killed, or still open in another window) stays so.
    if (!onlyReading && journalModeIs("wal"))
        useWriteAheadLog();
    return {};
}

Result<> Store::create(const QString& fileName)
{
    close();
    m_error.clear();
    m_errorCode = 0;
    m_fileName = fileName;
    if (QFileInfo::exists(fileName)) {
        setError(QStringLiteral("The store %1 could not be created: a file of that name already exists.")
                     .arg(quotedFile(fileName)),
                 SQLITE_CANTOPEN);
        return failure();
    }
    m_readOnly = m_readOnlyLog = m_immutable = false;
    m_absolutePath = QFileInfo(fileName).absoluteFilePath();
    if (auto opened = openConnection(fileName, true); !opened)
        return opened;
    rememberFile();
    m_walTried = true; // a store being made is handed on as a plain file
    if (!verifyDatabase())
        return failure();
    return {};
}

Result<> Store::openConnection(const QString& fileName, bool creating)
{
    // A file: URI, so that a name with "?" or "#" in it is still one file name. Without
    // SQLITE_OPEN_CREATE the engine refuses a missing file instead of making an empty one.
    const QByteArray uri = fileUri(m_absolutePath);
    m_uri = uri;
    m_wal = m_walTried = false;
    const bool readOnly = m_readOnly || m_readOnlyLog;
    int flags = SQLITE_OPEN_URI | (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (creating)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(m_immutable ? (uri + "?immutable=1").constData() : uri.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        m_engineText = text;
        setError(storeErrorMessage(fileName, code, text, StoreAction::Open), code);
        return failure();
    }
    m_db = db;
    sqlite3_extended_result_codes(m_db, 1);
    // No waiting on the caller's thread: patiently() waits on a thread of its own.
    sqlite3_busy_timeout(m_db, 0);
    return {};
}

bool Store::verifyDatabase()
{
    // Opening is lazy in the engine; reading the catalogue is what proves the file is a
    // database at all. Parsing a statement on the catalogue reads it (under the busy
    // timeout, as a step would); running the statement would only read it again.
    bool ok = false;
    {
        Statement query(*this);
        ok = query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"), false);
    }
    if (!ok) {
        // The statement worded it as a read; the file could not be opened, to the person.
        const QString fileName = m_fileName;
        const int code = m_errorCode;
        const QString engineText = m_engineText;
        const bool engineFailed = code != 0 && code != SQLITE_MISUSE;
        const QString message = m_error;
        close();
        m_fileName = fileName;
        m_errorCode = code;
        m_error = engineFailed ? storeErrorMessage(fileName, code, engineText, StoreAction::Open) : message;
    }
    return ok;
}

bool Store::isOpen() const
{
    return m_db != nullptr;
}

void Store::close()
{
    if (m_waiting) {
        // A screen's timer ran during a wait for a lock: the call still runs on the
        // connection, which closes as soon as it is done.
        m_closeAfterWait = true;
        return;
    }
    // No statement may outlive its connection: the engine would refuse to close it.
    for (Statement* statement : std::as_const(m_statements))
        statement->release();
    delete std::exchange(m_versionQuery, nullptr);
    m_tables.clear();
    m_catalogueVersion = -1;
    if (m_db && m_wal && !stillTheWritableFile()) {
        // The last connection to close copies the log into the store: not into a store that
        // was marked read-only, removed or moved meanwhile. The log stays beside its name.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_inTransaction = m_writeChecked = false;
}

QString Store::fileName() const
{
    return m_fileName;
}

QString Store::error() const
{
    return m_error;
}

int Store::errorCode() const
{
    return m_errorCode;
}

Failure Store::failure() const
{
    return {m_error, m_errorCode};
}

bool Store::isReadOnly() const
{
    return m_readOnly;
}

void Store::rememberFile()
{
    struct stat status {
    };
    const bool found = ::stat(QFile::encodeName(m_absolutePath).constData(), &status) == 0;
    m_fileDevice = found ? quint64(status.st_dev) : 0;
    m_fileInode = found ? quint64(status.st_ino) : 0;
}

bool Store::stillTheWritableFile() const
{
    const QByteArray path = QFile::encodeName(m_absolutePath);
    struct stat status {
    };
    return ::stat(path.constData(), &status) == 0 && quint64(status.st_dev) == m_fileDevice &&
           quint64(status.st_ino) == m_fileInode && ownerMayWrite(path);
}

bool Store::usesWriteAheadLog() const
{
    return m_wal;
}

bool Store::journalModeIs(const char* mode)
{
    sqlite3_stmt* query = nullptr;
    bool is = false;
    if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &query, nullptr) == SQLITE_OK &&
        sqlite3_step(query) == SQLITE_ROW)
        is = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), mode) == 0;
    sqlite3_finalize(query);
    return is;
}

void Store::useWriteAheadLog() const
{
    // The log is synced by the background thread, never by a commit (storesync.h), and
    // checkpointed there too: a checkpoint of its own would sync on the screen's thread.
    m_wal = m_walTried = true;
    sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    storesync::usesLog(m_uri, QFile::encodeName(m_absolutePath));
}

void Store::committed() const
{
    if (m_wal) {
        storesync::committed(m_uri, QFile::encodeName(m_absolutePath));
        return;
    }
    if (m_walTried || m_readOnly || s_keepJournal > 0 || !isOpen() || !sqlite3_get_autocommit(m_db))
        return;
    // The first change a run makes to a store moves it to a write-ahead log (this commit was
    // synced in the rollback journal, as every one was before). Only a change: a store the
    // program only reads, or refuses, is left exactly as it was. Where the log cannot work
    // the store keeps its journal without a word; a store held by another connection just
    // now is tried again at the next commit.
    if (onNetworkFileSystem(m_absolutePath)) {
        m_walTried = true;
        return;
    }
    sqlite3_stmt* query = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &query, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(query);
    const bool wal =
        rc == SQLITE_ROW && qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "wal") == 0;
    sqlite3_finalize(query);
    if (wal)
        useWriteAheadLog();
    else if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
        m_walTried = true;
}

int Store::patiently(const std::function<int()>& attempt) const
{
    if (m_waiting) {
        setError(storeErrorMessage(m_fileName, SQLITE_BUSY, QString(), StoreAction::Write), SQLITE_BUSY);
        return alreadyWaiting;
    }
    const int first = attempt();
    if (first != SQLITE_BUSY && first != SQLITE_BUSY_RECOVERY)
        return first;
    int rc = SQLITE_BUSY;
    m_waiting = true;
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        std::thread waiter([&] {
            rc = attempt();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // Painting and timers go on; a click waits for the outcome, like the whole move it
        // belongs to.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        waiter.join();
    } else {
        rc = attempt();
    }
    if (m_db)
        sqlite3_busy_timeout(m_db, 0);
    m_waiting = false;
    if (std::exchange(m_closeAfterWait, false)) {
        const QString message = m_error;
        const int code = m_errorCode;
        const_cast<Store*>(this)->close();
        setError(message, code);
    }
    return rc;
}

void Store::setError(const QString& message, int code) const
{
    m_error = message;
    m_errorCode = code;
}

void Store::setEngineFailure(int code, const QString& engineText, bool writing) const
{
    m_errorCode = code;
    m_engineText = engineText;
    m_error = storeErrorMessage(m_fileName, code, engineText, writing ? StoreAction::Write : StoreAction::Read);
}

bool Store::canRun(bool writing) const
{
    if (!isOpen()) {
        setError(QStringLiteral("The store %1 is not open.").arg(quotedFile(m_fileName)), SQLITE_MISUSE);
        return false;
    }
    // A transaction's later writes are covered by its first one and by the commit: the draw
    // writes dozens of rows, and each check costs the file system a few looks at the file.
    if (!writing || (m_inTransaction && m_writeChecked))
        return true;
    const QByteArray file = QFile::encodeName(m_absolutePath);
    if (!exists(file)) {
        // The open connection would still write into the vanished file, and the change would
        // be lost without a word.
        setError(storeErrorMessage(m_fileName, SQLITE_READONLY_DBMOVED, QString(), StoreAction::Write),
                 SQLITE_READONLY_DBMOVED);
        return false;
    }
    if (m_readOnly || !ownerMayWrite(file)) {
        // Found read-only at opening, or marked so while this connection was open: its
        // handle could still write, but the file is meant to stay as it is now.
        setError(storeErrorMessage(m_fileName, SQLITE_READONLY, QString(), StoreAction::Write), SQLITE_READONLY);
        return false;
    }
    if (!ownerMayWrite(QFileInfo(m_absolutePath).absolutePath())) {
        // A write needs its journal beside the file; in a folder marked read-only it cannot
        // be made, and the engine would say only that it cannot open a file.
        setError(storeErrorMessage(m_fileName, SQLITE_READONLY_DIRECTORY, QString(), StoreAction::Write),
                 SQLITE_READONLY_DIRECTORY);
        return false;
    }
    if (m_inTransaction)
        m_writeChecked = true;
    return true;
}

Result<> Store::execute(const QString& statementText, const QVariantList& values)
{
    const QString sql = translateStatement(statementText);
    Statement query(*this);
    const bool ok = query.run(sql, values, !startsWithSelect(sql));
    query.finish();
    if (!ok)
        return failure();
    return {};
}

bool Store::runPlain(const char* sql)
{
    const int rc = patiently([this, sql] { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); });
    if (rc == alreadyWaiting)
        return false;
    if (rc != SQLITE_OK) {
        setEngineFailure(m_db ? sqlite3_extended_errcode(m_db) : rc,
                         m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString(), true);
        return false;
    }
    return true;
}

bool Store::transaction()
{
    if (!canRun(false) || !runPlain("BEGIN"))
        return false;
    m_inTransaction = true;
    m_writeChecked = false;
    return true;
}

bool Store::commit()
{
    // The file was checked before the transaction's first write; once more before the
    // changes land, in place of a check on every statement between.
    if (m_inTransaction && m_writeChecked) {
        m_writeChecked = false;
        if (!canRun(true))
            return false;
    }
    if (!isOpen() || !runPlain("COMMIT"))
        return false;
    m_inTransaction = m_writeChecked = false;
    committed();
    return true;
}

bool Store::rollback()
{
    m_inTransaction = m_writeChecked = false;
    if (!isOpen())
        return false;
    // Nothing to undo when the engine has already ended the transaction itself.
    if (sqlite3_get_autocommit(m_db))
        return true;
    // The rollback's own failure must not hide the one that led to it.
    const QString message = m_error;
    const int code = m_errorCode;
    const bool ok = runPlain("ROLLBACK");
    setError(message, code);
    return ok;
}

QString Store::resolveTable(const QString& name) const
{
    if (!isOpen())
        return {};
    // The draw and the views ask for the same few tables again and again; the catalogue is
    // read once per connection and read again only when its version moves (a table made,
    // dropped or renamed, here or by another program).
    qint64 version = -1;
    {
        if (!m_versionQuery)
            m_versionQuery = new Statement(*this);
        Statement& query = *m_versionQuery;
        if (!query.isPrepared() && !query.prepare(QStringLiteral("PRAGMA schema_version"), false))
            return {};
        if (!query.exec())
            return {};
        if (query.next())
            version = query.value(0).toLongLong();
        query.finish();
        if (query.failed())
            return {};
    }
    if (version != m_catalogueVersion) {
        m_tables.clear();
        m_catalogueVersion = -1;
        Statement query(*this);
        if (!query.run(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY type"),
                       {}, false))
            return {};
        while (query.next()) {
            const QString stored = query.value(0).toString();
            // Names are matched as the engine matches them: case is ignored for A to Z only.
            const QString key = foldAsciiCase(stored);
            if (!m_tables.contains(key)) // tables come first and win over views
                m_tables.insert(key, stored);
        }
        if (query.failed()) {
            m_tables.clear();
            return {};
        }
        m_catalogueVersion = version;
    }
    return m_tables.value(foldAsciiCase(name));
}

bool Store::hasTable(const QString& name) const
{
    return !resolveTable(name).isEmpty();
}

QStringList Store::columnNames(const QString& table) const
{
    QStringList names;
    if (!isOpen())
        return names;
    // The pragma itself, not its table-valued form: that one builds a virtual table on every
    // new connection, which costs more than the rest of a short draw.
    Statement query(*this);
    if (!query.run(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)), {}, false))
        return names;
    while (query.next())
        names << query.value(1).toString(); // cid, name, type, notnull, dflt_value, pk
    return names;
}

bool Store::hasColumn(const QString& table, const QString& field) const
{
    if (!isOpen())
        return false;
    const QByteArray tableName = table.toUtf8();
    const QByteArray fieldName = field.toUtf8();
    return sqlite3_table_column_metadata(m_db, "main", tableName.constData(), fieldName.constData(), nullptr, nullptr,
                                         nullptr, nullptr, nullptr) == SQLITE_OK;
}

Transaction::Transaction(Store& store) : m_store(store)
{
    m_began = m_store.transaction();
}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_began)
        return false;
    if (!m_store.commit())
        return false; // still open: the destructor rolls it back
    m_began = false;
    return true;
}

void Transaction::rollback()
{
    if (m_began)
        m_store.rollback();
    m_began = false;
}
