// The readable text of a page: which blocks are kept, their limits, and the saved pages in
// tests/fixtures/capture.

#include "capture/articletext.h"
#include "fetch/pagetextdecoder.h"
#include "support/testmain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace tst_articletext {

using Kind = ArticleText::Kind;

namespace {

// The page address that these tests hand to parse. It is https, and the image and icon addresses
// expected in blogPost lie on this same host.
const QUrl pageUrl(QStringLiteral("https://garden.example.net/2024/notes"));

// Reads a saved page as raw bytes and decodes it with an empty second argument, so the decoder has
// nothing but the bytes to go by. A file that cannot be opened ends the whole program through
// qFatal instead of passing on an empty page. VELKA_FIXTURES must be a string literal, since it is
// joined to the path at compile time.
QString fixture(const char *name)
{
    QFile file(QStringLiteral(VELKA_FIXTURES "/capture/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return decodePageText(file.readAll(), QByteArray());
}

// Builds text of exactly `length` characters: five fill letters, a space, and so on, so 8 gives
// "wwwww ww". Tests use different fill letters to tell blocks apart in the result.
QString sentence(int length, QChar fill = QLatin1Char('w'))
{
    QString text;
    while (text.size() < length)
        text += (text.size() % 6 == 5) ? QLatin1Char(' ') : fill;
    text.truncate(length);
    // A length divisible by six, such as 30, would end in a space. Trimming could then shorten the
    // text and spoil a test that depends on its exact length, so the last space becomes a letter.
    if (text.endsWith(QLatin1Char(' ')))
        text[length - 1] = fill;
    return text;
}

// Keeps the order of the blocks, so comparing the whole list also catches a block that is extra,
// missing or out of place.
QStringList texts(const ArticleText &article)
{
    QStringList list;
    for (const ArticleText::Block &block : article.blocks)
        list.append(block.text);
    return list;
}

QList<Kind> kinds(const ArticleText &article)
{
    QList<Kind> list;
    for (const ArticleText::Block &block : article.blocks)
        list.append(block.kind);
    return list;
}

} // namespace

// Qt Test runs each slot on its own, and a slot with a `_data` partner once per row of that table.
// A new table must keep the `_data` suffix and the column names and types its QFETCH lines ask
// for.
class TestArticleText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blogPost();
    void newsPageInWindows1252();
    void pageWithoutContainer();
    void containerNeedsThreeParagraphs();
    void twoArticlesSpanBetween();
    void lengthLimits_data();
    void lengthLimits();
    void firstHeadingLikeTheTitle();
    void longParagraphIsCut();
    void blockAndCharacterBudget();
    void boilerplate_data();
    void boilerplate();
    void onlyHeadings();
    void noTitleNoComparison();
    void tagCaseDoesNotMatter();
    void deeplyNestedPage();
    void readable_data();
    void readable();
    void readingTime_data();
    void readingTime();
};

void TestArticleText::blogPost()
{
    const ArticleText article = ArticleText::parse(fixture("blog-post.html"), pageUrl);
    QCOMPARE(texts(article),
        QStringList({
            QStringLiteral(
                "Every spring we promise ourselves that this year we will remember which tomatoes split in "
                "the rain, and every autumn we have forgotten again."),
            QStringLiteral("What goes in the notebook"),
            QStringLiteral(
                "Dates of sowing and planting out, the first frost, which beds flooded, and the one "
                "variety of bean that the slugs ignored \u2014 nothing more elaborate than that."),
            QStringLiteral("Sowing dates for every bed, even the failures"),
            QStringLiteral("Rainfall on the days that mattered for the seedlings"),
            QStringLiteral(
                "Over three or four seasons the notes turn into a map of the garden\u2019s habits, and the "
                "map is worth more than any catalogue."),
            QStringLiteral("2024-04-02 sowed peas, bed 3"),
        }));
    QCOMPARE(kinds(article),
        QList<Kind>({ Kind::paragraph, Kind::heading, Kind::paragraph, Kind::item, Kind::item,
            Kind::paragraph, Kind::code }));
    // Ids are the positions in the final list, counted from 0 without gaps, whatever was skipped
    // on the way.
    for (int i = 0; i < article.blocks.size(); ++i)
        QCOMPARE(article.blocks.at(i).id, i);
    // value_or turns a missing address into an empty string, so the test fails with a readable
    // comparison instead of reading an empty optional.
    QCOMPARE(article.imageURL.value_or(QUrl()).toString(),
        QStringLiteral("https://garden.example.net/media/notes-lead.jpg"));
    QCOMPARE(article.iconURL.value_or(QUrl()).toString(),
        QStringLiteral("https://garden.example.net/touch-icon.png"));
    // Six numbers for seven blocks: the heading's five words are not counted, while items and code
    // are. The 28 includes the free-standing dash, as words are split at spaces. The sum is 98.
    QCOMPARE(article.words, 24 + 28 + 8 + 9 + 24 + 5);
}

void TestArticleText::newsPageInWindows1252()
{
    const ArticleText article = ArticleText::parse(fixture("news-main.html"), pageUrl);
    QCOMPARE(kinds(article), QList<Kind>({ Kind::paragraph, Kind::paragraph, Kind::paragraph }));
    // In Windows-1252 the curly apostrophe is the single byte 0x92, which Latin-1 reads as a
    // control character and UTF-8 rejects on its own. That makes it a good probe for the chosen
    // encoding.
    QVERIFY(article.blocks.at(1).text.contains(QStringLiteral("bridge\u2019s")));
    QVERIFY(!article.iconURL);
}

// Without a container the minimum of three paragraphs does not apply; other tests here get blocks
// from pages with a single paragraph.
void TestArticleText::pageWithoutContainer()
{
    const ArticleText article = ArticleText::parse(fixture("no-container.html"), pageUrl);
    QCOMPARE(texts(article),
        QStringList({
            QStringLiteral(
                "This page has neither an article element nor a main element, so the whole page is read."),
            QStringLiteral("A nested paragraph inside a division still counts as a paragraph of the page."),
            QStringLiteral(
                "Only two paragraphs here would be too few for an article element, but no container is "
                "needed here."),
        }));
}

// The article comes first but holds two paragraphs, so it is passed over for the main element with
// three. Paragraph f, outside both, must not appear. Each text has 40 characters, the least a
// paragraph may have.
void TestArticleText::containerNeedsThreeParagraphs()
{
    const QString p = QStringLiteral("<p>%1</p>");
    const QString html = QStringLiteral("<title>t</title><article>") + p.arg(sentence(40, u'a'))
        + p.arg(sentence(40, u'b')) + QStringLiteral("</article><main>") + p.arg(sentence(40, u'c'))
        + p.arg(sentence(40, u'd')) + p.arg(sentence(40, u'e')) + QStringLiteral("</main>")
        + p.arg(sentence(40, u'f'));
    const ArticleText article = ArticleText::parse(html, pageUrl);
    QCOMPARE(texts(article), QStringList({ sentence(40, u'c'), sentence(40, u'd'), sentence(40, u'e') }));
}

// Several articles are read as one stretch, from the start of the first to the end of the last,
// which takes in c between them. Taken singly, each article has one paragraph and would miss the
// minimum of three.
void TestArticleText::twoArticlesSpanBetween()
{
    const QString p = QStringLiteral("<p>%1</p>");
    const QString html = p.arg(sentence(40, u'a')) + QStringLiteral("<article>") + p.arg(sentence(40, u'b'))
        + QStringLiteral("</article>") + p.arg(sentence(40, u'c')) + QStringLiteral("<article>")
        + p.arg(sentence(40, u'd')) + QStringLiteral("</article>") + p.arg(sentence(40, u'e'));
    const ArticleText article = ArticleText::parse(html, pageUrl);
    QCOMPARE(texts(article), QStringList({ sentence(40, u'b'), sentence(40, u'c'), sentence(40, u'd') }));
}

// The rows sit on both sides of each limit: headings h1 to h4 from 3 to 140 characters, items from
// 20, paragraphs from 40, code from 3. An h5 is dropped although its length would do for a
// heading.
void TestArticleText::lengthLimits_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("kept");
    QTest::newRow("heading 2") << "h2" << 2 << false;
    QTest::newRow("heading 3") << "h3" << 3 << true;
    QTest::newRow("heading 140") << "h4" << 140 << true;
    QTest::newRow("heading 141") << "h1" << 141 << false;
    QTest::newRow("h5") << "h5" << 30 << false;
    QTest::newRow("item 19") << "li" << 19 << false;
    QTest::newRow("item 20") << "li" << 20 << true;
    QTest::newRow("paragraph 39") << "p" << 39 << false;
    QTest::newRow("paragraph 40") << "p" << 40 << true;
    QTest::newRow("code 2") << "pre" << 2 << false;
    QTest::newRow("code 3") << "pre" << 3 << true;
}

