#include "store/feeditem.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &FeedItem::columnNames()
{
    static const QStringList &columns = *new QStringList {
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
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return FeedItem {
        .id = column.optionalInteger(),
        .sourceId = column.integer(),
        .guid = column.text(),
        .title = column.text(),
        .summary = column.text(),
        .link = column.text(),
        .published = column.optionalDate(),
        .fetchedAt = column.date(),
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
