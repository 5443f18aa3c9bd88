#pragma once

#include <QByteArray>

#include <chrono>

// Commits on a store in write-ahead-log mode return before the log reaches the disk: the
// candidate's click never waits for a sync. A background thread with its own connections
// syncs them: within syncDelay of a commit it checkpoints the file, which syncs the log and
// then the store. A power cut can therefore cost at most the marks of the last
// syncDelay plus one checkpoint; a killed program loses none (the log is in the system's
// hands the moment a commit returns).
namespace storesync
{

inline constexpr std::chrono::milliseconds syncDelay{200};

// A commit on the store at `path` (opened by the file: URI `uri`) is not synced yet.
void committed(const QByteArray& uri, const QByteArray& path);
// The store runs in write-ahead-log mode: when the program is done with it the store is put
// back into rollback mode, so that nothing is left beside it.
void usesLog(const QByteArray& uri, const QByteArray& path);
// Syncs every pending commit now and waits until that is done.
void flush();
// flush(), then puts every store the program switched back into rollback mode where no other
// connection holds it any more (which checkpoints and removes its log and shared-memory
// files). A store marked read-only meanwhile is left as it is. The program calls this when
// its windows are gone; it also runs at exit.
void finish();
// Forgets every pending sync without making it, once the one under way is done: what a
// power cut does to the program. For the tests that cut the power.
void abandon();
// Tests shorten or lengthen the delay; the program keeps syncDelay.
void setDelay(std::chrono::milliseconds delay);
std::chrono::milliseconds delay();
// Checkpoints made since the start, for tests and the bench.
int checkpointsMade();

} // namespace storesync
