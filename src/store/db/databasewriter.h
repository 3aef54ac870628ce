#pragma once

#include "store/db/commit.h"
#include "store/db/connection.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace db {

// The common face of the pool and the queue: serial write transactions,
// read accesses, and commit observation. Every access may be started from any
// thread. A write started from inside a job of the same writer (or a read,
// for the queue, whose only connection is busy) throws DatabaseError with
// SQLITE_MISUSE instead of waiting for itself forever.
class DatabaseWriter
{
public:
    virtual ~DatabaseWriter() = default;

    // Runs fn in one write transaction on the writer connection, after every
    // earlier write has finished; rolls back and rethrows on an exception.
    template <class T> T write(std::function<T(Connection &)> fn);
    // The same, run on the writer's own thread; the future finishes once the
    // transaction has committed (or carries the exception).
    template <class T> QFuture<T> asyncWrite(std::function<T(Connection &)> fn);

    // Runs fn in one read transaction on a reader connection (the writer's
    // own connection for the in-memory queue), seeing one committed state.
    template <class T> T read(std::function<T(Connection &)> fn);

    // Runs fn on the writer connection outside any transaction (PRAGMAs,
    // VACUUM, ATTACH … sqlcipher_export).
    virtual void writeWithoutTransaction(const std::function<void(Connection &)> &fn) = 0;

    // Called on the writer thread after each commit that changed something.
    // Returns an id for removeCommitObserver.
    virtual int addCommitObserver(std::function<void(const Commit &)> observer) = 0;
    virtual void removeCommitObserver(int id) = 0;

    virtual QString path() const = 0; // ":memory:" for the in-memory queue

    // Finishes the writes already queued, then closes every connection (a
    // WAL database checkpoints and removes its "-wal" and "-shm" files).
    // Later accesses throw DatabaseError (SQLITE_MISUSE). Idempotent.
    virtual void close() = 0;

protected:
    virtual void runWrite(const std::function<void(Connection &)> &job) = 0;
    // Queues job as a write; done is called on the writer thread once the transaction has committed
    // (with no error) or failed (with its exception), or at once when nothing can be queued.
    virtual void runAsyncWrite(
        std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done)
        = 0;
    virtual void runRead(const std::function<void(Connection &)> &job) = 0;
};

template <class T> T DatabaseWriter::write(std::function<T(Connection &)> fn)
{
    if constexpr (std::is_void_v<T>) {
        runWrite(fn);
    } else {
        std::optional<T> result;
        runWrite([&](Connection &connection) { result.emplace(fn(connection)); });
        return std::move(*result);
    }
}

template <class T> QFuture<T> DatabaseWriter::asyncWrite(std::function<T(Connection &)> fn)
{
    // The future is finished by its own promise from the writer thread, never through a
    // continuation: attaching one while the writer finishes the future races in Qt 6.4.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    if constexpr (std::is_void_v<T>) {
        runAsyncWrite(std::move(fn), [promise](std::exception_ptr error) {
            if (error)
                promise->setException(error);
            promise->finish();
        });
    } else {
        // The value is handed out only once the transaction has committed; a failure carries the
        // exception instead.
        auto result = std::make_shared<std::optional<T>>();
        runAsyncWrite(
            [fn = std::move(fn), result](Connection &connection) { result->emplace(fn(connection)); },
            [promise, result](std::exception_ptr error) {
                if (error)
                    promise->setException(error);
                else
                    promise->addResult(std::move(**result));
                promise->finish();
            });
    }
    return future;
}

template <class T> T DatabaseWriter::read(std::function<T(Connection &)> fn)
{
    if constexpr (std::is_void_v<T>) {
        runRead(fn);
    } else {
        std::optional<T> result;
        runRead([&](Connection &connection) { result.emplace(fn(connection)); });
        return std::move(*result);
    }
}

} // namespace db
