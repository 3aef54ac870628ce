#pragma once

// The writes of followed feeds and their items: each one write transaction
// on the writer, finished once it has committed.

#include "store/db/database.h"
#include "store/feeditem.h"
#include "store/feedsource.h"
#include "store/parsedfeed.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class FeedWrites
{
public:
    // A source as it was removed, with the items it held, for putting it back.
    struct RemovedSource
    {
        FeedSource source;
        QList<FeedItem> items;
        friend bool operator==(const RemovedSource &, const RemovedSource &) = default;
    };

    explicit FeedWrites(std::shared_ptr<db::DatabaseWriter> writer);

    // The source as stored, or nothing when its feed is followed already.
    QFuture<std::optional<FeedSource>> addSource(
        const FeedSource &source, const QDateTime &time, const ParsedFeed &parsed) const;
    QFuture<void> recordFetch(qint64 id, const QDateTime &time, const QString &problem,
        const std::optional<ParsedFeed> &parsed) const;
    static std::optional<RemovedSource> removeSource(db::Connection &connection, qint64 id);
    // Inserts the source again with its id, and those of its items the keeping rule allows at
    // `time` (the newest fifty of the last thirty days), each with its id, so what was set aside
    // stays set aside.
    QFuture<void> putBackSource(const RemovedSource &removed, const QDateTime &time) const;
    // Stores the entries not stored (nor pruned) before, then keeps the newest items of the last
    // thirty days.
    static void storeFeedItems(db::Connection &connection, const QList<ParsedFeed::Entry> &entries,
        qint64 sourceId, const QDateTime &time);
    // Deletes the source's items after its fiftieth newest and those older than thirty days, and
    // remembers them as pruned.
    static void pruneFeedItems(db::Connection &connection, qint64 sourceId, const QDateTime &time);

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
