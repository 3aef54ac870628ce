// The sources reader against a real HTTP server on 127.0.0.1 and a real encrypted store: what each
// kind of answer leaves on a source, the schedule on an injected clock, adding by page address,
// and the failures an add reports. The feeds' https addresses are sent to the loopback server,
// which the fetcher reaches through a guard that resolves names from a table.

#include "fetch/fetchtesting.h"
#include "fetch/pagefetch.h"
#include "platform/clock.h"
#include "sources/managesourcesmodel.h"
#include "sources/sourcesreader.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimeZone>

namespace tst_sourcesreader {

using namespace std::chrono_literals;

namespace {

// init() makes this name resolve to the loopback address; a test that wants it unreachable takes
// it out of the resolver's table.
const QString host = QStringLiteral("feeds.example.com");

// A missing fixture ends the whole run at once. Returning empty bytes instead would look like a
// site that sent no feed, and some tests would then pass for the wrong reason.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELKA_FIXTURES "/feeds/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The one item has no date, so it is not dropped as too old and a successful read stores exactly
// one item. An empty title is allowed and makes a feed without a name.
QByteArray smallFeed(const QByteArray &title = "Small")
{
    return "<rss version=\"2.0\"><channel><title>" + title
        + "</title><link>https://feeds.example.com/</link>"
          "<item><title>First</title><link>https://feeds.example.com/1</link></item></channel></rss>";
}

const QByteArray rssType = "application/rss+xml";

} // namespace

// A test sets up answers on m_server, puts sources in m_store and hands environment() to a reader.
// The reader asks for https addresses; environment() sends them to the loopback server and turns
// the final address back before the reader sees it. Results are then read from the store's
// snapshot and from the server's list of requests. QtTest calls init() and cleanup() around each
// test and each data row, so nothing carries over between them.
class TestSourcesReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void withoutAStoreNothingHappens();
    void problemTexts_data();
    void problemTexts();
    void aGoodReadClearsTheProblem();
    void offlineAndTimedOut();
    void unusableAddressIsLeftAlone();
    void lastReadOnlyAfterASuccess();
    void oneReadAtATime();
    void firstReadWaitsForTheStore();
    void theLoopReadsEveryInterval();
    void comingBackReadsWhenStale();
    void startTwiceSwapsTheStore();
    void addByAddress_data();
    void addByAddress();
    void addFollowsAnnouncedFeed();
    void addGivesUpAfterEightFetches();
    void addTwice();
    void addUnderTheHostName();
    void aRefusedWriteIsSaidAsItself();
    void aFailedAddSaysWhy_data();
    void aFailedAddSaysWhy();
    void anImportSaysWhatBecameOfEachFeed();
    void anImportNamesTheFeedsTooLarge();

private:
    // The https address on the test host, and the address the loopback server answers it at.
    QUrl at(const QByteArray &path) const
    {
        return QUrl(QStringLiteral("https://") + host + QString::fromLatin1(path));
    }
    // Changes the scheme and the port but leaves the host, so the name still goes through the
    // resolver table and the guard. The path and the query are kept for the server's routes.
    QUrl toServer(QUrl url) const
    {
        url.setScheme(QStringLiteral("http"));
        // A site whose host answers but whose server refuses the connection.
        url.setPort(url.host() == QLatin1String("closed.example.com") ? closedPort() : m_server->port());
        return url;
    }
    // A port nothing listens on: one the system just handed out and took back.
    static quint16 closedPort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        return probe.serverPort();
    }
    QUrl fromServer(QUrl url) const
    {
        url.setScheme(QStringLiteral("https"));
        url.setPort(-1);
        return url;
    }
    // The lambdas read m_continuous and m_online each time they are called, so a test can move the
    // time or cut the network while a reader is already running.
    SourcesReader::Environment environment()
    {
        SourcesReader::Environment environment;
        environment.fetchFeed = [this](const QUrl &url) {
            // The address must be mapped back before the reader gets the result, because the
            // reader stores the final address as the source's own. Otherwise the loopback scheme
            // and port would end up in the store.
            return m_fetch->feed(toServer(url)).then([this](FetchedFeed fetched) {
                fetched.finalUrl = fromServer(fetched.finalUrl);
                return fetched;
            });
        };
        environment.continuousMsecs = [this] { return m_continuous; };
        environment.hasNetwork = [this] { return m_online; };
        return environment;
    }
    // Puts a source on the test host straight into the store, with an empty feed and no fetch, so
    // the server's list of requests stays empty until the reader itself reads.
    FeedSource follow(const QByteArray &path)
    {
        FeedSource source;
        source.feedURL = at(path).toString();
        source.addedAt = Clock::now();
        const std::optional<FeedSource> stored
            = await(m_store->store->addSource(source, Clock::now(), ParsedFeed()));
        // Brings the snapshot up to date, so that the new source is in network() when a test or
        // the reader looks there.
        m_store->catchUp();
        return *stored;
    }
    // Looks in the current snapshot, so a write must have been caught up with first. An unknown id
    // gives a default source without an id.
    FeedSource stored(qint64 id) const
    {
        for (const FeedSource &source : m_store->store->network()->feedSources) {
            if (source.id == id)
                return source;
        }
        return {};
    }
    // Waits for the whole pass and then for the snapshot, so the caller can check stored() right
    // away. The reader must have been started on m_store's store for the results to show up there.
    void readAll(SourcesReader &reader)
    {
        await(reader.readAll());
        m_store->catchUp();
    }
    SourcesReader::AddResult add(SourcesReader &reader, const QString &text)
    {
        const SourcesReader::AddResult result = await(reader.add(text));
        m_store->catchUp();
        return result;
    }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_store;
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FakeResolver> m_resolver;
    std::unique_ptr<PageFetch> m_fetch;
    // Milliseconds on the clock that sets the loop's schedule. It is separate from m_clock, the
    // time of day used for dates: moving one leaves the other alone, so a test can set off the
    // schedule or the staleness check without the other.
    qint64 m_continuous = 1000000;
    bool m_online = true;
};

