#pragma once

// What the found-for-you page shows for one feed item on the board: the article (its title, the
// feed it came from, its summary), the people it fits, and its actions: pass it on through the
// share page, save it for later, set it aside, read it in the browser.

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
    };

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
    QString summary;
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
    // it has left the board.
    static std::optional<FoundPageModel> make(const KeepWarmBoard &board, qint64 itemId, const State &state);
};
