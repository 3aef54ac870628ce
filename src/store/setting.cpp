#include "store/setting.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &Setting::columnNames()
{
    static const QStringList columns {
        QStringLiteral("key"),
        QStringLiteral("value"),
    };
    return columns;
}

Setting Setting::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return Setting {
        .key = row.text(QStringLiteral("key")),
        .value = row.text(QStringLiteral("value")),
    };
}

db::Arguments Setting::values() const
{
    return {
        key,
        value,
    };
}

namespace {
const QStringList keyColumns { QStringLiteral("key") };
}

QList<Setting> Setting::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<Setting>(connection);
}

std::optional<Setting> Setting::fetchOne(db::Connection &connection, const QString &key)
{
    return RecordSql::fetchOne<Setting>(connection, keyColumns, { key });
}

qint64 Setting::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void Setting::insert(db::Connection &connection) const
{
    db::insertRecord(connection, tableName, columnNames(), values());
}

void Setting::update(db::Connection &connection) const
{
    RecordSql::updateExisting(
        connection, tableName, columnNames(), values(), keyColumns, db::Arguments { key });
}

void Setting::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns, db::Arguments { key });
}

void Setting::save(db::Connection &connection) const
{
    if (RecordSql::updateIfPresent(
            connection, tableName, columnNames(), values(), keyColumns, db::Arguments { key }))
        return;
    insert(connection);
}

void Setting::upsert(db::Connection &connection) const
{
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool Setting::deleteRow(db::Connection &connection) const
{
    return db::deleteWhere(connection, tableName, keyColumns, db::Arguments { key }) > 0;
}

bool Setting::deleteOne(db::Connection &connection, const QString &key)
{
    return db::deleteWhere(connection, tableName, keyColumns, { key }) > 0;
}

size_t qHash(const Setting &setting, size_t seed)
{
    seed = qHashMulti(seed, setting.key);
    seed = qHashMulti(seed, setting.value);
    return seed;
}