void TestSourcesReader::init()
{
    // The clock comes first, before the things that may ask for the time, and cleanup() takes it
    // away last.
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 5, 4), QTime(9, 0), QTimeZone::utc()));
    m_store = std::make_unique<EncryptedStore>();
    m_server = std::make_unique<TestHttpServer>();
    m_resolver = std::make_unique<FakeResolver>();
    m_resolver->set(host, { "127.0.0.1" });
    m_resolver->set(QStringLiteral("www.blank.example.com"), { "127.0.0.1" });
    // An address in a private range. The guard lets the loopback address through for these tests
    // but not this one, which gives the "Can’t be read safely" case.
    m_resolver->set(QStringLiteral("private.example.com"), { "10.0.0.7" });
    m_resolver->set(QStringLiteral("closed.example.com"), { "127.0.0.1" });
    m_fetch = std::make_unique<PageFetch>(loopbackGuard(*m_resolver, 2000ms));
    // One test object runs all the tests, so values changed by an earlier test have to be set back
    // here.
    m_continuous = 1000000;
    m_online = true;
}

void TestSourcesReader::cleanup()
{
    // The reverse of the order in init(): the fetcher goes before the server it talks to and the
    // resolver its guard was built on.
    m_fetch.reset();
    m_server.reset();
    m_resolver.reset();
    m_store.reset();
    m_clock.reset();
}

void TestSourcesReader::withoutAStoreNothingHappens()
{
    SourcesReader reader(environment());
    // With no store there is nothing to read, and the future comes back already finished instead
    // of waiting for a start().
    QVERIFY(reader.readAll().isFinished());
    QVERIFY(!reader.isReading() && !reader.lastRead());
    const SourcesReader::AddResult result = await(reader.add(QStringLiteral("https://feeds.example.com/")));
    QVERIFY(!result.source);
    // The address is a good one, but without a store the add ends as noFeed, and the server is
    // never asked.
    QCOMPARE(result.failure.kind(), SourcesReader::AddFailure::Kind::noFeed);
    QVERIFY(m_server->requests().isEmpty());
}

void TestSourcesReader::problemTexts_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("problem");
    // An empty text stands for "no problem", and problemTexts() takes it as the sign that the read
    // went well.
    QTest::newRow("a feed") << QByteArray("/feed.xml") << "";
    QTest::newRow("404") << QByteArray("/missing") << QStringLiteral("Didn’t send a feed");
    QTest::newRow("JSON") << QByteArray("/feed.json") << QStringLiteral("Didn’t send a feed");
    QTest::newRow("over 2 MiB") << QByteArray("/huge.xml") << QStringLiteral("Too large to read");
    QTest::newRow("over 2 MiB, unannounced")
        << QByteArray("/streamed.xml") << QStringLiteral("Too large to read");
    // The same page as in the next row, made too long. Size counts as "Too large to read" just for
    // what is served as a feed; an oversized web page simply isn't one.
    QTest::newRow("an HTML page over 2 MiB")
        << QByteArray("/huge.html") << QStringLiteral("Didn’t send a feed");
    // A page small enough to be read in full is recognised as something other than a feed, which
    // gives a different text from a missing page or JSON.
    QTest::newRow("an HTML page") << QByteArray("/home") << QStringLiteral("Isn’t a feed anymore");
    QTest::newRow("XML that is no feed")
        << QByteArray("/list.opml") << QStringLiteral("Isn’t a feed anymore");
    // Nested entities that would grow enormously if expanded. The document must be turned down
    // like any other XML that is no feed, without the expansion being carried out.
    QTest::newRow("entity expansion") << QByteArray("/laughs.xml") << QStringLiteral("Isn’t a feed anymore");
}

