/*
 * Puts a pass-through layer over SQLite's default file layer that counts opens, reads, writes,
 * syncs, locks and truncations, so a test can make the nth call of one kind fail with a chosen
 * error, or make every write or every main-journal open fail. install registers the layer once as
 * the default; each opened file carries a small header with the real layer's file right behind it,
 * and every method forwards to that inner file after its checks. A second mode acts out a power
 * cut: after trackUnsynced, each write and truncation of a named database, journal or WAL file
 * records the bytes it replaces until that file is synced. armPowerCut turns the power off at a
 * chosen write, after which writes, truncations, syncs and deletions fail, and cut then loses,
 * keeps or tears the unsynced changes on disk. All of this state is process-wide and shared by
 * every connection; the power-cut records are guarded by one mutex, and a Pause suspends counting
 * and faults.
 */
#include "faultvfs.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace faultvfs
{
namespace
{

// The default layer as found at install; it stays null until then, and that is how install knows
// it has already run.
sqlite3_vfs* real = nullptr;
sqlite3_vfs layer;
sqlite3_io_methods methods;

// One count per kind of call, indexed by the Call value; the counts only grow until reset, so
// arm's nth counts from the last reset, not from the arm.
std::array<std::atomic<int>, callKinds> counts{};
std::atomic<bool> paused{false};
// -1 matches no kind, so nothing fails while disarmed.
std::atomic<int> armedKind{-1};
std::atomic<int> armedAt{0};
std::atomic<int> armedError{0};
// Set by the call that fails, so the armed fault fires only once even when several threads reach
// the same count.
std::atomic<bool> hasFired{false};
// A nonzero result code that every write returns while it is set, apart from the armed fault.
std::atomic<int> everyWrite{0};
std::atomic<int> everyJournalOpen{0};

// The file as SQLite sees it: our header, then the real layer's file right behind it.
struct File {
    sqlite3_file base;
    // Points just past this header in the same allocation, where the real layer keeps its own
    // file.
    sqlite3_file* inner;
    char* path; // the full name, for the power cut's records; null for a nameless temporary file
};

// A change not yet synced: what the bytes from `offset` held before it, and the file's size.
struct Unsynced {
    std::string path;
    sqlite3_int64 offset = 0;
    std::vector<char> before;
    // The size undo cuts the file back to when the change made it longer.
    sqlite3_int64 sizeBefore = 0;
    sqlite3_int64 length = 0; // bytes the change wrote (0 for a truncation)
};

std::mutex powerMutex; // the store's background connection writes and syncs too
// Read and changed only while powerMutex is held.
bool tracking = false;
std::atomic<bool> powerOff{false};
std::atomic<int> writesSeen{0};
// The tracked write that turns the power off; 0 means no cut is armed.
std::atomic<int> cutAt{0};
// Kept in the order the changes were made; cut walks it from the end.
std::vector<Unsynced> unsynced;
std::chrono::steady_clock::time_point offAt;
std::atomic<bool> noSharedMemory{false};
sqlite3_io_methods methodsWithoutShm;

// This works because SQLite allocates szOsFile bytes per file, and that memory begins with File.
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
    // Reached only for a value outside the named kinds.
    return SQLITE_IOERR;
}

// Counts the call; the result code it must fail with, or SQLITE_OK to let it through.
int check(Call kind)
{
    // Paused calls are neither counted nor failed, so they do not move which call is the nth.
    if (paused.load())
        return SQLITE_OK;
    const int seen = ++counts[size_t(kind)];
    // hasFired is exchanged only by the matching call. Example: after reset and arm(Write, 3,
    // Full), writes 1 and 2 pass, write 3 gets SQLITE_FULL, and write 4 passes because the count
    // is now 4.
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

const char* pathOf(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->path;
}

// Remembers what a change to [offset, offset + length) replaces, before it is made.
void remember(sqlite3_file* file, sqlite3_int64 offset, sqlite3_int64 length, bool truncation)
{
    const char* path = pathOf(file);
    // Files opened without a kept name (temporary and other files) are never recorded.
    if (!path)
        return;
    sqlite3_file* f = inner(file);
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        return;
    Unsynced change;
    change.path = path;
    change.offset = offset;
    change.sizeBefore = size;
    change.length = truncation ? 0 : length;
    // A truncation saves the bytes from the new size to the old end. Example: a 4096-byte file and
    // a 1024-byte write at 3584 give end 4096, so 512 old bytes are saved and sizeBefore is 4096.
    const sqlite3_int64 end = truncation ? size : std::min(size, offset + length);
    if (end > offset) {
        change.before.resize(size_t(end - offset));
        if (f->pMethods->xRead(f, change.before.data(), int(end - offset), offset) != SQLITE_OK)
            change.before.clear();
    }
    unsynced.push_back(std::move(change));
}

// Puts back what an unsynced change replaced; `keep` bytes of its own stay (a torn write).
void undo(const Unsynced& change, sqlite3_int64 keep)
{
    // Plain POSIX calls reach the file directly, without going through SQLite or taking its locks.
    const int fd = ::open(change.path.c_str(), O_WRONLY);
    if (fd < 0)
        return; // deleted since: the deletion counts as done
    const sqlite3_int64 from = std::min<sqlite3_int64>(keep, sqlite3_int64(change.before.size()));
    if (sqlite3_int64(change.before.size()) > from &&
        ::pwrite(fd, change.before.data() + from, change.before.size() - size_t(from), change.offset + from) < 0) {
        ::close(fd);
        return;
    }
    // A write that made the file longer did not make it longer on the disk, beyond what of it
    // landed.
    struct stat status {
    };
    // Example: the 1024-byte write at 3584 with keep 512 restores nothing, since 512 old bytes
    // were saved and all are kept, and cuts the 4608-byte file back to max(4096, 4096) = 4096.
    const sqlite3_int64 size = std::max(change.sizeBefore, keep > 0 ? change.offset + keep : 0);
    if (::fstat(fd, &status) == 0 && status.st_size > size)
        (void)::ftruncate(fd, size);
    ::close(fd);
}

// Whether the power is off now; the armed write turns it off before it happens.
bool offBefore(bool isWrite)
{
    // Once off, the power stays off until trackUnsynced or powerOn.
    if (powerOff.load())
        return true;
    // Only writes move the count, and only while tracking and not paused.
    if (!isWrite || !tracking || paused.load())
        return false;
    const int seen = ++writesSeen;
    // Example: with armPowerCut(3), tracked writes 1 and 2 go through and are recorded, and write
    // 3 turns the power off and fails without reaching the file.
    if (cutAt.load() > 0 && seen >= cutAt.load()) {
        offAt = std::chrono::steady_clock::now();
        powerOff = true;
    }
    return powerOff.load();
}

int fileClose(sqlite3_file* file)
{
    sqlite3_file* f = inner(file);
    // Frees the copy that vfsOpen made with strdup.
    std::free(reinterpret_cast<File*>(file)->path);
    reinterpret_cast<File*>(file)->path = nullptr;
    // The inner file has no methods when the real open set none, and then there is nothing to
    // close.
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
    // This comes after check, so a write failed this way still counts toward the armed nth.
    if (const int rc = everyWrite.load(); rc != 0 && !paused.load())
        return rc;
    // One lock covers the power check, the record and the real write, so cut never sees a write
    // recorded but not yet made.
    const std::lock_guard lock(powerMutex);
    if (offBefore(true))
        return SQLITE_IOERR_WRITE;
    if (tracking)
        remember(file, offset, amount, false);
    return inner(file)->pMethods->xWrite(inner(file), buffer, amount, offset);
}

int fileTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int rc = check(Call::Truncate))
        return rc;
    const std::lock_guard lock(powerMutex);
    if (offBefore(false))
        return SQLITE_IOERR_TRUNCATE;
    // The new size is passed as the offset, so remember saves the bytes the truncation drops.
    if (tracking)
        remember(file, size, 0, true);
    return inner(file)->pMethods->xTruncate(inner(file), size);
}

