// Feed parsing: RSS 2.0, RSS 1.0 and Atom files written to their formats, the date patterns, link
// resolving, and hostile or broken input (entity expansion, external entities, HTML served as a
// feed, cut-off documents, huge feeds and huge elements), each read as far as is safe or refused.

#include "sources/feedparser.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimeZone>

namespace tst_feedparser {

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VELKA_FIXTURES "/feeds/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

QByteArray rssWithItems(int count, const QByteArray &extra = {})
{
    QByteArray doc = "<rss version=\"2.0\"><channel><title>Many</title><link>https://many.example/</link>";
    for (int i = 0; i < count; ++i) {
        doc += "<item><title>Item " + QByteArray::number(i) + "</title><link>https://many.example/"
            + QByteArray::number(i) + "</link><description>" + extra + "</description></item>";
    }
    return doc + "</channel></rss>";
}

} // namespace

class TestFeedParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rss2();
    void rss1();
    void atom();
    void aggregatedEntries();
    void xhtmlText();
    void xmlBase();
    void windows1252_data();
    void windows1252();
    void roots_data();
    void roots();
    void leadingWhiteSpace_data();
    void leadingWhiteSpace();
    void htmlEntities();
    void undefinedEntities_data();
    void undefinedEntities();
    void dates_data();
    void dates();
    void resolveLink_data();
    void resolveLink();
    void cutOffDocuments();
    void capsOnTexts();
    void hostileInput_data();
    void hostileInput();
    void hugeFeedsAreCapped();
};

void TestFeedParser::rss2()
{
    const std::optional<Feeds::Parsed> parsed
        = Feeds::parse(fixture("rss2.xml"), QUrl(QStringLiteral("https://harbour-hill.example/feed/")));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Harbour & Hill Notes"));
    // Canonical: https, lower-cased host, no fragment, no tracking items; the image's title is
    // nested too deep to be the feed's.
    QCOMPARE(parsed->siteLink, QStringLiteral("https://www.harbour-hill.example"));
    QCOMPARE(parsed->entries.size(), 3);

    const Feeds::Entry &first = parsed->entries.at(0);
    QCOMPARE(first.guid, QStringLiteral("harbour-hill-0001"));
    QCOMPARE(first.title, QStringLiteral("Tide tables, explained"));
    QCOMPARE(first.link, QStringLiteral("https://harbour-hill.example/2024/tide-tables"));
    // The description came first and was not blank: the content is not used.
    QCOMPARE(first.summary, QStringLiteral("Why the water comes & goes \u2014 twice a day."));
    QCOMPARE(first.published, std::optional<QDateTime>(utc(2024, 1, 2, 10, 0)));

    // A blank description lets the content fill the summary; a relative link resolves against
    // the feed's address; no guid falls back to the link.
    const Feeds::Entry &second = parsed->entries.at(1);
    QCOMPARE(second.link, QStringLiteral("https://harbour-hill.example/2024/knots"));
    QCOMPARE(second.guid, second.link);
    QCOMPARE(second.summary, QStringLiteral("Six knots that hold ."));
    QCOMPARE(second.published, std::optional<QDateTime>(utc(2024, 1, 1, 9, 30)));

    // Only a guid, or a javascript: link: left out. No title: the link stands in; an unreadable
    // date leaves none; a placeholder summary is dropped.
    const Feeds::Entry &third = parsed->entries.at(2);
    QCOMPARE(third.link, QStringLiteral("https://harbour-hill.example/untitled"));
    QCOMPARE(third.title, third.link);
    QCOMPARE(third.published, std::nullopt);
    QCOMPARE(third.summary, QString());
    for (const Feeds::Entry &entry : parsed->entries)
        QVERIFY(!entry.link.contains(QLatin1String("javascript"))
            && !entry.title.contains(QLatin1String("Click")));
}

