// What the Sources page shows without a display: the screen, the items listed with and without
// the filter, the status line, the empty line, the toolbar's states and the selection it keeps.

#include "sources/sourcespagestate.h"
#include "support/testmain.h"

#include <QTest>
#include <QTimeZone>

namespace tst_sourcespagestate {

namespace {

const QDateTime now(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());

// Left at its defaults, this is a source that was never read and has no problem.
FeedSource source(qint64 id, std::optional<QDateTime> lastFetched = std::nullopt, const QString &problem = {})
{
    FeedSource feed;
    feed.id = id;
    feed.feedURL = QStringLiteral("https://site%1.example/feed").arg(id);
    feed.title = QStringLiteral("Site %1").arg(id);
    feed.lastFetched = lastFetched;
    feed.problem = problem;
    return feed;
}

// Item n was fetched n minutes before now, so ids in ascending order run from the newest item to
// the oldest.
FeedItem item(qint64 id, qint64 sourceId = 1)
{
    FeedItem feedItem;
    feedItem.id = id;
    feedItem.sourceId = sourceId;
    feedItem.title = QStringLiteral("Item %1").arg(id);
    feedItem.link = QStringLiteral("https://site.example/%1").arg(id);
    feedItem.fetchedAt = now.addSecs(-id * 60);
    return feedItem;
}

// Gives each listed item a single match; an item whose id is not passed has no entry in the map,
// which is how the filter tests get items that fit nobody. The contact ids start above 100 and so
// can't be mistaken for the small item ids.
FeedFits fitsFor(const QList<qint64> &ids)
{
    FeedFits fits;
    for (qint64 id : ids) {
        MatchResult match;
        match.contact.id = 100 + id;
        match.contact.firstName = QStringLiteral("Ana");
        match.score = 14;
        fits.byItem.insert(id, { match });
    }
    return fits;
}

} // namespace

// The state object holds just the user's choices: browsing, onlyFits and the selection. What comes
// from outside (the snapshot, whether it is loaded, the fits, whether a read is running, and the
// time) is passed with each call as Inputs, so a test can set up a situation with plain values and
// no widgets.
class TestSourcesPageState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<int>("sources");
        QTest::addColumn<bool>("browsing");
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<bool>("showsDone");
        // Until the first snapshot is there, an empty list of sources means nothing yet, so the
        // catalogue stays away even though browsing is set.
        QTest::newRow("before the first snapshot") << false << 0 << true << false << false;
        // Once loaded with no source, the catalogue appears unasked. It has no Done, since there
        // is no feed to go back to, and the next row shows that browsing changes nothing about
        // that.
        QTest::newRow("loaded, no source") << true << 0 << false << true << false;
        QTest::newRow("loaded, no source, browsing") << true << 0 << true << true << false;
        QTest::newRow("sources") << true << 2 << false << false << true;
        QTest::newRow("sources, browsing") << true << 2 << true << true << true;
    }
    void screens()
    {
        QFETCH(bool, loaded);
        QFETCH(int, sources);
        QFETCH(bool, browsing);
        Network network;
        for (int i = 0; i < sources; ++i)
            network.feedSources.append(source(i + 1));
        SourcesPageState state;
        state.browsing = browsing;
        // In order: the snapshot, whether it is loaded, the fits (none here), whether a read is
        // running, and the time.
        const SourcesPageState::Inputs inputs { &network, loaded, nullptr, false, now };
        QTEST(state.screen(inputs) == SourcesPageState::Screen::catalogue, "catalogue");
        QTEST(SourcesPageState::catalogueShowsDone(inputs), "showsDone");
    }

    void toolbarWithoutSources()
    {
        Network network;
        SourcesPageState state;
        // The inputs hold the address of network, not a copy, so the source added further down is
        // seen through these same inputs.
        const SourcesPageState::Inputs inputs { &network, true, nullptr, false, now };
        QVERIFY(!state.filterEnabled(inputs));
        QVERIFY(!SourcesPageState::refreshEnabled(inputs));
        QVERIFY(!SourcesPageState::suggestionsEnabled(inputs));

        network.feedSources = { source(1) };
        QVERIFY(state.filterEnabled(inputs));
        QVERIFY(SourcesPageState::refreshEnabled(inputs));
        // Reading now: no second read; browsing the catalogue: no filter.
        QVERIFY(!SourcesPageState::refreshEnabled({ &network, true, nullptr, true, now }));
        state.browsing = true;
        QVERIFY(!state.filterEnabled(inputs));
        QCOMPARE(state.suggestionsHelp(), QStringLiteral("Back to your feed"));
        // The help text follows onlyFits even now, while browsing keeps the filter button
        // disabled.
        state.onlyFits = true;
        QCOMPARE(
            state.filterHelp(), QStringLiteral("Showing what fits someone you know. Click for everything."));
    }

    void listedWithTheFilter()
    {
        Network network;
        network.feedSources = { source(1) };
        network.feedItems = { item(1), item(2), item(3) };
        // Item 2 fits nobody. The ids are given as 3, 1 so that their order differs from the
        // snapshot's, which is the one the filtered list must keep.
        const FeedFits fits = fitsFor({ 3, 1 });
        SourcesPageState state;
        const SourcesPageState::Inputs inputs { &network, true, &fits, false, now };
        QCOMPARE(SourcesPageState::idsOf(state.listed(inputs)), (QList<qint64> { 1, 2, 3 }));
        state.onlyFits = true;
        // The snapshot's order, not the map's.
        QCOMPARE(SourcesPageState::idsOf(state.listed(inputs)), (QList<qint64> { 1, 3 }));
        // The empty line depends on the filter alone, not on what is listed, so it can be checked
        // while there are items.
        QCOMPARE(state.emptyText(),
            QStringLiteral("Nothing lately fits anyone. Turn off Fits Someone to see everything."));
        state.onlyFits = false;
        QCOMPARE(
            state.emptyText(), QStringLiteral("Nothing new yet. Velka reads your sources every few hours."));
    }

    void statusLine_data()
    {
        QTest::addColumn<QList<FeedSource>>("sources");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<QString>("expected");
        // 3600 seconds before noon is 11:00 on the same day, hence "today".
        QTest::newRow("one, read today") << QList<FeedSource> { source(1, now.addSecs(-3600)) } << false
                                         << QStringLiteral("Reading 1 site · read today");
        // While a read is running, "reading now" replaces the age of the last one.
        QTest::newRow("one, reading") << QList<FeedSource> { source(1, now.addSecs(-3600)) } << true
                                      << QStringLiteral("Reading 1 site · reading now");
        // A source that was never read adds no age, and no separator is left hanging.
        QTest::newRow("one, never read")
            << QList<FeedSource> { source(1) } << false << QStringLiteral("Reading 1 site");
        // The age is that of the latest read: two days, not five. The failing source's date counts
        // for it too, and the failure is added as a count at the end.
        QTest::newRow("two, one failing") << QList<FeedSource> {
            source(1, now.addDays(-5)), source(2, now.addDays(-2), QStringLiteral("Offline"))
        } << false << QStringLiteral("Reading 2 sites · read 2d ago · 1 couldn’t be read");
    }
    void statusLine()
    {
        QFETCH(QList<FeedSource>, sources);
        QFETCH(bool, reading);
        QTEST(SourcesPageState::statusText(sources, reading, now), "expected");
    }

    void selection()
    {
        SourcesPageState state;
        // Coming on screen selects the first listed item, and keeps one still listed.
        state.listShown({ 5, 4, 3 });
        QCOMPARE(state.selection, std::optional<qint64>(5));
        state.selection = 4;
        state.listShown({ 5, 4, 3 });
        QCOMPARE(state.selection, std::optional<qint64>(4));
        // The filter leaves the selected item out: the first listed one takes its place.
        state.listedIdsChanged({ 5, 3 });
        QCOMPARE(state.selection, std::optional<qint64>(5));
        // Nothing listed: no selection; then new items: the first.
        state.listedIdsChanged({});
        QCOMPARE(state.selection, std::nullopt);
        // Coming from no selection, 5 is not picked up again although it had been selected before;
        // the first listed item is taken.
        state.listedIdsChanged({ 9, 5 });
        QCOMPARE(state.selection, std::optional<qint64>(9));
        // A new item on top does not take over the selection: 9 is still listed, so it stays
        // selected although it is now in the second row.
        state.listedIdsChanged({ 10, 9, 5 });
        QCOMPARE(state.selection, std::optional<qint64>(9));
    }

    // Item 2 fits nobody, so with the filter on it is not in the list, yet it is still found,
    // because the lookup goes through the stored items and not the listed ones. An id that no
    // stored item has, such as 7, gives nothing.
    void selectedItemIsAnyStoredItem()
    {
        Network network;
        network.feedItems = { item(1), item(2) };
        const FeedFits fits = fitsFor({ 1 });
        SourcesPageState state;
        state.onlyFits = true;
        state.selection = 2;
        const SourcesPageState::Inputs inputs { &network, true, &fits, false, now };
        QCOMPARE(state.selectedItem(inputs)->id, std::optional<qint64>(2));
        state.selection = 7;
        QVERIFY(!state.selectedItem(inputs));
    }

    void webAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://site.example/a") << true;
        QTest::newRow("http") << QStringLiteral("http://site.example/a") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("mail") << QStringLiteral("mailto:ana@site.example") << false;
        // A relative address has neither scheme nor host, so there is nothing to open it against.
        QTest::newRow("relative") << QStringLiteral("/articles/1") << false;
        // The scheme is right, but three slashes leave the host empty, and that is enough to turn
        // the address down.
        QTest::newRow("no host") << QStringLiteral("https:///a") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void webAddresses()
    {
        QFETCH(QString, link);
        // What is checked is whether an address comes back at all, not what it looks like.
        QTEST(bool(SourcesPageState::webAddress(link)), "opens");
    }
};

VELKA_TEST_GUILESS_MAIN(TestSourcesPageState)
} // namespace tst_sourcespagestate
#include "tst_sourcespagestate.moc"
