#pragma once

// One article read from a feed source (table "feedItem").

#include "platform/clock.h"
#include "store/db/database.h"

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

    // Record operations; each runs inside a database access opened by the caller.
    static QList<FeedItem> fetchAll(db::Connection &connection);
    static std::optional<FeedItem> fetchOne(db::Connection &connection, qint64 id);
    static qint64 fetchCount(db::Connection &connection);
    // Inserts the row; without an id the database assigns one and id is set.
    void insert(db::Connection &connection);
    // Updates every column (or only the given ones) of the row with this
    // id; throws db::RecordNotFoundError when no row has it.
    void update(db::Connection &connection) const;
    void update(db::Connection &connection, const QStringList &columns) const;
    // Updates the row when it exists, else inserts.
    void save(db::Connection &connection);
    // Inserts, or replaces every column of the row with the same id.
    void upsert(db::Connection &connection);
    // Returns whether a row was deleted.
    bool deleteRow(db::Connection &connection) const;
    static bool deleteOne(db::Connection &connection, qint64 id);

    // Field by field; dates compare as instants.
    friend bool operator==(const FeedItem &, const FeedItem &) = default;
};

size_t qHash(const FeedItem &feedItem, size_t seed = 0);