void TestFeedParser::rss1()
{
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(fixture("rss1.rdf"));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Field Notes"));
    QCOMPARE(parsed->siteLink, QStringLiteral("https://fieldnotes.example"));
    QCOMPARE(parsed->entries.size(), 2);
    QCOMPARE(parsed->entries.at(0).guid, QStringLiteral("https://fieldnotes.example/birds"));
    QCOMPARE(parsed->entries.at(0).published, std::optional<QDateTime>(utc(2024, 3, 5, 7, 15)));
    // "Field Notes: Birds of the estuary — …" does not start with the entry's title; "Moss — …" does.
    QCOMPARE(parsed->entries.at(0).summary,
        QStringLiteral("Field Notes: Birds of the estuary \u2014 a count in March."));
    QCOMPARE(parsed->entries.at(1).summary, QStringLiteral("slow and green."));
    // A bare date is midnight here.
    QCOMPARE(parsed->entries.at(1).published,
        std::optional<QDateTime>(QDate(2024, 3, 1).startOfDay(Qt::LocalTime).toUTC()));
}

void TestFeedParser::atom()
{
    const std::optional<Feeds::Parsed> parsed
        = Feeds::parse(fixture("atom.xml"), QUrl(QStringLiteral("https://lantern.example/feeds/atom.xml")));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Lantern Quarterly"));
    // href="/" against the feed's own address: the site's root, canonical.
    QCOMPARE(parsed->siteLink, QStringLiteral("https://lantern.example"));
    QCOMPARE(parsed->entries.size(), 2);
    const Feeds::Entry &first = parsed->entries.at(0);
    // rel="self" is passed over; the first link without rel wins.
    QCOMPARE(first.link, QStringLiteral("https://lantern.example/posts/building"));
    QCOMPARE(first.guid, QStringLiteral("tag:lantern.example,2024:1"));
    QCOMPARE(first.summary, QStringLiteral("Paper, wire and a little patience."));
    // An unreadable "published" lets the later "updated" give the date.
    QCOMPARE(first.published, std::optional<QDateTime>(utc(2024, 2, 10, 18, 30, 2, 250)));
    const Feeds::Entry &second = parsed->entries.at(1);
    QCOMPARE(second.link, QStringLiteral("https://lantern.example/feeds/posts/wicks"));
    QCOMPARE(second.summary, QStringLiteral("Cotton or linen?"));
    QCOMPARE(second.published, std::optional<QDateTime>(utc(2024, 2, 1, 10, 0)));
}

// A planet or aggregator marks each entry with the feed it came from: that feed's title, id, links
// and dates, before or after the entry's own, never become the entry's.
void TestFeedParser::aggregatedEntries()
{
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(fixture("aggregator.xml"));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Planet Harbour"));
    QCOMPARE(parsed->siteLink, QStringLiteral("https://planet.harbour.example"));
    QCOMPARE(parsed->entries.size(), 2);
    const Feeds::Entry &after = parsed->entries.at(0);
    QCOMPARE(after.title, QStringLiteral("Rowing at dawn"));
    QCOMPARE(after.guid, QStringLiteral("https://alice.example/2026/rowing"));
    QCOMPARE(after.link, QStringLiteral("https://alice.example/2026/rowing"));
    QCOMPARE(after.summary, QStringLiteral("Cold hands, flat water."));
    QCOMPARE(after.published, std::optional<QDateTime>(utc(2026, 5, 3, 6, 0)));
    const Feeds::Entry &before = parsed->entries.at(1);
    QCOMPARE(before.title, QStringLiteral("Mending a boat"));
    QCOMPARE(before.guid, QStringLiteral("https://alice.example/2026/mending"));
    QCOMPARE(before.link, QStringLiteral("https://alice.example/2026/mending"));
    QCOMPARE(before.published, std::optional<QDateTime>(utc(2026, 5, 2, 18, 0)));
}

