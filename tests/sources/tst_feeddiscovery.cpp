// Where feeds are found: an OPML list exported by a feed reader, the link tags of saved home
// pages, and a site's conventional feed addresses; hostile and oversized lists are capped.

#include "sources/feeddiscovery.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace tst_feeddiscovery {

namespace {

// Reads a whole file from the feeds folder of the fixtures. A file that can't be opened ends the
// run through qFatal instead of giving empty bytes: several tests expect an empty list of feeds,
// and an empty document gives just that, so a missing fixture would let them pass without testing
// a thing.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELKA_FIXTURES "/feeds/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// Keeps the order and the repeats of the list, so a comparison with the result checks what was
// found, in which order, and that nothing is listed twice. The fully encoded form leaves no
// characters decoded for display that could hide a difference.
QStringList texts(const QList<QUrl> &urls)
{
    QStringList list;
    for (const QUrl &url : urls)
        list.append(url.toString(QUrl::FullyEncoded));
    return list;
}

} // namespace

class TestFeedDiscovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opmlFromAReader();
    void opmlCapsItsOutlines();
    void opmlThatIsNone_data();
    void opmlThatIsNone();
    void deeplyNestedOpml();
    void savedHomePages();
    void linkTags_data();
    void linkTags();
    void fallbacks_data();
    void fallbacks();
};

void TestFeedDiscovery::opmlFromAReader()
{
    // Two folders; the same feed once as http and once as https is listed once, at its first
    // place; "xmlurl" is read, "xmlURL" is not; feed:, relative and line-broken addresses are
    // left out.
    QCOMPARE(texts(Feeds::opmlFeeds(fixture("subscriptions.opml"))),
        (QStringList { "https://harbour-hill.example/feed/", "https://lantern.example/atom.xml",
            "https://fieldnotes.example/index.rdf", "https://tides.example/rss",
            "https://ledger.example/feed.xml", "https://orchard.example/index.xml" }));
}

void TestFeedDiscovery::opmlCapsItsOutlines()
{
    QByteArray doc = "<opml version=\"2.0\"><body>";
    // Ten times more outlines than are kept. The last one kept is feed499, counted from feed0, so
    // this test holds the limit at 500 and shows that the list is cut at its end, not thinned out.
    for (int i = 0; i < 5000; ++i)
        doc += "<outline type=\"rss\" xmlUrl=\"https://feed" + QByteArray::number(i) + ".example/rss\"/>";
    doc += "</body></opml>";
    const QList<QUrl> feeds = Feeds::opmlFeeds(doc);
    QCOMPARE(feeds.size(), Feeds::opmlOutlineLimit);
    QCOMPARE(feeds.first().toString(), QStringLiteral("https://feed0.example/rss"));
    QCOMPARE(feeds.last().toString(), QStringLiteral("https://feed499.example/rss"));

    // The cap counts what was read, repeats and unusable addresses included.
    QByteArray repeats = "<opml><body>";
    // The 600 repeats use up the 500 places before the late address is reached. One address comes
    // out, although only two different ones were in the list: the cap bounds the reading, not the
    // result.
    for (int i = 0; i < 600; ++i)
        repeats += "<outline xmlUrl=\"https://same.example/rss\"/>";
    repeats += "<outline xmlUrl=\"https://late.example/rss\"/></body></opml>";
    QCOMPARE(texts(Feeds::opmlFeeds(repeats)), QStringList { "https://same.example/rss" });
}

void TestFeedDiscovery::opmlThatIsNone_data()
{
    // Each row is a document that must give an empty list, whether it is empty, another kind of
    // document or XML that leans on entities.
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("html") << fixture("news-home.html");
    QTest::newRow("a feed") << fixture("rss2.xml");
    QTest::newRow("external entity") << fixture("external-entity.opml");
    QTest::newRow("billion laughs") << fixture("billion-laughs.xml");
}

void TestFeedDiscovery::opmlThatIsNone()
{
    QFETCH(QByteArray, document);
    QVERIFY(Feeds::opmlFeeds(document).isEmpty());
}

void TestFeedDiscovery::deeplyNestedOpml()
{
    // Folders inside folders, thousands deep, and a list broken off: what was read stands.
    QByteArray doc = "<opml><body>";
    // None of these folders is closed, so the document ends with all of them open. They also
    // outnumber the cap of 500 by far, and the address after them is still expected: an outline
    // without an address must not use up a place.
    for (int i = 0; i < 20000; ++i)
        doc += "<outline text=\"folder\">";
    doc += "<outline xmlUrl=\"https://deep.example/rss\"/>";
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(texts(Feeds::opmlFeeds(doc)), QStringList { "https://deep.example/rss" });
    // A wide bound, there to catch work that grows with the square of the depth rather than to
    // measure speed.
    QVERIFY(timer.elapsed() < 5000);
}

