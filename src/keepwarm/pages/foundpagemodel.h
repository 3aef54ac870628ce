#pragma once

// What the found-for-you page shows for one feed item on the board: the article (its title, the
// feed it came from, its summary), the people it fits, and its actions: pass it on through the
// share page, save it for later, set it aside, read it in the browser.

#include "capture/articleshelf.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/keepwarmitem.h"
#include "sources/feedfit.h"
#include "store/feedsource.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct FoundPageModel
{
    // What the page keeps while its entry stays selected.
    struct State
    {
        // "Save for Later" was pressed; it then reads "Saved" for the life of the page.
        bool saved = false;
        // "Keep Reading" was pressed: every block of the article shows.
        bool readingAll = false;
    };

    // Blocks the article shows until "Keep Reading".
    static constexpr int firstBlocks = 3;

    FeedFit fit;
    // "feed:" and the item's id: the key "Not Now" sets aside.
    QString key;
    KeepWarmItem item = KeepWarmItem::linkedIn();

    // The item's title, its link when it has none.
    QString title;
    // The followed feed the item came from; nothing once that feed was removed.
    std::optional<FeedSource> source;
    // The feed's title (its address without one); empty without a source.
    QString sourceName;
    // The source's title, the item's age and, for a readable article, its reading time, joined by " · ".
    QString sourceLine;
    // The feed's summary, tidied; shown only while there is no readable article.
    QString summary;

    // The article read from the item's link: its blocks when it reads well (the first few until
    // "Keep Reading"), else the summary and a word on where the text is.
    bool readable = false;
    QList<ArticleText::Block> blocks;
    // "Keep Reading" or "Show Less"; empty when every block shows anyway.
    QString readMoreTitle;
    // "Reading the article…" while it is on its way, "This one reads best on its site." once it
    // came without enough text or did not come; empty over a readable article.
    QString status;
    bool reading = false;
    // What "Open in Share" hands the share page: the title and the link.
    QString shareText;
    QList<Contact> people;

    QString shareTitle;
    QString shareHelp;
    QString saveTitle;
    bool saveEnabled = true;
    // An http or https address with a host; "Read in Browser" shows only with one.
    std::optional<QUrl> browserLink;

    // The page of the item with this id (-1 for an item without one) on the board, or nothing when
    // it has left the board. `article` is what the shelf holds for the item's link.
    static std::optional<FoundPageModel> make(const KeepWarmBoard &board, qint64 itemId, const State &state,
        const std::optional<ArticleShelf::Article> &article = std::nullopt, const QDateTime &now = {});
};
