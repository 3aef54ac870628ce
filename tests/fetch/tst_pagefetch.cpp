// The page fetcher against a real HTTP server on 127.0.0.1: redirects to private addresses,
// DNS rebinding, size limits, compression bombs, slow servers, charsets and media types. The
// names the tests use resolve through a table; no test leaves this machine.

#include "fetch/fetchtesting.h"
#include "fetch/pagefetch.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>

namespace tst_pagefetch {

using namespace std::chrono_literals;

namespace {

const QString host = QStringLiteral("pages.example.com");

// Runs a fetch that should fail and returns the kind of its failure. An exception of another type
// isn't caught and ends the test function.
PageFetchFailure::Kind failureOf(const std::function<void()> &fetch)
{
    try {
        fetch();
    } catch (const PageFetchFailure &failure) {
        return failure.kind();
    }
    qWarning("the fetch did not fail");
    // A fetch that succeeds yields a value outside the expected kinds, so the caller's QCOMPARE
    // fails.
    return PageFetchFailure::Kind(-1);
}

// Like failureOf, for the finer reason carried by the same exception.
PageFetchFailure::Cause causeOf(const std::function<void()> &fetch)
{
    try {
        fetch();
    } catch (const PageFetchFailure &failure) {
        return failure.cause();
    }
    qWarning("the fetch did not fail");
    return PageFetchFailure::Cause(-1);
}

// Encodes a plain red image in memory, so the image tests need no sample file.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestPageFetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Run before and after each test function and each data row, so routes, recorded requests and
    // lookup counts start out empty every time.
    void init();
    void cleanup();

