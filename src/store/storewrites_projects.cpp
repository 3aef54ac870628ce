// The store's writes of projects, settings, pins, saved finds and feed sources.

#include "platform/graphemes.h"
#include "store/db/codec.h"
#include "store/feeditem.h"
#include "store/linkforms.h"
#include "store/pin.h"
#include "store/store.h"

#include <QRegularExpression>

#include <algorithm>

// Reads and changes these records inside database transactions. The members that return a future
// run their body as one write transaction and capture their arguments by value, because the body
// runs later, on the writer. The static ones that take a connection work inside the transaction of
// their caller, so several can be combined into one commit. A removal hands back the stored row,
// and the matching put-back inserts such a row with the id it carries.
static constexpr qint64 feedItemMaximumAge = 2592000; // 30 days, in seconds
static constexpr qsizetype feedItemsKept = 50;

qint64 Store::insertProject(db::Connection &connection, Project project)
{
    // Clearing the id makes this a new row even when the caller passes a copy of a stored project;
    // insert fills in the id that is returned.
    project.id.reset();
    Table<Project>::insert(connection, project);
    return *project.id;
}

QFuture<void> Store::updateProject(qint64 id, Project::Status status)
{
    // The row is read again inside the transaction, so only the status changes and the other
    // fields keep what is stored now. A project that is gone is skipped, and the future still
    // finishes normally.
    return write<void>([id, status](db::Connection &connection) {
        std::optional<Project> project = Table<Project>::fetchOne(connection, id);
        if (!project)
            return;
        project->status = status;
        Table<Project>::update(connection, *project);
    });
}

QFuture<void> Store::saveProject(const Project &project)
{
    Project tidy = project;
    tidy.name = tidyProjectText(tidy.name);
    tidy.need = tidyProjectText(tidy.need);
    return write<void>([tidy](db::Connection &connection) { Table<Project>::update(connection, tidy); });
}

QFuture<void> Store::putBackProject(const Project &project)
{
    return write<void>([project](db::Connection &connection) {
        // The captured project is const inside the lambda, while insert needs a record it can
        // write the id into. Unlike insertProject, this keeps the id.
        Project copy = project;
        Table<Project>::insert(connection, copy);
    });
}

std::optional<Project> Store::removeProject(db::Connection &connection, qint64 id)
{
    const std::optional<Project> project = Table<Project>::fetchOne(connection, id);
    if (!project)
        return std::nullopt;
    Table<Project>::deleteOne(connection, id);
    return project;
}

QFuture<void> Store::setSetting(const QString &key, const QString &value)
{
    return write<void>([key, value](db::Connection &connection) {
        Table<Setting>::upsert(connection, Setting { key, value });
    });
}

QFuture<bool> Store::removeSetting(const QString &key)
{
    return write<bool>(
        [key](db::Connection &connection) { return Table<Setting>::deleteOne(connection, key); });
}

QFuture<void> Store::setPinned(const QString &pinLine, bool pinned)
{
    // Reading, changing and writing the list in one transaction keeps two quick pin changes from
    // overwriting each other. A pinLine that can't be decoded changes no pin, but the list is
    // still written back.
    return write<void>([pinLine, pinned](db::Connection &connection) {
        const std::optional<Setting> stored = fetchSetting(connection, QStringLiteral("sidebar.pinned"));
        // The same parser the sidebar reads the pins with: equal pins compare
        // equal ("person:007" is "person:7"), and lines it can't read go.
        QList<Pin> pins = Pin::decodeList(stored ? std::optional(stored->value) : std::nullopt);
        if (const std::optional<Pin> given = Pin::decode(pinLine)) {
            // Removing first keeps a pin from being listed twice and moves one pinned again to the
            // end: pinning A in A, B gives B, A.
            pins.removeAll(*given);
            if (pinned)
                pins.append(*given);
        }
        Table<Setting>::upsert(
            connection, Setting { QStringLiteral("sidebar.pinned"), Pin::encodeList(pins) });
    });
}

