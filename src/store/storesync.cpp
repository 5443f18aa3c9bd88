#include "store/storesync.h"

#include "platform/files.h"
#include "store/store.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace
{

using Clock = std::chrono::steady_clock;

std::atomic<StoreSync*> s_active{nullptr};

} // namespace

// Connections of its own, opened for each round and closed after it: a connection kept open
// would stop the program's last one from cleaning up the log when it closes.
class StoreSync::Syncer
{
public:
    Syncer() : m_thread([this] { run(); }) {}

    ~Syncer()
    {
        finishAll();
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Syncer(const Syncer&) = delete;
    Syncer& operator=(const Syncer&) = delete;

    void committed(const std::string& uri, const QByteArray& path)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_logFiles.insert(uri);
            m_paths[uri] = path;
            // The first unsynced commit sets the time; later ones do not push it back, so a
            // candidate who keeps clicking cannot hold the sync off.
            m_due.try_emplace(uri, Clock::now() + m_delay);
        }
        m_wake.notify_all();
    }

    void usesLog(const std::string& uri, const QByteArray& path)
    {
        const std::lock_guard lock(m_mutex);
        m_logFiles.insert(uri);
        m_paths[uri] = path;
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        const auto now = Clock::now();
        for (auto& [uri, due] : m_due)
            due = now;
        m_wake.notify_all();
        // Each store pending now is tried once; one that failed is tried again later, and not
        // waited for.
        m_idle.wait(lock, [this, now] {
            if (m_working)
                return false;
            for (const auto& [uri, due] : m_due)
                if (due <= now)
                    return false;
            return true;
        });
    }

    void finishAll()
    {
        flush();
        std::set<std::string> files;
        {
            const std::lock_guard lock(m_mutex);
            files.swap(m_logFiles);
        }
        for (const std::string& uri : files)
            if (!sync(uri, pathOf(uri), true))
                usesLog(uri, pathOf(uri)); // still held by another connection: tried again next time
    }

    void abandon()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_working; });
        m_due.clear();
        m_tries.clear();
        m_logFiles.clear();
    }

    void setDelay(std::chrono::milliseconds delay)
    {
        const std::lock_guard lock(m_mutex);
        m_delay = delay;
    }
    std::chrono::milliseconds delay()
    {
        const std::lock_guard lock(m_mutex);
        return m_delay;
    }
    int checkpoints()
    {
        const std::lock_guard lock(m_mutex);
        return m_checkpoints;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_due.empty()) {
                m_idle.notify_all();
                m_wake.wait(lock);
                continue;
            }
            auto next = m_due.begin();
            for (auto it = m_due.begin(); it != m_due.end(); ++it)
                if (it->second < next->second)
                    next = it;
            if (next->second > Clock::now()) {
                m_idle.notify_all();
                // A copy: the wait lets go of the lock, and abandon() may clear the map meanwhile.
                const Clock::time_point due = next->second;
                m_wake.wait_until(lock, due);
                continue;
            }
            const std::string uri = next->first;
            const QByteArray path = m_paths[uri];
            m_due.erase(next);
            m_working = true;
            lock.unlock();
            const bool synced = sync(uri, path, false);
            lock.lock();
            m_working = false;
            ++m_checkpoints;
            m_idle.notify_all();
            // Held up (a reader in the way, a failed call): soon again, without a new commit,
            // but not for ever on a store that cannot be written any more.
            if (synced || ++m_tries[uri] > maxTries)
                m_tries.erase(uri);
            else
                m_due.try_emplace(uri, Clock::now() + std::chrono::milliseconds(20));
        }
        m_idle.notify_all();
    }

    // Checkpoints the store: its log is synced, copied into the store, and the store synced.
    // With `backToRollback` the store leaves write-ahead-log mode when nobody else holds it.
    static bool sync(const std::string& uri, const QByteArray& path, bool backToRollback)
    {
        // A store marked read-only since (even for an administrator, who could write it) or
        // gone is not touched; its log keeps what was committed.
        if (!files::ownerMay(path, files::Access::Write))
            return true;
        sqlite3* db = nullptr;
        // No SQLITE_OPEN_CREATE: a store deleted or moved meanwhile is not made again.
        if (const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
            rc != SQLITE_OK) {
            sqlite3_close_v2(db);
            return rc == SQLITE_CANTOPEN; // gone: nothing left to sync here
        }
        // A read first: a new connection knows the store is in log mode only once it has read it.
        bool ok = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
        int logFrames = 0;
        int copied = 0;
        ok = ok && sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied) == SQLITE_OK &&
             copied >= logFrames;
        if (ok && backToRollback)
            ok = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close_v2(db);
        return ok;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_stopping = false;
    bool m_working = false;
    int m_checkpoints = 0;
    std::chrono::milliseconds m_delay = syncDelay;
    static constexpr int maxTries = 50;
    std::map<std::string, Clock::time_point> m_due;
    std::map<std::string, int> m_tries;
    std::set<std::string> m_logFiles;
    std::map<std::string, QByteArray> m_paths;
    // Last: it starts running on the members above as soon as it is made.
    std::thread m_thread;

    QByteArray pathOf(const std::string& uri)
    {
        const std::lock_guard lock(m_mutex);
        return m_paths[uri];
    }
};

StoreSync::StoreSync() : m_syncer(std::make_unique<Syncer>())
{
    // Two would each take the other's stores for theirs to put back into their journal.
    StoreSync* none = nullptr;
    [[maybe_unused]] const bool first = s_active.compare_exchange_strong(none, this);
    Q_ASSERT_X(first, "StoreSync", "only one lives at a time");
}

StoreSync::~StoreSync()
{
    // Every store is synced and back in its journal before the stores stop finding it.
    m_syncer.reset();
    StoreSync* self = this;
    s_active.compare_exchange_strong(self, nullptr);
}

StoreSync* StoreSync::active()
{
    return s_active;
}

void StoreSync::committed(const QByteArray& uri, const QByteArray& path)
{
    m_syncer->committed(uri.toStdString(), path);
}

void StoreSync::usesLog(const QByteArray& uri, const QByteArray& path)
{
    m_syncer->usesLog(uri.toStdString(), path);
}

void StoreSync::flush()
{
    m_syncer->flush();
}

void StoreSync::finish()
{
    m_syncer->finishAll();
}

void StoreSync::abandon()
{
    m_syncer->abandon();
}

void StoreSync::setDelay(std::chrono::milliseconds delay)
{
    m_syncer->setDelay(delay);
}

std::chrono::milliseconds StoreSync::delay() const
{
    return m_syncer->delay();
}

int StoreSync::checkpointsMade() const
{
    return m_syncer->checkpoints();
}
