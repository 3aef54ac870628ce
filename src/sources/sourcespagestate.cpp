/*
 * Works out what the page shows from the inputs and three pieces of view state: the selection, the
 * filter and the catalogue choice. listed() gives the items and idsOf() their ids, which
 * listShown() and listedIdsChanged() take to keep the selection on a listed item; those two are
 * the methods here that change state. The network and the fits are borrowed pointers and may be
 * null, which counts as no sources and nothing fitting.
 */
#include "sources/sourcespagestate.h"

#include "keepwarm/agetexts.h"
#include "people/profilelinks.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The texts a person reads, translated under this name.
struct SourcesPageStateTexts
{
    Q_DECLARE_TR_FUNCTIONS(SourcesPageStateTexts)
};

bool hasSources(const SourcesPageState::Inputs &inputs)
{
    return inputs.network && !inputs.network->feedSources.isEmpty();
}

} // namespace

SourcesPageState::Screen SourcesPageState::screen(const Inputs &inputs) const
{
    if (!inputs.isLoaded)
        return Screen::feed; // empty until the first snapshot arrives
    // Once loaded, having no sources leads to the catalogue whatever browsing says.
    if (!hasSources(inputs))
        return Screen::catalogue;
    return browsing ? Screen::catalogue : Screen::feed;
}

bool SourcesPageState::catalogueShowsDone(const Inputs &inputs)
{
    return hasSources(inputs);
}

QList<FeedItem> SourcesPageState::listed(const Inputs &inputs) const
{
    if (!inputs.network)
        return {};
    if (!onlyFits)
        return inputs.network->feedItems;
    QList<FeedItem> fitting;
    // With the filter on and no fits at hand the list is empty; it doesn't fall back to showing
    // everything.
    if (!inputs.fits)
        return fitting;
    for (const FeedItem &item : inputs.network->feedItems) {
        // Fits are looked up by item id, so an item without one can't pass the filter.
        if (item.id && inputs.fits->byItem.contains(*item.id))
            fitting.append(item);
    }
    return fitting;
}

QList<qint64> SourcesPageState::idsOf(const QList<FeedItem> &items)
{
    QList<qint64> ids;
    ids.reserve(items.size());
    // An item without an id is entered as -1, so the ids stay in step with the items' positions.
    for (const FeedItem &item : items)
        ids.append(item.id.value_or(-1));
    return ids;
}

QHash<qint64, FeedSource> SourcesPageState::sourceMap(const Network &network)
{
    QHash<qint64, FeedSource> map;
    for (const FeedSource &source : network.feedSources) {
        // A source without an id has no key and is left out; if an id came twice, the later source
        // would replace the earlier.
        if (source.id)
            map.insert(*source.id, source);
    }
    return map;
}

std::optional<FeedItem> SourcesPageState::selectedItem(const Inputs &inputs) const
{
    if (!selection || !inputs.network)
        return std::nullopt;
    return item(*inputs.network, *selection);
}

std::optional<FeedItem> SourcesPageState::item(const Network &network, qint64 id)
{
    for (const FeedItem &item : network.feedItems) {
        // An empty id equals no number, so an item without one is never found here.
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

std::optional<FeedSource> SourcesPageState::sourceOf(const Network &network, const FeedItem &item)
{
    for (const FeedSource &source : network.feedSources) {
        if (source.id == item.sourceId)
            return source;
    }
    return std::nullopt;
}

QString SourcesPageState::statusText(const QList<FeedSource> &sources, bool isReading, const QDateTime &now)
{
    const qsizetype count = sources.size();
    QStringList parts { SourcesPageStateTexts::tr("Reading %n sites", nullptr, int(count)) };
    std::optional<QDateTime> latest;
    int failing = 0;
    for (const FeedSource &source : sources) {
        // Keeps the newest fetch time of all the sources; those never fetched don't count.
        if (source.lastFetched && (!latest || *source.lastFetched > *latest))
            latest = source.lastFetched;
        if (!source.problem.isEmpty())
            ++failing;
    }
    // A read under way takes the place of the age, and with no fetch time neither part appears.
    // Three sources, one failing and none fetched yet, give "Reading 3 sites · 1 couldn’t be
    // read".
    if (isReading)
        parts.append(SourcesPageStateTexts::tr("reading now"));
    else if (latest)
        parts.append(SourcesPageStateTexts::tr("read %1").arg(daysAgoText(latest, now)));
    if (failing > 0)
        parts.append(SourcesPageStateTexts::tr("%n couldn’t be read", nullptr, failing));
    return parts.join(QStringLiteral(" · "));
}

QString SourcesPageState::emptyText() const
{
    return onlyFits
        ? SourcesPageStateTexts::tr("Nothing lately fits anyone. Turn off Fits Someone to see everything.")
        : SourcesPageStateTexts::tr("Nothing new yet. Velka reads your sources every few hours.");
}

bool SourcesPageState::filterEnabled(const Inputs &inputs) const
{
    // The filter acts on the feed's list, so it is off while the catalogue is open.
    return !browsing && hasSources(inputs);
}

bool SourcesPageState::refreshEnabled(const Inputs &inputs)
{
    return !inputs.isReading && hasSources(inputs);
}

bool SourcesPageState::suggestionsEnabled(const Inputs &inputs)
{
    return hasSources(inputs);
}

QString SourcesPageState::filterHelp() const
{
    return onlyFits ? SourcesPageStateTexts::tr("Showing what fits someone you know. Click for everything.")
                    : SourcesPageStateTexts::tr("Show only what fits someone you know");
}

QString SourcesPageState::suggestionsHelp() const
{
    return browsing ? SourcesPageStateTexts::tr("Back to your feed")
                    : SourcesPageStateTexts::tr("Good sites to start with, by what your people are into");
}

void SourcesPageState::listShown(const QList<qint64> &listedIds)
{
    if (!selection || !listedIds.contains(*selection))
        selection = listedIds.isEmpty() ? std::nullopt : std::optional<qint64>(listedIds.first());
}

void SourcesPageState::listedIdsChanged(const QList<qint64> &listedIds)
{
    if (selection && listedIds.contains(*selection))
        return;
    // With 5 selected and 7, 8 listed the selection becomes 7; an empty list clears it.
    selection = listedIds.isEmpty() ? std::nullopt : std::optional<qint64>(listedIds.first());
}

std::optional<QUrl> SourcesPageState::webAddress(const QString &link)
{
    return ProfileLink::webURL(link);
}