void TestSourcesReader::problemTexts()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, problem);
    m_server->route("/feed.xml", TestHttpServer::page(fixture("rss2.xml"), rssType));
    m_server->route("/feed.json", TestHttpServer::page("{\"items\":[]}", "application/json"));
    // 2 MiB is 2,097,152 bytes, so 2,200,000 spaces alone go over the limit. Here they come before
    // a valid feed, and in the streamed answer after it.
    m_server->route("/huge.xml", TestHttpServer::page(QByteArray(2200000, ' ') + smallFeed(), rssType));
    // Written by hand to send the answer without announcing its length, so the reader can find out
    // that it is too long only while the bytes arrive.
    m_server->route("/streamed.xml", [](QTcpSocket *socket) {
        TestHttpServer::respond(socket, "200 OK", "Content-Type: application/rss+xml\r\n",
            smallFeed() + QByteArray(2200000, ' '), false);
    });
    m_server->route("/huge.html", TestHttpServer::page(fixture("news-home.html") + QByteArray(2200000, ' ')));
    m_server->route("/home", TestHttpServer::page(fixture("news-home.html")));
    m_server->route("/list.opml", TestHttpServer::page(fixture("subscriptions.opml"), "text/xml"));
    m_server->route("/laughs.xml", TestHttpServer::page(fixture("billion-laughs.xml"), rssType));
    // Followed before start(), so that the loop's first read already finds the source in the
    // snapshot.
    const FeedSource source = follow(path);
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    // The loop's first read is over once its next one is due.
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    m_store->catchUp();
    QCOMPARE(stored(*source.id).problem, problem);
    // The time is set after a failed read as well: it says when the source was last tried. The
    // clock stands still, so the exact moment can be compared.
    QCOMPARE(stored(*source.id).lastFetched, std::optional<QDateTime>(Clock::now()));
    if (problem.isEmpty()) {
        // The fixture's dated entries are from 2024, too old to keep; its undated one is stored.
        QCOMPARE(m_store->store->network()->feedItems.size(), 1);
        QCOMPARE(stored(*source.id).title, QStringLiteral("Harbour & Hill Notes"));
    } else {
        QVERIFY(m_store->store->network()->feedItems.isEmpty());
    }
}

void TestSourcesReader::aGoodReadClearsTheProblem()
{
    // A web page at the feed's address makes the first read fail; the route is replaced further
    // down.
    m_server->route("/feed.xml", TestHttpServer::page("<html><body>moved</body></html>"));
    m_resolver->set(QStringLiteral("private.example.com"), { "10.0.0.7" });
    m_resolver->set(QStringLiteral("closed.example.com"), { "127.0.0.1" });
    const FeedSource source = follow("/feed.xml");
    // Built by hand because follow() makes addresses on the test host alone.
    FeedSource privateSource;
    privateSource.feedURL = QStringLiteral("https://private.example.com/feed.xml");
    const std::optional<FeedSource> hidden
        = await(m_store->store->addSource(privateSource, Clock::now(), ParsedFeed()));
    m_store->catchUp();
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    m_store->catchUp();
    QCOMPARE(stored(*source.id).problem, QStringLiteral("Isn’t a feed anymore"));
    QCOMPARE(stored(*hidden->id).problem, QStringLiteral("Can’t be read safely"));

    // Replaces the answer on the same path, so the next pass gets a real feed from an unchanged
    // address.
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed(), rssType));
    // Moves the time of day but not the schedule's clock, so the loop has no read due and the pass
    // below is the one asked for by hand.
    m_clock->advanceSeconds(60);
    readAll(reader);
    QCOMPARE(stored(*source.id).problem, QString());
    QCOMPARE(m_store->store->network()->feedItems.size(), 1);
    // The failed source kept its problem; the pass went on past it.
    QCOMPARE(stored(*hidden->id).problem, QStringLiteral("Can’t be read safely"));
}

