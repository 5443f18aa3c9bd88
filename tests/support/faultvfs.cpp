#include "faultvfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace
{

std::atomic<int> writeFailure{0};
std::atomic<int> journalFailure{0};
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs wrapperVfs;
sqlite3_io_methods wrapperMethods;

// Our file record; the real VFS's own record follows it in the same allocation.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file)->real;
}

int faultClose(sqlite3_file* f)
{
    return realOf(f)->pMethods->xClose(realOf(f));
}
int faultRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int faultWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int code = writeFailure.load())
        return code;
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int faultSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int faultLock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int faultUnlock(sqlite3_file* f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int faultCheckReservedLock(sqlite3_file* f, int* out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int faultFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int faultSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int faultDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    wrapper->base.pMethods = nullptr;
    if (const int code = journalFailure.load(); code && (flags & SQLITE_OPEN_MAIN_JOURNAL))
        return code;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    const int rc = realVfs->xOpen(realVfs, name, wrapper->real, flags, outFlags);
    // Version 1 of the file methods: no shared memory, so the store keeps its rollback
    // journal, as it does on disk.
    wrapper->base.pMethods = rc == SQLITE_OK && wrapper->real->pMethods ? &wrapperMethods : nullptr;
    return rc;
}

} // namespace

namespace faultvfs
{

void install()
{
    if (realVfs)
        return;
    sqlite3_initialize();
    realVfs = sqlite3_vfs_find(nullptr);
    wrapperVfs = *realVfs;
    wrapperVfs.zName = "zenq-fault";
    wrapperVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
    wrapperVfs.xOpen = faultOpen;
    std::memset(&wrapperMethods, 0, sizeof wrapperMethods);
    wrapperMethods.iVersion = 1;
    wrapperMethods.xClose = faultClose;
    wrapperMethods.xRead = faultRead;
    wrapperMethods.xWrite = faultWrite;
    wrapperMethods.xTruncate = faultTruncate;
    wrapperMethods.xSync = faultSync;
    wrapperMethods.xFileSize = faultFileSize;
    wrapperMethods.xLock = faultLock;
    wrapperMethods.xUnlock = faultUnlock;
    wrapperMethods.xCheckReservedLock = faultCheckReservedLock;
    wrapperMethods.xFileControl = faultFileControl;
    wrapperMethods.xSectorSize = faultSectorSize;
    wrapperMethods.xDeviceCharacteristics = faultDeviceCharacteristics;
    sqlite3_vfs_register(&wrapperVfs, 1);
}

void failWritesWith(int code)
{
    writeFailure.store(code);
}

void failJournalOpensWith(int code)
{
    journalFailure.store(code);
}

} // namespace faultvfs
