/*
 * Finds one feed item on the board by its id and gathers what its page needs, with the feed it
 * came from looked up separately by source id.
 */
#include "keepwarm/pages/foundpagemodel.h"

#include <algorithm>

std::optional<FoundPageModel> FoundPageModel::make(const KeepWarmBoard &board, qint64 itemId)
{
    const auto found = std::find_if(
        board.found.cbegin(), board.found.cend(), [&](const FeedFit &fit) { return fit.itemId() == itemId; });
    if (found == board.found.cend())
        return std::nullopt;

    FoundPageModel model;
    model.fit = *found;
    model.key = found->ideaKey();
    model.item = KeepWarmItem::found(itemId);
    const FeedItem &item = found->item;
    // A feed without an id never matches; with no match, source stays empty and the page is still
    // made.
    const auto source = std::find_if(board.network.feedSources.cbegin(), board.network.feedSources.cend(),
        [&](const FeedSource &candidate) { return candidate.id && *candidate.id == item.sourceId; });
    if (source != board.network.feedSources.cend())
        model.source = *source;
    model.shareText = item.shareText();
    return model;
}
