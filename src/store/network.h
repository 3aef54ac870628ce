#pragma once

// The in-memory picture of the whole database: every row of the thirteen
// record tables, arranged the way the rest of the program looks at it. A
// snapshot never changes once built; share it across threads as
// std::shared_ptr<const Network>. Its lists and tables are implicitly shared,
// so a copy costs a few reference counts and a snapshot made from the one
// before it shares everything it did not change.

#include "store/contact.h"
#include "store/feeditem.h"
#include "store/feedsource.h"
#include "store/ideamark.h"
#include "store/interaction.h"
#include "store/notereading.h"
#include "store/observedtouch.h"
#include "store/profilechange.h"
#include "store/project.h"
#include "store/savedfind.h"
#include "store/shareoutcome.h"
#include "store/suggestion.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

struct Network
{
    // In name order (Contact::nameOrder).
    QList<Contact> contacts;
    // Ascending createdAt.
    QList<Project> projects;
    // Each person's history, newest first. A person without history has no
    // key (never an empty list).
    QHash<qint64, QList<Interaction>> historyByContact;
    QHash<QString, IdeaMark> ideaMarks;
    // setting key → value.
    QHash<QString, QString> settings;
    // At most one entry per source; no key for a person with none.
    QHash<qint64, QList<ObservedTouch>> observedByContact;
    // textHash → reading.
    QHash<QString, NoteReading> noteReadings;
    // interaction id → outcome.
    QHash<qint64, ShareOutcome> outcomes;
    // Descending date, then descending id.
    QList<ProfileChange> profileChanges;
    // Descending savedAt, then descending id.
    QList<SavedFind> savedFinds;
    // Ascending addedAt, then ascending id.
    QList<FeedSource> feedSources;
    // Newest first (FeedItem::newestFirst).
    QList<FeedItem> feedItems;
    // Ascending createdAt, then ascending id.
    QList<Suggestion> suggestions;

    // Reads all thirteen tables; call inside one read access so they are seen
    // at one committed state. The first failing read is rethrown unchanged and
    // no snapshot is made.
    static Network fetch(db::Connection &connection);

    // What fetch would return now, made from the snapshot before a write and
    // what the write changed: only the changed tables are read again, and of
    // the people and their history only the changed rows. A change to the
    // schema, or one too large to patch, is read whole. Call inside one read
    // access, as fetch.
    static Network fetchChanges(
        db::Connection &connection, const Network &previous, const db::Commit &changes);

    // The first person with this id; nothing for an absent id.
    std::optional<Contact> contact(std::optional<qint64> id) const;
    // How many people belong to the sample network.
    qsizetype sampleCount() const;

    // All thirteen fields in order, stopping at the first difference.
    friend bool operator==(const Network &, const Network &) = default;
};