// Atom text of type xhtml is the text of its div, child elements and all; what the div holds is the
// text's markup, never the entry's title or link.
void TestFeedParser::xhtmlText()
{
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(fixture("xhtml-text.xml"));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Tinker & Tailor"));
    QCOMPARE(parsed->entries.size(), 2);
    const Feeds::Entry &first = parsed->entries.at(0);
    QCOMPARE(first.title, QStringLiteral("Less: <"));
    // Escaped markup in the div is text, kept as written.
    QCOMPARE(first.summary, QStringLiteral("A short note on <b> tags. Second paragraph."));
    const Feeds::Entry &second = parsed->entries.at(1);
    QCOMPARE(second.title, QStringLiteral("Soldering without tears"));
    QCOMPARE(second.link, QStringLiteral("https://tinker.example/soldering"));
    // Scripts are dropped as in any HTML text; elements named like the feed's are the div's words.
    QCOMPARE(second.summary, QStringLiteral("Flux first, then heat. not the title"));
}

// xml:base on the feed, on an entry and on the link itself, each relative to the one around it;
// the address the feed was fetched from is the base only where none is declared.
void TestFeedParser::xmlBase()
{
    const std::optional<Feeds::Parsed> parsed
        = Feeds::parse(fixture("xml-base.xml"), QUrl(QStringLiteral("https://feeds.fetched.example/atom")));
    QVERIFY(parsed);
    QCOMPARE(parsed->siteLink, QStringLiteral("https://example.org"));
    QCOMPARE(parsed->entries.size(), 3);
    QCOMPARE(parsed->entries.at(0).link, QStringLiteral("https://example.org/entry/3"));
    QCOMPARE(parsed->entries.at(1).link, QStringLiteral("https://example.org/blog/2024/march.html"));
    QCOMPARE(parsed->entries.at(2).link, QStringLiteral("https://mirror.example.net/posts/first.html"));

    // Without xml:base the fetched address still resolves a relative link.
    const QByteArray plain = "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>A</title>"
                             "<link href=\"/a\"/></entry></feed>";
    const std::optional<Feeds::Parsed> unbased
        = Feeds::parse(plain, QUrl(QStringLiteral("https://feeds.fetched.example/atom")));
    QVERIFY(unbased);
    QCOMPARE(unbased->entries.value(0).link, QStringLiteral("https://feeds.fetched.example/a"));
}

// A feed labelled ISO-8859-1 or US-ASCII is read as Windows-1252, and C1 controls in feed text
// (Windows-1252 quotes and dashes decoded the wrong way upstream) become what they meant.
void TestFeedParser::windows1252_data()
{
    QTest::addColumn<QByteArray>("document");
    const QByteArray labelled = fixture("windows-1252.xml");
    QTest::newRow("labelled ISO-8859-1") << labelled;
    QTest::newRow("labelled US-ASCII")
        << QByteArray(labelled).replace("encoding=\"ISO-8859-1\"", "encoding='us-ascii'");
    QTest::newRow("C1 controls in UTF-8") << fixture("c1-controls.xml");
}

void TestFeedParser::windows1252()
{
    QFETCH(QByteArray, document);
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(document);
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Café Notes – daily"));
    QCOMPARE(parsed->entries.size(), 1);
    QCOMPARE(parsed->entries.first().title, QStringLiteral("Don’t miss the “open” day…"));
    QCOMPARE(parsed->entries.first().summary, QStringLiteral("Crème brûlée € 5"));
}

void TestFeedParser::roots_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<bool>("isFeed");
    const QByteArray item = "<item><title>t</title><link>https://r.example/1</link></item>";
    QTest::newRow("rss") << "<rss>" + item + "</rss>" << true;
    QTest::newRow("rdf:RDF") << "<rdf:RDF xmlns:rdf='urn:x'>" + item + "</rdf:RDF>" << true;
    QTest::newRow("bare rdf") << "<rdf>" + item + "</rdf>" << true;
    QTest::newRow("feed") << QByteArray("<feed><entry><link href='https://r.example/1'/></entry></feed>")
                          << true;
    QTest::newRow("html") << "<html><body>" + item + "</body></html>" << false;
    QTest::newRow("opml") << QByteArray("<opml><body><outline xmlUrl='https://r.example/rss'/></body></opml>")
                          << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not xml") << QByteArray("{\"items\": []}") << false;
    QTest::newRow("html page served as a feed")
        << QByteArray("<!DOCTYPE html><html><head><title>Home</title></head><body><p>Hi<br></body></html>")
        << false;
}

