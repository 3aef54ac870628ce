#pragma once

// The column coding every record shares: date-times as UTC text with
// milliseconds, lists of texts as JSON arrays, compact JSON with sorted keys,
// and generic insert/update/delete statements built from column lists.
// Table and column names come from code only and are always quoted; every
// value is a bound argument.

#include "store/db/database.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace db {

// "yyyy-MM-dd HH:mm:ss.zzz" in UTC with Western digits, e.g.
// "2026-03-01 14:05:09.250". An invalid date-time is a programming error
// and throws DatabaseError (SQLITE_MISUSE) rather than writing bad text.
QString encodeDate(const QDateTime &date);
// The reverse, strictly: anything else (or an impossible date) throws
// DecodingError. Also accepts the same text without milliseconds and with a
// "T" between date and time, the other forms SQLite itself writes.
QDateTime decodeDate(const QString &text);
// The same from the stored UTF-8 bytes, making no string for the usual form.
QDateTime decodeDateUtf8(QByteArrayView utf8);

// A JSON array of strings, compact ("[]" for the empty list).
QString encodeStringList(const QStringList &list);
// Strict: text that is not a JSON array of strings throws DecodingError.
QStringList decodeStringList(const QString &text);
// The same from the stored UTF-8 bytes, without the JSON reading for the
// usual plain lists.
QStringList decodeStringListUtf8(QByteArrayView utf8);

// Compact JSON: no spaces or line breaks, object keys sorted, every "/"
// written as "\/", non-ASCII characters as themselves (UTF-8 once stored).
QString compactJson(const QJsonValue &value);
// Parses text that must be a JSON array (of anything); throws DecodingError.
QJsonArray decodeJsonArray(const QString &text);

// The usual column values of a record field, ready for Arguments.
QVariant dateValue(const QDateTime &date); // TEXT
QVariant optionalDateValue(const std::optional<QDateTime> &date); // TEXT or NULL
QVariant optionalIntegerValue(const std::optional<qint64> &value); // INTEGER or NULL
QVariant booleanValue(bool value); // INTEGER 0/1
QVariant stringListValue(const QStringList &list); // TEXT (JSON)

// "name" with embedded double quotes doubled.
QString quoteIdentifier(const QString &name);

// INSERT INTO "table" ("c1", …) VALUES (?1, …). Conflicts fail with the
// database's error (nothing is replaced). Returns the new row's id.
qint64 insertRecord(
    Connection &connection, const QString &table, const QStringList &columns, const Arguments &values);

// UPDATE "table" SET "c1" = ?, … WHERE "k1" = ? AND …; returns the number of
// rows changed (0 when no row has that key).
int updateRecord(Connection &connection, const QString &table, const QStringList &columns,
    const Arguments &values, const QStringList &keyColumns, const Arguments &keyValues);
// The same for a single key column.
int updateRecord(Connection &connection, const QString &table, const QStringList &columns,
    const Arguments &values, const QString &keyColumn, const QVariant &keyValue);

// INSERT … ON CONFLICT ("k1", …) DO UPDATE SET every non-key column: the
// explicit replacement of a row found by its key. Returns the row's id.
qint64 upsertRecord(Connection &connection, const QString &table, const QStringList &columns,
    const Arguments &values, const QStringList &keyColumns);

// DELETE FROM "table" WHERE "k1" = ? AND …; returns the rows deleted.
int deleteWhere(
    Connection &connection, const QString &table, const QStringList &keyColumns, const Arguments &keyValues);
int deleteWhere(
    Connection &connection, const QString &table, const QString &keyColumn, const QVariant &keyValue);
// DELETE FROM "table"; returns the rows deleted.
int deleteAll(Connection &connection, const QString &table);

// SELECT 1 … WHERE keys match.
bool recordExists(
    Connection &connection, const QString &table, const QStringList &keyColumns, const Arguments &keyValues);

// The table's column names in table order, read from the schema now
// (empty when the table does not exist).
QStringList tableColumns(Connection &connection, const QString &table);

} // namespace db
