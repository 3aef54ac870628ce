#pragma once

// The strict decoding every record type shares: each helper reads one column
// of a row and throws db::DecodingError for a value of the wrong form.

#include "store/db/codec.h"
#include "store/db/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class RecordSql
{
public:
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
};
