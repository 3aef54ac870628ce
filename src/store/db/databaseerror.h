#pragma once

#include <QString>

#include <stdexcept>

struct sqlite3;

namespace db {

// Every failure of the layer: the SQLite result code and its message.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int code, const QString &message, const QString &sql = {});
    int code() const { return m_code; }
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }

    // The connection's last failure with this result code. A failing write, sync or growth of the
    // shared memory that the system refused for want of space (ENOSPC, EDQUOT) is the full disk it
    // is, SQLITE_FULL, whichever I/O error SQLite reported it as.
    static DatabaseError of(sqlite3 *db, int code, const QString &sql = {});
    // An access to a database that was closed.
    static DatabaseError closed();
    // A write started from inside another access of the same writer, which would wait for itself.
    static DatabaseError reentrant();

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

} // namespace db
