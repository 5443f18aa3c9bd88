/*
 * Wraps the process's default SQLite file layer in one that sleeps before every sync and forwards
 * every other call unchanged. installSlowDisk fills a table of file methods and a copy of the real
 * layer, then registers that copy as the new default. SQLite then opens each file through vfsOpen,
 * which lets the real layer open an inner file placed just after our own record, so every
 * forwarder can reach it through inner().
 */
#include "slowdisk.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{

// The layer that was the default at install time; once set, it also marks the install as done.
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;
sqlite3_io_methods methods;
// Read on every sync, so it is fixed at the first install.
int delayMs = 0;

// SQLite hands us a pointer to base, so base must stay the first member for the cast back to File
// to hold.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->inner;
}

int fileSync(sqlite3_file* file, int flags)
{
    // With 0 the sleep returns at once and the layer only forwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return inner(file)->pMethods->xSync(inner(file), flags);
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<File*>(file);
    // Cleared first: if the real open fails without setting its methods, SQLite finds none on our
    // file and calls no xClose on it.
    f->base.pMethods = nullptr;
    // The inner file lives in the same block SQLite allocated, right after our record; szOsFile is
    // sized for both.
    f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
    const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    if (f->inner->pMethods)
        f->base.pMethods = &methods;
    return rc;
}

} // namespace

void installSlowDisk(int msPerSync)
{
    // A second call keeps the first delay and does not register the layer again.
    if (real)
        return;
    delayMs = msPerSync;
    sqlite3_initialize();
    real = sqlite3_vfs_find(nullptr);
    // Every call but the sync goes straight to the real layer's own file.
    std::memset(&methods, 0, sizeof methods);
    // Version 3 makes SQLite use the shared-memory and fetch forwarders below as well.
    methods.iVersion = 3;
    methods.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
    methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return inner(f)->pMethods->xRead(inner(f), b, n, o);
    };
    methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return inner(f)->pMethods->xWrite(inner(f), b, n, o);
    };
    methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) { return inner(f)->pMethods->xTruncate(inner(f), s); };
    methods.xSync = fileSync;
    methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); };
    methods.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
    methods.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
    methods.xCheckReservedLock = [](sqlite3_file* f, int* o) {
        return inner(f)->pMethods->xCheckReservedLock(inner(f), o);
    };
    methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return inner(f)->pMethods->xFileControl(inner(f), op, a);
    };
    methods.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
    methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
    };
    methods.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** o) {
        return inner(f)->pMethods->xShmMap(inner(f), r, s, e, o);
    };
    methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return inner(f)->pMethods->xShmLock(inner(f), o, n, fl);
    };
    methods.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
    methods.xShmUnmap = [](sqlite3_file* f, int d) { return inner(f)->pMethods->xShmUnmap(inner(f), d); };
    methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return inner(f)->pMethods->xFetch(inner(f), o, n, p);
    };
    methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return inner(f)->pMethods->xUnfetch(inner(f), o, p);
    };

    layer = *real;
    layer.pNext = nullptr;
    // For example, if the real layer's file takes 120 bytes, SQLite allocates sizeof(File) + 120
    // for each open file.
    layer.szOsFile = int(sizeof(File)) + real->szOsFile;
    layer.zName = "zenq-slow-disk";
    layer.pAppData = nullptr;
    layer.xOpen = vfsOpen;
    // The real layer's other calls take the layer they were given; hand them their own.
    layer.xDelete = [](sqlite3_vfs*, const char* n, int s) { return real->xDelete(real, n, s); };
    layer.xAccess = [](sqlite3_vfs*, const char* n, int fl, int* o) { return real->xAccess(real, n, fl, o); };
    layer.xFullPathname = [](sqlite3_vfs*, const char* n, int s, char* o) {
        return real->xFullPathname(real, n, s, o);
    };
    layer.xDlOpen = [](sqlite3_vfs*, const char* n) { return real->xDlOpen(real, n); };
    layer.xDlError = [](sqlite3_vfs*, int s, char* o) { real->xDlError(real, s, o); };
    layer.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return real->xDlSym(real, h, s); };
    layer.xDlClose = [](sqlite3_vfs*, void* h) { real->xDlClose(real, h); };
    layer.xRandomness = [](sqlite3_vfs*, int s, char* o) { return real->xRandomness(real, s, o); };
    layer.xSleep = [](sqlite3_vfs*, int us) { return real->xSleep(real, us); };
    layer.xCurrentTime = [](sqlite3_vfs*, double* o) { return real->xCurrentTime(real, o); };
    layer.xGetLastError = [](sqlite3_vfs*, int s, char* o) { return real->xGetLastError(real, s, o); };
    layer.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* o) { return real->xCurrentTimeInt64(real, o); };
    // Version 2 stops SQLite from looking for the system-call hooks, which are left null.
    layer.iVersion = 2;
    layer.xSetSystemCall = nullptr;
    layer.xGetSystemCall = nullptr;
    layer.xNextSystemCall = nullptr;
    // The 1 makes this layer the default, so connections opened after this call go through it.
    sqlite3_vfs_register(&layer, 1);
}
