#pragma once

#include <array>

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
