#include "store/db/databaseerror.h"

#include <sqlite3.h>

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
    : DatabaseError(SQLITE_NOTFOUND, QStringLiteral("No row of %1 has the key %2.").arg(table, key))
{ }

DatabaseError DatabaseError::closed()
{
    return DatabaseError(SQLITE_MISUSE, QStringLiteral("The database is closed."));
}

DatabaseError DatabaseError::reentrant()
{
    return DatabaseError(
        SQLITE_MISUSE, QStringLiteral("A database write cannot start inside another database access."));
}

} // namespace db
