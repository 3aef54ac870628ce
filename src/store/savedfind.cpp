#include "store/savedfind.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &SavedFind::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("content"),
        QStringLiteral("link"),
        QStringLiteral("savedAt"),
    };
    return columns;
}

SavedFind SavedFind::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return SavedFind {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .content = row.text(QStringLiteral("content")),
        .link = row.text(QStringLiteral("link")),
        .savedAt = RecordSql::date(row, QStringLiteral("savedAt")),
    };
}

db::Arguments SavedFind::values() const
{
    return {
        db::optionalIntegerValue(id),
        content,
        link,
        db::dateValue(savedAt),
    };
}

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<SavedFind> SavedFind::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<SavedFind>(connection);
}

std::optional<SavedFind> SavedFind::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<SavedFind>(connection, keyColumns, { id });
}

qint64 SavedFind::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void SavedFind::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void SavedFind::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void SavedFind::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void SavedFind::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void SavedFind::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool SavedFind::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool SavedFind::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const SavedFind &savedFind, size_t seed)
{
    seed = qHashMulti(seed, savedFind.id.has_value());
    if (savedFind.id)
        seed = qHashMulti(seed, *savedFind.id);
    seed = qHashMulti(seed, savedFind.content);
    seed = qHashMulti(seed, savedFind.link);
    seed = qHashMulti(seed, savedFind.savedAt);
    return seed;
}