int fileSync(sqlite3_file* file, int flags)
{
    if (const int rc = check(Call::Sync))
        return rc;
    const std::lock_guard lock(powerMutex);
    if (offBefore(false))
        return SQLITE_IOERR_FSYNC;
    const int rc = inner(file)->pMethods->xSync(inner(file), flags);
    // Only a successful sync makes the file's changes safe; it drops every record for that path,
    // truncations included.
    if (rc == SQLITE_OK && tracking && pathOf(file)) {
        const std::string path = pathOf(file);
        std::erase_if(unsynced, [&path](const Unsynced& change) { return change.path == path; });
    }
    return rc;
}

int fileSize(sqlite3_file* file, sqlite3_int64* size)
{
    // Size, unlock, lock checks, controls and shared memory pass straight through, with no count
    // and no fault.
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
    // A null page with SQLITE_OK makes the engine read that range through xRead.
    return SQLITE_OK;
}

int fileUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    (void)file;
    (void)offset;
    (void)page;
    // fileFetch never hands out a page, so there is nothing to release.
    return SQLITE_OK;
}

int vfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<File*>(file);
    // SQLite closes only files whose methods are set, so a failure before the inner file is opened
    // leaves nothing to close.
    f->base.pMethods = nullptr;
    if (const int rc = check(Call::Open))
        return rc;
    if (const int rc = everyJournalOpen.load(); rc != 0 && (flags & SQLITE_OPEN_MAIN_JOURNAL) && !paused.load())
        return rc;
    // The inner file's storage lies right behind the header; szOsFile at install reserves room for
    // both.
    f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
    f->path = nullptr;
    const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
    // The methods are set whenever the real layer set its own, even if rc is an error, so closing
    // still reaches the inner file.
    if (f->inner->pMethods) {
        f->base.pMethods = noSharedMemory.load() ? &methodsWithoutShm : &methods;
        // Only the main database, its journal and its WAL keep a name, so only they are recorded
        // by the power cut.
        if (name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)))
            f->path = strdup(name);
    }
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    {
        const std::lock_guard lock(powerMutex);
        // While the power is off, deletions fail too.
        if (offBefore(false))
            return SQLITE_IOERR_DELETE;
        // Deleting a file is taken as reaching the disk at once: what it held is gone either way.
        const std::string path = name;
        std::erase_if(unsynced, [&path](const Unsynced& change) { return change.path == path; });
    }
    // The real deletion runs outside the lock, after the records are dropped.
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
    // A layer may have no xGetLastError, and then no error is reported.
    return real->xGetLastError ? real->xGetLastError(real, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return real->xCurrentTimeInt64(real, out);
}

} // namespace