void TestSourcesReader::offlineAndTimedOut()
{
    // Accepts the request and stays silent, so the fetch can end only by running out of time.
    m_server->route("/slow.xml", [](QTcpSocket *) { /* never answers */ });
    const FeedSource slow = follow("/slow.xml");
    // This name is not in the resolver's table, so the lookup fails while m_online still says
    // there is a network.
    FeedSource nowhere;
    nowhere.feedURL = QStringLiteral("https://nowhere.example.com/feed");
    const std::optional<FeedSource> lost
        = await(m_store->store->addSource(nowhere, Clock::now(), ParsedFeed()));
    m_store->catchUp();
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    m_store->catchUp();
    QCOMPARE(stored(*slow.id).problem, QStringLiteral("Took too long"));
    // A name that does not resolve while the computer has a network: not reached, not "unsafe".
    QCOMPARE(stored(*lost->id).problem, QStringLiteral("Couldn’t be reached"));

    // With no network, every source is offline.
    m_online = false;
    // The host has to stop resolving too; otherwise the request could still get to the silent
    // route on the loopback server and time out again.
    m_resolver->answers.remove(host);
    readAll(reader);
    QCOMPARE(stored(*slow.id).problem, QStringLiteral("Offline"));
    QCOMPARE(stored(*lost->id).problem, QStringLiteral("Offline"));
}

void TestSourcesReader::unusableAddressIsLeftAlone()
{
    FeedSource broken;
    broken.feedURL = QStringLiteral("not an address");
    // Set beforehand, so that any write to this source would show: a failed read would change the
    // text and a good one would clear it.
    broken.problem = QStringLiteral("Offline");
    const std::optional<FeedSource> kept
        = await(m_store->store->addSource(broken, Clock::now(), ParsedFeed()));
    m_store->catchUp();
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    readAll(reader);
    // Compares the whole record after two passes, the loop's first and the one asked for. The
    // address can't be read, so neither the problem nor the time of the last read may change.
    QCOMPARE(stored(*kept->id), *kept);
    QVERIFY(m_server->requests().isEmpty());
}

void TestSourcesReader::lastReadOnlyAfterASuccess()
{
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    // No sources: nothing is read and "Last read" stays unset.
    flush();
    QVERIFY(!reader.isReading() && !reader.lastRead());

    const FeedSource source = follow("/missing");
    // Attached after the empty first pass, so it counts just the signals of the two passes below.
    QSignalSpy lastRead(&reader, &SourcesReader::lastReadChanged);
    // Nothing is routed at /missing yet, so the only source fails.
    readAll(reader);
    QCOMPARE(stored(*source.id).problem, QStringLiteral("Didn’t send a feed"));
    // A pass of nothing but failures is not a read.
    QVERIFY(!reader.lastRead());
    QCOMPARE(lastRead.count(), 0);

    m_server->route("/missing", TestHttpServer::page(smallFeed(), rssType));
    // Moves the clock on so that the time checked below can only be that of the second pass, not
    // of the failed one.
    m_clock->advanceSeconds(5);
    readAll(reader);
    QCOMPARE(reader.lastRead(), std::optional<QDateTime>(Clock::now()));
    QCOMPARE(lastRead.count(), 1);
}

void TestSourcesReader::oneReadAtATime()
{
    m_server->route("/a.xml", TestHttpServer::page(smallFeed("A"), rssType));
    m_server->route("/b.xml", TestHttpServer::page(smallFeed("B"), rssType));
    follow("/a.xml");
    follow("/b.xml");
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    // A read asked for now runs; the loop's first read and any other asked for meanwhile return at
    // once.
    QFuture<void> first = reader.readAll();
    QVERIFY(reader.isReading() && !first.isFinished());
    // A second call neither waits for the running pass nor queues another: its future is finished
    // at once while the first is still going.
    QVERIFY(reader.readAll().isFinished());
    // From here the loop can go on to set its next time, which is what the following line waits
    // for.
    await(first);
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    QVERIFY(!reader.isReading());
    // One pass, one after another in the order the sources were added.
    QCOMPARE(m_server->requests(), (QByteArrayList { "/a.xml", "/b.xml" }));
}

