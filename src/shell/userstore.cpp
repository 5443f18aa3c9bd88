#include "shell/userstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <memory>

namespace
{

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Query = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

Query prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    return Query(statement);
}

bool damagedFile(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A name beside `fileName` that is not taken yet: stem + tag + extension, with -2, -3 ...
// added where an earlier start already used it.
QString freeName(const QString& folder, const QString& fileName, const QString& tag)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName() + QLatin1Char('.') + tag;
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(candidate)); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return candidate;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

bool folderTakesFiles(const QString& folder)
{
    // access(2) says yes to root on any folder, so a real file tells the truth.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

// Copies the installed store to <name>.new beside the user's store and makes it writable;
// the caller renames it into place only once the copy is whole.
bool copyFresh(const QString& installed, const QString& target, QString* error)
{
    const QString part = target + QStringLiteral(".new");
    QFile::remove(part);
    QFile source(installed);
    if (!source.copy(part)) {
        *error = source.errorString();
        QFile::remove(part);
        return false;
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                    QFile::ReadGroup | QFile::ReadOther);
    return true;
}

// Pictures named by the questions; a content update may bring new or changed ones.
bool copyExhibits(const QString& installedFolder, const QString& userFolder, bool replace, QString* error)
{
    const QDir from(QDir(installedFolder).filePath(QStringLiteral("exhibits")));
    if (!from.exists())
        return true;
    const QDir to(QDir(userFolder).filePath(QStringLiteral("exhibits")));
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool allCopied = true;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to.filePath(from.relativeFilePath(source));
        if (QFileInfo::exists(target)) {
            if (!replace)
                continue;
            QFile::remove(target);
        }
        QFile file(source);
        if (!QDir().mkpath(QFileInfo(target).path()) || !file.copy(target)) {
            if (allCopied)
                *error = QStringLiteral("%1: %2").arg(nativePath(target), file.errorString());
            allCopied = false;
        }
    }
    return allCopied;
}

QString waitingMarker(const QString& folder, const QString& storeFile)
{
    return QDir(folder).filePath(QLatin1Char('.') + storeFile + QStringLiteral(".update-waiting"));
}

// The user's copy of the store and the installed one it is made from.
struct UserCopy {
    QString installedStore;
    QString folder;
    QString userStore;

    // Puts a fresh copy in place of the user's store, which is first renamed to `keptName`
    // (or is not there); nothing is deleted, and a failure leaves the old store where it was.
    // Gives why it failed, or nothing.
    QString replace(const QString& keptName) const
    {
        const QDir dir(folder);
        const QString part = userStore + QStringLiteral(".new");
        QString why;
        if (!copyFresh(installedStore, userStore, &why))
            return why;
        if (!keptName.isEmpty() && !QFile::rename(userStore, dir.filePath(keptName))) {
            QFile::remove(part);
            return QStringLiteral("%1 cannot be renamed").arg(nativePath(userStore));
        }
        // A run that was killed leaves the store's write-ahead log beside it, holding changes
        // the store itself does not have yet. The log goes with its store; left under the old
        // name the engine would play it into the fresh copy.
        const QString log = userStore + QStringLiteral("-wal");
        const QString keptLog = keptName.isEmpty() ? QString() : dir.filePath(keptName) + QStringLiteral("-wal");
        const bool logMoved = !keptName.isEmpty() && QFile::exists(log) && QFile::rename(log, keptLog);
        if (QFile::exists(log) && (keptName.isEmpty() ? !QFile::remove(log) : !logMoved)) {
            if (!keptName.isEmpty())
                QFile::rename(dir.filePath(keptName), userStore);
            QFile::remove(part);
            return QStringLiteral("%1 cannot be renamed").arg(nativePath(log));
        }
        QFile::remove(userStore + QStringLiteral("-shm")); // the engine makes it afresh from the log
        if (!QFile::rename(part, userStore)) {
            if (!keptName.isEmpty())
                QFile::rename(dir.filePath(keptName), userStore);
            if (logMoved)
                QFile::rename(keptLog, log);
            QFile::remove(part);
            return QStringLiteral("the new copy cannot be renamed to %1").arg(nativePath(userStore));
        }
        return {};
    }

    QString copyFailed(const QString& why) const
    {
        return QStringLiteral("The questions cannot be copied from %1 into %2: %3.\n\n"
                              "Check that the disk is not full and that you may write into %2; then start the "
                              "program again.")
            .arg(nativePath(installedStore), nativePath(folder), why);
    }
};

