/*
 * Reads single columns of a row into the types records use. The optional readers treat an absent
 * column like NULL, while the others go straight to the value.
 */
#include "store/recordsql.h"

bool RecordSql::boolean(const db::Row &row, const QString &column)
{
    // Every non-zero number counts as true, not just 1.
    return row.integer(column) != 0;
}

QDateTime RecordSql::date(const db::Row &row, const QString &column)
{
    return db::decodeDate(row.text(column));
}

std::optional<QDateTime> RecordSql::optionalDate(const db::Row &row, const QString &column)
{
    // The column's presence is tested first, so isNull is not asked about a column the row lacks.
    // Text that is present but malformed still fails in decodeDate.
    if (!row.hasColumn(column) || row.isNull(column))
        return std::nullopt;
    return db::decodeDate(row.text(column));
}

std::optional<qint64> RecordSql::optionalInteger(const db::Row &row, const QString &column)
{
    if (!row.hasColumn(column) || row.isNull(column))
        return std::nullopt;
    return row.integer(column);
}

QStringList RecordSql::stringList(const db::Row &row, const QString &column)
{
    return db::decodeStringList(row.text(column));
}

void RecordSql::badValue(const QString &table, const QString &column, const QString &text)
{
    // The three values are filled in by a single arg call, so a "%1" inside the stored text is
    // shown as it is and not replaced.
    throw db::DecodingError(QStringLiteral("Could not read %1.%2 from \"%3\"").arg(table, column, text));
}
