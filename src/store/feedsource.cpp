#include "store/feedsource.h"

#include "store/recordsql.h"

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