// Makes the folder for the user's copy under the data home and sets `folder` to it as soon
// as it is known. Gives the message that stops the start, or nothing.
QString makeUserFolder(const UserStoreRequest& request, QString& folder)
{
    const QString dataHome = xdgDataHome(request.environment);
    if (dataHome.isEmpty()) {
        return QStringLiteral("There is no home folder to keep your copy of the questions in: HOME is not set "
                              "to an absolute path, and neither is XDG_DATA_HOME.\n\n"
                              "Start the program from your own desktop session, or set HOME to your home "
                              "folder.");
    }
    folder = QDir::cleanPath(dataHome + QStringLiteral("/brevantis/") + request.folderName);
    if (!QDir().mkpath(folder) || !folderTakesFiles(folder)) {
        return QStringLiteral("The folder %1 for your copy of the questions cannot be made or written.\n\n"
                              "Check that it (or the nearest folder above it that exists) is a folder that "
                              "belongs to you, that you may write into it and that the disk is not full; "
                              "then start the program again.")
            .arg(nativePath(folder));
    }
    return {};
}

// A copy that is no database of ours is set aside under a dated name, never deleted.
QString setAsideDamaged(const UserStoreRequest& request, const UserCopy& copy, const StoreFacts& mine,
                        QStringList& notices)
{
    const QString kept =
        freeName(copy.folder, request.storeFile, QStringLiteral("set-aside-") + request.today.toString(Qt::ISODate));
    const QString why = copy.replace(kept);
    if (!why.isEmpty())
        return copy.copyFailed(why);
    notices << QStringLiteral("Your copy of the questions %1 could not be used (%2). It was kept as %3, "
                              "and a fresh copy was made from the installed questions.")
                   .arg(nativePath(copy.userStore), mine.problem, kept);
    return {};
}

// Newer questions wait while the copy holds an unfinished exam's answers. Said once per
// waiting version; the marker remembers it.
void noteWaitingUpdate(const QString& marker, int installedVersion, const QString& userStore, QStringList& notices)
{
    QFile said(marker);
    const QByteArray version = QByteArray::number(installedVersion);
    if (!said.open(QIODevice::ReadOnly) || said.readAll().trimmed() != version) {
        said.close();
        notices << QStringLiteral("Newer questions are installed (content version %1), but your copy %2 "
                                  "holds the answers of an unfinished exam, so it stays as it is. The new "
                                  "questions replace it at the first start after that exam's score sheet "
                                  "is closed.")
                       .arg(installedVersion)
                       .arg(nativePath(userStore));
        if (said.open(QIODevice::WriteOnly | QIODevice::Truncate))
            said.write(version + '\n');
    }
}

// Replaces a copy without marks by the newer installed one, keeping the old under its version.
QString bringUpToDate(const UserStoreRequest& request, const UserCopy& copy, const StoreFacts& installed,
                      const StoreFacts& mine, const QString& marker, QStringList& notices)
{
    const QString kept =
        freeName(copy.folder, request.storeFile, QStringLiteral("content-%1").arg(mine.contentVersion));
    const QString why = copy.replace(kept);
    if (!why.isEmpty())
        return copy.copyFailed(why);
    QFile::remove(marker);
    notices << QStringLiteral("Newer questions were installed (content version %1) and your copy "
                              "was brought up to date. The previous copy was kept as %2.")
                   .arg(installed.contentVersion)
                   .arg(kept);
    return {};
}

// Makes, repairs or updates the user's copy as its state asks. Sets `newContent` when the
// copy now holds the installed questions. Gives the message that stops the start, or nothing.
QString placeUserStore(const UserStoreRequest& request, const UserCopy& copy, const StoreFacts& installed,
                       QStringList& notices, bool& newContent)
{
    if (!QFileInfo::exists(copy.userStore)) {
        const QString why = copy.replace(QString());
        if (!why.isEmpty())
            return copy.copyFailed(why);
        newContent = true;
        return {};
    }
    const StoreFacts mine = readStoreFacts(copy.userStore);
    if (mine.kind == StoreFacts::Unreadable) {
        return QStringLiteral("Your copy of the questions %1 cannot be read: %2.\n\n"
                              "Check that the file belongs to you and that you may read and write it; then "
                              "start the program again.")
            .arg(nativePath(copy.userStore), mine.problem);
    }
    if (mine.kind == StoreFacts::NotAStore) {
        const QString problem = setAsideDamaged(request, copy, mine, notices);
        newContent = problem.isEmpty();
        return problem;
    }
    if (installed.contentVersion > mine.contentVersion) {
        const QString marker = waitingMarker(copy.folder, request.storeFile);
        if (mine.hasMarks) {
            noteWaitingUpdate(marker, installed.contentVersion, copy.userStore, notices);
            return {};
        }
        const QString problem = bringUpToDate(request, copy, installed, mine, marker, notices);
        newContent = problem.isEmpty();
        return problem;
    }
    return {};
}

} // namespace

QString xdgDataHome(const QProcessEnvironment& environment)
{
    const QString data = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!data.isEmpty() && QDir::isAbsolutePath(data))
        return QDir::cleanPath(data);
    const QString home = environment.value(QStringLiteral("HOME"));
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QStringLiteral("/.local/share"));
    return {};
}