    void fetchesAPage();
    void productionGuardRefusesWithoutAsking_data();
    void productionGuardRefusesWithoutAsking();
    void refusedHostSendsNothing();
    void redirectIsFollowedAndCheckedAgain();
    void redirectToPrivateAddressIsNotFollowed_data();
    void redirectToPrivateAddressIsNotFollowed();
    void endlessRedirects();
    void rebindingCannotSwapTheAddress();
    void oneBadAnswerRefusesTheHost();
    void metaRefreshIsNotFollowed();
    void statusAndMediaType_data();
    void statusAndMediaType();
    void pageStopsAtItsLimit();
    void hugeBodyIsNotReadToTheEnd();
    void compressionBombIsCutAtTheDecodedLimit();
    void headStopsAfterItsEnd();
    void headWithoutEndStopsAtItsLimit();
    void charsetFromHeader();
    void slowServerMeetsTheDeadline();
    void failuresSayWhy();
    void deadlineCoversTheWholeRedirectChain();
    void deadlineCoversTheLookup();
    void cancellingStopsTheTransfer();
    void images();
    void feeds();
    void headers();

private:
    // The port is known only once the server listens and changes from test to test, so addresses
    // are built on demand.
    QUrl at(const QByteArray &path) const
    {
        return QUrl(
            QStringLiteral("http://%1:%2%3").arg(host).arg(m_server->port()).arg(QString::fromLatin1(path)));
    }
    PageFetch &fetcher() { return *m_fetch; }
    // The head's bytes as read, before decoding.
    PageFetch::Body headBody(const QUrl &url)
    {
        // This fetch returns its result directly and blocks until it has one. It runs on a pool
        // thread so that this thread can go on serving the request.
        return awaitFuture(
            QtConcurrent::run([this, url] { return m_fetch->fetch(url, PageFetch::Kind::head); }));
    }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FakeResolver> m_resolver;
    std::unique_ptr<PageFetch> m_fetch;
};

void TestPageFetch::init()
{
    m_server = std::make_unique<TestHttpServer>();
    m_resolver = std::make_unique<FakeResolver>();
    m_resolver->set(host, { "127.0.0.1" });
    // The guard keeps a reference to the resolver, so the resolver has to exist first. Three
    // seconds leave ordinary tests ample time; tests about the deadline build a fetcher of their
    // own.
    m_fetch = std::make_unique<PageFetch>(loopbackGuard(*m_resolver, 3000ms));
}

void TestPageFetch::cleanup()
{
    // The fetcher goes first, because its guard still refers to the resolver.
    m_fetch.reset();
    m_server.reset();
    m_resolver.reset();
}

void TestPageFetch::fetchesAPage()
{
    // C3 A9 is "é" in UTF-8, the charset that page() announces by default.
    m_server->route("/a", TestHttpServer::page("<title>Hello</title><p>caf\xC3\xA9</p>"));
    const FetchedPage page = awaitFuture(fetcher().page(at("/a")));
    QCOMPARE(page.text, QStringLiteral("<title>Hello</title><p>caf\u00E9</p>"));
    QCOMPARE(page.finalUrl, at("/a"));
    const std::optional<PageMetadata> head = awaitFuture(fetcher().head(at("/a")));
    QVERIFY(head);
    QCOMPARE(head->title, QStringLiteral("Hello"));
    QVERIFY(awaitFuture(fetcher().isAllowed(at("/a"))));
}

void TestPageFetch::productionGuardRefusesWithoutAsking_data()
{
    // There is no column for the outcome, since each row must be refused. The text alone is reason
    // enough, so the rows don't depend on a network.
    QTest::addColumn<QString>("url");
    QTest::newRow("http") << "http://example.com/";
    QTest::newRow("localhost") << "https://localhost/";
    QTest::newRow("localhost with dot") << "https://localhost./";
    QTest::newRow("loopback") << "https://127.0.0.1/";
    QTest::newRow("short loopback") << "https://127.1/";
    QTest::newRow("hex loopback") << "https://0x7f.0.0.1/";
    QTest::newRow("ipv6 loopback") << "https://[::1]/";
    QTest::newRow("user info") << "https://me@example.com/";
    QTest::newRow("local name") << "https://nas.local/";
}

void TestPageFetch::productionGuardRefusesWithoutAsking()
{
    QFETCH(QString, url);
    PageFetch production(FetchGuard::production());
    QCOMPARE(failureOf([&] { awaitFuture(production.page(QUrl(url))); }), PageFetchFailure::Kind::refused);
    QCOMPARE(failureOf([&] { awaitFuture(production.head(QUrl(url))); }), PageFetchFailure::Kind::refused);
    QCOMPARE(failureOf([&] { awaitFuture(production.feed(QUrl(url))); }), PageFetchFailure::Kind::refused);
    // Images report failure as an empty optional and isAllowed as false, while page, head and feed
    // throw.
    QVERIFY(!awaitFuture(production.image(QUrl(url))));
    QVERIFY(!awaitFuture(production.isAllowed(QUrl(url))));
}

void TestPageFetch::refusedHostSendsNothing()
{
    m_server->route("/a", TestHttpServer::page("<title>x</title>"));
    m_resolver->set(QStringLiteral("private.example.com"), { "10.1.2.3" });
    const QUrl url(QStringLiteral("http://private.example.com:%1/a").arg(m_server->port()));
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(url)); }), PageFetchFailure::Kind::refused);
    // This host leads to the test server, so the parameter in the query is the only reason to
    // refuse: the test guard relaxes the scheme rule but not this one.
    QCOMPARE(
        failureOf([&] { awaitFuture(fetcher().page(at("/a?token=1"))); }), PageFetchFailure::Kind::refused);
    // The table has no entry for this name, so it resolves to an empty list.
    const QUrl unknown(QStringLiteral("http://nowhere.example.com:%1/a").arg(m_server->port()));
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(unknown)); }), PageFetchFailure::Kind::refused);
    // A request that slipped through would be recorded even for a path without a route.
    QVERIFY(m_server->requests().isEmpty());
}

void TestPageFetch::redirectIsFollowedAndCheckedAgain()
{
    // One Location is relative and the next absolute, so both forms are resolved against the hop
    // they came from.
    m_server->route("/old", TestHttpServer::redirect("/hop", "301 Moved Permanently"));
    m_server->route("/hop", TestHttpServer::redirect(at("/new").toEncoded(), "307 Temporary Redirect"));
    m_server->route("/new", TestHttpServer::page("<title>New</title>"));
    const FetchedPage page = awaitFuture(fetcher().page(at("/old")));
    QCOMPARE(page.finalUrl, at("/new"));
    QCOMPARE(m_server->requests(), QByteArrayList({ "/old", "/hop", "/new" }));
    // Resolved afresh for every hop, nothing cached.
    QCOMPARE(m_resolver->count(host), 3);
}

