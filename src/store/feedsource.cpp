#include "store/feedsource.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &FeedSource::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("feedURL"),
        QStringLiteral("siteURL"),
        QStringLiteral("title"),
        QStringLiteral("addedAt"),
        QStringLiteral("lastFetched"),
        QStringLiteral("problem"),
    };
    return columns;
}

FeedSource FeedSource::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return FeedSource {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .feedURL = row.text(QStringLiteral("feedURL")),
        .siteURL = row.text(QStringLiteral("siteURL")),
        .title = row.text(QStringLiteral("title")),
        .addedAt = RecordSql::date(row, QStringLiteral("addedAt")),
        .lastFetched = RecordSql::optionalDate(row, QStringLiteral("lastFetched")),
        .problem = row.text(QStringLiteral("problem")),
    };
}

db::Arguments FeedSource::values() const
{
    return {
        db::optionalIntegerValue(id),
        feedURL,
        siteURL,
        title,
        db::dateValue(addedAt),
        db::optionalDateValue(lastFetched),
        problem,
    };
}

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<FeedSource> FeedSource::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<FeedSource>(connection);
}

std::optional<FeedSource> FeedSource::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<FeedSource>(connection, keyColumns, { id });
}

qint64 FeedSource::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void FeedSource::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void FeedSource::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void FeedSource::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void FeedSource::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void FeedSource::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool FeedSource::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool FeedSource::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const FeedSource &feedSource, size_t seed)
{
    seed = qHashMulti(seed, feedSource.id.has_value());
    if (feedSource.id)
        seed = qHashMulti(seed, *feedSource.id);
    seed = qHashMulti(seed, feedSource.feedURL);
    seed = qHashMulti(seed, feedSource.siteURL);
    seed = qHashMulti(seed, feedSource.title);
    seed = qHashMulti(seed, feedSource.addedAt);
    seed = qHashMulti(seed, feedSource.lastFetched.has_value());
    if (feedSource.lastFetched)
        seed = qHashMulti(seed, *feedSource.lastFetched);
    seed = qHashMulti(seed, feedSource.problem);
    return seed;
}
