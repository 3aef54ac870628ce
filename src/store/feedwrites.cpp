/*
 * Keeps followed feeds and their articles in the database. Adding a source, recording a read and
 * putting a removed source back each run as one asynchronous write, so a source and its items
 * change together. New entries go through storeFeedItems(), which skips those known or pruned
 * earlier and ends with pruneFeedItems(); that one deletes old or surplus items and remembers them
 * in feedItemPruned, which the next read consults.
 */
#include "store/feedwrites.h"

#include "store/feeditem.h"

#include <QSet>

#include <algorithm>

static constexpr qint64 feedItemMaximumAge = 2592000; // 30 days, in seconds
// Counted for each source on its own.
static constexpr qsizetype feedItemsKept = 50;

FeedWrites::FeedWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

// Works on the caller's connection and so inside the caller's transaction. time is the moment of
// the read: ages are measured against it and new items carry it as fetchedAt.
void FeedWrites::storeFeedItems(db::Connection &connection, const QList<ParsedFeed::Entry> &entries,
    qint64 sourceId, const QDateTime &time)
{
    QSet<QString> known;
    for (const db::Row &row :
        connection.fetchAll(QStringLiteral("SELECT guid FROM feedItem WHERE sourceId = ?"), { sourceId }))
        known.insert(row.text(u"guid"));
    // What was pruned stays pruned while the feed still lists it: an undated entry would otherwise
    // come back as new, dated now. An undated entry is also known by its link, since some feeds
    // give the same article a new guid on every read.
    QSet<QString> prunedGuids;
    QSet<QString> prunedLinks;
    for (const db::Row &row : connection.fetchAll(
             QStringLiteral("SELECT guid, link FROM feedItemPruned WHERE sourceId = ?"), { sourceId })) {
        prunedGuids.insert(row.text(u"guid"));
        if (!row.text(u"link").isEmpty())
            prunedLinks.insert(row.text(u"link"));
    }

    // Guids and links share one set; it is used further down to decide which pruned rows the feed
    // still lists.
    QSet<QString> listed;
    for (const ParsedFeed::Entry &entry : entries) {
        listed.insert(entry.guid);
        if (!entry.link.isEmpty())
            listed.insert(entry.link);
        if (known.contains(entry.guid) || prunedGuids.contains(entry.guid))
            continue;
        // Only undated entries are matched by link. A dated entry with a new guid is stored even
        // if its link was pruned.
        if (!entry.published && !entry.link.isEmpty() && prunedLinks.contains(entry.link))
            continue;
        // Also catches a guid that appears twice in the same feed: the second entry is skipped.
        known.insert(entry.guid);
        // An entry exactly 30 days old is still stored; one of 31 days (2678400 seconds) is not.
        // It needs no pruned row, since its own date rules it out again at the next read.
        if (entry.published && entry.published->secsTo(time) > feedItemMaximumAge)
            continue;
        FeedItem item;
        item.sourceId = sourceId;
        item.guid = entry.guid;
        item.title = entry.title;
        item.summary = entry.summary;
        item.link = entry.link;
        // A date in the future is capped at the time of the read, so such an entry cannot stay
        // ahead of newer ones.
        if (entry.published)
            item.published = std::min(*entry.published, time);
        item.fetchedAt = time;
        Table<FeedItem>::insert(connection, item);
    }

    // The memory of what was pruned lasts while the feed lists it.
    if (!entries.isEmpty()) {
        // An empty list of entries never gets here, so a read that yields nothing does not erase
        // the memory and let old articles return.
        for (const db::Row &row : connection.fetchAll(
                 QStringLiteral("SELECT guid, link FROM feedItemPruned WHERE sourceId = ?"), { sourceId })) {
            const QString guid = row.text(u"guid");
            const QString link = row.text(u"link");
            // One match is enough to keep the row: an article whose guid changed but whose link is
            // still listed stays pruned.
            if (!listed.contains(guid) && (link.isEmpty() || !listed.contains(link)))
                connection.execute(
                    QStringLiteral("DELETE FROM feedItemPruned WHERE sourceId = ? AND guid = ?"),
                    { sourceId, guid });
        }
    }
    // Comes last because the items just inserted can push older ones past the limit.
    pruneFeedItems(connection, sourceId, time);
}

