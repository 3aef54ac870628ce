#pragma once

// The statements every record type shares, written once: fetch, count,
// insert, update (all or some columns), save, upsert and delete by key.
//
// A record type is a plain struct that names its table (tableName), its
// columns in the order values() binds them (columnNames()), the columns of
// its key (keyColumns), how a row decodes into it (decode) and the values it
// binds (values()). Two kinds of key exist: a record with a
// `std::optional<qint64> id` is keyed by that row id, which the database
// assigns on insert when the record has none; every other record is keyed by
// its own fields (one text or integer column, or several). Every value is
// bound; table and column names come from code only.
//
// The column and value lists a record returns are made once and never
// destroyed: a writer closed from one of its own jobs finishes its queue on
// a detached thread, which can outlast the program's static objects.

#include "store/db/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <concepts>
#include <optional>
#include <type_traits>

template <class R>
concept StoredRecord = requires(const R &record, const db::Row &row)
{
    {
        R::tableName
        } -> std::convertible_to<QString>;
    {
        R::columnNames()
        } -> std::convertible_to<QStringList>;
    {
        R::keyColumns
        } -> std::convertible_to<QStringList>;
    {
        R::decode(row)
        } -> std::same_as<R>;
    {
        record.values()
        } -> std::same_as<db::Arguments>;
};

// A record keyed by the row id the database assigns.
template <class R>
concept RowIdRecord = StoredRecord<R> && std::same_as<decltype(R::id), std::optional<qint64>>;

// Hashes a record's bound values; see qHash below.
size_t hashRecordValues(const db::Arguments &values, size_t seed);

template <StoredRecord R> class Table
{
public:
    // What insert, save and upsert take: a record keyed by row id learns its
    // new id, so it is passed by reference; any other is only read.
    using Written = std::conditional_t<RowIdRecord<R>, R &, const R &>;

    // Each runs inside a database access opened by the caller.
    static QList<R> fetchAll(db::Connection &connection);
    // The row with this key (its parts in keyColumns order).
    template <class... Key> static std::optional<R> fetchOne(db::Connection &connection, const Key &...key)
    {
        return fetchByKey(connection, { keyValue(key)... });
    }
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; a row with the same key makes it fail. A record
    // keyed by row id gets the new id when it had none.
    static void insert(db::Connection &connection, Written record);
    // Updates every column (or only the given ones; columns the record lacks
    // are passed over) of the row with the record's key; throws
    // db::RecordNotFoundError when no row has it.
    static void update(db::Connection &connection, const R &record);
    static void update(db::Connection &connection, const R &record, const QStringList &columns);
    // Updates the row when it exists, else inserts.
    static void save(db::Connection &connection, Written record);
    // Inserts, or replaces every column of the row with the same key.
    static void upsert(db::Connection &connection, Written record);
    // Returns whether a row was deleted.
    static bool deleteRow(db::Connection &connection, const R &record);
    template <class... Key> static bool deleteOne(db::Connection &connection, const Key &...key)
    {
        return deleteByKey(connection, { keyValue(key)... });
    }

private:
    // One part of a key as it is bound: integers and texts as they are, an
    // enumeration by its raw value.
    template <class K> static QVariant keyValue(const K &part)
    {
        if constexpr (std::is_enum_v<K>)
            return storedValue(part);
        else if constexpr (std::is_integral_v<K>)
            return qint64(part);
        else
            return QString(part);
    }
    static std::optional<R> fetchByKey(db::Connection &connection, const db::Arguments &key);
    static bool deleteByKey(db::Connection &connection, const db::Arguments &key);
};

// Inserts the records as new rows, many to a statement, and gives each its new id: a large write
// prepares a few hundred statements (each compiling the table's triggers) instead of one a row.
// Runs inside a database access opened by the caller; throws when a statement wrote fewer rows
// than it was given.
template <RowIdRecord R> void insertRows(db::Connection &connection, QList<R> &records);

// One hash for every record, from the values it binds: records that compare
// equal bind equal values (a date binds its instant, whatever its zone), so
// they hash alike. Qt's own qHash(value, seed) builds on this one.
template <StoredRecord R> size_t qHash(const R &record)
{
    db::Arguments values;
    try {
        values = record.values();
    } catch (const db::DatabaseError &) {
        // Only an invalid date has no bound form. Records equal to this one
        // have the same invalid dates and end up here too, so hashing no
        // values keeps equal records hashing alike.
    }
    return hashRecordValues(values, 0);
}
