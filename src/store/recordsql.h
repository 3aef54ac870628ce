#pragma once

// The statements every record type shares, written once: fetch, count,
// insert, update (all or some columns), save, upsert and delete by key. Each
// record type names its table, its columns, its key columns and its values;
// everything is bound, table and column names come from code only.

#include "store/db/codec.h"
#include "store/db/database.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class RecordSql
{
public:
    template <class R> static QList<R> fetchAll(db::Connection &connection)
    {
        return connection.fetchAll<R>(selectAll(R::tableName));
    }

    template <class R>
    static std::optional<R> fetchOne(
        db::Connection &connection, const QStringList &keyColumns, const db::Arguments &keyValues)
    {
        const std::optional<db::Row> row
            = connection.fetchOne(selectWhere(R::tableName, keyColumns), keyValues);
        if (!row)
            return std::nullopt;
        return R::decode(*row);
    }

    static qint64 count(db::Connection &connection, const QString &table);

    // The values of the given columns, picked from a record's full column
    // list; columns the record lacks are left out of both lists.
    static void pick(const QStringList &allColumns, const db::Arguments &allValues, const QStringList &wanted,
        QStringList *columns, db::Arguments *values);

    // Updates the row with the key; throws db::RecordNotFoundError when none has it.
    static void updateExisting(db::Connection &connection, const QString &table, const QStringList &columns,
        const db::Arguments &values, const QStringList &keyColumns, const db::Arguments &keyValues);
    // Updates the row with the key, returning whether one existed.
    static bool updateIfPresent(db::Connection &connection, const QString &table, const QStringList &columns,
        const db::Arguments &values, const QStringList &keyColumns, const db::Arguments &keyValues);

    // Helpers for strict decoding.
    static bool boolean(const db::Row &row, const QString &column);
    static QDateTime date(const db::Row &row, const QString &column);
    static std::optional<QDateTime> optionalDate(const db::Row &row, const QString &column);
    static std::optional<qint64> optionalInteger(const db::Row &row, const QString &column);
    static QStringList stringList(const db::Row &row, const QString &column);
    [[noreturn]] static void badValue(const QString &table, const QString &column, const QString &text);
    // An enumeration read by its raw value; any other text fails the read.
    template <class E>
    static E enumValue(const db::Row &row, const QString &table, const QString &column,
        std::optional<E> (*fromRawValue)(const QString &))
    {
        const QString raw = row.text(column);
        const std::optional<E> value = fromRawValue(raw);
        if (!value)
            badValue(table, column, raw);
        return *value;
    }

private:
    static QString selectAll(const QString &table);
    static QString selectWhere(const QString &table, const QStringList &keyColumns);
};
