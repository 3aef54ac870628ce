/*
 * Builds the detail's texts and flags afresh on each call, keeping nothing between calls. A
 * readable article fills the body; otherwise the tidied feed summary stands in, usually with a
 * status line.
 */
#include "sources/feeditemdetaillook.h"

#include "people/profilelinks.h"
#include "sources/feedtext.h"
#include "sources/sourceitemrowlook.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct FeedItemDetailLookTexts
{
    Q_DECLARE_TR_FUNCTIONS(FeedItemDetailLookTexts)
};

} // namespace

FeedItemDetailLook FeedItemDetailLook::make(const FeedItem &item, const std::optional<FeedSource> &source,
    const std::optional<ArticleShelf::Article> &article, const State &state, const QDateTime &now)
{
    FeedItemDetailLook look;
    look.title = item.title;
    look.sourceLine = SourceItemRowLook::sourceLineOf(item, source, now);
    const bool ready = article && article->state == ArticleShelf::Article::State::Ready;
    // Points into the caller's article, so it holds only during this call; null unless the article
    // is ready.
    const ArticleText *text = ready ? &article->text : nullptr;
    if (text) {
        // Set before the readability check, so an article without readable text can still give its
        // picture.
        look.imageURL = text->imageURL;
        if (text->isReadable()) {
            look.sourceLine
                += (look.sourceLine.isEmpty() ? QString() : QStringLiteral(" · ")) + text->readingTime();
            look.showsArticle = true;
            // With five blocks, three show under "Keep Reading" and all five under "Show Less";
            // with three or fewer, all show and moreTitle stays empty.
            look.blocks = state.readingAll ? text->blocks : text->blocks.mid(0, firstBlocks);
            if (text->blocks.size() > firstBlocks)
                look.moreTitle = state.readingAll ? FeedItemDetailLookTexts::tr("Show Less")
                                                  : FeedItemDetailLookTexts::tr("Keep Reading");
        }
    }
    // Needed before the status below, which tests it.
    look.browserLink = ProfileLink::webURL(item.link);
    if (!look.showsArticle) {
        look.summary = Feeds::tidySummary(item.summary, item.title);
        // No article yet counts as loading. A ready but unreadable one goes to the other branch,
        // as does any other state.
        if (!article || article->state == ArticleShelf::Article::State::Loading) {
            // A link the shelf will never read (no web address) would wait for good: it says nothing.
            if (look.browserLink) {
                look.status = Status::reading;
                look.statusText = FeedItemDetailLookTexts::tr("Reading the article…");
            }
        } else {
            look.status = Status::readsBestOnSite;
            look.statusText = FeedItemDetailLookTexts::tr("This one reads best on its site.");
        }
    }
    look.saveTitle
        = state.saved ? FeedItemDetailLookTexts::tr("Saved") : FeedItemDetailLookTexts::tr("Save for Later");
    look.saveEnabled = !state.saved;
    return look;
}