void TestSourcesReader::firstReadWaitsForTheStore()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed(), rssType));
    follow("/feed.xml");
    // Taken before the store is let go. The folder belongs to m_store, which stays, so the
    // database file is still there to open again.
    const QString path = m_store->dir.filePath(QStringLiteral("velka.sqlite"));
    // Closes the first store before the file is opened a second time. From here m_store->store is
    // null, so stored() and readAll() can't be used in this test.
    m_store->store.reset();
    // Declared before the reader, so the reader is destroyed first, while its store still exists.
    Store store(EncryptedStore::open(path));
    QVERIFY(!store.isLoaded());
    SourcesReader reader(environment());
    reader.start(store);
    // Starting on a store that has not loaded reads nothing: an empty snapshot at this point does
    // not mean that there are no sources.
    QVERIFY(!reader.isReading());
    QVERIFY(EncryptedStore::settle([&] { return store.isLoaded(); }));
    // The first snapshot holds the source, and the first read takes it.
    QVERIFY(EncryptedStore::settle([&] { return m_server->requests().size() == 1 && !reader.isReading(); }));
    QVERIFY(reader.lastRead());
}

void TestSourcesReader::theLoopReadsEveryInterval()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed(), rssType));
    follow("/feed.xml");
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    QCOMPARE(m_server->requests().size(), 1);
    // Due 14400 seconds after the read ended, on the clock that runs through sleep.
    QCOMPARE(*reader.nextReadDue(), m_continuous + SourcesReader::readInterval * 1000);

    // The interval is 14,400 seconds, or 14,400,000 milliseconds. Read at 1,000,000, the source is
    // due at 15,400,000, and this puts the clock at 15,399,999, one millisecond short.
    m_continuous += SourcesReader::readInterval * 1000 - 1;
    reader.checkSchedule();
    // Gives a read that was started too early the chance to show itself before the requests are
    // counted.
    flush();
    QCOMPARE(m_server->requests().size(), 1);
    // Exactly at the due time the read starts, so the limit itself counts as due.
    m_continuous += 1;
    reader.checkSchedule();
    QVERIFY(EncryptedStore::settle([&] { return m_server->requests().size() == 2 && reader.nextReadDue(); }));
    // The next time is counted from the read that just ended: 15,400,000 plus 14,400,000 gives
    // 29,800,000.
    QCOMPARE(*reader.nextReadDue(), m_continuous + SourcesReader::readInterval * 1000);
}

void TestSourcesReader::comingBackReadsWhenStale()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed(), rssType));
    follow("/feed.xml");
    SourcesReader reader(environment());
    // Before any read, coming back reads nothing.
    reader.start(*m_store->store);
    // The loop's own first read follows start(), so coming back at this point must not add a
    // second one. The count of one request below shows that it didn't.
    reader.applicationBecameActive();
    QVERIFY(EncryptedStore::settle([&] { return reader.lastRead().has_value() && !reader.isReading(); }));
    QCOMPARE(m_server->requests().size(), 1);

    // Staleness goes by the time of day, and m_continuous is left alone so that the loop can't
    // cause a request here. A read exactly 14,400 seconds old is still fresh; at 14,401 it is
    // stale.
    m_clock->advanceSeconds(SourcesReader::readInterval);
    reader.applicationBecameActive();
    flush();
    QVERIFY(!reader.isReading());
    QCOMPARE(m_server->requests().size(), 1);
    m_clock->advanceSeconds(1);
    reader.applicationBecameActive();
    // The read begins inside the call itself, so no events need to run before this holds.
    QVERIFY(reader.isReading());
    QVERIFY(EncryptedStore::settle([&] { return !reader.isReading(); }));
    QCOMPARE(m_server->requests().size(), 2);
}

void TestSourcesReader::startTwiceSwapsTheStore()
{
    // A second store beside m_store, which has no sources. Its source is added directly because
    // follow() writes to m_store.
    EncryptedStore other;
    m_server->route("/other.xml", TestHttpServer::page(smallFeed(), rssType));
    FeedSource source;
    source.feedURL = at("/other.xml").toString();
    await(other.store->addSource(source, Clock::now(), ParsedFeed()));
    other.catchUp();

    SourcesReader reader(environment());
    reader.start(*m_store->store);
    // The second start comes before any events have run, so the first store's loop has had no
    // chance to finish a pass.
    reader.start(*other.store);
    QVERIFY(reader.isStarted());
    QVERIFY(EncryptedStore::settle([&] { return reader.nextReadDue().has_value(); }));
    // One loop, reading the second store's sources.
    QCOMPARE(m_server->requests(), QByteArrayList { "/other.xml" });
}

