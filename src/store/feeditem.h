#pragma once

// One article read from a feed source (table "feedItem").

#include "platform/clock.h"
#include "store/db/database.h"
#include "store/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct FeedItem
{
    std::optional<qint64> id;
    qint64 sourceId = 0;
    QString guid;
    QString title;
    QString summary;
    QString link;
    std::optional<QDateTime> published;
    QDateTime fetchedAt = Clock::now();

    static inline const QString tableName = QStringLiteral("feedItem");
    static inline const QStringList keyColumns { QStringLiteral("id") };
    // Every column, in the order values() binds them.
    static const QStringList &columnNames();

    // Strict: a missing column, NULL in a required column or text that does
    // not parse throws db::DecodingError.
    static FeedItem decode(const db::Row &row);
    db::Arguments values() const;

    // Title and link joined by a space, empty parts left out.
    QString shareText() const;
    // Whether a comes before b newest first: by published (else fetchedAt),
    // equal dates by the greater id (an absent id counting as 0).
    static bool newestFirst(const FeedItem &a, const FeedItem &b);

    // Field by field; dates compare as instants.
    friend bool operator==(const FeedItem &, const FeedItem &) = default;
};
