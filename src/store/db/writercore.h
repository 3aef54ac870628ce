#pragma once

// One connection, one thread, one job at a time: the writer of the pool and the whole of the
// queue. Jobs run in the order they were queued; commit observers hear of each commit that changed
// something.

#include "store/db/commit.h"
#include "store/db/connection.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace db {

// Rolls back the connection's open transaction, if any, after a failed job. A failed rollback is
// only logged: the job's own error is the one to report.
void rollbackAfterFailure(Connection &connection);

class WriterCore : public std::enable_shared_from_this<WriterCore>
{
public:
    enum class Kind {
        write, // in one IMMEDIATE transaction
        withoutTransaction, // as is
        read, // in one read transaction, query-only
    };

    // The thread keeps the core alive, so a pool released from inside one of
    // its own jobs still finishes that job safely.
    // keepAlive lives as long as the core: what the connection's hooks use.
    static std::shared_ptr<WriterCore> start(std::unique_ptr<Connection> connection, const QString &label,
        std::shared_ptr<const void> keepAlive = nullptr);

    bool isWriterThread() const { return std::this_thread::get_id() == m_threadId.load(); }

    // Runs a job and waits for it, from any thread but the writer's own.
    void runAndWait(Kind kind, const std::function<void(Connection &)> &fn);
    void runAsync(std::function<void(Connection &)> fn, std::function<void(std::exception_ptr)> done);

    int addObserver(std::function<void(const Commit &)> observer);
    void removeObserver(int id);

    // Lets queued jobs finish, stops the thread and closes the connection.
    void close();

private:
    struct Job
    {
        Kind kind;
        std::function<void(Connection &)> fn;
        std::function<void(std::exception_ptr)> done;
    };
    struct ObserverEntry
    {
        int id;
        std::shared_ptr<std::function<void(const Commit &)>> observer;
    };

    explicit WriterCore(std::unique_ptr<Connection> connection);

    void enqueue(Job job);
    void loop();
    void runJob(Kind kind, const std::function<void(Connection &)> &fn);
    void notifyCommit(Connection &connection);

    // What the connection's hooks point to; declared first, so it goes last.
    std::shared_ptr<const void> m_keepAlive;
    std::unique_ptr<Connection> m_connection;
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<Job> m_jobs;
    bool m_closing = false;
    bool m_inJob = false; // touched only on the writer thread
    quint64 m_commitSequence = 0; // touched only on the writer thread

    std::mutex m_observerMutex;
    QList<ObserverEntry> m_observers;
    int m_lastObserverId = 0;
};

} // namespace db