void TestArticleText::lengthLimits()
{
    QFETCH(QString, tag);
    QFETCH(int, length);
    QFETCH(bool, kept);
    const QString text = sentence(length, u'x');
    // A page with headings alone gives no blocks (see onlyHeadings), so paragraphs stand around
    // the tested element. Their letters y and z keep them from being taken for the text made of x.
    const QString closing = QStringLiteral("<p>%1</p>").arg(sentence(50, u'z'));
    const QString html = QStringLiteral("<p>%1</p><%2>%3</%2>").arg(sentence(50, u'y'), tag, text) + closing;
    const ArticleText article = ArticleText::parse(html, pageUrl);
    // The list is searched for a whole block equal to the text, so a shortened or merged block
    // does not count as kept.
    QCOMPARE(texts(article).contains(text), kept);
}

// A heading that repeats the title, in whatever case, is dropped when it opens the text. After a
// paragraph it stays, even when it matches the title letter for letter.
void TestArticleText::firstHeadingLikeTheTitle()
{
    const QString paragraph = QStringLiteral("<p>%1</p>").arg(sentence(50));
    const ArticleText first
        = ArticleText::parse(QStringLiteral("<title>Big News</title><h1>BIG NEWS</h1>") + paragraph, pageUrl);
    QCOMPARE(kinds(first), QList<Kind>({ Kind::paragraph }));
    const ArticleText later = ArticleText::parse(QStringLiteral("<title>Big News</title>") + paragraph
            + QStringLiteral("<h2>Big News</h2>") + paragraph,
        pageUrl);
    QCOMPARE(kinds(later), QList<Kind>({ Kind::paragraph, Kind::heading, Kind::paragraph }));
}

