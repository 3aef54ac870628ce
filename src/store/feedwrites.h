#pragma once

// The writes of followed feeds and their items: each one write transaction
// on the writer, finished once it has committed.

#include "store/db/database.h"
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
    explicit FeedWrites(std::shared_ptr<db::DatabaseWriter> writer);

    // The source as stored, or nothing when its feed is followed already.
    QFuture<std::optional<FeedSource>> addSource(
        const FeedSource &source, const QDateTime &time, const ParsedFeed &parsed) const;
    QFuture<void> recordFetch(qint64 id, const QDateTime &time, const QString &problem,
        const std::optional<ParsedFeed> &parsed) const;
    static std::optional<FeedSource> removeSource(db::Connection &connection, qint64 id);
    QFuture<void> putBackSource(const FeedSource &source) const;
    // Stores the entries not stored before, then keeps the newest items of
    // the last thirty days.
    static void storeFeedItems(db::Connection &connection, const QList<ParsedFeed::Entry> &entries,
        qint64 sourceId, const QDateTime &time);

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