// In the failure column -1 means that the add succeeds; other values are failure kinds as numbers.
// The last column is how many requests the server may see.
void TestSourcesReader::addByAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("fetches");
    QTest::newRow("bare domain, spaces and a slash") << "  feeds.example.com/ " << -1 << 1;
    // Leads to the same stored address as the row above: http becomes https and the tracking
    // parameter is dropped.
    QTest::newRow("a feed's own address") << "http://feeds.example.com/?utm_source=x" << -1 << 1;
    QTest::newRow("space inside") << "feeds example.com" << int(SourcesReader::AddFailure::Kind::notAnAddress)
                                  << 0;
    QTest::newRow("ftp") << "ftp://feeds.example.com/" << int(SourcesReader::AddFailure::Kind::notAnAddress)
                         << 0;
    QTest::newRow("javascript") << "javascript:alert(1)" << int(SourcesReader::AddFailure::Kind::notAnAddress)
                                << 0;
}

void TestSourcesReader::addByAddress()
{
    QFETCH(QString, typed);
    QFETCH(int, failure);
    QFETCH(int, fetches);
    m_server->route("/", TestHttpServer::page(smallFeed(), rssType));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    const SourcesReader::AddResult result = add(reader, typed);
    // Checked before the two outcomes part: text that isn't a web address must be turned down
    // without any fetch.
    QCOMPARE(m_server->requests().size(), fetches);
    if (failure >= 0) {
        QVERIFY(!result.source);
        QCOMPARE(int(result.failure.kind()), failure);
        QCOMPARE(result.failure.text(), QStringLiteral("That doesn’t look like a website’s address."));
        return;
    }
    QVERIFY(result.source && result.source->id);
    QCOMPARE(result.source->feedURL, QStringLiteral("https://feeds.example.com"));
    QCOMPARE(result.source->title, QStringLiteral("Small"));
    QCOMPARE(result.source->lastFetched, std::optional<QDateTime>(Clock::now()));
    // The add stores the items it has just fetched along with the source, so no separate read is
    // needed to fill the list.
    QCOMPARE(m_store->store->network()->feedItems.size(), 1);
}

void TestSourcesReader::addFollowsAnnouncedFeed()
{
    // The home page announces its feed; the feed moved, and is stored where it was served from.
    m_server->route("/", TestHttpServer::page(fixture("news-home.html")));
    m_server->route("/atom.xml", TestHttpServer::redirect("/feeds/atom.xml"));
    m_server->route("/feeds/atom.xml", TestHttpServer::page(fixture("atom.xml"), "application/atom+xml"));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    const SourcesReader::AddResult result = add(reader, QStringLiteral("https://feeds.example.com/"));
    QVERIFY(result.source);
    // The address after the redirect is kept, not the announced /atom.xml, so later reads go
    // straight there.
    QCOMPARE(result.source->feedURL, QStringLiteral("https://feeds.example.com/feeds/atom.xml"));
    QCOMPARE(result.source->siteURL, QStringLiteral("https://feeds.example.com"));
    QCOMPARE(result.source->title, QStringLiteral("Lantern Quarterly"));
    // Three requests: the page, the announced address and the redirect's target. The usual
    // addresses are not tried once the announced feed works.
    QCOMPARE(m_server->requests(), (QByteArrayList { "/", "/atom.xml", "/feeds/atom.xml" }));
    QCOMPARE(m_store->store->network()->feedSources.size(), 1);
}

void TestSourcesReader::addGivesUpAfterEightFetches()
{
    // A page announcing no feed: its usual addresses are tried in turn, then the add gives up.
    m_server->route("/", TestHttpServer::page(fixture("plain-home.html")));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    SourcesReader::AddResult result = add(reader, QStringLiteral("feeds.example.com"));
    QVERIFY(!result.source);
    QCOMPARE(result.failure.kind(), SourcesReader::AddFailure::Kind::noFeed);
    QCOMPARE(result.failure.text(),
        QStringLiteral("Velka couldn’t find a feed there. Try the site’s home page, or its RSS link."));
    // Seven requests: the page itself and then six usual addresses in this fixed order. None of
    // the six has a route, so each fails and the next one is tried.
    QCOMPARE(m_server->requests(),
        (QByteArrayList { "/", "/feed", "/rss", "/feed.xml", "/rss.xml", "/atom.xml", "/index.xml" }));

    // However many feeds pages announce, eight fetches at most.
    QByteArray many = "<html><head>";
    // Every page announces the same thirty addresses, and each of those serves this page again, so
    // the search would find no feed however far it went. The limit is what ends it.
    for (int i = 0; i < 30; ++i)
        many += "<link rel=alternate type=application/rss+xml href=/page" + QByteArray::number(i) + ">";
    many += "</head></html>";
    for (int i = 0; i < 30; ++i)
        m_server->route("/page" + QByteArray::number(i), TestHttpServer::page(many));
    m_server->route("/", TestHttpServer::page(many));
    // The server's list goes on growing within a test and already holds the seven requests from
    // above, so the second add is measured as a difference.
    const qsizetype before = m_server->requests().size();
    result = add(reader, QStringLiteral("https://feeds.example.com/"));
    QCOMPARE(result.failure.kind(), SourcesReader::AddFailure::Kind::noFeed);
    QCOMPARE(m_server->requests().size() - before, SourcesReader::addFetchLimit);
    QVERIFY(m_store->store->network()->feedSources.isEmpty());
}

