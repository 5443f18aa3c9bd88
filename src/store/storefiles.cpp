/*
 * Names files beside a store without overwriting any, turns a path into what a message shows, and
 * runs the engine's quick check on an open store. The check's statement is finished before
 * damagedPages returns, so no statement stays running on the store.
 */
#include "store/storefiles.h"

#include "store/statement.h"
#include "store/store.h"
#include "store/storeerror.h"

#include <QDir>
#include <QFileInfo>

// Only the name is returned, not joined to `folder`. completeBaseName keeps inner dots ("a.b.mdb"
// has stem "a.b"); a file without extension gets none.
QString freeNameBeside(const QString& folder, const QString& fileName, const QString& tag)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName() + QLatin1Char('.') + tag;
    QString candidate = stem + suffix;
    for (int n = 2; QFileInfo::exists(QDir(folder).filePath(candidate)); ++n)
        candidate = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return candidate;
}

QString setAsideName(const QString& folder, const QString& fileName, const QDate& day)
{
    return freeNameBeside(folder, fileName, QStringLiteral("set-aside-") + day.toString(Qt::ISODate));
}

Result<QString> damagedPages(Store& store)
{
    static const QString damaged = QStringLiteral("the database engine reports a malformed file");
    Statement check(store);
    // The last argument is passed as false to run.
    Result<> ran = check.run(QStringLiteral("PRAGMA quick_check"), {}, false);
    // The check reads row after row of findings; the first is "ok" when there are none.
    const bool sound = ran && check.next() && check.value(0).toString() == QLatin1String("ok");
    // Stepping can fail after the statement started, so the statement's own status replaces a
    // successful start.
    if (ran)
        ran = check.status();
    check.finish();
    // A damage code while checking is itself the finding; any other failure (a lock, the disk) is
    // passed on.
    if (!ran)
        return isDamageCode(ran.code()) ? Result<QString>(damaged) : Result<QString>(ran.failure());
    return sound ? QString() : damaged;
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
