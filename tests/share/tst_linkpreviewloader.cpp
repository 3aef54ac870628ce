// The link card's reading of a find's link, against a real HTTP server on 127.0.0.1 through the
// fetcher's test guard: the page's head becomes the card and the session's link title, a post reads
// as one, a head without a title is read again in full through the same fetcher, and refused,
// LinkedIn and broken links end in their sentences without a request.

#include "share/linkpreviewloader.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include "fetch/fetchtesting.h"

#include "fetch/pagefetch.h"
#include "share/sharesession.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_linkpreviewloader {

using namespace std::chrono_literals;

// QtTest runs init() before each test function, and before each row of a data-driven one, so every
// run starts with a fresh server, resolver and fetcher. The checks on the list of requests rely on
// that: requests from an earlier test can't show up in it.
class TestLinkPreviewLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void labels_data();
    void labels();
    void article();
    void post();
    void sentencesWithoutARequest_data();
    void sentencesWithoutARequest();
    void fallbackReadsThroughTheGuard();
    void fallbackRefusedRedirect();
    void aNewLinkCancelsTheRun();

private:
    QString link(const QByteArray &path) const
    {
        // The port is filled in first and the path last, so a percent sign in a path can't be
        // taken for a placeholder.
        return QStringLiteral("http://pages.test:%1%2").arg(m_server->port()).arg(QString::fromLatin1(path));
    }
    // Waits until the loader has left its loading phase; false when it does not.
    bool doneLoading(LinkPreviewLoader &loader)
    {
        // Both a loaded card and an unavailable one end the wait, so a test still has to check
        // which of the two it got. A link turned down at once passes as well, because the phase
        // has then already left loading.
        return settle([&] { return loader.phase() != LinkPreviewLoader::Phase::loading; });
    }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FakeResolver> m_resolver;
    // Loaders borrow this through get(). They are locals of one test, so they are gone before the
    // next init() replaces the fetcher.
    std::unique_ptr<PageFetch> m_fetch;
};

// Sets up the two names the links use: pages.test leads to the loopback address of the server,
// inside.test to a private address that has to be refused. Names not set here, such as
// nowhere.test, stand for a site that gives no answer.
void TestLinkPreviewLoader::init()
{
    m_server = std::make_unique<TestHttpServer>();
    m_resolver = std::make_unique<FakeResolver>();
    m_resolver->set(QStringLiteral("pages.test"), { "127.0.0.1" });
    m_resolver->set(QStringLiteral("inside.test"), { "10.0.0.5" });
    m_fetch = std::make_unique<PageFetch>(loopbackGuard(*m_resolver, 3000ms));
}

void TestLinkPreviewLoader::labels_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("linkedIn");
    QTest::newRow("www removed") << "https://www.Example.com/a"
                                 << "example.com" << false;
    // The "www" label goes even when it isn't the first one, so removing a prefix alone would fail
    // this row.
    QTest::newRow("www inside") << "https://blog.www.example.com/"
                                << "blog.example.com" << false;
    // With no host to show, the label falls back to the text as it was given.
    QTest::newRow("no host") << "https://"
                             << "https://" << false;
    QTest::newRow("linkedin") << "https://linkedin.com/in/ada"
                              << "linkedin.com" << true;
    QTest::newRow("linkedin www") << "https://www.linkedin.com/in/ada"
                                  << "linkedin.com" << true;
    // Subdomains count as LinkedIn too, and the label keeps the "uk." in front.
    QTest::newRow("linkedin subdomain") << "https://uk.linkedin.com/in/ada"
                                        << "uk.linkedin.com" << true;
}

void TestLinkPreviewLoader::labels()
{
    QFETCH(QString, url);
    QTEST(LinkPreviewLoader::hostLabel(url), "host");
    QTEST(LinkPreviewLoader::isLinkedIn(url), "linkedIn");
    // These two checks don't depend on the row. A site name that equals the host apart from case
    // adds nothing, so the host stands alone; a different name is put before it with a middle dot.
    QCOMPARE(LinkPreviewLoader::source(QStringLiteral("EXAMPLE.com"), QStringLiteral("example.com")),
        QStringLiteral("example.com"));
    QCOMPARE(LinkPreviewLoader::source(QStringLiteral("The Paddle"), QStringLiteral("example.com")),
        QStringLiteral("The Paddle · example.com"));
}

