/*
 * Runs jobs against one SQLite connection on a dedicated thread. Callers put jobs in a queue
 * guarded by m_mutex; loop() takes them out in order, runJob() wraps each in the transaction its
 * kind asks for, and the job's done callback carries success or the exception back. Changes that
 * were committed are handed to the observers on the writer thread, before done is called. close()
 * refuses new jobs, but those already queued still run before the connection is closed.
 */
#include "store/db/writercore.h"

#include "store/db/databaseerror.h"
#include "store/db/dblog.h"

#include <sqlite3.h>

#include <pthread.h>

#include <future>
#include <utility>

namespace db {

void rollbackAfterFailure(Connection &connection)
{
    // Autocommit is on when no transaction is open, as after SQLite has rolled back by itself; a
    // ROLLBACK would then only fail.
    if (sqlite3_get_autocommit(connection.handle()))
        return;
    try {
        connection.execute(QStringLiteral("ROLLBACK"));
    } catch (const DatabaseError &error) {
        // The original error is the one to report; SQLite has usually rolled back by itself.
        qCWarning(lcDatabase) << "A failed transaction could not be rolled back:" << error.message();
    }
}

WriterCore::WriterCore(std::unique_ptr<Connection> connection)
    : m_connection(std::move(connection))
{ }

std::shared_ptr<WriterCore> WriterCore::start(
    std::unique_ptr<Connection> connection, const QString &label, std::shared_ptr<const void> keepAlive)
{
    std::shared_ptr<WriterCore> core(new WriterCore(std::move(connection)));
    core->m_keepAlive = std::move(keepAlive);
    // Linux takes at most 15 bytes for a thread name and refuses longer ones. "contacts" just fits
    // as "contacts.writer", while "addressbook" is cut to "addressbook.wri".
    const QByteArray name
        = (label.isEmpty() ? QStringLiteral("db.writer") : label + QStringLiteral(".writer"))
              .toUtf8()
              .left(15);
    // The lambda's own pointer keeps the core alive until loop() returns, so dropping the other
    // pointers does not end the thread; close() does.
    core->m_thread = std::thread([core, name] {
        pthread_setname_np(pthread_self(), name.constData());
        core->loop();
    });
    return core;
}

void WriterCore::runAndWait(Kind kind, const std::function<void(Connection &)> &fn)
{
    // Queueing from the writer thread and then waiting would deadlock, since only this thread
    // could run the job.
    if (isWriterThread()) {
        if (m_inJob || kind != Kind::read)
            throw DatabaseError::reentrant();
        // A commit observer reading on the writer thread, between jobs.
        runJob(kind, fn);
        return;
    }
    std::promise<void> promise;
    std::future<void> future = promise.get_future();
    // Capturing the local promise by reference works because get() below blocks until done has set
    // it. get() also rethrows the job's exception on the calling thread.
    enqueue({ kind, fn, [&promise](std::exception_ptr error) {
                 if (error)
                     promise.set_exception(error);
                 else
                     promise.set_value();
             } });
    future.get();
}

void WriterCore::runAsync(std::function<void(Connection &)> fn, std::function<void(std::exception_ptr)> done)
{
    try {
        // done is copied, not moved, because the catch block still needs it when enqueue() refuses
        // the job.
        enqueue({ Kind::write, std::move(fn), done });
    } catch (...) {
        // A refused job reports through done as well, but on the calling thread instead of the
        // writer's.
        done(std::current_exception());
    }
}

int WriterCore::addObserver(std::function<void(const Commit &)> observer)
{
    std::lock_guard lock(m_observerMutex);
    const int id = ++m_lastObserverId;
    m_observers.append({ id, std::make_shared<std::function<void(const Commit &)>>(std::move(observer)) });
    return id;
}

void WriterCore::removeObserver(int id)
{
    std::lock_guard lock(m_observerMutex);
    // An observer removed while notifyCommit() works through its copy of the list can still be
    // called for that commit.
    m_observers.removeIf([id](const ObserverEntry &entry) { return entry.id == id; });
}

void WriterCore::close()
{
    {
        std::lock_guard lock(m_mutex);
        // A second call returns at once, without waiting for the thread to end.
        if (m_closing)
            return;
        m_closing = true;
    }
    m_condition.notify_all();
    if (m_thread.joinable()) {
        if (isWriterThread())
            m_thread.detach(); // closed from one of its own jobs: it ends after the queued ones
        else
            m_thread.join();
    }
}

void WriterCore::enqueue(Job job)
{
    {
        // Checking m_closing and adding the job under one lock means that no job is accepted after
        // loop() has found the queue empty and closing.
        std::lock_guard lock(m_mutex);
        if (m_closing)
            throw DatabaseError::closed();
        m_jobs.push_back(std::move(job));
    }
    m_condition.notify_one();
}

void WriterCore::loop()
{
    m_threadId = std::this_thread::get_id();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Closing wakes the thread but does not end it while jobs remain: the queue is emptied
            // first.
            m_condition.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                // Closing, and every queued job has run. Closing the
                // last connection checkpoints the write-ahead log.
                m_connection.reset();
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::exception_ptr error;
        try {
            runJob(job.kind, job.fn);
        } catch (...) {
            error = std::current_exception();
        }
        // Runs outside the try block, so done must not throw: the exception would leave the thread
        // function and terminate the process.
        job.done(error);
    }
}