void TestFeedParser::roots()
{
    QFETCH(QByteArray, document);
    QFETCH(bool, isFeed);
    QCOMPARE(Feeds::parse(document).has_value(), isFeed);
}

// White space before the XML declaration, which many servers send: the feed is read all the same.
void TestFeedParser::leadingWhiteSpace_data()
{
    QTest::addColumn<QByteArray>("document");
    const QByteArray feed = fixture("leading-blank-line.xml");
    const QByteArray bare = feed.mid(feed.indexOf("<?xml"));
    QTest::newRow("blank lines and spaces") << feed;
    QTest::newRow("a tab and CRLF") << "\t\r\n" + bare;
    QTest::newRow("after a byte order mark") << "\xEF\xBB\xBF\n" + bare;
    QTest::newRow("before a Latin-1 declaration")
        << "\n" + QByteArray(bare).replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
}

void TestFeedParser::leadingWhiteSpace()
{
    QFETCH(QByteArray, document);
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(document);
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Garden Log"));
    QCOMPARE(parsed->entries.size(), 1);
    QCOMPARE(parsed->entries.first().title, QStringLiteral("Seedlings"));
}

// HTML's named entities, undeclared in the XML, read as their characters in every item.
void TestFeedParser::htmlEntities()
{
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(fixture("html-entities.xml"));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Café Society"));
    QCOMPARE(parsed->entries.size(), 3);
    QCOMPARE(parsed->entries.at(0).title, QStringLiteral("Opening hours"));
    QCOMPARE(parsed->entries.at(0).summary, QStringLiteral("Mon–Fri, from 8 am"));
    QCOMPARE(parsed->entries.at(1).title, QStringLiteral("Crème brûlée, at last"));
    QCOMPARE(parsed->entries.at(1).summary, QStringLiteral("«Worth the wait» — a regular"));
    QCOMPARE(parsed->entries.at(2).title, QStringLiteral("Prices & portions"));
    QCOMPARE(
        parsed->entries.at(2).link, QStringLiteral("https://cafe-society.example/prices?size=large&cup=2"));
    QCOMPARE(parsed->entries.at(2).summary, QStringLiteral("Espresso €2, ½ price on Sundays © us"));
}

// A name HTML doesn't define is still malformed XML: refused before the first complete item, and
// the end of what is read after one. What a name stands for is one character, never markup.
void TestFeedParser::undefinedEntities_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QStringList>("titles");
    const auto item = [](const QByteArray &title, int n) {
        return "<item><title>" + title + "</title><link>https://e.example/" + QByteArray::number(n)
            + "</link></item>";
    };
    const auto rss = [](const QByteArray &items) {
        return "<rss><channel><title>E</title>" + items + "</channel></rss>";
    };
    QTest::newRow("unknown name first") << rss(item("a &bogus; b", 1) + item("two", 2)) << QStringList();
    QTest::newRow("names are case-sensitive") << rss(item("a&NBSP;b", 1)) << QStringList();
    QTest::newRow("no semicolon") << rss(item("a&nbsp b", 1)) << QStringList();
    QTest::newRow("unknown name later")
        << rss(item("one", 1) + item("two&hellip;", 2) + item("three &madeup; here", 3))
        << QStringList { QStringLiteral("one"), QStringLiteral("two…") };
    QTest::newRow("in an attribute") << QByteArray(
        "<feed><entry><title>Caf&eacute;</title><link href=\"https://e.example/caf&eacute;\"/>"
        "</entry></feed>") << QStringList { QStringLiteral("Café") };
    QTest::newRow("escaped names stay text")
        << rss(item("caf&amp;eacute;", 1)) << QStringList { QStringLiteral("caf&eacute;") };
}

void TestFeedParser::undefinedEntities()
{
    QFETCH(QByteArray, document);
    QFETCH(QStringList, titles);
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(document);
    if (titles.isEmpty()) {
        QCOMPARE(parsed, std::nullopt);
        return;
    }
    QVERIFY(parsed);
    QStringList read;
    for (const Feeds::Entry &entry : parsed->entries)
        read.append(entry.title);
    QCOMPARE(read, titles);
}

