#include "shell/userstore.h"

#include "platform/files.h"
#include "store/queries.h"
#include "store/schema.h"
#include "store/shape.h"
#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"
#include "store/storefiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace
{

bool ownerMayRead(const QString& path)
{
    return files::ownerMay(QFile::encodeName(path), files::Access::Read);
}

bool ownerMayWrite(const QString& path)
{
    return files::ownerMay(QFile::encodeName(path), files::Access::Write);
}

// A message of the store's, a whole sentence, as a clause of another sentence.
QString clause(QString sentence)
{
    while (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    return sentence;
}

// The tables and fields the program reads and writes, for a store of `exams` exams; what
// is missing, in a few words, or nothing. Any other program's database fails here.
QString missingPart(const Store& store, int exams)
{
    if (exams == 0)
        return QStringLiteral("it holds no practice exam");
    for (const TableShape& table : requiredShape(exams)) {
        const QString stored = store.resolveTable(table.name);
        if (stored.isEmpty())
            return QStringLiteral("the table %1 is missing").arg(table.name);
        for (const QString& field : table.fields) {
            if (!store.hasColumn(stored, field))
                return QStringLiteral("the table %1 has no field %2").arg(stored, field);
        }
    }
    return {};
}

// A path as it is typed into a shell: in single quotes unless every character is plain.
QString shellQuoted(const QString& path)
{
    static const QString plain = QStringLiteral("/._-+~,:@%");
    const bool quiet = std::all_of(path.cbegin(), path.cend(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || plain.contains(c);
    });
    if (quiet && !path.isEmpty())
        return path;
    return QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\'');
}

// Copies the installed store to <name>.new beside the user's store and makes it writable;
// the caller renames it into place only once the copy is whole.
Result<> copyFresh(const QString& installed, const QString& target)
{
    const QString part = target + QStringLiteral(".new");
    QFile::remove(part);
    QFile source(installed);
    if (!source.copy(part)) {
        QFile::remove(part);
        return Failure{source.errorString()};
    }
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                                    QFile::ReadGroup | QFile::ReadOther);
    return {};
}

// Pictures named by the questions; a content update may bring new or changed ones. A failure
// names the first picture that could not be copied; the others are copied all the same.
Result<> copyExhibits(const QString& installedFolder, const QString& userFolder, bool replace)
{
    const QDir from(QDir(installedFolder).filePath(QStringLiteral("exhibits")));
    if (!from.exists())
        return {};
    const QDir to(QDir(userFolder).filePath(QStringLiteral("exhibits")));
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    Result<> copied;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to.filePath(from.relativeFilePath(source));
        if (QFileInfo::exists(target)) {
            if (!replace)
                continue;
            QFile::remove(target);
        }
        QFile file(source);
        if ((!QDir().mkpath(QFileInfo(target).path()) || !file.copy(target)) && copied)
            copied = Failure{QStringLiteral("%1: %2").arg(nativePath(target), file.errorString())};
    }
    return copied;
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
    // (or is not there); nothing is deleted, and a failure (saying why) leaves the old store
    // where it was.
    Result<> replace(const QString& keptName) const
    {
        const QDir dir(folder);
        const QString part = userStore + QStringLiteral(".new");
        if (Result<> copied = copyFresh(installedStore, userStore); !copied)
            return copied;
        if (!keptName.isEmpty() && !QFile::rename(userStore, dir.filePath(keptName))) {
            QFile::remove(part);
            return Failure{QStringLiteral("%1 cannot be renamed").arg(nativePath(userStore))};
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
            return Failure{QStringLiteral("%1 cannot be renamed").arg(nativePath(log))};
        }
        QFile::remove(userStore + QStringLiteral("-shm")); // the engine makes it afresh from the log
        if (!QFile::rename(part, userStore)) {
            if (!keptName.isEmpty())
                QFile::rename(dir.filePath(keptName), userStore);
            if (logMoved)
                QFile::rename(keptLog, log);
            QFile::remove(part);
            return Failure{QStringLiteral("the new copy cannot be renamed to %1").arg(nativePath(userStore))};
        }
        return {};
    }

    Failure copyFailed(const Result<>& replaced) const
    {
        const QString why = replaced.message();
        return Failure{QStringLiteral("The questions cannot be copied from %1 into %2: %3.\n\n"
                                      "Check that the disk is not full and that you may write into %2; then start the "
                                      "program again.")
                           .arg(nativePath(installedStore), nativePath(folder), why)};
    }
};

