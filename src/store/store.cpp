#include "store/store.h"

#include "store/connection.h"
#include "store/dialect.h"
#include "store/statement.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cctype>
#include <sys/stat.h>
#include <unistd.h>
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

// The owner's write bit is honoured even for an administrator, so a store (or its folder)
// marked read-only stays exactly as it is.
//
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

} // namespace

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
    // No statement may outlive its connection: the engine would refuse to close it.
    versionQuery.reset();
    for (Statement* statement : std::as_const(statements))
        statement->release();
    tables.clear();
    catalogueVersion = -1;
    db.reset();
    inTransaction = writeChecked = false;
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
    if (!exists(file)) {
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
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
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
    if (auto opened = openConnection(false); !opened)
        return opened;
    return verifyDatabase();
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
    c.readOnly = false;
    c.absolutePath = QFileInfo(fileName).absoluteFilePath();
    if (auto opened = openConnection(true); !opened)
        return opened;
    return verifyDatabase();
}

Result<> Store::openConnection(bool creating)
{
    Connection& c = *m_connection;
    // A file: URI, so that a name with "?" or "#" in it is still one file name. Without
    // SQLITE_OPEN_CREATE the engine refuses a missing file instead of making an empty one.
    const QByteArray uri = fileUri(c.absolutePath);
    int flags = SQLITE_OPEN_URI | (c.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (creating)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(uri.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? sqlite3_extended_errcode(db) : rc;
        const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(db);
        return c.engineFailure(code, text, StoreAction::Open);
    }
    c.db.reset(db);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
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
    if (auto begun = runPlain(c, "BEGIN"); !begun)
        return begun;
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
        if (auto writable = c.canRun(true); !writable)
            return writable;
    }
    if (auto committed = runPlain(c, "COMMIT"); !committed)
        return committed;
    c.inTransaction = c.writeChecked = false;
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
    if (auto ran = query.run(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)), {}, false); !ran)
        return ran.failure();
    QStringList names;
    while (query.next())
        names << query.value(1).toString(); // cid, name, type, notnull, dflt_value, pk
    if (auto read = query.status(); !read)
        return read.failure();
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
