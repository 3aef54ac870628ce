#include "store/feedsource.h"

#include "store/db/codec.h"
#include "store/db/rowreader.h"

const QStringList &FeedSource::columnNames()
{
    static const QStringList &columns = *new QStringList {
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
    // Every field is given, in the order of the columns (the order the
    // reader takes them in), so no default (such as the current time) is
    // computed for a value that is read anyway.
    db::RowReader column(row, columnNames(), tableName);
    return FeedSource {
        .id = column.optionalInteger(),
        .feedURL = column.text(),
        .siteURL = column.text(),
        .title = column.text(),
        .addedAt = column.date(),
        .lastFetched = column.optionalDate(),
        .problem = column.text(),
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