// Makes the folder for the user's copy under the data home and sets `folder` to it as soon
// as it is known; a failure's message stops the start.
Result<> makeUserFolder(const UserStoreRequest& request, QString& folder)
{
    folder = userStoreFolder(request);
    if (folder.isEmpty()) {
        return Failure{QStringLiteral("There is no home folder to keep your copy of the questions in: HOME is not set "
                                      "to an absolute path, and neither is XDG_DATA_HOME.\n\n"
                                      "Start the program from your own desktop session, or set HOME to your home "
                                      "folder.")};
    }
    if (!QDir().mkpath(folder)) {
        return Failure{QStringLiteral("The folder %1 for your copy of the questions cannot be made or written.\n\n"
                                      "Check that it (or the nearest folder above it that exists) is a folder that "
                                      "belongs to you, that you may write into it and that the disk is not full; "
                                      "then start the program again.")
                           .arg(nativePath(folder))};
    }
    return {};
}

Failure folderWriteProtected(const QString& folder)
{
    return Failure{QStringLiteral("The folder %1 for your copy of the questions cannot be made or written: it is "
                                  "write-protected.\n\n"
                                  "Allow yourself to write into it (for example: chmod u+w %2); then start the "
                                  "program again.")
                       .arg(nativePath(folder), shellQuoted(nativePath(folder)))};
}

// The marks of an unfinished exam, as far as they can be read from a damaged copy.
struct ReadableMarks {
    struct Marked {
        QString table;
        QVariant id;
        QVariantList flags;
    };
    QList<Marked> marked;
    QList<QVariantList> drawn; // the draw's rows: sl_no, ID
};

// Reads each answer sheet's marked rows, and the draw, up to the first row the engine cannot
// read; what was read before it is kept.
ReadableMarks readMarks(const QString& fileName, int exams)
{
    ReadableMarks marks;
    Store store;
    if (!store.open(fileName))
        return marks;
    QStringList flags;
    for (int k = 1; k <= choiceCount; ++k)
        flags << flagField(k);
    for (int exam = 1; exam <= exams; ++exam) {
        const QString table = store.resolveTable(answerSheetTable(exam));
        if (table.isEmpty())
            continue;
        Statement rows(store);
        const QString sql = QStringLiteral("SELECT ID, %1 FROM %2 WHERE %3")
                                .arg(flags.join(QStringLiteral(", ")), quoteName(table),
                                     flags.join(QStringLiteral(" <> 0 OR ")) + QStringLiteral(" <> 0"));
        if (!rows.run(sql, {}, false))
            continue;
        while (rows.next()) {
            QVariantList values;
            for (int k = 1; k <= choiceCount; ++k)
                values << rows.value(k);
            marks.marked.append({answerSheetTable(exam), rows.value(0), values});
        }
    }
    const QString draw = store.resolveTable(schemaName(drawTable));
    Statement rows(store);
    if (!draw.isEmpty() && rows.run(QStringLiteral("SELECT sl_no, ID FROM %1").arg(quoteName(draw)), {}, false)) {
        while (rows.next())
            marks.drawn.append({rows.value(0), rows.value(1)});
    }
    return marks;
}

// Writes the marks read from a damaged copy into the fresh one, all or none. Gives how many
// questions' marks it holds now.
qsizetype carryOverMarks(const ReadableMarks& marks, const QString& fileName)
{
    if (marks.marked.isEmpty())
        return 0;
    // The fresh copy stays as the installed one is, in its rollback journal.
    const Store::KeepJournal keepJournal;
    Store store;
    if (!store.open(fileName))
        return 0;
    Transaction transaction(store);
    if (!transaction.began())
        return 0;
    QStringList assignments;
    for (int k = 1; k <= choiceCount; ++k)
        assignments << flagField(k) + QStringLiteral(" = ?");
    qsizetype carried = 0;
    for (const ReadableMarks::Marked& row : marks.marked) {
        Statement update(store);
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?")
                                .arg(quoteName(store.resolveTable(row.table)), assignments.join(QStringLiteral(", ")));
        if (!update.run(sql, row.flags + QVariantList{row.id}, true))
            return 0;
        carried += update.rowsAffected() > 0 ? 1 : 0;
    }
    const QString draw = quoteName(store.resolveTable(schemaName(drawTable)));
    if (!store.execute(QStringLiteral("DELETE FROM %1").arg(draw)))
        return 0;
    for (const QVariantList& row : marks.drawn) {
        Statement insert(store);
        if (!insert.run(QStringLiteral("INSERT OR IGNORE INTO %1 (sl_no, ID) VALUES (?, ?)").arg(draw), row, true))
            return 0;
    }
    return transaction.commit() ? carried : 0;
}