void TestArticleText::longParagraphIsCut()
{
    // Each round adds a letter and a combining accent: two code units, one character to the
    // reader. The 2,500 characters exceed the limit of 2,000, which includes the ellipsis. A limit
    // counted in code units would give a much shorter text.
    QString combining;
    for (int i = 0; i < 2500; ++i)
        combining += QStringLiteral("e\u0301");
    const ArticleText article = ArticleText::parse(QStringLiteral("<p>%1</p>").arg(combining), pageUrl);
    QCOMPARE(article.blocks.size(), 1);
    const QString text = article.blocks.first().text;
    QVERIFY(text.endsWith(QChar(0x2026)));
    // 1,999 characters of two code units each, never split, then the ellipsis.
    QCOMPARE(text.size(), 1999 * 2 + 1);
}

// Two limits, each reached alone. The 81 short paragraphs have only 3,645 characters, so the block
// limit of 80 decides; their equal texts also show that repeats are kept. The six long ones are
// first cut to 2,000 characters each, and the character budget ends the text after four, at 8,000.
void TestArticleText::blockAndCharacterBudget()
{
    QString many;
    for (int i = 0; i < 81; ++i)
        many += QStringLiteral("<p>%1</p>").arg(sentence(45));
    QCOMPARE(ArticleText::parse(many, pageUrl).blocks.size(), 80);
    QString large;
    for (int i = 0; i < 6; ++i)
        large += QStringLiteral("<p>%1</p>").arg(sentence(5000));
    QCOMPARE(ArticleText::parse(large, pageUrl).blocks.size(), 4);
}

// The phrases count only at the start of a block and in any case. "We read more" has its phrase
// further in and stays.
void TestArticleText::boilerplate_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("kept");
    QTest::newRow("subscribe") << "SUBSCRIBE now" << false;
    QTest::newRow("related posts") << "Related posts" << false;
    QTest::newRow("cookies") << "Cookies" << false;
    QTest::newRow("copyright sign") << "\u00A9 2024" << false;
    QTest::newRow("tags") << "Tags:" << false;
    QTest::newRow("tag") << "tag:" << false;
    QTest::newRow("further in") << "We read more" << true;
}

void TestArticleText::boilerplate()
{
    QFETCH(QString, start);
    QFETCH(bool, kept);
    // The added sentence brings every body to at least 55 characters, beyond the paragraph minimum
    // of 40, so only the opening words can cause a block to be dropped.
    const QString body = start + QLatin1Char(' ') + sentence(50);
    const ArticleText article = ArticleText::parse(QStringLiteral("<p>%1</p>").arg(body), pageUrl);
    QCOMPARE(article.blocks.size(), kept ? 1 : 0);
}

