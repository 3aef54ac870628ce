#include "keepwarm/pages/foundpagemodel.h"

#include "keepwarm/agetexts.h"
#include "platform/clock.h"
#include "sources/feedtext.h"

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

std::optional<FoundPageModel> FoundPageModel::make(const KeepWarmBoard &board, qint64 itemId,
    const State &state, const std::optional<ArticleShelf::Article> &article, const QDateTime &now)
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
    model.summary = Feeds::tidySummary(item.summary, item.title);

    using ArticleState = ArticleShelf::Article::State;
    const bool ready = article && article->state == ArticleState::Ready;
    model.readable = ready && article->text.isReadable();
    if (model.readable)
        model.summary.clear(); // the article says it better
    QStringList sourceParts;
    if (model.source && !model.source->title.trimmed().isEmpty())
        sourceParts.append(model.source->title.trimmed());
    sourceParts.append(daysAgoText(item.published ? item.published : std::optional<QDateTime>(item.fetchedAt),
        now.isValid() ? now : Clock::now()));
    if (model.readable) {
        const QList<ArticleText::Block> &blocks = article->text.blocks;
        sourceParts.append(article->text.readingTime());
        model.blocks = state.readingAll ? blocks : blocks.mid(0, firstBlocks);
        if (blocks.size() > firstBlocks)
            model.readMoreTitle
                = state.readingAll ? QStringLiteral("Show Less") : QStringLiteral("Keep Reading");
    } else if (!article || article->state == ArticleState::Loading) {
        // A link the shelf will not fetch never gets there: it reads as a page to visit instead.
        model.reading = article || webLink(item.link).has_value();
        model.status = model.reading ? QStringLiteral("Reading the article…")
                                     : QStringLiteral("This one reads best on its site.");
    } else {
        model.status = QStringLiteral("This one reads best on its site.");
    }
    sourceParts.removeAll(QString());
    model.sourceLine = sourceParts.join(QStringLiteral(" · "));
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