// A copy that is no database of ours, or a damaged one, is set aside under a dated name,
// never deleted; a damaged copy's readable marks go into the fresh one.
Result<> setAside(const UserStoreRequest& request, const UserCopy& copy, const StoreFacts& mine, QStringList& notices)
{
    if (!ownerMayWrite(copy.folder)) {
        return Failure{QStringLiteral("Your copy of the questions %1 cannot be used (%2), and it cannot be set aside "
                                      "for a fresh copy: its folder %3 is write-protected.\n\n"
                                      "Allow yourself to write into the folder (for example: chmod u+w %4); then start "
                                      "the program again.")
                           .arg(nativePath(copy.userStore), mine.problem, nativePath(copy.folder),
                                shellQuoted(nativePath(copy.folder)))};
    }
    const QString kept = setAsideName(copy.folder, request.storeFile, request.today);
    if (const Result<> replaced = copy.replace(kept); !replaced)
        return copy.copyFailed(replaced);
    if (mine.kind != StoreFacts::Damaged) {
        notices << QStringLiteral("Your copy of the questions %1 could not be used: %2. It was kept as %3 in %4, "
                                  "and a fresh copy was made from the installed questions.")
                       .arg(nativePath(copy.userStore), mine.problem, kept, nativePath(copy.folder));
        return {};
    }
    const qsizetype carried = carryOverMarks(readMarks(QDir(copy.folder).filePath(kept), mine.exams), copy.userStore);
    QString notice = QStringLiteral("Your copy of the questions %1 is damaged: %2. It was kept as %3 in %4, and a "
                                    "fresh copy was made from the installed questions.")
                         .arg(nativePath(copy.userStore), mine.problem, kept, nativePath(copy.folder));
    if (carried > 0)
        notice += QStringLiteral(" The answers of your unfinished exam that could still be read (%1) are in the "
                                 "fresh copy.")
                      .arg(carried == 1 ? QStringLiteral("1 question") : QStringLiteral("%1 questions").arg(carried));
    notices << notice;
    return {};
}