void TestPageFetch::redirectToPrivateAddressIsNotFollowed_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::newRow("name of a private address") << QByteArray("http://router.example.com/admin");
    // The resolver gives this name an IPv6 address with a link-local IPv4 address inside, so the
    // check has to look into the mapped form.
    QTest::newRow("name of a mapped address") << QByteArray("http://mapped.example.com/admin");
    QTest::newRow("numeric loopback") << QByteArray("http://127.0.0.1/admin");
    QTest::newRow("decimal loopback") << QByteArray("http://2130706433/admin");
    QTest::newRow("localhost") << QByteArray("http://localhost/admin");
    QTest::newRow("ipv6 literal") << QByteArray("http://[::1]/admin");
    // The host itself is allowed here, which leaves the user info as the only ground for refusal.
    QTest::newRow("user info") << QByteArray("http://me:pw@pages.example.com/admin");
    QTest::newRow("file") << QByteArray("file:///etc/passwd");
}

void TestPageFetch::redirectToPrivateAddressIsNotFollowed()
{
    QFETCH(QByteArray, location);
    m_resolver->set(QStringLiteral("router.example.com"), { "192.168.1.1" });
    m_resolver->set(QStringLiteral("mapped.example.com"), { "::ffff:169.254.169.254" });
    QByteArray target = location;
    target.replace("/admin", ":" + QByteArray::number(m_server->port()) + "/admin");
    m_server->route("/go", TestHttpServer::redirect(target));
    m_server->route("/admin", TestHttpServer::page("<title>secret</title>"));
    // A refusal after a redirect is reported as notAPage; the kind refused is what a test sees
    // when the first address is turned down.
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(at("/go"))); }), PageFetchFailure::Kind::notAPage);
    QVERIFY(!awaitFuture(fetcher().image(at("/go"))));
    QVERIFY(!m_server->requests().contains("/admin"));
}

void TestPageFetch::endlessRedirects()
{
    m_server->route("/loop", TestHttpServer::redirect("/loop"));
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(at("/loop"))); }), PageFetchFailure::Kind::notAPage);
    // The first request isn't a redirect, so with a limit of n the server sees n + 1 requests, and
    // the last redirect isn't followed.
    QCOMPARE(m_server->requests().size(), PageFetch::redirectLimit + 1);
}

void TestPageFetch::rebindingCannotSwapTheAddress()
{
    // The first answer passes; every later one names a private address. The fetch connects to the
    // checked address and never asks again, so the second answer never counts.
    const QString rebind = QStringLiteral("rebind.example.com");
    // Two calls make two successive answers; one call with two addresses would make a single
    // answer holding both.
    m_resolver->set(rebind, { "127.0.0.1" });
    m_resolver->set(rebind, { "10.0.0.1" });
    m_server->route("/r", TestHttpServer::page("<title>first answer</title>"));
    const QUrl url(QStringLiteral("http://%1:%2/r").arg(rebind).arg(m_server->port()));
    const FetchedPage page = awaitFuture(fetcher().page(url));
    QCOMPARE(page.text, QStringLiteral("<title>first answer</title>"));
    // Checked before the second fetch below, which adds a lookup of its own.
    QCOMPARE(m_resolver->count(rebind), 1);
    // The connection goes to the checked address, yet the Host header must still carry the name,
    // or a server with several sites couldn't tell which is meant.
    QVERIFY(m_server->lastRequest().contains("Host: rebind.example.com:"));
    // The next fetch resolves again and gets the private answer.
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(url)); }), PageFetchFailure::Kind::refused);
}

