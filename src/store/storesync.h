#pragma once

#include <QByteArray>

#include <chrono>
#include <memory>

// Commits on a store in write-ahead-log mode return before the log reaches the disk: the
// candidate's click never waits for a sync. A background thread with its own connections
// syncs them: within syncDelay of a commit it checkpoints the file, which syncs the log and
// then the store. A power cut can therefore cost at most the marks of the last
// syncDelay plus one checkpoint; a killed program loses none (the log is in the system's
// hands the moment a commit returns).
//
// The program makes one at its start and ends it with its run: the stores of the process
// hand their commits to it while it lives. Without one (the store tool, a test that makes
// none) a store keeps its rollback journal, where every commit waits for its own sync, and a
// store some run left in log mode is checkpointed at each commit by the connection itself.
class StoreSync
{
public:
    static constexpr std::chrono::milliseconds syncDelay{200};

    // Starts the thread and becomes the one the stores use; only one lives at a time.
    StoreSync();
    // finish(), then the thread ends and is joined. Every store connection that committed
    // through it is closed by now.
    ~StoreSync();
    StoreSync(const StoreSync&) = delete;
    StoreSync& operator=(const StoreSync&) = delete;

    // The one living now, or null.
    static StoreSync* active();

    // A commit on the store at `path` (opened by the file: URI `uri`) is not synced yet.
    void committed(const QByteArray& uri, const QByteArray& path);
    // The store runs in write-ahead-log mode: when the program is done with it the store is
    // put back into rollback mode, so that nothing is left beside it.
    void usesLog(const QByteArray& uri, const QByteArray& path);
    // Syncs every pending commit now and waits until that is done.
    void flush();
    // flush(), then puts every store the program switched back into rollback mode where no
    // other connection holds it any more (which checkpoints and removes its log and
    // shared-memory files). A store marked read-only meanwhile is left as it is.
    void finish();
    // Forgets every pending sync without making it, once the one under way is done: what a
    // power cut does to the program. For the tests that cut the power.
    void abandon();
    // Tests shorten or lengthen the delay; the program keeps syncDelay.
    void setDelay(std::chrono::milliseconds delay);
    std::chrono::milliseconds delay() const;
    // Checkpoints made since the start, for tests and the bench.
    int checkpointsMade() const;

private:
    class Syncer;
    std::unique_ptr<Syncer> m_syncer;
};