void FeedWrites::pruneFeedItems(db::Connection &connection, qint64 sourceId, const QDateTime &time)
{
    QList<FeedItem> items = connection.fetchAll<FeedItem>(
        QStringLiteral("SELECT * FROM feedItem WHERE sourceId = ?"), { sourceId });
    // Undated items are ranked by when they were fetched. The stable sort leaves items with equal
    // dates in the order the query gave them.
    std::stable_sort(items.begin(), items.end(), [](const FeedItem &a, const FeedItem &b) {
        return a.published.value_or(a.fetchedAt) > b.published.value_or(b.fetchedAt);
    });
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FeedItem &item = items.at(i);
        const QDateTime date = item.published.value_or(item.fetchedAt);
        // An item has to pass both limits to stay. Of 53 recent items, indexes 50 to 52 are
        // deleted; an item older than 30 days goes even if it is the only one.
        if ((i >= feedItemsKept || date.secsTo(time) > feedItemMaximumAge) && item.id) {
            Table<FeedItem>::deleteOne(connection, *item.id);
            connection.execute(
                QStringLiteral(
                    "INSERT OR REPLACE INTO feedItemPruned (sourceId, guid, link) VALUES (?, ?, ?)"),
                { sourceId, item.guid, item.link });
        }
    }
}

QFuture<std::optional<FeedSource>> FeedWrites::addSource(
    const FeedSource &source, const QDateTime &time, const ParsedFeed &parsed) const
{
    return m_writer->asyncWrite<std::optional<FeedSource>>(
        [given = source, time, parsed](db::Connection &connection) -> std::optional<FeedSource> {
            FeedSource source = given;
            // Counting inside the same write as the insert leaves no gap in which another write
            // could add the same address. An address already followed gives an empty result and
            // changes nothing.
            const qint64 followed
                = connection
                      .fetchValue(QStringLiteral("SELECT COUNT(*) FROM feedSource WHERE feedURL = ?"),
                          { source.feedURL })
                      .toLongLong();
            if (followed > 0)
                return std::nullopt;
            // Any id the caller passed is dropped so that the database assigns one; the insert
            // fills it in, and the items below need it.
            source.id.reset();
            source.lastFetched = time;
            Table<FeedSource>::insert(connection, source);
            storeFeedItems(connection, parsed.entries, *source.id, time);
            return source;
        });
}

QFuture<void> FeedWrites::recordFetch(
    qint64 id, const QDateTime &time, const QString &problem, const std::optional<ParsedFeed> &parsed) const
{
    return m_writer->asyncWrite<void>([id, time, problem, parsed](db::Connection &connection) {
        // The source may have been removed since the read began; its result is then dropped.
        std::optional<FeedSource> source = Table<FeedSource>::fetchOne(connection, id);
        if (!source)
            return;
        source->lastFetched = time;
        source->problem = problem;
        // Without a parsed feed only the time and the problem are recorded, and the stored items
        // stay as they are.
        if (parsed) {
            // The feed's own title and site only fill gaps; values already present are kept.
            if (source->title.isEmpty())
                source->title = parsed->title;
            if (source->siteURL.isEmpty())
                source->siteURL = parsed->siteLink;
            storeFeedItems(connection, parsed->entries, id, time);
        }
        Table<FeedSource>::update(connection, *source);
    });
}

std::optional<FeedWrites::RemovedSource> FeedWrites::removeSource(db::Connection &connection, qint64 id)
{
    const std::optional<FeedSource> source = Table<FeedSource>::fetchOne(connection, id);
    if (!source)
        return std::nullopt;
    // The items are collected before the source is deleted, so that putBackSource() can restore
    // both.
    RemovedSource removed { *source,
        connection.fetchAll<FeedItem>(QStringLiteral("SELECT * FROM feedItem WHERE sourceId = ?"), { id }) };
    Table<FeedSource>::deleteOne(connection, id);
    return removed;
}

QFuture<void> FeedWrites::putBackSource(const RemovedSource &removed, const QDateTime &time) const
{
    return m_writer->asyncWrite<void>([removed, time](db::Connection &connection) {
        FeedSource source = removed.source;
        Table<FeedSource>::insert(connection, source);
        if (!source.id)
            return;
        for (FeedItem item : removed.items) {
            // Ties each item to the id the source has after its insert.
            item.sourceId = *source.id;
            Table<FeedItem>::insert(connection, item);
        }
        // Items may have passed the age limit while the source was gone, so the limits are applied
        // again as of time.
        pruneFeedItems(connection, *source.id, time);
    });
}