void TestPageFetch::oneBadAnswerRefusesTheHost()
{
    const QString both = QStringLiteral("both.example.com");
    // One answer with two addresses, the allowed one first, so that checking the first alone, or
    // accepting any good one, would fail the test.
    m_resolver->set(both, { "127.0.0.1", "fd00::1" });
    m_server->route("/b", TestHttpServer::page("<title>b</title>"));
    const QUrl url(QStringLiteral("http://%1:%2/b").arg(both).arg(m_server->port()));
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(url)); }), PageFetchFailure::Kind::refused);
    QVERIFY(!awaitFuture(fetcher().isAllowed(url)));
    QVERIFY(m_server->requests().isEmpty());
}

void TestPageFetch::metaRefreshIsNotFollowed()
{
    m_resolver->set(QStringLiteral("router.example.com"), { "192.168.1.1" });
    m_server->route("/refresh",
        TestHttpServer::page("<head><meta http-equiv=refresh content='0; url=http://router.example.com/'>"
                             "<title>Moving</title></head>"));
    const FetchedPage page = awaitFuture(fetcher().page(at("/refresh")));
    QCOMPARE(page.finalUrl, at("/refresh"));
    const std::optional<PageMetadata> head = awaitFuture(fetcher().head(at("/refresh")));
    QVERIFY(head);
    QCOMPARE(head->title, QStringLiteral("Moving"));
    // The name in the tag isn't even looked up.
    QCOMPARE(m_resolver->count(QStringLiteral("router.example.com")), 0);
    // page and head each send one request; a followed refresh would add more.
    QCOMPARE(m_server->requests(), QByteArrayList({ "/refresh", "/refresh" }));
}

void TestPageFetch::statusAndMediaType_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("isPage");
    QTest::newRow("ok") << QByteArray("200 OK") << QByteArray("text/html") << true;
    // Media types are compared without regard to case.
    QTest::newRow("capitals") << QByteArray("200 OK") << QByteArray("TEXT/HTML") << true;
    QTest::newRow("xhtml") << QByteArray("200 OK") << QByteArray("application/xhtml+xml") << true;
    QTest::newRow("plain text") << QByteArray("200 OK") << QByteArray("text/plain") << false;
    QTest::newRow("json") << QByteArray("200 OK") << QByteArray("application/json") << false;
    QTest::newRow("not modified") << QByteArray("304 Not Modified") << QByteArray("text/html") << false;
    // A redirect status without a Location leads nowhere, so it fails like any other status that
    // brings no page.
    QTest::newRow("redirect without location") << QByteArray("301 Moved") << QByteArray("text/html") << false;
    QTest::newRow("missing") << QByteArray("404 Not Found") << QByteArray("text/html") << false;
    QTest::newRow("server error") << QByteArray("500 Oops") << QByteArray("text/html") << false;
}

void TestPageFetch::statusAndMediaType()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, type);
    QFETCH(bool, isPage);
    // Written out because page() always answers 200.
    m_server->route("/s", [status, type](QTcpSocket *socket) {
        TestHttpServer::respond(socket, status, "Content-Type: " + type + "\r\n", "<title>t</title>");
    });
    if (isPage) {
        QCOMPARE(awaitFuture(fetcher().page(at("/s"))).text, QStringLiteral("<title>t</title>"));
    } else {
        QCOMPARE(failureOf([&] { awaitFuture(fetcher().page(at("/s"))); }), PageFetchFailure::Kind::notAPage);
        QCOMPARE(failureOf([&] { awaitFuture(fetcher().head(at("/s"))); }), PageFetchFailure::Kind::notAPage);
    }
}

void TestPageFetch::pageStopsAtItsLimit()
{
    // Plain ASCII, so a byte is a character and the length of the text can be compared with the
    // byte limit.
    m_server->route("/big", TestHttpServer::page(QByteArray(2000000, 'a')));
    const FetchedPage page = awaitFuture(fetcher().page(at("/big")));
    // A page that is too long is cut at the limit and still succeeds, unlike a feed or an image.
    QCOMPARE(page.text.size(), PageFetch::pageLimit);
}

