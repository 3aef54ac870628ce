#include "store/profilechange.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &ProfileChange::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("contactId"),
        QStringLiteral("oldCompany"),
        QStringLiteral("oldRole"),
        QStringLiteral("newCompany"),
        QStringLiteral("newRole"),
        QStringLiteral("date"),
    };
    return columns;
}

ProfileChange ProfileChange::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return ProfileChange {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .contactId = row.integer(QStringLiteral("contactId")),
        .oldCompany = row.text(QStringLiteral("oldCompany")),
        .oldRole = row.text(QStringLiteral("oldRole")),
        .newCompany = row.text(QStringLiteral("newCompany")),
        .newRole = row.text(QStringLiteral("newRole")),
        .date = RecordSql::date(row, QStringLiteral("date")),
    };
}

db::Arguments ProfileChange::values() const
{
    return {
        db::optionalIntegerValue(id),
        contactId,
        oldCompany,
        oldRole,
        newCompany,
        newRole,
        db::dateValue(date),
    };
}

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<ProfileChange> ProfileChange::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<ProfileChange>(connection);
}

std::optional<ProfileChange> ProfileChange::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<ProfileChange>(connection, keyColumns, { id });
}

qint64 ProfileChange::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void ProfileChange::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void ProfileChange::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void ProfileChange::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void ProfileChange::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void ProfileChange::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool ProfileChange::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool ProfileChange::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const ProfileChange &profileChange, size_t seed)
{
    seed = qHashMulti(seed, profileChange.id.has_value());
    if (profileChange.id)
        seed = qHashMulti(seed, *profileChange.id);
    seed = qHashMulti(seed, profileChange.contactId);
    seed = qHashMulti(seed, profileChange.oldCompany);
    seed = qHashMulti(seed, profileChange.oldRole);
    seed = qHashMulti(seed, profileChange.newCompany);
    seed = qHashMulti(seed, profileChange.newRole);
    seed = qHashMulti(seed, profileChange.date);
    return seed;
}
