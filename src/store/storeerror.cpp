/*
 * Turns what the engine reports about a store (a result code and its text) and what a store file's
 * first bytes show into sentences a person can act on. storeErrorMessage first matches the
 * engine's missing-table and missing-column texts, then picks a sentence by the primary result
 * code and by whether the store was being opened, read or written. inspectStoreHeader reads the
 * file's head without the engine and checks the SQLite header against the file's size. The damage
 * follow-up is one process-wide function, set by setDamageFollowUp and appended to every damage
 * message.
 */
#include "store/storeerror.h"

#include "platform/files.h"
#include "store/store.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <optional>

namespace
{

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Drops one pair of enclosing brackets or double quotes the engine may print around a name:
// "[exam11]" and "\"exam11\"" both give exam11; a lone bracket is kept.
QString stripNamePunctuation(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 &&
        ((name.front() == u'[' && name.back() == u']') || (name.front() == u'"' && name.back() == u'"')))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Reads `size` bytes from `offset` as an unsigned big-endian number, the byte order of the SQLite
// header: bytes 0x10 0x00 give 4096.
quint32 bigEndian(const QByteArray& bytes, int offset, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return value;
}

// Accepts tab, line feed, vertical tab, form feed and carriage return (0x09 to 0x0d) and every
// byte from 0x20 up, so UTF-8 text passes too; any other control byte means binary.
bool looksLikeText(const QByteArray& head)
{
    for (char c : head) {
        const auto u = quint8(c);
        if (u < 0x09 || (u > 0x0d && u < 0x20))
            return false;
    }
    return true;
}

// A function-local static, so the follow-up exists on first use wherever it is set from.
DamageFollowUp& damageFollowUp()
{
    static DamageFollowUp followUp;
    return followUp;
}

// Gives the sentence with a leading space, ready to join a message, or nothing when no follow-up
// is set or it returns empty.
QString followUpOnDamage(const QString& fileName)
{
    const DamageFollowUp& followUp = damageFollowUp();
    const QString sentence = followUp ? followUp(fileName) : QString();
    return sentence.isEmpty() ? QString() : QLatin1Char(' ') + sentence;
}

} // namespace

void setDamageFollowUp(DamageFollowUp followUp)
{
    damageFollowUp() = std::move(followUp);
}

Failure missingTable(const QString& fileName, const QString& table)
{
    return {QStringLiteral("The store %1 is not a Brevantis store (table %2 is missing).")
                .arg(quoted(fileName), quoted(table)),
            SQLITE_ERROR};
}

Failure missingField(const QString& fileName, const QString& table, const QString& field)
{
    return {QStringLiteral("The store %1 is not a Brevantis store (field %2 is missing from table %3).")
                .arg(quoted(fileName), quoted(field), quoted(table)),
            SQLITE_ERROR};
}

QString storeErrorMessage(const QString& fileName, int code, const QString& engineText, StoreAction action)
{
    const QString store = QStringLiteral("The store ") + quoted(fileName);
    const QString notSaved = QStringLiteral("The change could not be saved to the store %1: ").arg(quoted(fileName));
    const QString text = engineText.trimmed();
    const QFileInfo file(fileName);
    // The owner's write bit counts even for an administrator, as it does when the store opens.
    const QFileInfo folder(file.absolutePath());
    const bool folderWritable = folder.isWritable() && folder.permissions().testFlag(QFileDevice::WriteOwner);

    static const QString noTable = QStringLiteral("no such table:");
    static const QString noColumn = QStringLiteral("no such column:");
    if (text.startsWith(noTable, Qt::CaseInsensitive))
        return missingTable(fileName, stripNamePunctuation(text.mid(noTable.size()))).message;
    if (text.startsWith(noColumn, Qt::CaseInsensitive)) {
        // The engine may print the field with its table: "no such column: exam11.score" splits at
        // the last dot into table exam11 and field score; without a table part the message names
        // the field alone.
        const QString name = text.mid(noColumn.size()).trimmed();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0)
            return missingField(fileName, stripNamePunctuation(name.left(dot)), stripNamePunctuation(name.mid(dot + 1)))
                .message;
        return store + QStringLiteral(" is not a Brevantis store (field %1 is missing).")
                           .arg(quoted(stripNamePunctuation(name)));
    }

    QString removed = notSaved + QStringLiteral("the file has been removed or moved.");
    QString readOnlyFolder = notSaved + QStringLiteral("its folder is read-only, so no journal can be made "
                                                       "beside the file.");
    // Masking keeps the primary code, so every extended variant of a code takes its primary code's
    // case.
    switch (code & 0xff) {
    case SQLITE_READONLY:
        // A file moved away or gone is reported as removed before any read-only wording.
        if (code == SQLITE_READONLY_DBMOVED || !file.exists())
            return removed;
        if (code == SQLITE_READONLY_DIRECTORY || code == SQLITE_READONLY_RECOVERY || !folderWritable)
            return readOnlyFolder;
        return notSaved + QStringLiteral("the file is read-only.");
    // On an open or read of a file that exists, this breaks out to the general wording for the
    // action.
    case SQLITE_CANTOPEN: // on a write: the journal beside the file
        if (!file.exists())
            return action == StoreAction::Write
                       ? removed
                       : store + QStringLiteral(" could not be opened: the file does not exist.");
        if (action == StoreAction::Write)
            return folderWritable ? notSaved + QStringLiteral("the journal beside the file could not be made.")
                                  : readOnlyFolder;
        break;
    case SQLITE_BUSY: // after the busy timeout
    case SQLITE_LOCKED:
        // Store::busyTimeoutMs of 5000 gives "5 seconds".
        return store + QStringLiteral(" is locked by another program, which still held it after %1 seconds. Please "
                                      "close that program and try again.")
                           .arg(Store::busyTimeoutMs / 1000);
    case SQLITE_FULL:
        return (action == StoreAction::Write ? notSaved : store + QStringLiteral(" could not be read: ")) +
               QStringLiteral("the disk is full.");
    case SQLITE_NOTADB:
        return store + QStringLiteral(" could not be opened: the file is not a SQLite database, or it is damaged.") +
               followUpOnDamage(fileName);
    case SQLITE_CORRUPT:
        return store + QStringLiteral(" is damaged: the database engine reports a malformed file.") +
               followUpOnDamage(fileName);
    case SQLITE_IOERR:
        if (action == StoreAction::Write)
            return notSaved + QStringLiteral("the disk reported an error (%1).").arg(text);
        return store + QStringLiteral(" could not be read: the disk reported an error (%1).").arg(text);
    default:
        break;
    }

    switch (action) {
    case StoreAction::Open:
        return store + QStringLiteral(" could not be opened: %1.").arg(text);
    case StoreAction::Read:
        return store + QStringLiteral(" could not be read: %1.").arg(text);
    case StoreAction::Write:
        return notSaved + text + QLatin1Char('.');
    }
    // Reached only for a value outside the three actions.
    return store + QStringLiteral(": ") + text;
}