void install()
{
    // A second call does nothing.
    if (real)
        return;
    sqlite3_initialize();
    // A null name asks SQLite for its default layer.
    real = sqlite3_vfs_find(nullptr);

    std::memset(&methods, 0, sizeof methods);
    // Version 3 covers shared memory and memory-mapped fetches.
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

    // Version 1 of the methods has no shared memory: the engine keeps such files out of
    // write-ahead-log mode.
    methodsWithoutShm = methods;
    methodsWithoutShm.iVersion = 1;
    methodsWithoutShm.xShmMap = nullptr;
    methodsWithoutShm.xShmLock = nullptr;
    methodsWithoutShm.xShmBarrier = nullptr;
    methodsWithoutShm.xShmUnmap = nullptr;
    methodsWithoutShm.xFetch = nullptr;
    methodsWithoutShm.xUnfetch = nullptr;

    std::memset(&layer, 0, sizeof layer);
    layer.iVersion = 2;
    // SQLite allocates this many bytes per open file: this layer's header plus what the real layer
    // needs.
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
    // Registering it as the default routes every connection opened afterward without a named layer
    // through it, including those the code under test opens.
    sqlite3_vfs_register(&layer, 1);
}

void failWritesWith(int code)
{
    // 0 turns this off.
    everyWrite = code;
}

