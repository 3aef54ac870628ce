#include "store/feeditem.h"

#include "store/recordsql.h"

#include <QHashFunctions>

const QStringList &FeedItem::columnNames()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("sourceId"),
        QStringLiteral("guid"),
        QStringLiteral("title"),
        QStringLiteral("summary"),
        QStringLiteral("link"),
        QStringLiteral("published"),
        QStringLiteral("fetchedAt"),
    };
    return columns;
}

FeedItem FeedItem::decode(const db::Row &row)
{
    // Every field is given, in order, so no default (such as the current
    // time) is computed for a value that is read anyway.
    return FeedItem {
        .id = RecordSql::optionalInteger(row, QStringLiteral("id")),
        .sourceId = row.integer(QStringLiteral("sourceId")),
        .guid = row.text(QStringLiteral("guid")),
        .title = row.text(QStringLiteral("title")),
        .summary = row.text(QStringLiteral("summary")),
        .link = row.text(QStringLiteral("link")),
        .published = RecordSql::optionalDate(row, QStringLiteral("published")),
        .fetchedAt = RecordSql::date(row, QStringLiteral("fetchedAt")),
    };
}

db::Arguments FeedItem::values() const
{
    return {
        db::optionalIntegerValue(id),
        sourceId,
        guid,
        title,
        summary,
        link,
        db::optionalDateValue(published),
        db::dateValue(fetchedAt),
    };
}

QString FeedItem::shareText() const
{
    QStringList parts;
    if (!title.isEmpty())
        parts << title;
    if (!link.isEmpty())
        parts << link;
    return parts.join(QLatin1Char(' '));
}

bool FeedItem::newestFirst(const FeedItem &a, const FeedItem &b)
{
    const QDateTime dateA = a.published.value_or(a.fetchedAt);
    const QDateTime dateB = b.published.value_or(b.fetchedAt);
    if (dateA == dateB)
        return a.id.value_or(0) > b.id.value_or(0);
    return dateA > dateB;
}

namespace {
const QStringList keyColumns { QStringLiteral("id") };
}

QList<FeedItem> FeedItem::fetchAll(db::Connection &connection)
{
    return RecordSql::fetchAll<FeedItem>(connection);
}

std::optional<FeedItem> FeedItem::fetchOne(db::Connection &connection, qint64 id)
{
    return RecordSql::fetchOne<FeedItem>(connection, keyColumns, { id });
}

qint64 FeedItem::fetchCount(db::Connection &connection)
{
    return RecordSql::count(connection, tableName);
}

void FeedItem::insert(db::Connection &connection)
{
    id = db::insertRecord(connection, tableName, columnNames(), values());
}

void FeedItem::update(db::Connection &connection) const
{
    RecordSql::updateExisting(connection, tableName, columnNames(), values(), keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void FeedItem::update(db::Connection &connection, const QStringList &columns) const
{
    QStringList chosen;
    db::Arguments chosenValues;
    RecordSql::pick(columnNames(), values(), columns, &chosen, &chosenValues);
    RecordSql::updateExisting(connection, tableName, chosen, chosenValues, keyColumns,
        db::Arguments { db::optionalIntegerValue(id) });
}

void FeedItem::save(db::Connection &connection)
{
    if (id
        && RecordSql::updateIfPresent(connection, tableName, columnNames(), values(), keyColumns,
            db::Arguments { db::optionalIntegerValue(id) }))
        return;
    insert(connection);
}

void FeedItem::upsert(db::Connection &connection)
{
    if (!id) {
        insert(connection);
        return;
    }
    db::upsertRecord(connection, tableName, columnNames(), values(), keyColumns);
}

bool FeedItem::deleteRow(db::Connection &connection) const
{
    return id
        && db::deleteWhere(connection, tableName, keyColumns, db::Arguments { db::optionalIntegerValue(id) })
        > 0;
}

bool FeedItem::deleteOne(db::Connection &connection, qint64 id)
{
    return db::deleteWhere(connection, tableName, keyColumns, { id }) > 0;
}

size_t qHash(const FeedItem &feedItem, size_t seed)
{
    seed = qHashMulti(seed, feedItem.id.has_value());
    if (feedItem.id)
        seed = qHashMulti(seed, *feedItem.id);
    seed = qHashMulti(seed, feedItem.sourceId);
    seed = qHashMulti(seed, feedItem.guid);
    seed = qHashMulti(seed, feedItem.title);
    seed = qHashMulti(seed, feedItem.summary);
    seed = qHashMulti(seed, feedItem.link);
    seed = qHashMulti(seed, feedItem.published.has_value());
    if (feedItem.published)
        seed = qHashMulti(seed, *feedItem.published);
    seed = qHashMulti(seed, feedItem.fetchedAt);
    return seed;
}