void TestSourcesReader::addTwice()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed(), rssType));
    // The query is part of the route, so this address needs an answer of its own.
    m_server->route("/feed.xml?page=1", TestHttpServer::page(smallFeed(), rssType));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    QVERIFY(add(reader, QStringLiteral("https://feeds.example.com/feed.xml")).source);
    // Typed without a scheme, it comes out as the same https address as the stored one, and that
    // is what makes it a duplicate.
    const SourcesReader::AddResult again = add(reader, QStringLiteral("feeds.example.com/feed.xml"));
    QVERIFY(!again.source);
    QCOMPARE(again.failure.kind(), SourcesReader::AddFailure::Kind::alreadyAdded);
    QCOMPARE(again.failure.text(), QStringLiteral("That one’s already in your sources."));
    // The same feed under a final address spelled otherwise is a source of its own.
    QVERIFY(add(reader, QStringLiteral("https://feeds.example.com/feed.xml?page=1")).source);
    // Two and not three: the refused duplicate has left nothing behind.
    QCOMPARE(m_store->store->network()->feedSources.size(), 2);
}

void TestSourcesReader::addUnderTheHostName()
{
    m_server->route("/untitled.xml", TestHttpServer::page(smallFeed(""), rssType));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    const SourcesReader::AddResult result
        = add(reader, QStringLiteral("https://www.blank.example.com/untitled.xml"));
    QVERIFY(result.source);
    QCOMPARE(result.source->title, QStringLiteral("blank.example.com"));
}

void TestSourcesReader::aRefusedWriteIsSaidAsItself()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed(), rssType));
    // Makes the store refuse writes to feedSource, so the feed is fetched and read without trouble
    // and the add fails at its last step.
    m_store->refuse({ QStringLiteral("feedSource") });
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    const SourcesReader::AddResult result = add(reader, QStringLiteral("https://feeds.example.com/feed.xml"));
    QVERIFY(!result.source);
    QCOMPARE(result.failure.kind(), SourcesReader::AddFailure::Kind::notSaved);
    // The message carries the store's own reason, so the user learns that the disk refused it and
    // not that something was wrong with the site.
    QVERIFY2(result.failure.text().contains(RefusedWrites::diskRefused()), qPrintable(result.failure.text()));
    // A refused write and a duplicate both leave the add without a new source, so the two must not
    // be reported with the same words.
    QVERIFY(result.failure.text()
        != SourcesReader::AddFailure(SourcesReader::AddFailure::Kind::alreadyAdded).text());
}

// What a failed add says: the site answered without a feed, the site was never reached (a name that
// does not resolve, a server that refuses the connection), or the computer is offline.
void TestSourcesReader::aFailedAddSaysWhy_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("online");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    using Kind = SourcesReader::AddFailure::Kind;
    const QString noFeed
        = QStringLiteral("Velka couldn’t find a feed there. Try the site’s home page, or its RSS link.");
    const QString notReached
        = QStringLiteral("Velka couldn’t reach that site. Check the address, or try again in a bit.");
    const QString offline = QStringLiteral("You’re offline. Try again when you’re connected.");
    const QString tooLarge = QStringLiteral("That feed is too large for Velka to read.");
    QTest::newRow("a feed too large to read")
        << "https://feeds.example.com/huge.xml" << true << int(Kind::tooLarge) << tooLarge;
    // The page itself can be read and the fault lies with the feed it announces. That reason must
    // reach the user in place of a plain "no feed found".
    QTest::newRow("a page announcing a feed too large to read")
        << "https://feeds.example.com/announces-huge" << true << int(Kind::tooLarge) << tooLarge;
    QTest::newRow("a page without a feed") << "feeds.example.com" << true << int(Kind::noFeed) << noFeed;
    // The server was reached and answered without a feed, so this counts as noFeed and not as
    // notReached.
    QTest::newRow("a feed address that is gone")
        << "https://feeds.example.com/gone.xml" << true << int(Kind::noFeed) << noFeed;
    // This name is not in the resolver's table. The last row types the same address, so the
    // difference in text there comes from the network being off and from nothing else.
    QTest::newRow("a name that does not resolve")
        << "www.example-site.news" << true << int(Kind::notReached) << notReached;
    // This name does resolve, but toServer() points it at a port where nothing listens, so it
    // fails one step later than the row above and ends with the same text.
    QTest::newRow("a refused connection")
        << "https://closed.example.com/feed" << true << int(Kind::notReached) << notReached;
    QTest::newRow("offline") << "www.example-site.news" << false << int(Kind::offline) << offline;
}

