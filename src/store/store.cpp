#include "store/store.h"

#include "store/dialect.h"
#include "store/statement.h"
#include "store/storeerror.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>
#include <typeinfo>
#include <utility>

#if ZENQ_NATIVE_SQLITE
#include <dlfcn.h>
#include <sqlite3.h>
#endif

namespace
{

std::atomic<quint64> connectionCounter{0};

QString nextConnectionName()
{
    return QStringLiteral("zenq-store-%1").arg(++connectionCounter);
}

QString quotedFile(const QString& fileName)
{
    return QLatin1Char('"') + fileName + QLatin1Char('"');
}

QVariant bindable(const QVariant& value)
{
    // Yes/No fields hold 0 and 1; a bool from a check box must land as a number.
    if (value.typeId() == QMetaType::Bool)
        return QVariant(value.toBool() ? 1 : 0);
    return value;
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

#if ZENQ_NATIVE_SQLITE
// True when Qt's SQLite driver calls the very SQLite library this program is linked with, so
// that its connection handle may be used here. A driver carrying its own copy of SQLite (as
// Qt's own builds for Windows and macOS do) keeps its handle to itself: two copies of the
// engine must never share a connection.
bool driverSharesEngine(const QSqlDatabase& db)
{
    if (!qEnvironmentVariableIsEmpty("ZENQ_STORE_QT_STATEMENTS"))
        return false; // the Qt SQL road, kept for drivers of their own and tried by the tests
    const QSqlDriver* driver = db.driver();
    if (!driver)
        return false;
    // The driver's class is defined in its plugin, so its type information lies there too.
    Dl_info info{};
    if (!dladdr(&typeid(*driver), &info) || !info.dli_fname)
        return false;
    void* plugin = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!plugin)
        return false;
    // Looked up in the plugin and what it links against: our own library, or nothing.
    void* theirs = dlsym(plugin, "sqlite3_step");
    dlclose(plugin);
    if (theirs != reinterpret_cast<void*>(&sqlite3_step))
        return false;
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT sqlite_source_id()")) && query.next() &&
           query.value(0).toString() == QLatin1String(sqlite3_sourceid());
}

sqlite3* sharedHandle(const QSqlDatabase& db)
{
    static const bool shared = driverSharesEngine(db);
    if (!shared)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
#endif

} // namespace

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
        m_connectionName = std::exchange(other.m_connectionName, QString());
        m_fileName = other.m_fileName;
        m_absolutePath = other.m_absolutePath;
        m_readOnly = other.m_readOnly;
        m_inTransaction = std::exchange(other.m_inTransaction, false);
        m_writeChecked = std::exchange(other.m_writeChecked, false);
        m_error = other.m_error;
        m_native = std::exchange(other.m_native, nullptr);
        m_tables = std::exchange(other.m_tables, {});
        m_catalogueVersion = std::exchange(other.m_catalogueVersion, -1);
        // The statements stay on their connection, which now belongs to this store.
        m_statements += std::exchange(other.m_statements, {});
        for (Statement* statement : std::as_const(m_statements))
            statement->m_store = this;
    }
    return *this;
}

bool Store::open(const QString& fileName)
{
    close();
    m_error.clear();
    m_fileName = fileName;
    if (fileName.trimmed().isEmpty()) {
        m_error = QStringLiteral("No store file was named.");
        return false;
    }
    const QFileInfo info(fileName);
    const QString prefix = QStringLiteral("The store %1 could not be opened: ").arg(quotedFile(fileName));
    if (!info.exists()) {
        m_error = prefix + QStringLiteral("the file does not exist.");
        return false;
    }
    if (info.isDir()) {
        m_error = prefix + QStringLiteral("it is a folder, not a file.");
        return false;
    }
    const QString headerProblem = inspectStoreHeader(info.absoluteFilePath());
    if (!headerProblem.isEmpty()) {
        m_error = prefix + headerProblem + QLatin1Char('.');
        return false;
    }
    // The owner's write bit is honoured even for an administrator, so a store marked
    // read-only stays exactly as it is.
    m_readOnly = !info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner);
    return openConnection(fileName, false) && verifyDatabase();
}

bool Store::create(const QString& fileName)
{
    close();
    m_error.clear();
    m_fileName = fileName;
    if (QFileInfo::exists(fileName)) {
        m_error = QStringLiteral("The store %1 could not be created: a file of that name already exists.")
                      .arg(quotedFile(fileName));
        return false;
    }
    m_readOnly = false;
    return openConnection(fileName, true) && verifyDatabase();
}

bool Store::openConnection(const QString& fileName, bool creating)
{
    m_absolutePath = QFileInfo(fileName).absoluteFilePath();
    const QString mode = creating ? QStringLiteral("rwc") : (m_readOnly ? QStringLiteral("ro") : QStringLiteral("rw"));
    m_connectionName = nextConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid()) {
        m_error = QStringLiteral("The store %1 could not be opened: the SQLite driver of Qt SQL is not installed.")
                      .arg(quotedFile(fileName));
        db = QSqlDatabase();
        close();
        return false;
    }
    // URI mode "rw" makes the engine refuse a missing file instead of creating an empty one.
    db.setDatabaseName(QUrl::fromLocalFile(m_absolutePath).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=") +
                       mode);
    QString options = QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000");
    if (m_readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
    if (!db.open()) {
        m_error = storeErrorMessage(fileName, db.lastError().databaseText(), StoreAction::Open);
        db = QSqlDatabase();
        close();
        return false;
    }
#if ZENQ_NATIVE_SQLITE
    m_native = sharedHandle(db);
#endif
    return true;
}

