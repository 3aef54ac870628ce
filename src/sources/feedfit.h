#pragma once

// A feed item and the people it fits. compute() ranks the user's people for every recent item
// and keeps the strong matches, leaving out whoever already got the link; forGoingCold() picks
// the few items worth raising on the Keep Warm board and in the morning nudge; namesText() is the
// short line naming who an item fits.

#include "ideas/matchresult.h"
#include "sources/feedfits.h"
#include "store/feeditem.h"
#include "store/network.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class RankIndex;

struct FeedFit
{
    FeedItem item;
    QList<MatchResult> matches; // best first, one to three

    // Items considered: the newest ones, of the last two weeks.
    static constexpr qsizetype candidateLimit = 150;
    static constexpr qint64 recentSeconds = 1209600;
    static constexpr qint64 minimumScore = 8;
    static constexpr qsizetype matchesKept = 3;
    // What the board raises: items of the last three days that fit strongly or fit someone going
    // cold, at most three of them.
    static constexpr qint64 boardSeconds = 259200;
    static constexpr qint64 strongScore = 14;
    static constexpr qsizetype boardLimit = 3;

    // The id of the item, -1 for an item without one.
    qint64 itemId() const { return item.id.value_or(-1); }
    // "feed:" and the item's id: the key its mark is set under when set aside.
    QString ideaKey() const;
    // The best score among the matches; 0 without any.
    qint64 bestScore() const;

    // Feed item id → the people it fits, for the snapshot at `now`. Pure. `ranking` is the
    // snapshot's ranking index (the idea engine makes one beside its ideas); without it one is made.
    static FeedFits compute(
        const Network &network, const QDateTime &now, std::shared_ptr<const RankIndex> ranking = {});
    // The items compute() ranks people for: of the newest, those of the last two weeks.
    static QList<const FeedItem *> candidates(const Network &network, const QDateTime &now);
    // The fits worth raising now, in the order to show them.
    static QList<FeedFit> forGoingCold(const Network &network, const FeedFits &fits, const QDateTime &now);
    // "fits Ana, Ben, and Cy": the first names of the first three matches, in the current
    // locale's list form.
    static QString namesText(const FeedFit &fit);
    // The key by which two links are the same: canonical, lower-cased, without "www." after the
    // scheme and without slashes at either end.
    static QString linkKey(const QString &link);

    friend bool operator==(const FeedFit &, const FeedFit &) = default;
};