void TestSourcesReader::aFailedAddSaysWhy()
{
    QFETCH(QString, typed);
    QFETCH(bool, online);
    m_server->route("/", TestHttpServer::page(fixture("plain-home.html")));
    m_server->route("/huge.xml", TestHttpServer::page(smallFeed() + QByteArray(2200000, ' '), rssType));
    m_server->route("/announces-huge",
        TestHttpServer::page("<html><head><link rel=\"alternate\" type=\"application/rss+xml\" "
                             "href=\"/huge.xml\"></head><body>News</body></html>"));
    // The reader asks for this when it needs it, so setting it before the add is enough.
    m_online = online;
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    const SourcesReader::AddResult result = add(reader, typed);
    QVERIFY(!result.source);
    QTEST(int(result.failure.kind()), "kind");
    QTEST(result.failure.text(), "text");
}

// An imported list ends with what became of every feed in it, never a bare count.
void TestSourcesReader::anImportSaysWhatBecameOfEachFeed()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed("One"), rssType));
    m_server->route("/other.xml", TestHttpServer::page(smallFeed("Two"), rssType));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    // The model adds through this reader, which must already have a store: without one, each
    // address would end as noFeed.
    ManageSourcesModel model(*m_store->store, reader);
    // One address for each outcome: two feeds, a missing page, a name that does not resolve and a
    // refused connection.
    const QList<QUrl> list { at("/feed.xml"), at("/other.xml"), at("/gone.xml"),
        QUrl(QStringLiteral("https://www.nowhere.example.com/feed")),
        QUrl(QStringLiteral("https://closed.example.com/rss")) };
    await(model.importAddresses(list));
    m_store->catchUp();
    QCOMPARE(model.state().added.value_or(QString()),
        QStringLiteral("Added 2 sources. 2 couldn’t be reached: nowhere.example.com and 1 more. "
                       "1 had no feed: feeds.example.com."));
    // Some failures among the additions don't turn the notice into a warning.
    QVERIFY(!model.state().noticeIsWarning());

    // Offline, nothing is reached, and the sheet says why.
    m_online = false;
    // Emptying the whole table makes both addresses below fail at the lookup, as they would
    // without a network.
    m_resolver->answers.clear();
    // The result starts afresh with each import: it says 0 added, not the 2 from before.
    await(model.importAddresses({ at("/new.xml"), QUrl(QStringLiteral("https://closed.example.com/feed")) }));
    QCOMPARE(model.state().added.value_or(QString()),
        QStringLiteral(
            "Added 0 sources. You’re offline, so 2 couldn’t be read. Try again when you’re connected."));
}

void TestSourcesReader::anImportNamesTheFeedsTooLarge()
{
    m_server->route("/feed.xml", TestHttpServer::page(smallFeed("One"), rssType));
    m_server->route("/huge.xml", TestHttpServer::page(smallFeed() + QByteArray(2200000, ' '), rssType));
    SourcesReader reader(environment());
    reader.start(*m_store->store);
    ManageSourcesModel model(*m_store->store, reader);
    await(model.importAddresses({ at("/feed.xml"), at("/huge.xml") }));
    // A feed that is too large gets a sentence of its own and is not counted among those that had
    // no feed. With a single addition the wording is "1 source".
    QCOMPARE(model.state().added.value_or(QString()),
        QStringLiteral("Added 1 source. 1 sent a feed too large to read: feeds.example.com."));
}

VELKA_TEST_GUILESS_MAIN(TestSourcesReader)
} // namespace tst_sourcesreader
#include "tst_sourcesreader.moc"
