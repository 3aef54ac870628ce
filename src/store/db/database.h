#pragma once

// Our thin record layer over SQLCipher: connections that are keyed before
// anything else runs, one serial writer with a few concurrent readers, an
// in-memory single-connection variant for tests, and typed row access.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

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

// A write that had to find a row by its key found none (SQLITE_NOTFOUND).
class RecordNotFoundError : public DatabaseError
{
public:
    RecordNotFoundError(const QString &table, const QString &key);
};

// Positional (?1, ?2 …) statement arguments. A null QVariant binds NULL;
// QString binds TEXT, qint64/int/bool bind INTEGER, double binds REAL,
// QByteArray binds BLOB.
using Arguments = QVariantList;

// One fetched row; columns are found by name.
//
// A row handed to R::decode by Connection::fetchAll<R> reads straight from
// the statement being stepped instead of holding copies of its values, which
// keeps large reads from building a value list per row first. Such a row is
// only valid during that call; a copy of it holds its own values.
class Row
{
public:
    Row() = default;
    Row(const Row &other);
    Row(Row &&other) noexcept;
    Row &operator=(const Row &other);
    Row &operator=(Row &&other) noexcept;
    ~Row() = default;

    bool hasColumn(QStringView column) const;
    bool isNull(QStringView column) const;
    QVariant value(QStringView column) const; // throws DecodingError for a missing column
    QVariant value(int index) const;
    int columnCount() const;
    QString columnName(int index) const;

    // Strict typed access: a missing column, NULL or a value of the wrong
    // storage class throws DecodingError.
    qint64 integer(QStringView column) const;
    QString text(QStringView column) const;
    double real(QStringView column) const;
    QByteArray blob(QStringView column) const;

    // The shared column coding (see codec.h), just as strict: a truth value
    // is an INTEGER (non-zero is true); a date-time is TEXT as encodeDate
    // writes it; a list of texts is a JSON array of strings. The optional
    // forms give std::nullopt for NULL but still fail for a missing column.
    bool boolean(QStringView column) const;
    QDateTime date(QStringView column) const;
    QStringList stringList(QStringView column) const;
    std::optional<qint64> optionalInteger(QStringView column) const;
    std::optional<QString> optionalText(QStringView column) const;
    std::optional<QDateTime> optionalDate(QStringView column) const;

private:
    friend class Connection;
    friend class RowReader;
    int find(QStringView column) const; // -1 when missing
    int indexOf(QStringView column) const; // throws DecodingError when missing
    // Also gives the column's storage class; throws DecodingError for NULL too.
    int requiredIndex(QStringView column, int *type) const;
    int typeAt(int index) const; // SQLITE_INTEGER, SQLITE_TEXT …
    QVariant valueAt(int index) const;
    QString textAt(int index) const;
    qint64 integerAt(int index) const;
    // The TEXT at index as UTF-8: straight from a live statement, else
    // converted into buffer.
    QByteArrayView utf8At(int index, QByteArray *buffer) const;
    // Where each of columns stands in this row (-1 for a missing one). The
    // row keeps the answer for the list it was last asked about, so the rows
    // of one statement, all decoded through one row, look names up once.
    const QList<int> &positions(const QStringList &columns) const;
    void detach(); // copies the values out of the live statement
    QStringList m_names;
    QVariantList m_values;
    // The live statement of a row being decoded, or null when the values
    // are held in m_values.
    sqlite3_stmt *m_statement = nullptr;
    // Where the last column was found: decoders mostly read the columns in
    // table order, so the next search starts just after it.
    mutable int m_hint = 0;
    // The column list positions() last answered (by identity: records ask
    // with their one static list) and its answer.
    mutable const QStringList *m_positionsFor = nullptr;
    mutable QList<int> m_positions;
};

// What a committed write changed, handed to commit observers.
struct Commit
{
    // Every table a statement of the transaction may have written, and every
    // table a row was written in; lower-case names.
    QStringList changedTables;
    // The rowids the update hook reported for each table of the main
    // database (inserted, updated and deleted rows alike), lower-case names.
    // Rows that a foreign key's cascade or a trigger deleted may be missing,
    // so a reader that keeps rows of a parent table must assume its
    // children's rows went with a deleted parent row.
    QHash<QString, QSet<qint64>> changedRows;
    // A table, index, trigger or view was made, changed or dropped: what any
    // reader keeps may no longer fit the schema.
    bool schemaChanged = false;

    // Adds a later commit's changes to these.
    void merge(const Commit &later);
    bool isEmpty() const { return changedTables.isEmpty() && !schemaChanged; }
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

    // Decodes every row with R::decode(const Row &) as the statement steps;
    // any failure fails the whole read (no partial list is returned).
    template <class R> QList<R> fetchAll(const QString &sql, const Arguments &args = {})
    {
        QList<R> records;
        forEachRow(sql, args, [&](const Row &row) { records.append(R::decode(row)); });
        return records;
    }
    // Steps the query, handing each row to fn while the statement is live.
    void forEachRow(const QString &sql, const Arguments &args, const std::function<void(const Row &)> &fn);

    qint64 lastInsertRowId() const;
    int changes() const; // rows changed by the last statement
    bool tableExists(const QString &table);
    sqlite3 *handle() const { return m_db; }

private:
    friend class ConnectionOpener;
    friend class WriterCore;
    explicit Connection(sqlite3 *db);
    void prepareStatement(
        const QString &sql, sqlite3_stmt **statement, const char **tail, const char *start, int length);
    void throwError(int code, const QString &sql) const;
    // What was written since the last takeChanges(), collected by the writer
    // connection's authorizer and update hook.
    void trackChanges();
    Commit takeChanges();
    static int authorize(void *self, int action, const char *a, const char *b, const char *, const char *);
    static void rowChanged(void *self, int, const char *database, const char *table, long long rowId);

    sqlite3 *m_db = nullptr;
    bool m_tracking = false;
    Commit m_changes;
    // The table or view a DROP statement names, for the authorizer's next call.
    QByteArray m_dropping;
};

struct Configuration
{
    // Raw 32-byte key, run as PRAGMA key = "x'…'" before any other statement.
    // Empty means a plain database (only used to read a former plain file).
    QByteArray key;
    int maximumReaderCount = 5;
    bool readOnly = false;
    // Names the writer thread ("Velka.writer"); purely diagnostic.
    QString label;
    // How long a connection waits for another one's lock before SQLITE_BUSY.
    int busyTimeoutMilliseconds = 5000;
};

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

// A single connection serving both writes and reads: the in-memory
// database of the test harness, or a plain file opened once. It leaves the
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
