// The article shelf: one fetch per link, the order of forty, failures remembered, images and
// icons fetched once. Pages come from a loopback server through the test guard.

#include "capture/articleshelf.h"
#include "fetch/fetchtesting.h"
#include "fetch/pagefetch.h"
#include "store/feedsource.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace tst_articleshelf {

using namespace std::chrono_literals;
using State = ArticleShelf::Article::State;

namespace {

const QString host = QStringLiteral("pages.example.com");

bool settles(const ArticleShelf &shelf, const QString &link)
{
    return settle([&] {
        const auto article = shelf.article(link);
        return article && article->state != State::loading;
    });
}

QByteArray png()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestArticleShelf : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void loadsOnce();
    void failureIsRemembered();
    void refusedAndInvalidLinks();
    void fortyAreKept();
    void imagesOncePerAddress();
    void iconFromTheSiteHead();
    void iconNeedsAnId();

private:
    QString link(const QByteArray &path) const
    {
        return QStringLiteral("http://%1:%2%3")
            .arg(host)
            .arg(m_server->port())
            .arg(QString::fromLatin1(path));
    }

    // Loads one more page and waits until it settles: a request the shelf would have sent before it
    // has reached the server by then, so "no second request" is checked without a fixed wait.
    void loadSentinel()
    {
        m_shelf->load(link("/sentinel"));
        QVERIFY(settles(*m_shelf, link("/sentinel")));
    }

    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FakeResolver> m_resolver;
    std::unique_ptr<PageFetch> m_fetch;
    std::unique_ptr<ArticleShelf> m_shelf;
};

void TestArticleShelf::init()
{
    m_server = std::make_unique<TestHttpServer>();
    m_resolver = std::make_unique<FakeResolver>();
    m_resolver->set(host, { "127.0.0.1" });
    m_fetch = std::make_unique<PageFetch>(loopbackGuard(*m_resolver, 3000ms));
    m_shelf = std::make_unique<ArticleShelf>(*m_fetch);
}

void TestArticleShelf::cleanup()
{
    m_shelf.reset();
    m_fetch.reset();
    m_server.reset();
    m_resolver.reset();
}

void TestArticleShelf::loadsOnce()
{
    m_server->route("/story", [](QTcpSocket *socket) {
        // Answers a moment later, so the second load happens while the first is under way.
        QTimer::singleShot(100, socket, [socket] {
            TestHttpServer::respond(socket, "200 OK", "Content-Type: text/html\r\n",
                "<title>Story</title><meta property=og:image content='https://img.example.com/lead.jpg'>"
                "<article><p>The first paragraph of a story that is long enough to count.</p>"
                "<p>The second paragraph of a story that is long enough to count.</p>"
                "<p>The third paragraph of a story that is long enough to count.</p></article>");
        });
    });
    QSignalSpy changes(m_shelf.get(), &ArticleShelf::articlesChanged);
    m_shelf->load(link("/story"));
    QCOMPARE(m_shelf->article(link("/story"))->state, State::loading);
    m_shelf->load(link("/story"));
    QVERIFY(settles(*m_shelf, link("/story")));
    const ArticleShelf::Article article = *m_shelf->article(link("/story"));
    QCOMPARE(article.state, State::ready);
    QCOMPARE(article.text.blocks.size(), 3);
    m_shelf->load(link("/story"));
    QCOMPARE(changes.count(), 2);
    loadSentinel();
    QCOMPARE(m_server->requests(), QByteArrayList({ "/story", "/sentinel" }));
    // The lead image was asked for (and fails: this guard speaks only to the loopback server).
    QVERIFY(m_shelf->wasImageAsked(QUrl(QStringLiteral("https://img.example.com/lead.jpg"))));
}