// Both headings are of a permitted length; they go because no body text accompanies them.
void TestArticleText::onlyHeadings()
{
    const ArticleText article
        = ArticleText::parse(QStringLiteral("<h1>First heading</h1><h2>Second heading</h2>"), pageUrl);
    QVERIFY(article.blocks.isEmpty());
    QCOMPARE(article.words, 0);
}

void TestArticleText::noTitleNoComparison()
{
    const ArticleText article = ArticleText::parse(QStringLiteral("<meta property=og:image content=/a.jpg>"
                                                                  "<h1>Heading</h1><p>%1</p>")
                                                       .arg(sentence(50)),
        pageUrl);
    QCOMPARE(kinds(article), QList<Kind>({ Kind::heading, Kind::paragraph }));
    // An image address given as a bare path yields no image, although joined to the page address
    // it would make a valid https one.
    QVERIFY(!article.imageURL);
}

void TestArticleText::tagCaseDoesNotMatter()
{
    const QString body = sentence(50);
    const ArticleText lower = ArticleText::parse(
        QStringLiteral("<h2>Heading</h2><p>%1</p><ul><li>%1</li></ul>").arg(body), pageUrl);
    const ArticleText upper = ArticleText::parse(
        QStringLiteral("<H2>Heading</H2><P>%1</P><UL><Li>%1</lI></UL>").arg(body), pageUrl);
    QCOMPARE(upper, lower);
    // Equality alone would also hold if both pages came out empty, so the count is checked too.
    QCOMPARE(lower.blocks.size(), 3);
}

void TestArticleText::deeplyNestedPage()
{
    // Read up to where the nesting passes any real page's, in well under a second.
    const QString paragraph = QStringLiteral("<p>%1</p>").arg(sentence(50));
    // 300,000 tags are opened and never closed. The paragraph behind them is not reached, so one
    // block remains.
    const QString html = paragraph + QStringLiteral("<div><span>").repeated(150000) + paragraph;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(ArticleText::parse(html, pageUrl).blocks.size(), 1);
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()).constData());
    // Ordinary depth is read whole, old pages' unclosed paragraphs and items included.
    QString old = QStringLiteral("<div>").repeated(100);
    // Neither the paragraph nor the item is closed, and the next tags must end them; otherwise the
    // depth would grow with every round. With two blocks a round, the limit of 80 is reached after
    // 40 rounds.
    for (int i = 0; i < 2000; ++i)
        old += QStringLiteral("<p>%1<ul><li>%2</ul>").arg(sentence(50), sentence(25));
    QCOMPARE(ArticleText::parse(old, pageUrl).blocks.size(), ArticleText::maxBlocks);
}

// Both conditions must hold: at least 120 words and at least three paragraphs.
void TestArticleText::readable_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<bool>("readable");
    QTest::newRow("119 words") << 119 << 5 << false;
    QTest::newRow("120 words, 2 paragraphs") << 120 << 2 << false;
    QTest::newRow("120 words, 3 paragraphs") << 120 << 3 << true;
}

void TestArticleText::readable()
{
    QFETCH(int, words);
    QFETCH(int, paragraphs);
    QFETCH(bool, readable);
    ArticleText article;
    article.words = words;
    for (int i = 0; i < paragraphs; ++i)
        article.blocks.append({ Kind::paragraph, QStringLiteral("p"), i });
    // The item makes three blocks in the row with two paragraphs, so counting blocks instead of
    // paragraphs would wrongly pass it.
    article.blocks.append({ Kind::item, QStringLiteral("i"), paragraphs });
    QCOMPARE(article.isReadable(), readable);
}

void TestArticleText::readingTime_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("label");
    QTest::newRow("0") << 0 << "1 min read";
    QTest::newRow("344") << 344 << "1 min read";
    QTest::newRow("345") << 345 << "2 min read";
    QTest::newRow("1000") << 1000 << "4 min read";
}

// The label comes from the stored word count alone; this article has no blocks.
void TestArticleText::readingTime()
{
    QFETCH(int, words);
    QFETCH(QString, label);
    ArticleText article;
    article.words = words;
    QCOMPARE(article.readingTime(), label);
}

VELKA_TEST_GUILESS_MAIN(TestArticleText)
} // namespace tst_articletext
#include "tst_articletext.moc"
