#include "store/db/databasepool.h"

#include "store/db/connectionopener.h"
#include "store/db/databaseerror.h"
#include "store/db/writercore.h"

#include <QList>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace db {

namespace {

// Keeping the write-ahead log small.

// Log pages after which a commit checkpoints, and the byte length the log
// file is cut back to whenever it starts over.
constexpr int checkpointPages = 1000;
constexpr qint64 writeAheadLogLimit = 4 * 1024 * 1024;

// What the writer connection's commit hook needs: how many reads of the pool
// are running, and the busy timeout to restore.
struct LogBound
{
    std::shared_ptr<std::atomic<int>> busyReaders;
    int busyTimeout = 0;
};

// Replaces SQLite's own automatic checkpoint, which never empties a log that
// overlapping reads kept growing, nor shrinks the file after one large
// transaction.
int walCommitted(void *context, sqlite3 *db, const char *schema, int pages)
{
    if (pages < checkpointPages)
        return SQLITE_OK;
    const auto *bound = static_cast<const LogBound *>(context);
    if (bound->busyReaders->load() == 0) {
        // No read of ours is running, so the log can start over from empty.
        // A reader in another process makes this give up at once instead of
        // holding up the commit; the pages are still copied back.
        sqlite3_busy_timeout(db, 0);
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_busy_timeout(db, bound->busyTimeout);
    } else {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

} // namespace

class DatabasePool::Private
{
public:
    QString path;
    Configuration config;
    std::shared_ptr<WriterCore> writer;
    // Reads running now; shared with the writer connection's log bound, which
    // may outlive this when the pool is released from one of its own jobs.
    std::shared_ptr<std::atomic<int>> busyReaders = std::make_shared<std::atomic<int>>(0);

    std::mutex readerMutex;
    std::condition_variable readerAvailable;
    std::vector<std::unique_ptr<Connection>> readers; // every open reader
    QList<Connection *> idleReaders; // the readers no read uses now
    int openingReaders = 0; // being opened, outside the lock
    bool closed = false;

    Connection *acquireReader()
    {
        std::unique_lock lock(readerMutex);
        for (;;) {
            if (closed)
                throw DatabaseError::closed();
            if (!idleReaders.isEmpty())
                return idleReaders.takeLast();
            if (int(readers.size()) + openingReaders < std::max(1, config.maximumReaderCount)) {
                // Open outside the lock: keying and checking take a moment.
                ++openingReaders;
                lock.unlock();
                std::unique_ptr<Connection> reader;
                try {
                    reader = ConnectionOpener::open(path, config, ConnectionRole::reader);
                } catch (...) {
                    lock.lock();
                    --openingReaders;
                    readerAvailable.notify_one();
                    throw;
                }
                lock.lock();
                --openingReaders;
                readers.push_back(std::move(reader));
                return readers.back().get();
            }
            readerAvailable.wait(lock);
        }
    }

    void releaseReader(Connection *reader)
    {
        {
            std::lock_guard lock(readerMutex);
            if (closed)
                forgetReader(reader);
            else
                idleReaders.append(reader);
        }
        readerAvailable.notify_one();
    }

    void closeReaders()
    {
        std::lock_guard lock(readerMutex);
        closed = true;
        for (Connection *reader : std::as_const(idleReaders))
            forgetReader(reader);
        idleReaders.clear();
        readerAvailable.notify_all();
    }

private:
    // Closes a reader; called with readerMutex held.
    void forgetReader(Connection *reader)
    {
        std::erase_if(
            readers, [reader](const std::unique_ptr<Connection> &owned) { return owned.get() == reader; });
    }
};

DatabasePool::DatabasePool(std::unique_ptr<Private> d)
    : d(std::move(d))
{ }

std::shared_ptr<DatabasePool> DatabasePool::open(const QString &path, const Configuration &config)
{
    auto d = std::make_unique<Private>();
    d->path = path;
    d->config = config;
    std::unique_ptr<Connection> writer = ConnectionOpener::open(path, config, ConnectionRole::writer);
    std::shared_ptr<LogBound> bound;
    if (!config.readOnly) {
        bound = std::make_shared<LogBound>(LogBound { d->busyReaders, config.busyTimeoutMilliseconds });
        sqlite3_wal_hook(writer->handle(), &walCommitted, bound.get());
        writer->execute(QStringLiteral("PRAGMA journal_size_limit = %1").arg(writeAheadLogLimit));
    }
    d->writer = WriterCore::start(std::move(writer), config.label, bound);
    return std::make_shared<DatabasePool>(std::move(d));
}

DatabasePool::~DatabasePool()
{
    close();
}

void DatabasePool::runWrite(const std::function<void(Connection &)> &job)
{
    d->writer->runAndWait(WriterCore::Kind::write, job);
}

void DatabasePool::runAsyncWrite(
    std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done)
{
    d->writer->runAsync(std::move(job), std::move(done));
}

void DatabasePool::runRead(const std::function<void(Connection &)> &job)
{
    Connection *reader = d->acquireReader();
    ++*d->busyReaders;
    struct Release
    {
        Private *d;
        Connection *reader;
        ~Release()
        {
            --*d->busyReaders;
            d->releaseReader(reader);
        }
    } release { d.get(), reader };

    reader->execute(QStringLiteral("BEGIN DEFERRED"));
    try {
        job(*reader);
        reader->execute(QStringLiteral("COMMIT"));
    } catch (...) {
        rollbackAfterFailure(*reader);
        throw;
    }
}

void DatabasePool::writeWithoutTransaction(const std::function<void(Connection &)> &fn)
{
    d->writer->runAndWait(WriterCore::Kind::withoutTransaction, fn);
}

int DatabasePool::addCommitObserver(std::function<void(const Commit &)> observer)
{
    return d->writer->addObserver(std::move(observer));
}

void DatabasePool::removeCommitObserver(int id)
{
    d->writer->removeObserver(id);
}

QString DatabasePool::path() const
{
    return d->path;
}

void DatabasePool::close()
{
    // Readers first, so the writer's connection is the last one and takes
    // the write-ahead log with it.
    d->closeReaders();
    d->writer->close();
}

} // namespace db