void failJournalOpensWith(int code)
{
    everyJournalOpen = code;
}

void reset()
{
    // Unlike disarm, this also zeroes the counts, so the next nth counts from here.
    disarm();
    for (auto& c : counts)
        c = 0;
}

void arm(Call kind, int nth, Error error)
{
    // The kind is set last; a call that sees the new kind then also sees the new count and error.
    hasFired = false;
    armedError = int(error);
    armedAt = nth;
    armedKind = int(kind);
}

void disarm()
{
    // The kind is cleared first, so no call matches while the rest is reset.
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
    // Indexed by the Call value, so the order here follows the enum's.
    static const char* const names[] = {"open", "read", "write", "sync", "lock", "truncate"};
    return names[int(kind)];
}

const char* name(Error error)
{
    static const char* const names[] = {"I/O error", "disk full", "busy", "read-only"};
    return names[int(error)];
}

void trackUnsynced()
{
    // Starts a fresh run: no records, no writes seen, no cut armed and the power on.
    const std::lock_guard lock(powerMutex);
    unsynced.clear();
    writesSeen = 0;
    cutAt = 0;
    powerOff = false;
    tracking = true;
}

void armPowerCut(int nthWrite)
{
    // Compared with writes counted since trackUnsynced; a number already passed cuts the power at
    // the next tracked write.
    cutAt = nthWrite;
}

bool powerIsOff()
{
    return powerOff.load();
}

int writesTracked()
{
    return writesSeen.load();
}

int unsyncedWrites()
{
    const std::lock_guard lock(powerMutex);
    // Truncations are recorded with length 0 and are not counted here.
    return int(
        std::count_if(unsynced.cbegin(), unsynced.cend(), [](const Unsynced& change) { return change.length > 0; }));
}

void cut(Cut mode, unsigned seed)
{
    const std::lock_guard lock(powerMutex);
    // mt19937 is fully defined by the standard, so the same seed over the same records makes the
    // same choices.
    std::mt19937 random(seed);
    // Latest first, so that each change puts back exactly what the one before it left.
    for (auto it = unsynced.crbegin(); it != unsynced.crend(); ++it) {
        if (mode == Cut::Drop) {
            undo(*it, 0);
            continue;
        }
        switch (random() % 3) {
        case 0: // lost
            undo(*it, 0);
            break;
        case 1: // landed whole
            break;
        default: { // torn: some of its first sectors landed, the rest did not
            // Example: a 1024-byte write has 2 sectors and keeps 0 or 512 bytes; a write of up to
            // 512 bytes, or a truncation, keeps 0, the same as lost.
            const sqlite3_int64 sectors = (it->length + 511) / 512;
            undo(*it, sectors > 1 ? sqlite3_int64(random() % sectors) * 512 : 0);
            break;
        }
        }
    }
    // The power stays off after this; trackUnsynced or powerOn turns it back on.
    unsynced.clear();
}

std::chrono::steady_clock::time_point cutTime()
{
    const std::lock_guard lock(powerMutex);
    return offAt;
}

void withoutSharedMemory(bool on)
{
    noSharedMemory = on;
}

void powerOn()
{
    const std::lock_guard lock(powerMutex);
    // Files stay as the cut left them; only the tracking stops.
    tracking = false;
    unsynced.clear();
    powerOff = false;
    cutAt = 0;
    writesSeen = 0;
}

const char* name(Cut mode)
{
    return mode == Cut::Drop ? "unsynced writes lost" : "unsynced writes torn";
}

// Keeps the state it found, so a pause nested inside another leaves the outer one in force when it
// ends.
Pause::Pause() : m_was(paused.exchange(true)) {}

Pause::~Pause()
{
    paused = m_was;
}

} // namespace faultvfs