void TestPageFetch::hugeBodyIsNotReadToTheEnd()
{
    // An endless body, written as fast as the fetcher reads it.
    qint64 sent = 0;
    m_server->route("/endless", [&sent](QTcpSocket *socket) {
        // Announces 1 GiB. A page isn't refused for its announced length, so the fetcher has to
        // stop reading by itself.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1073741824\r\n\r\n");
        const QByteArray chunk(65536, 'x');
        const auto pump = [socket, chunk, &sent] {
            // Queues no more than about 256 KB ahead of the network. Without this bound sent would
            // grow on its own and say nothing about how much the fetcher took.
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * 65536) {
                socket->write(chunk);
                sent += chunk.size();
            }
        };
        // Each written piece makes room for the next. With the socket as context the pump ends
        // together with the connection.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        pump();
    });
    const FetchedPage page = awaitFuture(fetcher().page(at("/endless")));
    QCOMPARE(page.text.size(), PageFetch::pageLimit);
    // The bound of 64 MiB is far above the page limit to leave room for system buffers, and far
    // below the announced 1 GiB.
    QVERIFY2(sent < 64 * 1024 * 1024, QByteArray::number(sent).constData());
}

void TestPageFetch::compressionBombIsCutAtTheDecodedLimit()
{
    // 64 MB of spaces compress to about 64 KB.
    const QByteArray bomb = qCompress(QByteArray(64 * 1024 * 1024, ' '), 9).mid(4);
    // Makes sure that little goes over the wire, so the limits below are met by the decoded bytes.
    QVERIFY(bomb.size() < 200 * 1024);
    const auto serve = [bomb](QTcpSocket *socket) {
        TestHttpServer::respond(
            socket, "200 OK", "Content-Type: text/html\r\nContent-Encoding: deflate\r\n", bomb);
    };
    m_server->route("/bomb", serve);
    const FetchedPage page = awaitFuture(fetcher().page(at("/bomb")));
    QCOMPARE(page.text.size(), PageFetch::pageLimit);
    m_server->route("/bomb.xml", [bomb](QTcpSocket *socket) {
        TestHttpServer::respond(
            socket, "200 OK", "Content-Type: application/rss+xml\r\nContent-Encoding: deflate\r\n", bomb);
    });
    // The same body cuts a page short but fails a feed, which is accepted whole or not at all.
    QCOMPARE(
        failureOf([&] { awaitFuture(fetcher().feed(at("/bomb.xml"))); }), PageFetchFailure::Kind::notAPage);
}

void TestPageFetch::headStopsAfterItsEnd()
{
    // The closing tag is in capitals, so the search for the end of the head has to ignore case.
    const QByteArray head = "<html><HEAD><title>Head</title></HEAD>";
    m_server->route("/h", TestHttpServer::page(head + "<body>" + QByteArray(1000000, 'b')));
    const PageFetch::Body body = headBody(at("/h"));
    // The body ends exactly with the closing tag, even when bytes after it arrived in the same
    // read.
    QCOMPARE(body.bytes, head);
    QCOMPARE(awaitFuture(fetcher().head(at("/h")))->title, QStringLiteral("Head"));
}

void TestPageFetch::headWithoutEndStopsAtItsLimit()
{
    m_server->route("/h", TestHttpServer::page("<title>x</title>" + QByteArray(1000000, 'b')));
    // With no closing tag in sight, the limit is what stops the read.
    QCOMPARE(headBody(at("/h")).bytes.size(), PageFetch::headLimit);
}

void TestPageFetch::charsetFromHeader()
{
    // E9 is "é" in ISO-8859-1. The same byte under UTF-8 in the next route is an incomplete
    // sequence and becomes a replacement character.
    m_server->route(
        "/latin", TestHttpServer::page("<title>caf\xE9</title>", "text/html; charset=ISO-8859-1"));
    m_server->route("/utf8", TestHttpServer::page("<title>caf\xE9</title>", "text/html; charset=UTF-8"));
    // No charset is named anywhere, so the text is read as UTF-8. E9 81 starts a three-byte
    // sequence that the "<" breaks off, and two replacement characters are expected.
    m_server->route("/none", TestHttpServer::page("<title>caf\xE9\x81</title>", "text/html"));
    // The header names no charset, so the one in the page's own meta tag applies.
    m_server->route(
        "/meta", TestHttpServer::page("<meta charset=windows-1252><title>caf\xE9\x81</title>", "text/html"));
    QCOMPARE(awaitFuture(fetcher().head(at("/latin")))->title, QStringLiteral("caf\u00E9"));
    QCOMPARE(awaitFuture(fetcher().head(at("/utf8")))->title, QStringLiteral("caf\uFFFD"));
    QCOMPARE(awaitFuture(fetcher().page(at("/none"))).text, QStringLiteral("<title>caf\uFFFD\uFFFD</title>"));
    // An unassigned Windows-1252 byte keeps the page.
    QCOMPARE(awaitFuture(fetcher().page(at("/meta"))).text,
        QStringLiteral("<meta charset=windows-1252><title>caf\u00E9\u0081</title>"));
}

