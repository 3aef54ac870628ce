#pragma once

// Which recent feed items fit whom: feed item id → the one to three people each fits, best first.
// An item that fits nobody has no entry. The store publishes the latest map (Store::feedFits).

#include "ideas/matchresult.h"

#include <QHash>
#include <QList>

struct FeedFits
{
    QHash<qint64, QList<MatchResult>> byItem;

    bool isEmpty() const { return byItem.isEmpty(); }
    QList<MatchResult> value(qint64 itemId) const { return byItem.value(itemId); }

    friend bool operator==(const FeedFits &, const FeedFits &) = default;
};
