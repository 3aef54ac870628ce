#include "keepwarm/pages/foundpagemodel.h"

#include <algorithm>

namespace {

std::optional<QUrl> webLink(const QString &link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<FoundPageModel> FoundPageModel::make(
    const KeepWarmBoard &board, qint64 itemId, const State &state)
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
    model.title = item.title.trimmed().isEmpty() ? item.link : item.title;
    for (const FeedSource &source : board.network.feedSources) {
        if (source.id && *source.id == item.sourceId) {
            model.source = source;
            model.sourceName = source.title.trimmed().isEmpty() ? source.feedURL : source.title;
            break;
        }
    }
    model.summary = item.summary;
    model.shareText = item.shareText();
    for (const MatchResult &match : found->matches)
        model.people.append(match.contact);
    model.shareTitle = QStringLiteral("Open in Share");
    model.shareHelp = QStringLiteral("Share, with tags, circles, and a comment for everyone");
    model.saveTitle = state.saved ? QStringLiteral("Saved") : QStringLiteral("Save for Later");
    model.saveEnabled = !state.saved;
    model.browserLink = webLink(item.link);
    return model;
}
