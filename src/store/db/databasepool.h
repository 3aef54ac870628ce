#pragma once

#include "store/db/configuration.h"
#include "store/db/databasewriter.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {

// One writer connection and up to maximumReaderCount readers, WAL mode,
// synchronous NORMAL, foreign keys on. open() fails (DatabaseError with
// SQLITE_NOTADB) when the key does not open the file.
class DatabasePool : public DatabaseWriter
{
public:
    static std::shared_ptr<DatabasePool> open(const QString &path, const Configuration &config);
    ~DatabasePool() override;

    void writeWithoutTransaction(const std::function<void(Connection &)> &fn) override;
    int addCommitObserver(std::function<void(const Commit &)> observer) override;
    void removeCommitObserver(int id) override;
    QString path() const override;
    void close() override;

    class Private;
    explicit DatabasePool(std::unique_ptr<Private> d);

protected:
    void runWrite(const std::function<void(Connection &)> &job) override;
    void runAsyncWrite(
        std::function<void(Connection &)> job, std::function<void(std::exception_ptr)> done) override;
    void runRead(const std::function<void(Connection &)> &job) override;

private:
    std::unique_ptr<Private> d;
};

} // namespace db
