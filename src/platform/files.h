#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The few facts about files that the store and the user's copy ask of the system itself,
// each in one call: QFileInfo asks several times over (its permissions() once per kind of
// access) and cannot tell a network file system or a file's identity. Paths are in the
// system's encoding (QFile::encodeName).
namespace files
{

bool exists(const QByteArray& path);

enum class Access { Read, Write };
// Whether the owner may read (or write) the path. The owner's permission bit counts even for
// an administrator, whom the system lets do anything: a copy marked read-only stays
// read-only whoever runs the program.
bool ownerMay(const QByteArray& path, Access access);

// Which file a path names now: the same path may name another file after a move or a copy.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Identity&) const = default;
};
std::optional<Identity> identity(const QByteArray& path);

// Whether the path lies on a file system shared over a network (NFS, SMB, FUSE ...), where
// memory shared between programs on one file is not to be had. Unknown counts as shared.
bool onNetworkFileSystem(const QByteArray& path);

// A file's size and its first bytes (at most headBytes).
struct Head {
    qint64 size = 0;
    QByteArray bytes;
};
inline constexpr int headBytes = 1024;
std::optional<Head> readHead(const QByteArray& path);

} // namespace files