void TestPageFetch::slowServerMeetsTheDeadline()
{
    PageFetch quick(loopbackGuard(*m_resolver, 400ms));
    m_server->route("/slow", [](QTcpSocket *socket) {
        // The headers arrive at once and then one byte every 50 ms. A timeout that restarts with
        // each byte would never fire; only a limit on the total time ends this.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<title>");
        // The timer is a child of the socket and goes away with it.
        auto *drip = new QTimer(socket);
        QObject::connect(drip, &QTimer::timeout, socket, [socket] { socket->write("a"); });
        drip->start(50);
    });
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(failureOf([&] { awaitFuture(quick.page(at("/slow"))); }), PageFetchFailure::Kind::transfer);
    QVERIFY(!awaitFuture(quick.image(at("/slow"))));
    // Two fetches with 400 ms each come to 800 ms at most; the rest is slack for a busy machine.
    QVERIFY2(timer.elapsed() < 3000, QByteArray::number(timer.elapsed()).constData());
}

void TestPageFetch::failuresSayWhy()
{
    // A name that gives no address is told apart from one that gives a refused address, and the
    // deadline from other broken transfers: the feed reader says "Offline" or "Took too long".
    const auto causeOf = [](const std::function<void()> &fetch) {
        try {
            fetch();
        } catch (const PageFetchFailure &failure) {
            return std::make_pair(failure.kind(), failure.cause());
        }
        return std::make_pair(PageFetchFailure::Kind(-1), PageFetchFailure::Cause::unknown);
    };
    m_resolver->set(QStringLiteral("private.example.com"), { "10.1.2.3" });
    const QUrl unknown(QStringLiteral("http://nowhere.example.com:%1/a").arg(m_server->port()));
    const QUrl refused(QStringLiteral("http://private.example.com:%1/a").arg(m_server->port()));
    // An empty answer from the resolver and a private address are both refused; only the cause
    // tells them apart.
    QCOMPARE(causeOf([&] { awaitFuture(fetcher().feed(unknown)); }),
        std::make_pair(PageFetchFailure::Kind::refused, PageFetchFailure::Cause::hostNotFound));
    QCOMPARE(causeOf([&] { awaitFuture(fetcher().feed(refused)); }),
        std::make_pair(PageFetchFailure::Kind::refused, PageFetchFailure::Cause::unknown));

    PageFetch quick(loopbackGuard(*m_resolver, 400ms));
    // An empty handler is still a handler, so the server doesn't fall back to its 404 and leaves
    // the connection open without a word.
    m_server->route("/silent", [](QTcpSocket *) {});
    QCOMPARE(causeOf([&] { awaitFuture(quick.feed(at("/silent"))); }),
        std::make_pair(PageFetchFailure::Kind::transfer, PageFetchFailure::Cause::timedOut));
}

void TestPageFetch::deadlineCoversTheWholeRedirectChain()
{
    // Each hop answers within the deadline; together they do not.
    PageFetch quick(loopbackGuard(*m_resolver, 500ms));
    // Four hops of 200 ms take 800 ms against a deadline of 500 ms, which should run out during
    // the third, /chain2. A deadline that started afresh at each hop would let the fetch reach
    // /chain4.
    for (int hop = 0; hop < 4; ++hop) {
        const QByteArray next = "/chain" + QByteArray::number(hop + 1);
        m_server->route("/chain" + QByteArray::number(hop), [next](QTcpSocket *socket) {
            // With the socket as context the delayed answer is dropped if the connection is gone
            // by then.
            QTimer::singleShot(200, socket, [socket, next] {
                TestHttpServer::respond(socket, "302 Found", "Location: " + next + "\r\n", {});
            });
        });
    }
    m_server->route("/chain4", TestHttpServer::page("<title>end</title>"));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(failureOf([&] { awaitFuture(quick.page(at("/chain0"))); }), PageFetchFailure::Kind::transfer);
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(!m_server->requests().contains("/chain4"));
}

