/*
 * Serves reads and writes alike through one connection, which open() hands to a WriterCore.
 * Blocking calls go to runAndWait with a kind that tells the core how to treat the job, while
 * asynchronous writes go to runAsync with a completion callback.
 */
#include "store/db/databasequeue.h"

#include "store/db/connectionopener.h"
#include "store/db/writercore.h"

namespace db {

class DatabaseQueue::Private
{
public:
    QString path;
    std::shared_ptr<WriterCore> core;
};

DatabaseQueue::DatabaseQueue(std::unique_ptr<Private> d)
    : d(std::move(d))
{ }

std::shared_ptr<DatabaseQueue> DatabaseQueue::inMemory()
{
    // SQLite gives each connection to this name its own empty database, gone once that connection
    // closes, so a second connection would not see the same data.
    return open(QStringLiteral(":memory:"), Configuration());
}

std::shared_ptr<DatabaseQueue> DatabaseQueue::open(const QString &path, const Configuration &config)
{
    auto d = std::make_unique<Private>();
    d->path = path;
    // If opening throws, the exception leaves before any core or queue exists.
    d->core = WriterCore::start(ConnectionOpener::open(path, config, ConnectionRole::single), config.label);
    return std::make_shared<DatabaseQueue>(std::move(d));
}

DatabaseQueue::~DatabaseQueue()
{
    // This also runs after an explicit close(), so the core's close() must accept a second call.
    close();
}

void DatabaseQueue::runWrite(const std::function<void(Connection &)> &job)
{
    d->core->runAndWait(WriterCore::Kind::write, job);
}

void DatabaseQueue::runAsyncWrite(
    std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done)
{
    d->core->runAsync(std::move(job), std::move(done));
}

void DatabaseQueue::runRead(const std::function<void(Connection &)> &job)
{
    d->core->runAndWait(WriterCore::Kind::read, job);
}

void DatabaseQueue::writeWithoutTransaction(const std::function<void(Connection &)> &fn)
{
    d->core->runAndWait(WriterCore::Kind::withoutTransaction, fn);
}

int DatabaseQueue::addCommitObserver(std::function<void(const Commit &)> observer)
{
    return d->core->addObserver(std::move(observer));
}

void DatabaseQueue::removeCommitObserver(int id)
{
    d->core->removeObserver(id);
}

QString DatabaseQueue::path() const
{
    return d->path;
}

void DatabaseQueue::close()
{
    d->core->close();
}

} // namespace db
