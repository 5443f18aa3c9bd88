#pragma once

// A SQLite VFS for tests that wraps the system's own and can make every write fail with a
// chosen result code, the way a full disk does. Installed as the default, so the program's
// store uses it without knowing; disarmed, it only passes each call through.
namespace faultvfs
{

// Installs the wrapper once per process; later calls do nothing.
void install();
// 0 lets writes through; SQLITE_FULL (13), SQLITE_IOERR (10), ... fails every write.
void failWritesWith(int code);
// 0 lets journals be made; SQLITE_CANTOPEN (14), ... refuses to open any rollback journal, as
// a folder the program may not write into does.
void failJournalOpensWith(int code);

} // namespace faultvfs
