#pragma once

#include <array>
#include <chrono>

// A file layer for SQLite that wraps the real one and can make one chosen call fail, the way
// SQLite tests itself. Registered as the default, it sits under every connection of the
// process, whoever opens the file (the store, Qt's driver, a test's own look at the file).
//
// Calls are counted by kind from the last reset(); when armed, the Nth call of the armed
// kind fails once with the chosen error and every other call goes through to the real layer.
namespace faultvfs
{

enum class Call { Open, Read, Write, Sync, Lock, Truncate };
inline constexpr int callKinds = 6;
enum class Error { Io, Full, Busy, ReadOnly };

// Registers the layer as the default; later calls do nothing.
void install();

// 0 lets writes through; SQLITE_FULL (13), SQLITE_IOERR (10), ... fails every write from now
// on, as a full disk does, until it is set back to 0.
void failWritesWith(int code);
// 0 lets journals be made; SQLITE_CANTOPEN (14), ... refuses to open any rollback journal, as
// a folder the program may not write into does.
void failJournalOpensWith(int code);

// true: files opened from now on offer no shared memory, as on a network file system, so
// the engine cannot use a write-ahead log on them.
void withoutSharedMemory(bool on);

// Forgets the counts and any armed fault.
void reset();
// The Nth call (from 1, counted from now) of `kind` fails with `error`.
void arm(Call kind, int nth, Error error);
void disarm();
// Whether the armed fault has been handed out.
bool fired();
int count(Call kind);

const char* name(Call kind);
const char* name(Error error);

// Power cuts, after SQLite's own crash test. While tracking, every write and truncation that
// has not been synced is remembered with what it replaced; a sync of a file forgets that
// file's. At the armed point the power goes off: from then on no write, sync, truncation or
// deletion reaches the disk (each fails with an I/O error). Once the program has let go of
// its files, cut() puts the disk in the state a power cut leaves.
enum class Cut { Drop, Tear };
// Starts remembering unsynced changes; everything before counts as on the disk.
void trackUnsynced();
// The power goes off just before the Nth write (from 1, counted from trackUnsynced()).
void armPowerCut(int nthWrite);
bool powerIsOff();
// When the power went off.
std::chrono::steady_clock::time_point cutTime();
// Writes seen since trackUnsynced(), and the writes not yet synced now.
int writesTracked();
int unsyncedWrites();
// Drop: every unsynced change is undone, as if none reached the disk. Tear: the seed picks,
// for each one, whether it landed, was lost or landed torn (its first sectors only).
void cut(Cut mode, unsigned seed);
// Back to a machine with power and no tracking.
void powerOn();
const char* name(Cut mode);

// While one of these lives, calls are neither counted nor failed: the test's own looks at
// the store do not move the sweep's counts.
class Pause
{
public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

private:
    bool m_was;
};

} // namespace faultvfs