namespace
{

bool exists(const QString& path)
{
    return files::exists(QFile::encodeName(path));
}

} // namespace

QString inspectStoreHeader(const QString& path)
{
    qint64 size = 0;
    QByteArray head;
    // The file is read without the engine; when that fails, Qt opens it again only to word why it
    // cannot be read.
    if (const std::optional<files::Head> read = files::readHead(QFile::encodeName(path))) {
        size = read->size;
        head = read->bytes;
    } else {
        // Worded by Qt, as a person reads it.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("the file cannot be read (%1)").arg(file.errorString());
        size = file.size();
        head = file.read(files::headBytes);
    }
    // An empty file is named as such before any header check.
    if (size == 0)
        return QStringLiteral("the file is empty (0 bytes)");

    static const QByteArray magic("SQLite format 3\0", 16);
    if (!head.startsWith(magic)) {
        // A head that is a prefix of the magic string means the file stops inside it.
        if (magic.startsWith(head))
            return QStringLiteral("the file is truncated (only %1 bytes are left)").arg(size);
        const QByteArray lower = head.trimmed().toLower();
        if (lower.startsWith("<!doctype html") || lower.startsWith("<html") || lower.contains("<html"))
            return QStringLiteral("the file is a web page (HTML), not a database");
        if (looksLikeText(head))
            return QStringLiteral("the file holds text, not a database");
        return QStringLiteral("the file is not a SQLite database");
    }
    // The SQLite header is 100 bytes; a file that starts right but is shorter cannot hold it.
    if (head.size() < 100)
        return QStringLiteral("the file is truncated (only %1 bytes are left)").arg(size);

    // The page size is two bytes at offset 16; the value 1 stands for 65536, which does not fit in
    // two bytes.
    quint32 pageSize = bigEndian(head, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("the file is damaged (its header gives an impossible page size)");

    // A write-ahead log may hold pages the main file does not have yet; sizes only add up
    // without one.
    if (exists(path + QStringLiteral("-wal")))
        return {};
    const quint32 changeCounter = bigEndian(head, 24, 4);
    const quint32 pageCount = bigEndian(head, 28, 4);
    const quint32 validFor = bigEndian(head, 92, 4);
    const qint64 expected = qint64(pageCount) * pageSize;
    // The header's page count is trusted only when it is nonzero and the change counter at offset
    // 24 equals the version-valid-for number at offset 92. Example: 3 pages of 4096 give 12288
    // expected; a file of 8192 bytes is reported truncated with both numbers.
    const bool headerSizeValid = pageCount != 0 && changeCounter == validFor;
    // Without a trusted count, a size that is no whole number of pages still counts as truncated:
    // 10000 bytes with 4096-byte pages promises (2 + 1) * 4096 = 12288.
    if ((headerSizeValid && expected > size) || size % pageSize != 0) {
        return QStringLiteral("the file is truncated (it holds %1 bytes, but its header promises %2)")
            .arg(size)
            .arg(headerSizeValid ? expected : (size / pageSize + 1) * pageSize);
    }
    return {};
}

// Masking to the primary code makes extended busy and locked codes count as well.
bool isBusyCode(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

bool isDamageCode(int code)
{
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}