void TestPageFetch::deadlineCoversTheLookup()
{
    FetchGuard guard = loopbackGuard(*m_resolver, 300ms);
    // Ignores the time it is given and sleeps past the 300 ms deadline, so the fetcher can't rely
    // on a resolver keeping to it.
    guard.resolve = [](const QString &, std::chrono::milliseconds) {
        // A name server that answers late, with an address that would pass.
        QThread::msleep(400);
        return QList<QHostAddress> { QHostAddress(QHostAddress::LocalHost) };
    };
    PageFetch slowLookup(guard);
    m_server->route("/a", TestHttpServer::page("<title>a</title>"));
    // The address would pass, so the failure counts as a broken transfer and not as a refusal.
    QCOMPARE(failureOf([&] { awaitFuture(slowLookup.page(at("/a"))); }), PageFetchFailure::Kind::transfer);
    // A late answer must not lead to a connection either.
    QVERIFY(m_server->requests().isEmpty());
}

void TestPageFetch::cancellingStopsTheTransfer()
{
    bool closed = false;
    m_server->route("/slow", [&closed](QTcpSocket *socket) {
        // Promises 100000 bytes and sends only a few, so the transfer stays open until the fetcher
        // lets go.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n<title>");
        QObject::connect(socket, &QTcpSocket::disconnected, [&closed] { closed = true; });
    });
    QFuture<FetchedPage> future = fetcher().page(at("/slow"));
    // Waits until the request has arrived; cancelling earlier could stop the fetch before there is
    // any transfer. The macro handles events while it waits, so the server keeps running.
    QTRY_VERIFY(!m_server->requests().isEmpty());
    QElapsedTimer timer;
    timer.start();
    future.cancel();
    // Two seconds is less than the fetcher's three-second deadline, so the deadline can't be what
    // finished the future.
    QTRY_VERIFY_WITH_TIMEOUT(future.isFinished(), 2000);
    // A finished future doesn't prove that the connection was dropped; the server's side has to
    // see it close.
    QTRY_VERIFY_WITH_TIMEOUT(closed, 2000);
    QVERIFY(timer.elapsed() < 2500);
}

void TestPageFetch::images()
{
    const QByteArray png = pngBytes(3, 2);
    m_server->route("/i.png", TestHttpServer::page(png, "image/png"));
    // Real PNG bytes under the wrong type: the declared type has to fit as well as the content.
    m_server->route("/html", TestHttpServer::page(png, "text/html"));
    m_server->route("/broken.png", TestHttpServer::page("not an image", "image/png"));
    QByteArray exact = png;
    // Zeros after the end of the PNG data bring the body to exactly the limit, and the image still
    // decodes. One more byte, as in the next route, is too many.
    exact.append(QByteArray(PageFetch::imageLimit - png.size(), '\0'));
    m_server->route("/exact.png", TestHttpServer::page(exact, "image/png"));
    m_server->route("/over.png", TestHttpServer::page(exact + "!", "image/png"));
    // The length isn't announced, so the excess shows only while reading.
    m_server->route("/over-unannounced.png", [exact](QTcpSocket *socket) {
        TestHttpServer::respond(socket, "200 OK", "Content-Type: image/png\r\n", exact + "!", false);
    });
    const std::optional<QImage> image = awaitFuture(fetcher().image(at("/i.png")));
    QVERIFY(image);
    QCOMPARE(image->size(), QSize(3, 2));
    QVERIFY(!awaitFuture(fetcher().image(at("/html"))));
    QVERIFY(!awaitFuture(fetcher().image(at("/broken.png"))));
    QVERIFY(awaitFuture(fetcher().image(at("/exact.png"))));
    QVERIFY(!awaitFuture(fetcher().image(at("/over.png"))));
    QVERIFY(!awaitFuture(fetcher().image(at("/over-unannounced.png"))));
}