void TestLinkPreviewLoader::article()
{
    m_server->route("/kayak",
        TestHttpServer::page("<html><head><title>Fjord kayaking</title>"
                             "<meta property=\"og:site_name\" content=\"The Paddle\">"
                             "<meta name=\"description\" content=\"Ten quiet routes.\"></head>"
                             "<body>x</body></html>"));
    // Declared before the loader, which is given its address, so the session is destroyed after
    // the loader.
    ShareSession session;
    LinkPreviewLoader loader(&session);
    loader.setFetch(m_fetch.get());
    loader.setUrl(link("/kayak"));
    // setUrl() only starts the run. The card can't be read until the wait below is over.
    QCOMPARE(loader.phase(), LinkPreviewLoader::Phase::loading);
    QVERIFY(doneLoading(loader));
    QCOMPARE(loader.phase(), LinkPreviewLoader::Phase::loaded);
    QCOMPARE(loader.preview().title, QStringLiteral("Fjord kayaking"));
    QCOMPARE(loader.preview().summary, QStringLiteral("Ten quiet routes."));
    // Made from og:site_name and the host label. The port in the link is left out.
    QCOMPARE(loader.preview().source, QStringLiteral("The Paddle · pages.test"));
    QVERIFY(!loader.preview().isPost());
    // Ends the test here when there is no title, before the lines below dereference it.
    QVERIFY(session.linkTitle());
    QCOMPARE(session.linkTitle()->title, QStringLiteral("Fjord kayaking"));
    QCOMPARE(session.linkTitle()->url, link("/kayak"));
}

// A title of the form "Name (@handle) on Site" makes the card a post: the name becomes the author,
// the handle keeps its @, and the description is the text of the post.
void TestLinkPreviewLoader::post()
{
    m_server->route("/post",
        TestHttpServer::page("<html><head><title>Ada Lovelace (@ada) on X</title>"
                             "<meta property=\"og:site_name\" content=\"Chirp\">"
                             "<meta property=\"og:description\" content=\"Paddled the fjord today.\">"
                             "</head></html>"));
    ShareSession session;
    LinkPreviewLoader loader(&session);
    loader.setFetch(m_fetch.get());
    loader.setUrl(link("/post"));
    QVERIFY(doneLoading(loader));
    QVERIFY(loader.preview().isPost());
    QCOMPARE(loader.preview().handle, QStringLiteral("@ada"));
    QCOMPARE(loader.preview().summary, QStringLiteral("Paddled the fjord today."));
    QCOMPARE(loader.preview().author, QStringLiteral("Ada Lovelace"));
    // The session's title is put together from the author and og:site_name, so it ends in "Chirp"
    // and not in the site named by the page title.
    QCOMPARE(session.linkTitle()->title, QStringLiteral("Ada Lovelace on Chirp"));
}

void TestLinkPreviewLoader::sentencesWithoutARequest_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("incomplete") << "https://" << LinkPreviewLoader::incompleteText();
    // A bare address is refused as a kind of link, even though this is the address the test server
    // listens on.
    QTest::newRow("numeric address") << "http://127.0.0.1/x" << LinkPreviewLoader::refusedText();
    QTest::newRow("local name") << "http://printer.local/x" << LinkPreviewLoader::refusedText();
    // The host is one the resolver knows, so it is the token in the query that gets this link
    // refused.
    QTest::newRow("token") << "http://pages.test/x?token=abc" << LinkPreviewLoader::refusedText();
    QTest::newRow("linkedin") << "http://www.linkedin.com/in/ada" << LinkPreviewLoader::linkedInText();
    // The name looks ordinary; the refusal can come only after resolving it, from the private
    // address 10.0.0.5.
    QTest::newRow("resolves inside") << "http://inside.test/x" << LinkPreviewLoader::refusedText();
    // A name that gives no answer (no network, or no such site) couldn't be reached; it isn't a
    // kind of link without previews.
    QTest::newRow("no answer") << "http://nowhere.test/x" << LinkPreviewLoader::unreachableText();
}