void TestFeedDiscovery::savedHomePages()
{
    // The page's own address, against which relative links in the saved page are resolved.
    const QUrl home(QStringLiteral("https://harbour-hill.example/"));
    QCOMPARE(texts(Feeds::feedLinks(QString::fromUtf8(fixture("news-home.html")), home)),
        (QStringList { "https://harbour-hill.example/atom.xml",
            "https://harbour-hill.example/feed/?format=rss&lang=en",
            "https://harbour-hill.example/data-rel.xml" }));
    QVERIFY(Feeds::feedLinks(QString::fromUtf8(fixture("plain-home.html")), home).isEmpty());
}

void TestFeedDiscovery::linkTags_data()
{
    // The rows are read against a page at /blog/index.html. So a link with a leading slash lands
    // at the root of the host, while a bare atom.xml lands in /blog/.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("single quotes") << "<link rel='alternate' type='application/rss+xml' href='/feed/'>"
                                   << QStringList { "https://page.example/feed/" };
    QTest::newRow("upper case, bare") << "<LINK REL=Alternate TYPE=application/atom+xml HREF=atom.xml>"
                                      << QStringList { "https://page.example/blog/atom.xml" };
    // The word alternate is there, but the type is that of a style sheet; the next row has a
    // feed's type without the word alternate. Both conditions must hold for a link to count.
    QTest::newRow("stylesheet") << "<link rel='alternate stylesheet' type='text/css' href='x.css'>"
                                << QStringList();
    QTest::newRow("rel feed") << "<link rel='feed' type='application/rss+xml' href='/rss'>" << QStringList();
    QTest::newRow("entity in href")
        << "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/f?a=1&amp;b=2\">"
        << QStringList { "https://page.example/f?a=1&b=2" };
    QTest::newRow("http is skipped")
        << "<link rel=alternate type=application/rss+xml href=http://page.example/rss>" << QStringList();
    QTest::newRow("javascript is skipped")
        << "<link rel=alternate type=application/rss+xml href=\"javascript:alert(1)\">" << QStringList();
    // The two spellings differ until /rss is resolved against the page, so repeats have to be
    // dropped after resolving, not before.
    QTest::newRow("named twice")
        << "<link rel=alternate type=application/rss+xml href=/rss>"
           "<link rel=alternate type=application/rss+xml href=https://page.example/rss>"
        << QStringList { "https://page.example/rss" };
    QTest::newRow("no href") << "<link rel=alternate type=application/rss+xml>" << QStringList();
    // The rel attribute is a list of words, so alternate must be found among others and not
    // compared with the whole value.
    QTest::newRow("several rel words")
        << "<link rel=\"home alternate\" type=\"application/atom+xml\" href=\"/a\">"
        << QStringList { "https://page.example/a" };
}

void TestFeedDiscovery::linkTags()
{
    QFETCH(QString, html);
    QFETCH(QStringList, links);
    QCOMPARE(
        texts(Feeds::feedLinks(html, QUrl(QStringLiteral("https://page.example/blog/index.html")))), links);
}

void TestFeedDiscovery::fallbacks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("addresses");
    // The order counts too, as the lists are compared place by place.
    const QStringList usual = { "https://site.example/feed", "https://site.example/rss",
        "https://site.example/feed.xml", "https://site.example/rss.xml", "https://site.example/atom.xml",
        "https://site.example/index.xml" };
    // The path, query and fragment of the page are all dropped; the addresses are built from the
    // host alone.
    QTest::newRow("https page") << "https://site.example/some/page?q=1#x" << usual;
    QTest::newRow("port is not carried") << "https://site.example:8443/" << usual;
    // A plain http page gives no addresses at all; it is not turned into its https form.
    QTest::newRow("http page") << "http://site.example/" << QStringList();
    QTest::newRow("no host") << "https:///nothing" << QStringList();
}

void TestFeedDiscovery::fallbacks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, addresses);
    QCOMPARE(texts(Feeds::fallbackFeedAddresses(QUrl(page))), addresses);
}

VELKA_TEST_APPLESS_MAIN(TestFeedDiscovery)
} // namespace tst_feeddiscovery
#include "tst_feeddiscovery.moc"