void TestPageFetch::feeds()
{
    // Plain text is taken as a feed, although the same type is refused as a page.
    m_server->route("/plain", TestHttpServer::page("text", "text/plain"));
    // HTML types are let through but marked with isPage, so the caller can tell a web page from a
    // feed.
    m_server->route("/xhtml", TestHttpServer::page("<html/>", "application/xhtml+xml"));
    m_server->route("/atom", TestHttpServer::page("<feed/>", "application/atom+xml; charset=utf-8"));
    m_server->route("/json", TestHttpServer::page("{}", "application/json"));
    // A body of exactly the limit is accepted; the two routes after it send one byte more, with
    // and without an announced length.
    m_server->route("/exact", TestHttpServer::page(QByteArray(PageFetch::feedLimit, 'f'), "text/xml"));
    m_server->route(
        "/announced", TestHttpServer::page(QByteArray(PageFetch::feedLimit + 1, 'f'), "text/xml"));
    m_server->route("/unannounced", [](QTcpSocket *socket) {
        TestHttpServer::respond(
            socket, "200 OK", "Content-Type: text/xml\r\n", QByteArray(PageFetch::feedLimit + 1, 'f'), false);
    });
    const FetchedFeed plain = awaitFuture(fetcher().feed(at("/plain")));
    QCOMPARE(plain.bytes, QByteArray("text"));
    QVERIFY(!plain.isPage);
    QVERIFY(awaitFuture(fetcher().feed(at("/xhtml"))).isPage);
    QVERIFY(!awaitFuture(fetcher().feed(at("/atom"))).isPage);
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().feed(at("/json"))); }), PageFetchFailure::Kind::notAPage);
    QCOMPARE(awaitFuture(fetcher().feed(at("/exact"))).bytes.size(), PageFetch::feedLimit);
    QCOMPARE(
        failureOf([&] { awaitFuture(fetcher().feed(at("/announced"))); }), PageFetchFailure::Kind::notAPage);
    QCOMPARE(failureOf([&] { awaitFuture(fetcher().feed(at("/unannounced"))); }),
        PageFetchFailure::Kind::notAPage);
    // A feed over the limit says so; an HTML page over it, or another refused type, does not.
    QCOMPARE(
        causeOf([&] { awaitFuture(fetcher().feed(at("/announced"))); }), PageFetchFailure::Cause::tooLarge);
    QCOMPARE(
        causeOf([&] { awaitFuture(fetcher().feed(at("/unannounced"))); }), PageFetchFailure::Cause::tooLarge);
    // Over the limit by the same single byte as the feeds above, so only the media type can
    // explain the different cause.
    m_server->route(
        "/big-page", TestHttpServer::page(QByteArray(PageFetch::feedLimit + 1, 'h'), "text/html"));
    QCOMPARE(
        causeOf([&] { awaitFuture(fetcher().feed(at("/big-page"))); }), PageFetchFailure::Cause::unknown);
    QCOMPARE(causeOf([&] { awaitFuture(fetcher().feed(at("/json"))); }), PageFetchFailure::Cause::unknown);
}

void TestPageFetch::headers()
{
    m_server->route("/p", TestHttpServer::page("<title>t</title>"));
    awaitFuture(fetcher().page(at("/p")));
    // Header names may be sent in any case, so the whole request is lowered before the search.
    const QByteArray request = m_server->lastRequest().toLower();
    QVERIFY(request.contains("accept: text/html,application/xhtml+xml;q=0.9,*/*;q=0.5"));
    QVERIFY(request.contains("user-agent: mozilla/5.0"));
    // No cookie may go out with a request.
    QVERIFY(!request.contains("cookie"));
}

VELKA_TEST_GUILESS_MAIN(TestPageFetch)
} // namespace tst_pagefetch
#include "tst_pagefetch.moc"
