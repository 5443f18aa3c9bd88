#include "info/sysinfo.h"

#include "platform/registry.h"

#include <QByteArray>

namespace
{

constexpr quint32 BufferSize = 1024;

const char* const SysInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char* const SysInfoValue = "PATH";
const char* const SysInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
const char* const SysInfoLocationValue = "MSINFO";
const char* const SysInfoProgram = "\\MSINFO32.EXE";

// A 32-bit number is stored low byte first. Fewer than four bytes happen when the read
// dropped a trailing zero byte: the missing high bytes are zero.
quint32 littleEndianNumber(const QByteArray& bytes)
{
    quint32 number = 0;
    const qsizetype count = qMin<qsizetype>(bytes.size(), 4);
    for (qsizetype i = count - 1; i >= 0; --i)
        number = (number << 8) | static_cast<quint8>(bytes.at(i));
    return number;
}

} // namespace

QString sysInfoUnavailableMessage()
{
    return QStringLiteral("System Information Is Unavailable At This Time");
}

bool GetKeyValue(Registry& registry, quint32 KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    quint64 key = 0;
    const auto fail = [&] {
        KeyVal.clear();
        // Closed even when the open failed; what the close says then does not matter.
        registry.closeKey(key);
        return false;
    };

    if (registry.openKey(KeyRoot, KeyName, SysInfoKeyAccess, &key) != Registry::Success)
        return fail();

    QByteArray buffer(BufferSize, '\0');
    quint32 type = 0;
    quint32 size = BufferSize;
    if (registry.queryValue(key, SubKeyRef, &type, &buffer, &size) != Registry::Success)
        return fail();

    QByteArray bytes = buffer.left(qMin<qsizetype>(size, buffer.size()));
    // A text is usually stored with its terminating zero, and the size read counts it.
    if (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);

    if (type == Registry::REG_SZ)
        KeyVal = QString::fromLocal8Bit(bytes);
    else if (type == Registry::REG_DWORD)
        KeyVal = QString::number(littleEndianNumber(bytes));

    registry.closeKey(key);
    return true;
}

bool StartSysInfo(const SysInfoPlatform& platform)
{
    QString path;
    // Where the viewer says it is takes precedence; if that program will not start there
    // is no second guess.
    if (GetKeyValue(platform.registry, Registry::HKEY_LOCAL_MACHINE, QString::fromLatin1(SysInfoKey),
                    QString::fromLatin1(SysInfoValue), path))
        return platform.startProgram(path);

    if (GetKeyValue(platform.registry, Registry::HKEY_LOCAL_MACHINE, QString::fromLatin1(SysInfoLocationKey),
                    QString::fromLatin1(SysInfoLocationValue), path)) {
        const QString program = path + QString::fromLatin1(SysInfoProgram);
        if (platform.fileExists(program))
            return platform.startProgram(program);
    }
    return false;
}
