#pragma once

#include "store/db/configuration.h"
#include "store/db/databasewriter.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {

// A single connection serving both writes and reads: the in-memory
// database of a contained run, or a plain file opened once. It leaves the
// file's journal mode as it is, so a plain file it reads stays byte for byte
// the same unless written to.
class DatabaseQueue : public DatabaseWriter
{
public:
    static std::shared_ptr<DatabaseQueue> inMemory();
    static std::shared_ptr<DatabaseQueue> open(const QString &path, const Configuration &config);
    ~DatabaseQueue() override;

    void writeWithoutTransaction(const std::function<void(Connection &)> &fn) override;
    int addCommitObserver(std::function<void(const Commit &)> observer) override;
    void removeCommitObserver(int id) override;
    QString path() const override;
    void close() override;

    class Private;
    explicit DatabaseQueue(std::unique_ptr<Private> d);

protected:
    void runWrite(const std::function<void(Connection &)> &job) override;
    void runAsyncWrite(
        std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done) override;
    void runRead(const std::function<void(Connection &)> &job) override;

private:
    std::unique_ptr<Private> d;
};

} // namespace db
