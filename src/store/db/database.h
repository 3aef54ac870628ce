#pragma once

// Our thin record layer over SQLCipher: connections that are keyed before
// anything else runs, one serial writer with a few concurrent readers, an
// in-memory single-connection variant for tests, and typed row access.

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Every failure of the layer: the SQLite result code and its message.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int code, const QString &message, const QString &sql = {});
    int code() const { return m_code; }
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

private:
    int m_code;
    QString m_message;
    QString m_sql;
};

// A row value that cannot be decoded into its record (NULL in a required
// column, a bad date, JSON of the wrong shape). The whole read fails with it.
class DecodingError : public DatabaseError
{
public:
    explicit DecodingError(const QString &message);
};

// Positional (?1, ?2 …) statement arguments. A null QVariant binds NULL;
// QString binds TEXT, qint64/int/bool bind INTEGER, double binds REAL,
// QByteArray binds BLOB.
using Arguments = QVariantList;

// One fetched row; columns are found by name.
class Row
{
public:
    bool hasColumn(QStringView column) const;
    bool isNull(QStringView column) const;
    QVariant value(QStringView column) const;   // throws DecodingError for a missing column
    QVariant value(int index) const;
    int columnCount() const;
    QString columnName(int index) const;

    // Strict typed access: a missing column, NULL or a value of the wrong
    // storage class throws DecodingError.
    qint64 integer(QStringView column) const;
    QString text(QStringView column) const;
    double real(QStringView column) const;
    QByteArray blob(QStringView column) const;

private:
    friend class Connection;
    QStringList m_names;
    QVariantList m_values;
};

// One open SQLCipher connection. Used only from the thread that runs the
// current job; never shared between jobs running at the same time.
class Connection
{
public:
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs one statement with arguments, or a whole script when args is empty.
    void execute(const QString &sql, const Arguments &args = {});
    QList<Row> fetchAll(const QString &sql, const Arguments &args = {});
    std::optional<Row> fetchOne(const QString &sql, const Arguments &args = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant fetchValue(const QString &sql, const Arguments &args = {});

    // Decodes every row with R::decode(const Row &); any failure fails the read.
    template<class R>
    QList<R> fetchAll(const QString &sql, const Arguments &args = {})
    {
        QList<R> records;
        const QList<Row> rows = fetchAll(sql, args);
        records.reserve(rows.size());
        for (const Row &row : rows)
            records.append(R::decode(row));
        return records;
    }

    qint64 lastInsertRowId() const;
    int changes() const;                 // rows changed by the last statement
    bool tableExists(const QString &table);
    sqlite3 *handle() const { return m_db; }

private:
    friend class DatabasePool;
    friend class DatabaseQueue;
    explicit Connection(sqlite3 *db);
    sqlite3 *m_db = nullptr;
};

struct Configuration
{
    // Raw 32-byte key, run as PRAGMA key = "x'…'" before any other statement.
    // Empty means a plain database (only used to read a former plain file).
    QByteArray key;
    int maximumReaderCount = 5;
    bool readOnly = false;
};

// What a committed write changed, handed to commit observers.
struct Commit
{
    QStringList changedTables;   // lower-case table names
};

// The common face of the pool and the queue: serial write transactions,
// read accesses, and commit observation.
class DatabaseWriter
{
public:
    virtual ~DatabaseWriter() = default;

    // Runs fn in one write transaction on the writer connection, after every
    // earlier write has finished; rolls back and rethrows on an exception.
    template<class T>
    T write(std::function<T(Connection &)> fn);
    // The same, run on the writer's own thread; the future finishes once the
    // transaction has committed (or carries the exception).
    template<class T>
    QFuture<T> asyncWrite(std::function<T(Connection &)> fn);

    // Runs fn in one read transaction on a reader connection (the writer's
    // own connection for the in-memory queue), seeing one committed state.
    template<class T>
    T read(std::function<T(Connection &)> fn);

    // Runs fn on the writer connection outside any transaction (PRAGMAs,
    // VACUUM, ATTACH … sqlcipher_export).
    virtual void writeWithoutTransaction(const std::function<void(Connection &)> &fn) = 0;

    // Called on the writer thread after each commit that changed something.
    // Returns an id for removeCommitObserver.
    virtual int addCommitObserver(std::function<void(const Commit &)> observer) = 0;
    virtual void removeCommitObserver(int id) = 0;

    virtual QString path() const = 0;   // ":memory:" for the in-memory queue

protected:
    virtual void runWrite(const std::function<void(Connection &)> &job) = 0;
    virtual QFuture<void> runAsyncWrite(std::function<void(Connection &)> job) = 0;
    virtual void runRead(const std::function<void(Connection &)> &job) = 0;
};

// One writer connection and up to maximumReaderCount readers, WAL mode,
// synchronous NORMAL, foreign keys on. open() fails (DatabaseError with
// SQLITE_NOTADB) when the key does not open the file.
class DatabasePool : public DatabaseWriter
{
public:
    static std::shared_ptr<DatabasePool> open(const QString &path, const Configuration &config);
    ~DatabasePool() override;
    // … implementation members
};

// A single connection serving both writes and reads: the in-memory
// database of the test harness, or a plain file opened once.
class DatabaseQueue : public DatabaseWriter
{
public:
    static std::shared_ptr<DatabaseQueue> inMemory();
    static std::shared_ptr<DatabaseQueue> open(const QString &path, const Configuration &config);
    ~DatabaseQueue() override;
    // … implementation members
};

} // namespace db
