#include "platform/files.h"

#include <algorithm>
#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/vfs.h>
#endif

namespace files
{

bool exists(const QByteArray& path)
{
    struct stat status {
    };
    return ::stat(path.constData(), &status) == 0;
}

bool ownerMay(const QByteArray& path, Access access)
{
    struct stat status {
    };
    const mode_t ownerBit = access == Access::Write ? S_IWUSR : S_IRUSR;
    const int mode = access == Access::Write ? W_OK : R_OK;
    return ::stat(path.constData(), &status) == 0 && (status.st_mode & ownerBit) != 0 &&
           ::access(path.constData(), mode) == 0;
}

std::optional<Identity> identity(const QByteArray& path)
{
    struct stat status {
    };
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    return Identity{quint64(status.st_dev), quint64(status.st_ino)};
}

bool onNetworkFileSystem(const QByteArray& path)
{
#ifdef Q_OS_LINUX
    struct statfs status {
    };
    if (::statfs(path.constData(), &status) != 0)
        return true;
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

// The system's own calls: every opening of a store passes here, and a QFile costs several
// times as much for these few bytes. The bytes go into a buffer of fixed size first, so that
// a fortified build checks the read against it.
std::optional<Head> readHead(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<Head> head;
    struct stat status {
    };
    if (::fstat(fd, &status) == 0) {
        std::array<char, headBytes> buffer{};
        const auto wanted = size_t(std::min<qint64>(qint64(status.st_size), qint64(buffer.size())));
        const ssize_t got = wanted == 0 ? 0 : ::pread(fd, buffer.data(), wanted, 0);
        if (got >= 0)
            head = Head{qint64(status.st_size), QByteArray(buffer.data(), qsizetype(got))};
    }
    ::close(fd);
    return head;
}

} // namespace files