void TestFeedParser::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("date");
    const QDateTime noon = utc(2024, 1, 2, 10, 0);
    QTest::newRow("RFC 822") << "Tue, 02 Jan 2024 10:00:00 +0000" << noon;
    QTest::newRow("offset") << "Tue, 02 Jan 2024 11:00:00 +0100" << noon;
    QTest::newRow("zone name") << "Tue, 02 Jan 2024 10:00:00 GMT" << noon;
    QTest::newRow("US zone") << "Tue, 02 Jan 2024 05:00:00 EST" << noon;
    QTest::newRow("UTC name") << "Tue, 02 Jan 2024 10:00:00 UTC" << noon;
    QTest::newRow("no weekday") << "02 Jan 2024 10:00:00 +0000" << noon;
    QTest::newRow("no seconds") << "Tue, 02 Jan 2024 10:00 +0000" << noon;
    QTest::newRow("one-digit day") << "Tue, 2 Jan 2024 10:00:00 +0000" << noon;
    QTest::newRow("surrounding space") << "\n  Tue, 02 Jan 2024 10:00:00 +0000 \n" << noon;
    QTest::newRow("ISO Z") << "2024-01-02T10:00:00Z" << noon;
    QTest::newRow("ISO fraction") << "2024-01-02T10:00:00.250Z" << utc(2024, 1, 2, 10, 0, 0, 250);
    QTest::newRow("ISO offset") << "2024-01-02T12:00:00+02:00" << noon;
    QTest::newRow("ISO offset without colon") << "2024-01-02T12:00:00+0200" << noon;
    QTest::newRow("bare date") << "2024-01-02" << QDate(2024, 1, 2).startOfDay(Qt::LocalTime).toUTC();
    QTest::newRow("yesterday") << "yesterday" << QDateTime();
    QTest::newRow("empty") << "   " << QDateTime();
    QTest::newRow("no zone") << "Tue, 02 Jan 2024 10:00:00" << QDateTime();
    QTest::newRow("February 30") << "2024-02-30T10:00:00Z" << QDateTime();
    QTest::newRow("hour 25") << "Tue, 02 Jan 2024 25:00:00 +0000" << QDateTime();
    QTest::newRow("trailing words") << "Tue, 02 Jan 2024 10:00:00 +0000 (UTC)" << QDateTime();
    QTest::newRow("unknown month") << "Tue, 02 Foo 2024 10:00:00 +0000" << QDateTime();
}

void TestFeedParser::dates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, date);
    const std::optional<QDateTime> read = Feeds::parseDate(text);
    if (!date.isValid()) {
        QCOMPARE(read, std::nullopt);
        return;
    }
    QVERIFY(read);
    QCOMPARE(*read, date);
}

void TestFeedParser::resolveLink_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("link");
    const QString base = QStringLiteral("https://site.example/blog/feed.xml");
    QTest::newRow("absolute") << "https://site.example/a" << base << "https://site.example/a";
    QTest::newRow("http becomes https") << "http://site.example/a" << QString() << "https://site.example/a";
    QTest::newRow("relative") << "../about" << base << "https://site.example/about";
    QTest::newRow("root") << "/" << base << "https://site.example";
    QTest::newRow("relative without base") << "/about" << QString() << "";
    QTest::newRow("javascript") << "javascript:alert(1)" << base << "";
    QTest::newRow("javascript in capitals") << " JavaScript:alert(1)" << base << "";
    QTest::newRow("mailto") << "mailto:me@site.example" << base << "";
    QTest::newRow("ftp") << "ftp://site.example/file" << base << "";
    QTest::newRow("data") << "data:text/html,hi" << base << "";
    QTest::newRow("user and password dropped")
        << "https://me:secret@site.example/a" << base << "https://site.example/a";
    QTest::newRow("tracking dropped")
        << "https://Site.Example/a?utm_source=x&id=2#frag" << base << "https://site.example/a?id=2";
    QTest::newRow("empty") << "  " << base << "";
    QTest::newRow("spaces inside") << "https://site.example/a b" << base << "";
}

