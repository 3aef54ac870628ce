#include "store/recordsql.h"

qint64 RecordSql::count(db::Connection &connection, const QString &table)
{
    return connection.fetchValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdentifier(table)))
        .toLongLong();
}

void RecordSql::pick(const QStringList &allColumns, const db::Arguments &allValues, const QStringList &wanted,
    QStringList *columns, db::Arguments *values)
{
    for (const QString &column : wanted) {
        const qsizetype index = allColumns.indexOf(column);
        if (index < 0 || columns->contains(column))
            continue;
        columns->append(column);
        values->append(allValues.at(index));
    }
}

bool RecordSql::updateIfPresent(db::Connection &connection, const QString &table, const QStringList &columns,
    const db::Arguments &values, const QStringList &keyColumns, const db::Arguments &keyValues)
{
    if (columns.isEmpty())
        return db::recordExists(connection, table, keyColumns, keyValues);
    return db::updateRecord(connection, table, columns, values, keyColumns, keyValues) > 0;
}

void RecordSql::updateExisting(db::Connection &connection, const QString &table, const QStringList &columns,
    const db::Arguments &values, const QStringList &keyColumns, const db::Arguments &keyValues)
{
    if (updateIfPresent(connection, table, columns, values, keyColumns, keyValues))
        return;
    QStringList parts;
    for (qsizetype i = 0; i < keyColumns.size(); ++i)
        parts << QStringLiteral("%1:%2").arg(keyColumns.at(i), keyValues.value(i).toString());
    throw db::RecordNotFoundError(
        table, QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

bool RecordSql::boolean(const db::Row &row, const QString &column)
{
    return row.integer(column) != 0;
}

QDateTime RecordSql::date(const db::Row &row, const QString &column)
{
    return db::decodeDate(row.text(column));
}

std::optional<QDateTime> RecordSql::optionalDate(const db::Row &row, const QString &column)
{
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
    throw db::DecodingError(QStringLiteral("Could not read %1.%2 from \"%3\"").arg(table, column, text));
}

QString RecordSql::selectAll(const QString &table)
{
    return QStringLiteral("SELECT * FROM %1").arg(db::quoteIdentifier(table));
}

QString RecordSql::selectWhere(const QString &table, const QStringList &keyColumns)
{
    QStringList conditions;
    for (qsizetype i = 0; i < keyColumns.size(); ++i)
        conditions << QStringLiteral("%1 = ?%2").arg(db::quoteIdentifier(keyColumns.at(i))).arg(i + 1);
    return selectAll(table) + QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}