void TestArticleShelf::failureIsRemembered()
{
    m_shelf->load(link("/missing"));
    QVERIFY(settles(*m_shelf, link("/missing")));
    QCOMPARE(m_shelf->article(link("/missing"))->state, State::unavailable);
    m_shelf->load(link("/missing"));
    loadSentinel();
    QCOMPARE(m_server->requests(), QByteArrayList({ "/missing", "/sentinel" }));
}

void TestArticleShelf::refusedAndInvalidLinks()
{
    PageFetch production(FetchGuard::production());
    ArticleShelf shelf(production);
    const QString http = QStringLiteral("http://example.com/story");
    shelf.load(http);
    QVERIFY(settles(shelf, http));
    QCOMPARE(shelf.article(http)->state, State::unavailable);
    for (const QString &bad : { QStringLiteral("example.com/story"), QStringLiteral("ftp://example.com/a"),
             QStringLiteral("https:///nohost"), QString() }) {
        shelf.load(bad);
        QVERIFY(!shelf.article(bad));
    }
    QCOMPARE(shelf.order(), QStringList({ http }));
}

void TestArticleShelf::fortyAreKept()
{
    PageFetch production(FetchGuard::production());
    ArticleShelf shelf(production);
    const auto linkAt = [](int i) { return QStringLiteral("https://localhost/%1").arg(i); };
    for (int i = 0; i < 41; ++i)
        shelf.load(linkAt(i));
    QCOMPARE(shelf.order().size(), ArticleShelf::capacity);
    QVERIFY(!shelf.article(linkAt(0)));
    QVERIFY(shelf.article(linkAt(1)));
    shelf.load(linkAt(0));
    QVERIFY(shelf.article(linkAt(0)));
    QVERIFY(!shelf.article(linkAt(1)));
    QCOMPARE(shelf.order().constLast(), linkAt(0));
    QVERIFY(settles(shelf, linkAt(40)));
}

void TestArticleShelf::imagesOncePerAddress()
{
    m_server->route("/a.png", TestHttpServer::page(png(), "image/png"));
    QSignalSpy changes(m_shelf.get(), &ArticleShelf::imagesChanged);
    const QUrl url(link("/a.png"));
    m_shelf->loadImage(url);
    m_shelf->loadImage(url);
    QVERIFY(changes.wait(int(settleBound.count())));
    QCOMPARE(m_shelf->images().value(url).size(), QSize(2, 2));
    m_shelf->loadImage(url);
    const QUrl broken(link("/broken.png"));
    m_shelf->loadImage(broken);
    // The failed image is remembered once its one request has been answered.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_server->requests(), QByteArrayList({ "/a.png", "/broken.png" }), int(settleBound.count()));
    m_shelf->loadImage(broken);
    loadSentinel();
    QCOMPARE(m_server->requests(), QByteArrayList({ "/a.png", "/broken.png", "/sentinel" }));
    QVERIFY(!m_shelf->images().contains(broken));
}

void TestArticleShelf::iconFromTheSiteHead()
{
    // The icon address in the head must pass the text test (https), which this loopback server
    // cannot serve; the head is still read once and the icon asked for nothing else.
    m_server->route("/", TestHttpServer::page("<head><title>Site</title><link rel=icon href=/i.png></head>"));
    FeedSource source;
    source.id = 7;
    source.siteURL = link("/");
    m_shelf->loadIcon(source);
    QTRY_COMPARE(m_server->requests(), QByteArrayList({ "/" }));
    m_shelf->loadIcon(source);
    loadSentinel();
    QCOMPARE(m_server->requests(), QByteArrayList({ "/", "/sentinel" }));
    QVERIFY(m_shelf->icons().isEmpty());
}

void TestArticleShelf::iconNeedsAnId()
{
    FeedSource source;
    source.siteURL = link("/");
    m_shelf->loadIcon(source);
    loadSentinel();
    QCOMPARE(m_server->requests(), QByteArrayList({ "/sentinel" }));
}

VELKA_TEST_GUILESS_MAIN(TestArticleShelf)
} // namespace tst_articleshelf
#include "tst_articleshelf.moc"
