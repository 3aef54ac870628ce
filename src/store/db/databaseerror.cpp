/*
 * Turns SQLite failures and the layer's own refusals into exceptions that carry a result code, a
 * message and, where given, the SQL. The derived types fix their code and pass through the same
 * base constructor, so a handler for DatabaseError catches them too.
 */
#include "store/db/databaseerror.h"

#include <sqlite3.h>

#include <cerrno>

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct DatabaseErrorTexts
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseErrorTexts)
};

} // namespace

namespace db {

DatabaseError::DatabaseError(int code, const QString &message, const QString &sql)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
    , m_sql(sql)
{ }

DecodingError::DecodingError(const QString &message)
    : DatabaseError(SQLITE_MISMATCH, message)
{ }

RecordNotFoundError::RecordNotFoundError(const QString &table, const QString &key)
    : DatabaseError(SQLITE_NOTFOUND, DatabaseErrorTexts::tr("No row of %1 has the key %2.").arg(table, key))
{ }

DatabaseError DatabaseError::of(sqlite3 *db, int code, const QString &sql)
{
    // With no connection to ask, only the generic text for the code is available.
    if (!db)
        return DatabaseError(code, QString::fromUtf8(sqlite3_errstr(code)), sql);
    // The low byte of an extended code is its primary code: SQLITE_IOERR_WRITE is 778, and 778 &
    // 0xff gives 10, SQLITE_IOERR.
    if ((code & 0xff) == SQLITE_IOERR) {
        const int system = sqlite3_system_errno(db);
        if (system == ENOSPC || system == EDQUOT)
            return DatabaseError(SQLITE_FULL, QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)), sql);
    }
    // The connection keeps only its latest error text, so call this before using it again.
    return DatabaseError(code, QString::fromUtf8(sqlite3_errmsg(db)), sql);
}

DatabaseError DatabaseError::closed()
{
    return DatabaseError(SQLITE_MISUSE, DatabaseErrorTexts::tr("The database is closed."));
}

DatabaseError DatabaseError::reentrant()
{
    return DatabaseError(SQLITE_MISUSE,
        DatabaseErrorTexts::tr("A database write cannot start inside another database access."));
}

} // namespace db