void TestLinkPreviewLoader::sentencesWithoutARequest()
{
    QFETCH(QString, url);
    ShareSession session;
    LinkPreviewLoader loader(&session);
    loader.setFetch(m_fetch.get());
    loader.setUrl(url);
    QVERIFY(doneLoading(loader));
    QCOMPARE(loader.phase(), LinkPreviewLoader::Phase::unavailable);
    QTEST(loader.sentence(), "sentence");
    QVERIFY(m_server->requests().isEmpty());
    // A link that ends in a sentence leaves the session without a title.
    QVERIFY(!session.linkTitle());
}

// A head without a title: the page is read again in full, through the same guarded fetcher (the
// test's resolver is the only way to reach this server), and its body's title is not invented.
void TestLinkPreviewLoader::fallbackReadsThroughTheGuard()
{
    m_server->route("/bare", TestHttpServer::page("<html><head></head><body>Just words</body></html>"));
    ShareSession session;
    LinkPreviewLoader loader(&session);
    loader.setFetch(m_fetch.get());
    loader.setUrl(link("/bare"));
    QVERIFY(doneLoading(loader));
    QCOMPARE(loader.phase(), LinkPreviewLoader::Phase::loaded);
    // With no title in the page, the host label takes its place, and it is the source as well.
    QCOMPARE(loader.preview().title, QStringLiteral("pages.test"));
    QCOMPARE(loader.preview().source, QStringLiteral("pages.test"));
    // Comparing the whole list checks the number of reads: one for the head and one for the full
    // page.
    QCOMPARE(m_server->requests(), (QByteArrayList { "/bare", "/bare" }));
    // Each read looks the name up, so a second read that went round the guarded fetcher would
    // leave the count at one.
    QVERIFY(m_resolver->count(QStringLiteral("pages.test")) >= 2);
    // No title came from the page, so the session learns none.
    QVERIFY(!session.linkTitle());
}

// The link itself may be requested; it is the redirect to a private address that is turned down.
// The sentence is therefore the one for a missing preview, not the one for a refused link.
void TestLinkPreviewLoader::fallbackRefusedRedirect()
{
    m_server->route("/away", TestHttpServer::redirect("http://10.1.2.3/admin"));
    ShareSession session;
    LinkPreviewLoader loader(&session);
    loader.setFetch(m_fetch.get());
    loader.setUrl(link("/away"));
    QVERIFY(doneLoading(loader));
    QCOMPARE(loader.phase(), LinkPreviewLoader::Phase::unavailable);
    QCOMPARE(loader.sentence(), LinkPreviewLoader::noPreviewText());
    QVERIFY(!m_server->requests().contains("/admin"));
}

void TestLinkPreviewLoader::aNewLinkCancelsTheRun()
{
    m_server->route("/one", TestHttpServer::page("<html><head><title>One</title></head></html>"));
    m_server->route("/two", TestHttpServer::page("<html><head><title>Two</title></head></html>"));
    ShareSession session;
    LinkPreviewLoader loader(&session);
    loader.setFetch(m_fetch.get());
    // No events are handled between the two calls, so the first run is still unfinished when the
    // second link replaces it.
    loader.setUrl(link("/one"));
    loader.setUrl(link("/two"));
    // Dropping the first run must not show as an end state; the loader goes straight on loading
    // the new link.
    QCOMPARE(loader.phase(), LinkPreviewLoader::Phase::loading);
    QVERIFY(doneLoading(loader));
    QCOMPARE(loader.preview().title, QStringLiteral("Two"));
    // The session must not keep the title of the dropped link either.
    QCOMPARE(session.linkTitle()->title, QStringLiteral("Two"));
}

VELKA_TEST_GUILESS_MAIN(TestLinkPreviewLoader)
} // namespace tst_linkpreviewloader
#include "tst_linkpreviewloader.moc"