// What is write-protected of a copy that is a store, or nothing: the program reads such a
// copy but cannot keep answers in it (the folder too, for the engine's journal).
QString writeProtection(const UserCopy& copy, const StoreFacts& mine)
{
    const bool folderProtected = !ownerMayWrite(copy.folder);
    if (!mine.readOnly && !folderProtected)
        return {};
    const QString what = mine.readOnly && folderProtected
                             ? QStringLiteral("Your copy of the questions %1 and its folder %2 are write-protected")
                         : mine.readOnly ? QStringLiteral("Your copy of the questions %1 in %2 is write-protected")
                                         : QStringLiteral("The folder %2 of your copy of the questions %1 is "
                                                          "write-protected");
    return what.arg(nativePath(copy.userStore), nativePath(copy.folder)) +
           QStringLiteral(", so the program can show the questions but cannot keep the answers of an exam.");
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
Result<> bringUpToDate(const UserStoreRequest& request, const UserCopy& copy, const StoreFacts& installed,
                       const StoreFacts& mine, const QString& marker, QStringList& notices)
{
    const QString kept =
        freeNameBeside(copy.folder, request.storeFile, QStringLiteral("content-%1").arg(mine.contentVersion));
    if (const Result<> replaced = copy.replace(kept); !replaced)
        return copy.copyFailed(replaced);
    QFile::remove(marker);
    notices << QStringLiteral("Newer questions were installed (content version %1) and your copy "
                              "was brought up to date. The previous copy was kept as %2.")
                   .arg(installed.contentVersion)
                   .arg(kept);
    return {};
}

QString damageMarker(const QString& folder, const QString& storeFile)
{
    return QDir(folder).filePath(QLatin1Char('.') + storeFile + QStringLiteral(".damaged"));
}

// What the start made of the user's copy: `newContent` when the copy now holds the installed
// questions, `readOnly` (leaving the copy as it is) when it may only be read, and
// `pagesUnchecked` when the copy is too large to have its pages read here.
struct Placement {
    bool newContent = false;
    QString readOnly;
    bool pagesUnchecked = false;
};

// Makes, repairs or updates the user's copy as its state asks; a failure's message stops the
// start.
Result<Placement> placeUserStore(const UserStoreRequest& request, const UserCopy& copy, const StoreFacts& installed,
                                 QStringList& notices)
{
    Placement placed;
    if (!QFileInfo::exists(copy.userStore)) {
        if (!ownerMayWrite(copy.folder))
            return folderWriteProtected(copy.folder);
        if (const Result<> replaced = copy.replace(QString()); !replaced)
            return copy.copyFailed(replaced);
        placed.newContent = true;
        return placed;
    }
    // A copy the engine called damaged while the program ran has its pages read whatever its
    // size; the mark is gone once this start has dealt with it.
    const QString damaged = damageMarker(copy.folder, request.storeFile);
    const bool reportedDamaged = QFileInfo::exists(damaged);
    StoreFacts mine = readStoreFacts(copy.userStore, reportedDamaged ? PageCheck::Always : PageCheck::IfSmall);
    if (mine.kind == StoreFacts::Unreadable) {
        if (!ownerMayRead(copy.userStore)) {
            return Failure{QStringLiteral("Your copy of the questions %1 cannot be read: %2.\n\n"
                                          "Check that the file in %3 belongs to you and that you may read and write "
                                          "it (for example: chmod u+rw %4); then start the program again.")
                               .arg(nativePath(copy.userStore), mine.problem, nativePath(copy.folder),
                                    shellQuoted(nativePath(copy.userStore)))};
        }
        return Failure{QStringLiteral("Your copy of the questions %1 cannot be read: %2.\n\n"
                                      "Start the program again; if the same happens, the disk that holds %3 may need "
                                      "to be checked.")
                           .arg(nativePath(copy.userStore), mine.problem, nativePath(copy.folder))};
    }
    if (mine.kind == StoreFacts::Usable && mine.exams < installed.exams) {
        mine.kind = StoreFacts::NotAStore;
        mine.problem = QStringLiteral("it holds %1 practice exams, the installed questions %2")
                           .arg(mine.exams)
                           .arg(installed.exams);
    }
    if (mine.kind == StoreFacts::NotAStore || mine.kind == StoreFacts::Damaged) {
        ZENQ_TRY(setAside(request, copy, mine, notices));
        QFile::remove(damaged);
        placed.newContent = true;
        return placed;
    }
    QFile::remove(damaged);
    placed.pagesUnchecked = !mine.pagesChecked;
    placed.readOnly = writeProtection(copy, mine);
    if (!placed.readOnly.isEmpty())
        return placed;
    if (installed.contentVersion > mine.contentVersion) {
        const QString marker = waitingMarker(copy.folder, request.storeFile);
        if (mine.hasMarks) {
            noteWaitingUpdate(marker, installed.contentVersion, copy.userStore, notices);
            return placed;
        }
        ZENQ_TRY(bringUpToDate(request, copy, installed, mine, marker, notices));
        placed.newContent = true;
        placed.pagesUnchecked = false;
    }
    return placed;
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

QString userStoreFolder(const UserStoreRequest& request)
{
    const QString dataHome = xdgDataHome(request.environment);
    if (dataHome.isEmpty())
        return {};
    return QDir::cleanPath(dataHome + QStringLiteral("/brevantis/") + request.folderName);
}

QString makeUserStoreWritable(const QString& folder, const QString& storeFile)
{
    for (const QString& path : {folder, QDir(folder).filePath(storeFile)}) {
        if (ownerMayWrite(path))
            continue;
        if (!QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::WriteUser) ||
            !ownerMayWrite(path)) {
            return QStringLiteral("the write permission of %1 cannot be changed: only its owner may, and the "
                                  "file system must not be mounted read-only")
                .arg(nativePath(path));
        }
    }
    return {};
}

StoreFacts readStoreFacts(const QString& fileName, PageCheck pageCheck)
{
    StoreFacts facts;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        facts.problem = QStringLiteral("the file does not exist");
        return facts;
    }
    if (info.isDir()) {
        facts.problem = QStringLiteral("it is a folder, not a file");
        return facts;
    }
    if (!ownerMayRead(fileName)) {
        facts.problem = QStringLiteral("you may not read it");
        return facts;
    }
    facts.readOnly = !ownerMayWrite(fileName);
    // The engine takes an empty file for an empty database, so size and header are judged first.
    if (const QString header = inspectStoreHeader(info.absoluteFilePath()); !header.isEmpty()) {
        facts.kind = StoreFacts::NotAStore;
        facts.problem = header;
        return facts;
    }
    // Whatever the engine calls damaged, at any step, makes the copy one to set aside.
    auto failed = [&facts](const Failure& failure) {
        facts.kind = isDamageCode(failure.code) ? StoreFacts::Damaged : StoreFacts::Unreadable;
        facts.problem = isDamageCode(failure.code) ? QStringLiteral("the database engine reports a malformed file")
                                                   : clause(failure.message);
        return facts;
    };
    Store store;
    if (auto opened = store.open(fileName); !opened)
        return failed(opened.failure());
    facts.exams = examsInStore(store);
    if (const QString missing = missingPart(store, facts.exams); !missing.isEmpty()) {
        facts.kind = StoreFacts::NotAStore;
        facts.problem = missing;
        return facts;
    }
    if (pageCheck == PageCheck::Always || (pageCheck == PageCheck::IfSmall && info.size() <= pageCheckLimit)) {
        const Result<QString> damage = damagedPages(store);
        if (!damage)
            return failed(damage.failure());
        if (!damage->isEmpty()) {
            facts.kind = StoreFacts::Damaged;
            facts.problem = *damage;
            return facts;
        }
        facts.pagesChecked = true;
    }
    Statement version(store);
    if (version.run(QStringLiteral("PRAGMA user_version"), {}, false).ok() && version.next())
        facts.contentVersion = version.value(0).toInt();
    version.finish();
    for (int exam = 1; exam <= facts.exams && !facts.hasMarks; ++exam) {
        Statement marks(store);
        const QString sql = QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE correctanswer1 <> 0 OR "
                                           "correctanswer2 <> 0 OR correctanswer3 <> 0 OR correctanswer4 <> 0)")
                                .arg(quoteName(store.resolveTable(answerSheetTable(exam))));
        const Result<> ran = marks.run(sql, {}, false);
        if (!ran)
            return failed(ran.failure());
        if (!marks.next())
            return failed(marks.status().failure());
        facts.hasMarks = marks.value(0).toInt() != 0;
    }
    facts.kind = StoreFacts::Usable;
    return facts;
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
        // The package's own store is never set aside; the package is to be put right.
        return fail(QStringLiteral("The installed questions cannot be read: %1 (%2).\n\n"
                                   "Reinstall the package %3, for example with\n"
                                   "sudo apt install --reinstall %3")
                        .arg(nativePath(installedStore), installed.problem, request.packageName));
    }
    if (const Result<> made = makeUserFolder(request, outcome.folder); !made)
        return fail(made.message());

    const UserCopy copy{installedStore, outcome.folder, QDir(outcome.folder).filePath(request.storeFile)};
    const Result<Placement> placed = placeUserStore(request, copy, installed, outcome.notices);
    if (!placed)
        return fail(placed.message());
    const bool newContent = placed->newContent;
    outcome.readOnly = placed->readOnly;
    outcome.pagesUnchecked = placed->pagesUnchecked;
    if (!outcome.readOnly.isEmpty()) {
        outcome.ready = true;
        return outcome;
    }

    if (const Result<> copied = copyExhibits(request.installedFolder, outcome.folder, newContent); !copied) {
        outcome.notices << QStringLiteral("Some pictures of the questions could not be copied (%1). The questions "
                                          "work; those pictures show as missing until there is room in %2 and the "
                                          "program is started again.")
                               .arg(copied.message(), nativePath(outcome.folder));
    }
    outcome.ready = true;
    return outcome;
}

QString damagedPagesOf(const QString& storePath)
{
    Store store;
    if (auto opened = store.open(storePath); !opened)
        return isDamageCode(opened.code()) ? QStringLiteral("the database engine reports a malformed file") : QString();
    const Result<QString> damage = damagedPages(store);
    return damage ? *damage : QString();
}

QString markUserStoreDamaged(const QString& folder, const QString& storeFile)
{
    QFile marker(damageMarker(folder, storeFile));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    marker.write("damaged\n");
    marker.close();
    return QStringLiteral("Your copy of the questions is set aside at the next start of the program and made "
                          "afresh from the installed questions, with the answers that can still be read.");
}