StoreFacts readStoreFacts(const QString& fileName)
{
    StoreFacts facts;
    QFile file(fileName);
    if (!file.exists()) {
        facts.problem = QStringLiteral("the file does not exist");
        return facts;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        facts.problem = file.errorString();
        return facts;
    }
    // SQLite takes an empty file for an empty database, so size and header are judged first.
    const QByteArray header = file.read(16);
    file.close();
    if (header.isEmpty()) {
        facts.kind = StoreFacts::NotAStore;
        facts.problem = QStringLiteral("the file is empty");
        return facts;
    }
    if (header != QByteArray("SQLite format 3", 16)) {
        facts.kind = StoreFacts::NotAStore;
        facts.problem = QStringLiteral("the file is not an SQLite database");
        return facts;
    }

    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Database db(raw);
    if (opened != SQLITE_OK) {
        facts.problem = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
        return facts;
    }
    sqlite3_extended_result_codes(db.get(), 1);

    QSet<QString> tables;
    QString examTables[4];
    {
        Query query = prepare(db.get(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        int step = query ? sqlite3_step(query.get()) : sqlite3_errcode(db.get());
        for (; step == SQLITE_ROW; step = sqlite3_step(query.get())) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0)));
            tables.insert(name.toLower());
            for (int exam = 1; exam <= 3; ++exam) {
                if (name.compare(QStringLiteral("exam%1").arg(exam), Qt::CaseInsensitive) == 0)
                    examTables[exam] = name;
            }
        }
        if (step != SQLITE_DONE) {
            facts.kind = damagedFile(step) ? StoreFacts::NotAStore : StoreFacts::Unreadable;
            facts.problem = QString::fromUtf8(sqlite3_errmsg(db.get()));
            return facts;
        }
    }
    if (tables.isEmpty()) {
        facts.kind = StoreFacts::NotAStore;
        facts.problem = QStringLiteral("the database holds no tables");
        return facts;
    }

    Query version = prepare(db.get(), QStringLiteral("PRAGMA user_version"));
    if (version && sqlite3_step(version.get()) == SQLITE_ROW)
        facts.contentVersion = sqlite3_column_int(version.get(), 0);

    for (int exam = 1; exam <= 3 && !facts.hasMarks; ++exam) {
        if (examTables[exam].isEmpty())
            continue;
        // A sheet without the choice fields cannot hold marks; its query simply fails.
        Query marks = prepare(db.get(), QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE correctanswer1 <> 0 OR "
                                                       "correctanswer2 <> 0 OR correctanswer3 <> 0 OR "
                                                       "correctanswer4 <> 0)")
                                            .arg(quoted(examTables[exam])));
        if (marks && sqlite3_step(marks.get()) == SQLITE_ROW)
            facts.hasMarks = sqlite3_column_int(marks.get(), 0) != 0;
    }
    facts.kind = StoreFacts::Usable;
    return facts;
}

bool writeContentVersion(const QString& fileName, int version, QString* error)
{
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    Database db(raw);
    char* message = nullptr;
    const int rc =
        opened == SQLITE_OK
            ? sqlite3_exec(db.get(),
                           QByteArray("PRAGMA user_version = ").append(QByteArray::number(version)).constData(),
                           nullptr, nullptr, &message)
            : opened;
    if (rc != SQLITE_OK && error) {
        *error = QStringLiteral("%1: the content version cannot be written: %2")
                     .arg(fileName, message ? QString::fromUtf8(message)
                                            : QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

UserStoreOutcome prepareUserStore(const UserStoreRequest& request)
{
    UserStoreOutcome outcome;
    auto fail = [&outcome](const QString& text) {
        outcome.ready = false;
        outcome.notices << text;
        return outcome;
    };

    const QString installedStore = QDir(request.installedFolder).filePath(request.storeFile);
    const StoreFacts installed = readStoreFacts(installedStore);
    if (installed.kind != StoreFacts::Usable) {
        return fail(QStringLiteral("The installed questions cannot be read: %1 (%2).\n\n"
                                   "Reinstall the package %3, for example with\n"
                                   "sudo apt install --reinstall %3")
                        .arg(nativePath(installedStore), installed.problem, request.packageName));
    }
    QString problem = makeUserFolder(request, outcome.folder);
    if (!problem.isEmpty())
        return fail(problem);

    const UserCopy copy{installedStore, outcome.folder, QDir(outcome.folder).filePath(request.storeFile)};
    bool newContent = false;
    problem = placeUserStore(request, copy, installed, outcome.notices, newContent);
    if (!problem.isEmpty())
        return fail(problem);

    QString why;
    if (!copyExhibits(request.installedFolder, outcome.folder, newContent, &why)) {
        outcome.notices << QStringLiteral("Some pictures of the questions could not be copied (%1). The questions "
                                          "work; those pictures show as missing until there is room in %2 and the "
                                          "program is started again.")
                               .arg(why, nativePath(outcome.folder));
    }
    outcome.ready = true;
    return outcome;
}