bool Store::verifyDatabase()
{
    // Opening is lazy in the engine; reading the catalogue is what proves the file is a
    // database at all.
    bool ok = false;
    QString engineText;
    {
        Statement query(*this);
        ok = query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master"), false);
        if (ok) {
            // The catalogue is read when the statement runs; its error is the engine's own.
            ok = query.exec() && query.next();
            query.finish();
        }
        if (!ok)
            engineText = m_engineText;
    }
    if (!ok) {
        const QString fileName = m_fileName;
        close();
        m_error = storeErrorMessage(fileName, engineText, StoreAction::Open);
    }
    return ok;
}

bool Store::isOpen() const
{
    // A connection name is kept only while its database is open (close() drops it), so the
    // statements need not ask Qt's registry of connections on every run.
    return !m_connectionName.isEmpty();
}

bool Store::runsStatementsDirectly() const
{
    return m_native != nullptr;
}

void Store::close()
{
    // No statement may outlive its connection: the engine would refuse to close it.
    for (Statement* statement : std::as_const(m_statements))
        statement->release();
    m_native = nullptr;
    m_tables.clear();
    m_catalogueVersion = -1;
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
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

bool Store::isReadOnly() const
{
    return m_readOnly;
}

QSqlDatabase Store::database() const
{
    if (m_connectionName.isEmpty())
        return {};
    return QSqlDatabase::database(m_connectionName, false);
}

void Store::setError(const QString& message) const
{
    m_error = message;
}

void Store::setEngineError(const QSqlError& error, bool writing) const
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    setEngineText(text, writing);
}

void Store::setEngineText(const QString& engineText, bool writing) const
{
    m_engineText = engineText;
    m_error = storeErrorMessage(m_fileName, engineText, writing ? StoreAction::Write : StoreAction::Read);
}

bool Store::run(QSqlQuery& query, const QString& sql, const QVariantList& values, bool writing) const
{
    if (!canRun(writing))
        return false;
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        setEngineError(query.lastError(), writing);
        return false;
    }
    return bindAndExec(query, values, writing);
}

bool Store::bindAndExec(QSqlQuery& query, const QVariantList& values, bool writing) const
{
    for (qsizetype i = 0; i < values.size(); ++i)
        query.bindValue(int(i), bindable(values.at(i)));
    if (!query.exec()) {
        setEngineError(query.lastError(), writing);
        return false;
    }
    return true;
}

bool Store::canRun(bool writing) const
{
    if (!isOpen()) {
        m_error = QStringLiteral("The store %1 is not open.").arg(quotedFile(m_fileName));
        return false;
    }
    // A transaction's later writes are covered by its first one and by the commit: the draw
    // writes dozens of rows, and each check costs the file system two looks at the file.
    if (writing && m_inTransaction && m_writeChecked)
        return true;
    if (writing && !QFileInfo::exists(m_absolutePath)) {
        // The open connection would still write into the vanished file, and the change would
        // be lost without a word.
        m_error = QStringLiteral("The change could not be saved to the store %1: the file has been removed or moved.")
                      .arg(quotedFile(m_fileName));
        return false;
    }
    if (writing && !m_readOnly && !QFileInfo(m_absolutePath).permissions().testFlag(QFileDevice::WriteOwner)) {
        // Marked read-only while this connection was open: its handle could still write, but
        // the file is meant to stay as it is now.
        m_error = QStringLiteral("The change could not be saved to the store %1: the file is read-only.")
                      .arg(quotedFile(m_fileName));
        return false;
    }
    if (writing && m_inTransaction)
        m_writeChecked = true;
    return true;
}

bool Store::execute(const QString& statementText, const QVariantList& values)
{
    const QString sql = translateStatement(statementText);
    Statement query(*this);
    const bool ok = query.run(sql, values, !startsWithSelect(sql));
    query.finish();
    return ok;
}

bool Store::runNative(const char* sql)
{
#if ZENQ_NATIVE_SQLITE
    if (sqlite3_exec(m_native, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        setEngineText(QString::fromUtf8(sqlite3_errmsg(m_native)), true);
        return false;
    }
    return true;
#else
    Q_UNUSED(sql);
    return false;
#endif
}

bool Store::transaction()
{
    if (m_native) {
        if (!canRun(false) || !runNative("BEGIN"))
            return false;
        m_inTransaction = true;
        m_writeChecked = false;
        return true;
    }
    QSqlDatabase db = database();
    if (!db.transaction()) {
        setEngineError(db.lastError(), true);
        return false;
    }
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
    if (m_native) {
        if (!runNative("COMMIT"))
            return false;
        m_inTransaction = m_writeChecked = false;
        return true;
    }
    QSqlDatabase db = database();
    if (!db.commit()) {
        setEngineError(db.lastError(), true);
        return false;
    }
    m_inTransaction = m_writeChecked = false;
    return true;
}

bool Store::rollback()
{
    m_inTransaction = m_writeChecked = false;
    if (m_native)
        return runNative("ROLLBACK");
    QSqlDatabase db = database();
    if (!db.rollback()) {
        setEngineError(db.lastError(), true);
        return false;
    }
    return true;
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
        Statement query(*this);
        if (!query.run(QStringLiteral("PRAGMA schema_version"), {}, false))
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
