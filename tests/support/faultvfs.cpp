#include "faultvfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace faultvfs
{
namespace
{

sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;
sqlite3_io_methods methods;

std::array<std::atomic<int>, callKinds> counts{};
std::atomic<bool> paused{false};
std::atomic<int> armedKind{-1};
std::atomic<int> armedAt{0};
std::atomic<int> armedError{0};
std::atomic<bool> hasFired{false};
std::atomic<int> everyWrite{0};
std::atomic<int> everyJournalOpen{0};

// The file as SQLite sees it: our header, then the real layer's file right behind it.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->inner;
}

// The error each kind of call gives for an input/output fault, as the real layer words it.
int ioError(Call kind)
{
    switch (kind) {
    case Call::Open:
        return SQLITE_CANTOPEN;
    case Call::Read:
        return SQLITE_IOERR_READ;
    case Call::Write:
        return SQLITE_IOERR_WRITE;
    case Call::Sync:
        return SQLITE_IOERR_FSYNC;
    case Call::Lock:
        return SQLITE_IOERR_LOCK;
    case Call::Truncate:
        return SQLITE_IOERR_TRUNCATE;
    }
    return SQLITE_IOERR;
}

// Counts the call; the result code it must fail with, or SQLITE_OK to let it through.
int check(Call kind)
{
    if (paused.load())
        return SQLITE_OK;
    const int seen = ++counts[size_t(kind)];
    if (armedKind.load() != int(kind) || seen != armedAt.load() || hasFired.exchange(true))
        return SQLITE_OK;
    switch (Error(armedError.load())) {
    case Error::Io:
        return ioError(kind);
    case Error::Full:
        return SQLITE_FULL;
    case Error::Busy:
        return SQLITE_BUSY;
    case Error::ReadOnly:
        return SQLITE_READONLY;
    }
    return SQLITE_IOERR;
}

int fileClose(sqlite3_file* file)
{
    sqlite3_file* f = inner(file);
    return f->pMethods ? f->pMethods->xClose(f) : SQLITE_OK;
}

int fileRead(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = check(Call::Read))
        return rc;
    return inner(file)->pMethods->xRead(inner(file), buffer, amount, offset);
}

int fileWrite(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = check(Call::Write))
        return rc;
    if (const int rc = everyWrite.load(); rc != 0 && !paused.load())
        return rc;
    return inner(file)->pMethods->xWrite(inner(file), buffer, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int rc = check(Call::Truncate))
        return rc;
    return inner(file)->pMethods->xTruncate(inner(file), size);
}

int fileSync(sqlite3_file* file, int flags)
{
    if (const int rc = check(Call::Sync))
        return rc;
    return inner(file)->pMethods->xSync(inner(file), flags);
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return inner(file)->pMethods->xFileSize(inner(file), size);
}

int fileLock(sqlite3_file* file, int level)
{
    if (const int rc = check(Call::Lock))
        return rc;
    return inner(file)->pMethods->xLock(inner(file), level);
}

int fileUnlock(sqlite3_file* file, int level)
{
    return inner(file)->pMethods->xUnlock(inner(file), level);
}

int fileCheckReservedLock(sqlite3_file* file, int* out)
{
    return inner(file)->pMethods->xCheckReservedLock(inner(file), out);
}

int fileControl(sqlite3_file* file, int op, void* arg)
{
    return inner(file)->pMethods->xFileControl(inner(file), op, arg);
}

int fileSectorSize(sqlite3_file* file)
{
    return inner(file)->pMethods->xSectorSize(inner(file));
}

int fileDeviceCharacteristics(sqlite3_file* file)
{
    return inner(file)->pMethods->xDeviceCharacteristics(inner(file));
}

int fileShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    return inner(file)->pMethods->xShmMap(inner(file), region, size, extend, out);
}

int fileShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return inner(file)->pMethods->xShmLock(inner(file), offset, n, flags);
}

void fileShmBarrier(sqlite3_file* file)
{
    inner(file)->pMethods->xShmBarrier(inner(file));
}

int fileShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return inner(file)->pMethods->xShmUnmap(inner(file), deleteFlag);
}

int fileFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    // Memory-mapped reads would go around the counted reads; the engine falls back to xRead.
    (void)file;
    (void)offset;
    (void)amount;
    *out = nullptr;
    return SQLITE_OK;
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    (void)file;
    (void)offset;
    (void)page;
    return SQLITE_OK;
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<File*>(file);
    f->base.pMethods = nullptr;
    if (const int rc = check(Call::Open))
        return rc;
    if (const int rc = everyJournalOpen.load(); rc != 0 && (flags & SQLITE_OPEN_MAIN_JOURNAL) && !paused.load())
        return rc;
    f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    if (f->inner->pMethods)
        f->base.pMethods = &methods;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return real->xDelete(real, name, syncDir);
}

int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return real->xAccess(real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return real->xFullPathname(real, name, size, out);
}

void* vfsDlOpen(sqlite3_vfs*, const char* name)
{
    return real->xDlOpen(real, name);
}

void vfsDlError(sqlite3_vfs*, int size, char* out)
{
    real->xDlError(real, size, out);
}

void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return real->xDlSym(real, handle, symbol);
}

void vfsDlClose(sqlite3_vfs*, void* handle)
{
    real->xDlClose(real, handle);
}

int vfsRandomness(sqlite3_vfs*, int size, char* out)
{
    return real->xRandomness(real, size, out);
}

int vfsSleep(sqlite3_vfs*, int microseconds)
{
    return real->xSleep(real, microseconds);
}

int vfsCurrentTime(sqlite3_vfs*, double* out)
{
    return real->xCurrentTime(real, out);
}

int vfsGetLastError(sqlite3_vfs*, int size, char* out)
{
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

void install()
{
    if (real)
        return;
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);

    std::memset(&methods, 0, sizeof methods);
    methods.iVersion = 3;
    methods.xClose = fileClose;
    methods.xRead = fileRead;
    methods.xWrite = fileWrite;
    methods.xTruncate = fileTruncate;
    methods.xSync = fileSync;
    methods.xFileSize = fileSize;
    methods.xLock = fileLock;
    methods.xUnlock = fileUnlock;
    methods.xCheckReservedLock = fileCheckReservedLock;
    methods.xFileControl = fileControl;
    methods.xSectorSize = fileSectorSize;
    methods.xDeviceCharacteristics = fileDeviceCharacteristics;
    methods.xShmMap = fileShmMap;
    methods.xShmLock = fileShmLock;
    methods.xShmBarrier = fileShmBarrier;
    methods.xShmUnmap = fileShmUnmap;
    methods.xFetch = fileFetch;
    methods.xUnfetch = fileUnfetch;

    std::memset(&layer, 0, sizeof layer);
    layer.iVersion = 2;
    layer.szOsFile = int(sizeof(File)) + real->szOsFile;
    layer.mxPathname = real->mxPathname;
    layer.zName = "zenq-fault";
    layer.xOpen = vfsOpen;
    layer.xDelete = vfsDelete;
    layer.xAccess = vfsAccess;
    layer.xFullPathname = vfsFullPathname;
    layer.xDlOpen = vfsDlOpen;
    layer.xDlError = vfsDlError;
    layer.xDlSym = vfsDlSym;
    layer.xDlClose = vfsDlClose;
    layer.xRandomness = vfsRandomness;
    layer.xSleep = vfsSleep;
    layer.xCurrentTime = vfsCurrentTime;
    layer.xGetLastError = vfsGetLastError;
    layer.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    sqlite3_vfs_register(&layer, 1);
}

void failWritesWith(int code)
{
    everyWrite = code;
}

void failJournalOpensWith(int code)
{
    everyJournalOpen = code;
}

void reset()
{
    disarm();
    for (auto& c : counts)
        c = 0;
}

void arm(Call kind, int nth, Error error)
{
    hasFired = false;
    armedError = int(error);
    armedAt = nth;
    armedKind = int(kind);
}

void disarm()
{
    armedKind = -1;
    armedAt = 0;
    hasFired = false;
}

bool fired()
{
    return hasFired.load();
}

int count(Call kind)
{
    return counts[size_t(kind)].load();
}

const char* name(Call kind)
{
    static const char* const names[] = {"open", "read", "write", "sync", "lock", "truncate"};
    return names[int(kind)];
}

const char* name(Error error)
{
    static const char* const names[] = {"I/O error", "disk full", "busy", "read-only"};
    return names[int(error)];
}

Pause::Pause() : m_was(paused.exchange(true)) {}

Pause::~Pause()
{
    paused = m_was;
}

} // namespace faultvfs
