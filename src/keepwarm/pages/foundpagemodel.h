#pragma once

// What the found-for-you page needs of one feed item on the board, beyond what the feed item
// detail shows of it: the find itself, the key "Not Now" sets aside, the followed feed it came
// from and the text "Open in Share" hands the share page.

#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/keepwarmitem.h"
#include "sources/feedfit.h"
#include "store/feedsource.h"

#include <QString>

#include <optional>

struct FoundPageModel
{
    FeedFit fit;
    // "feed:" and the item's id: the key "Not Now" sets aside.
    QString key;
    KeepWarmItem item = KeepWarmItem::linkedIn();
    // The followed feed the item came from; nothing once that feed was removed.
    std::optional<FeedSource> source;
    // What "Open in Share" hands the share page: the title and the link.
    QString shareText;

    // The page of the item with this id (-1 for an item without one) on the board, or nothing when
    // it has left the board.
    static std::optional<FoundPageModel> make(const KeepWarmBoard &board, qint64 itemId);
};