void TestFeedParser::resolveLink()
{
    QFETCH(QString, text);
    QFETCH(QString, base);
    QFETCH(QString, link);
    QCOMPARE(Feeds::resolveLink(text, QUrl(base)).value_or(QString()), link);
}

void TestFeedParser::cutOffDocuments()
{
    // Cut inside the third item: the two complete ones stand.
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(fixture("cut-off.xml"));
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QStringLiteral("Cut off"));
    QCOMPARE(parsed->entries.size(), 2);
    // Cut inside the first item: nothing.
    QVERIFY(!Feeds::parse("<rss><channel><title>x</title><item><title>One</title><link>https://c.example/1"));
}

void TestFeedParser::capsOnTexts()
{
    const QString longTitle = QString(198, u'a') + QStringLiteral(" b") + QString(100, u'c');
    const QByteArray doc = "<rss><channel><title>" + QByteArray(130, 'T') + "</title><item><title>"
        + longTitle.toUtf8() + "</title><link>https://caps.example/1</link><guid>" + QByteArray(600, 'g')
        + "</guid><description>" + QByteArray(500, 'd') + "</description></item></channel></rss>";
    const std::optional<Feeds::Parsed> parsed = Feeds::parse(doc);
    QVERIFY(parsed);
    QCOMPARE(parsed->title, QString(119, u'T') + QChar(0x2026));
    const Feeds::Entry &entry = parsed->entries.first();
    // The 199th character is a space: trimmed before the ellipsis.
    QCOMPARE(entry.title, QString(198, u'a') + QChar(0x2026));
    QCOMPARE(entry.guid, QString(499, u'g') + QChar(0x2026));
    QCOMPARE(entry.summary, QString(399, u'd') + QChar(0x2026));
}

void TestFeedParser::hostileInput_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::newRow("billion laughs") << fixture("billion-laughs.xml");
    QTest::newRow("external entities") << fixture("external-entity.xml");
    QByteArray quadratic = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"" + QByteArray(50000, 'a')
        + "\">]><rss><channel><title>";
    for (int i = 0; i < 2000; ++i)
        quadratic += "&a;";
    quadratic += "</title><item><link>https://q.example/1</link></item></channel></rss>";
    QTest::newRow("quadratic blowup") << quadratic;
}

void TestFeedParser::hostileInput()
{
    QFETCH(QByteArray, document);
    QElapsedTimer timer;
    timer.start();
    // Entities the document declares are never expanded: it is not read past its DTD.
    QCOMPARE(Feeds::parse(document), std::nullopt);
    QVERIFY2(timer.elapsed() < 2000, "a hostile document must not keep the parser busy");
}

void TestFeedParser::hugeFeedsAreCapped()
{
    // 10,000 items: only the first 200 are kept, in order.
    const std::optional<Feeds::Parsed> many = Feeds::parse(rssWithItems(10000));
    QVERIFY(many);
    QCOMPARE(many->entries.size(), Feeds::entryLimit);
    QCOMPARE(many->entries.first().title, QStringLiteral("Item 0"));
    QCOMPARE(many->entries.last().title, QStringLiteral("Item 199"));

    // Over 2 MiB in one element: only about 20,000 characters of it are collected, then capped.
    const QByteArray huge = rssWithItems(1, QByteArray(3 * 1024 * 1024, 'x'));
    QVERIFY(huge.size() > 2 * 1024 * 1024);
    const std::optional<Feeds::Parsed> one = Feeds::parse(huge);
    QVERIFY(one);
    QCOMPARE(one->entries.size(), 1);
    QCOMPARE(one->entries.first().summary, QString(399, u'x') + QChar(0x2026));

    // A feed without any date is read; its entries have none.
    for (const Feeds::Entry &entry : many->entries)
        QCOMPARE(entry.published, std::nullopt);
}

VELKA_TEST_APPLESS_MAIN(TestFeedParser)
} // namespace tst_feedparser
#include "tst_feedparser.moc"