void WriterCore::runJob(Kind kind, const std::function<void(Connection &)> &fn)
{
    if (!m_connection)
        throw DatabaseError::closed();
    Connection &connection = *m_connection;
    m_inJob = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset { m_inJob };

    switch (kind) {
    case Kind::write:
        // IMMEDIATE takes the write lock up front, so a locked database fails here, before fn has
        // done any work. It stands outside the try because there is nothing to roll back yet.
        connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            fn(connection);
            connection.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            rollbackAfterFailure(connection);
            // Discards what was recorded for the rolled-back work, so it is not announced with a
            // later commit.
            connection.takeChanges();
            throw;
        }
        break;
    case Kind::withoutTransaction:
        try {
            fn(connection);
        } catch (...) {
            // Without a surrounding transaction, statements that succeeded before the error are
            // already committed. If the second of two inserts fails, the first stands and
            // observers must hear of it.
            if (sqlite3_get_autocommit(connection.handle()))
                notifyCommit(connection);
            else
                connection.takeChanges();
            throw;
        }
        break;
    case Kind::read: {
        // SQLite refuses a BEGIN inside an open transaction, so the read starts and ends one only
        // when none is open.
        const bool ownTransaction = sqlite3_get_autocommit(connection.handle());
        connection.execute(QStringLiteral("PRAGMA query_only = 1"));
        try {
            if (ownTransaction)
                connection.execute(QStringLiteral("BEGIN DEFERRED"));
            fn(connection);
            if (ownTransaction)
                connection.execute(QStringLiteral("COMMIT"));
        } catch (...) {
            if (ownTransaction)
                rollbackAfterFailure(connection);
            // The setting belongs to the connection, so it has to be undone on failure too, or the
            // next write job would be refused.
            connection.execute(QStringLiteral("PRAGMA query_only = 0"));
            throw;
        }
        connection.execute(QStringLiteral("PRAGMA query_only = 0"));
        return;
    }
    }
    if (sqlite3_get_autocommit(connection.handle()))
        notifyCommit(connection);
}

void WriterCore::notifyCommit(Connection &connection)
{
    Commit commit = connection.takeChanges();
    // Returning before the counter moves keeps the announced sequence numbers free of gaps.
    if (commit.isEmpty())
        return;
    commit.sequence = ++m_commitSequence;
    QList<ObserverEntry> observers;
    {
        std::lock_guard lock(m_observerMutex);
        // The observers are called from a copy, without the lock, so one of them may add or remove
        // observers without deadlocking.
        observers = m_observers;
    }
    for (const ObserverEntry &entry : std::as_const(observers)) {
        // An observer's failure is its own: the commit stands and the other observers still hear
        // of it, but the failure is written down.
        try {
            (*entry.observer)(commit);
        } catch (const std::exception &error) {
            qCWarning(lcDatabase) << "A commit observer failed:" << error.what();
        } catch (...) {
            qCWarning(lcDatabase) << "A commit observer failed with an unknown error";
        }
    }
}

} // namespace db
