#pragma once

// What the feed item detail shows for one item: its heading and source line, the body (the
// article's readable text once the shelf has it, else the feed's own summary with a word on the
// article), the "Keep Reading" switch and the action row's titles. Worked out on every change of
// the item's article state or the detail's own two flags.

#include "capture/articleshelf.h"
#include "store/feeditem.h"
#include "store/feedsource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct FeedItemDetailLook
{
    // What the detail keeps for as long as it shows the item.
    struct State
    {
        bool saved = false;
        bool readingAll = false;
    };

    enum class Status { none, reading, readsBestOnSite };

    // The narrowest lead image shown, in points.
    static constexpr int pictureMinimumWidth = 300;
    // Blocks shown before "Keep Reading".
    static constexpr int firstBlocks = 3;

    QString title;
    QString sourceLine;
    // Article blocks shown, when the article is readable; empty otherwise.
    QList<ArticleText::Block> blocks;
    bool showsArticle = false;
    // "Keep Reading" or "Show Less"; empty when the article has fewer than four blocks.
    QString moreTitle;
    // The tidied feed summary while no readable article is shown; empty: no summary.
    QString summary;
    Status status = Status::none;
    QString statusText;
    std::optional<QUrl> imageURL;
    QString saveTitle;
    bool saveEnabled = true;
    std::optional<QUrl> browserLink;

    static FeedItemDetailLook make(const FeedItem &item, const std::optional<FeedSource> &source,
        const std::optional<ArticleShelf::Article> &article, const State &state, const QDateTime &now);
    // Whether a lead image this wide (in points) is shown.
    static bool showsPicture(int width) { return width >= pictureMinimumWidth; }
};