QString Store::savedFindKey(const QString &content, const QString &link)
{
    // A link alone decides the key, whatever the content says. Without one, the content does: "
    // Good\n Read " becomes "good read". The cut to 120 graphemes comes before spaces are
    // collapsed, so runs of spaces count towards it, and texts that differ only after it share a
    // key.
    if (!link.isEmpty())
        return LinkForms::findKey(link);
    static const QRegularExpression space(
        QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    return graphemePrefix(content, 120).toLower().split(space, Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

SavedFind Store::saveFind(db::Connection &connection, const QString &key, const QDateTime &time,
    const QString &content, const QString &link)
{
    // Keys are not looked up but worked out anew for each stored find, so key must come from
    // savedFindKey for a later save to match.
    const QList<SavedFind> finds = Table<SavedFind>::fetchAll(connection);
    for (SavedFind find : finds) {
        if (savedFindKey(find.content, find.link) != key)
            continue;
        // A find saved again only gets the new time; its stored content and link stay, even where
        // the new ones are written differently.
        find.savedAt = time;
        Table<SavedFind>::update(connection, find);
        return find;
    }
    SavedFind find;
    find.content = content;
    find.link = link;
    find.savedAt = time;
    Table<SavedFind>::insert(connection, find);
    return find;
}

QFuture<bool> Store::deleteSavedFind(qint64 id)
{
    return write<bool>(
        [id](db::Connection &connection) { return Table<SavedFind>::deleteOne(connection, id); });
}

QFuture<void> Store::putBackSavedFind(const SavedFind &find)
{
    return write<void>([find](db::Connection &connection) {
        SavedFind copy = find;
        Table<SavedFind>::insert(connection, copy);
    });
}

void Store::storeFeedItems(db::Connection &connection, const QList<ParsedFeed::Entry> &entries,
    qint64 sourceId, const QDateTime &time)
{
    // Guids are compared within one source only; another source may hold the same one.
    QSet<QString> known;
    for (const db::Row &row :
        connection.fetchAll(QStringLiteral("SELECT guid FROM feedItem WHERE sourceId = ?"), { sourceId }))
        known.insert(row.text(u"guid"));

    for (const ParsedFeed::Entry &entry : entries) {
        if (known.contains(entry.guid))
            continue;
        // Noted before the age check, so of several entries sharing a guid in one feed only the
        // first is considered.
        known.insert(entry.guid);
        // An entry exactly 30 days old still passes, and so does one without a date.
        if (entry.published && entry.published->secsTo(time) > feedItemMaximumAge)
            continue;
        FeedItem item;
        item.sourceId = sourceId;
        item.guid = entry.guid;
        item.title = entry.title;
        item.summary = entry.summary;
        item.link = entry.link;
        // A date in the future is lowered to the fetch time, so that it can't hold the item above
        // newer ones.
        if (entry.published)
            item.published = std::min(*entry.published, time);
        item.fetchedAt = time;
        Table<FeedItem>::insert(connection, item);
    }

    // Read back after the inserts, so the limits below apply to old and new items together.
    QList<FeedItem> items = connection.fetchAll<FeedItem>(
        QStringLiteral("SELECT * FROM feedItem WHERE sourceId = ?"), { sourceId });
    std::stable_sort(items.begin(), items.end(), [](const FeedItem &a, const FeedItem &b) {
        return a.published.value_or(a.fetchedAt) > b.published.value_or(b.fetchedAt);
    });
    for (qsizetype i = 0; i < items.size(); ++i) {
        const FeedItem &item = items.at(i);
        const QDateTime date = item.published.value_or(item.fetchedAt);
        // With the newest first, 53 recent items lose those at positions 50, 51 and 52; items past
        // the age limit go at any position.
        if ((i >= feedItemsKept || date.secsTo(time) > feedItemMaximumAge) && item.id)
            Table<FeedItem>::deleteOne(connection, *item.id);
    }
}

QFuture<std::optional<FeedSource>> Store::addSource(
    const FeedSource &source, const QDateTime &time, const ParsedFeed &parsed)
{
    return write<std::optional<FeedSource>>(
        [given = source, time, parsed](db::Connection &connection) -> std::optional<FeedSource> {
            FeedSource source = given;
            // Counting in the same transaction as the insert keeps one feedURL from being added
            // twice; a source already followed yields nullopt and stores no items.
            const qint64 followed
                = connection
                      .fetchValue(QStringLiteral("SELECT COUNT(*) FROM feedSource WHERE feedURL = ?"),
                          { source.feedURL })
                      .toLongLong();
            if (followed > 0)
                return std::nullopt;
            source.id.reset();
            source.lastFetched = time;
            // The source goes in before its items, which need the id that insert gives it.
            Table<FeedSource>::insert(connection, source);
            storeFeedItems(connection, parsed.entries, *source.id, time);
            return source;
        });
}

QFuture<void> Store::recordFetch(
    qint64 id, const QDateTime &time, const QString &problem, const std::optional<ParsedFeed> &parsed)
{
    return write<void>([id, time, problem, parsed](db::Connection &connection) {
        std::optional<FeedSource> source = Table<FeedSource>::fetchOne(connection, id);
        // The source may have been removed while its feed was being fetched; then neither the
        // outcome nor any items are stored.
        if (!source)
            return;
        source->lastFetched = time;
        // Overwritten at every fetch, so an empty problem clears an earlier one. Without parsed,
        // only the time and the problem change.
        source->problem = problem;
        if (parsed) {
            // The feed's own title and site link only fill gaps; values already stored are kept.
            if (source->title.isEmpty())
                source->title = parsed->title;
            if (source->siteURL.isEmpty())
                source->siteURL = parsed->siteLink;
            storeFeedItems(connection, parsed->entries, id, time);
        }
        Table<FeedSource>::update(connection, *source);
    });
}

std::optional<FeedSource> Store::removeSource(db::Connection &connection, qint64 id)
{
    const std::optional<FeedSource> source = Table<FeedSource>::fetchOne(connection, id);
    if (!source)
        return std::nullopt;
    Table<FeedSource>::deleteOne(connection, id);
    return source;
}

QFuture<void> Store::putBackSource(const FeedSource &source)
{
    return write<void>([source](db::Connection &connection) {
        FeedSource copy = source;
        Table<FeedSource>::insert(connection, copy);
    });
}
