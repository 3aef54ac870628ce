#pragma once

// The feed fits kept from one snapshot to the next: after a change to a few people, each item's
// best three are those kept, merged with the changed people fitted again, instead of everyone
// ranked again for every item. What comes out is what FeedFit::compute makes from nothing; an item
// whose inputs changed (its text or link, the landed topics) or whose kept best changed or left
// is ranked over everyone again.

#include "sources/feedfits.h"
#include "store/contact.h"
#include "store/interaction.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class RankIndex;
struct Network;

class FeedFitKeeper
{
public:
    // The fits of the snapshot at `now`, over its ranking index (one is made without it). Not
    // thread-safe: one keeper serves one computation at a time.
    FeedFits fits(
        const Network &network, const QDateTime &now, std::shared_ptr<const RankIndex> ranking = {});

private:
    // What a person's fit depends on beyond the index: the links they were sent (from their
    // touches, held to know them unchanged) and whether their stay-in-touch target has lapsed.
    struct Person
    {
        QList<Interaction> history;
        QSet<QString> sentKeys;
        int lapse = 0; // 0 without a target, 1 kept, 2 lapsed
    };
    struct Item
    {
        QString title;
        QString summary;
        QString link;
        QList<MatchResult> best;
    };

    std::shared_ptr<const RankIndex> m_index;
    QHash<qint64, QHash<QString, int>> m_landed;
    QHash<qint64, Person> m_people;
    QHash<qint64, Item> m_items;
};
