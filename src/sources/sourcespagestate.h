#pragma once

// What the Sources page shows, worked out from the snapshot without a display: which screen
// (the feed or the starter catalogue), the items listed (all, or only those that fit someone),
// the status line over the list, the toolbar's states and the selection the page keeps. The
// view state (selection, filter, catalogue choice) lives as long as the page is on screen and is
// never stored.

#include "sources/feedfits.h"
#include "store/feeditem.h"
#include "store/feedsource.h"
#include "store/network.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct SourcesPageState
{
    enum class Screen { feed, catalogue };

    // What the page reads from the store and the reader.
    struct Inputs
    {
        const Network *network = nullptr;
        bool isLoaded = false;
        const FeedFits *fits = nullptr;
        bool isReading = false;
        QDateTime now;
    };

    std::optional<qint64> selection;
    bool onlyFits = false;
    bool browsing = false;

    Screen screen(const Inputs &inputs) const;
    // The catalogue offers its way back to the feed only while there are sources.
    static bool catalogueShowsDone(const Inputs &inputs);
    // The items listed, newest first: every stored item, or with the filter on those that fit.
    QList<FeedItem> listed(const Inputs &inputs) const;
    static QList<qint64> idsOf(const QList<FeedItem> &items);
    // Source id → source, for the rows.
    static QHash<qint64, FeedSource> sourceMap(const Network &network);
    // The stored item the selection names (listed or not).
    std::optional<FeedItem> selectedItem(const Inputs &inputs) const;
    static std::optional<FeedItem> item(const Network &network, qint64 id);
    static std::optional<FeedSource> sourceOf(const Network &network, const FeedItem &item);

    // "Reading 12 sites · read 2d ago · 3 couldn’t be read".
    static QString statusText(const QList<FeedSource> &sources, bool isReading, const QDateTime &now);
    // The line in place of rows when nothing is listed.
    QString emptyText() const;

    // The toolbar.
    bool filterEnabled(const Inputs &inputs) const;
    static bool refreshEnabled(const Inputs &inputs);
    static bool suggestionsEnabled(const Inputs &inputs);
    QString filterHelp() const;
    QString suggestionsHelp() const;

    // The list came on screen: a selection that names no listed item moves to the first one.
    void listShown(const QList<qint64> &listedIds);
    // The listed ids changed: a selection still listed stays, any other goes to the first id.
    void listedIdsChanged(const QList<qint64> &listedIds);

    // The item's link as an address a browser opens (http or https with a host), or nothing: the
    // row menu's "Open in Browser" and "Copy Link" and the detail's "Read in Browser" need one.
    static std::optional<QUrl> webAddress(const QString &link);
};
