#include "keepwarm/pages/foundpagemodel.h"
#include "support/testmain.h"

#include <QTest>

Q_DECLARE_METATYPE(std::optional<ArticleShelf::Article>)

namespace tst_foundpagemodel {

namespace {

FeedItem feedItem(std::optional<qint64> id, const QString &title, const QString &link, qint64 sourceId = 3)
{
    FeedItem item;
    item.id = id;
    item.sourceId = sourceId;
    item.title = title;
    item.link = link;
    item.summary = QStringLiteral("What small models are good for.");
    return item;
}

FeedSource source(qint64 id, const QString &title)
{
    FeedSource source;
    source.id = id;
    source.title = title;
    source.feedURL = QStringLiteral("https://example.org/feed.xml");
    return source;
}

Contact person(qint64 id, const QString &first)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    return contact;
}

// The board as the feed sources will fill it: two finds, one feed followed.
KeepWarmBoard board()
{
    KeepWarmBoard board;
    board.network.feedSources
        = { source(2, QStringLiteral("Other")), source(3, QStringLiteral("Small Models Weekly")) };
    board.found = {
        FeedFit {
            feedItem(42, QStringLiteral("Notes on small models"), QStringLiteral("https://example.org/a")),
            { MatchResult { person(1, QStringLiteral("Ana")), 14, {} },
                MatchResult { person(2, QStringLiteral("Bo")), 9, {} } } },
        FeedFit { feedItem(43, QStringLiteral("Second"), QString()),
            { MatchResult { person(2, QStringLiteral("Bo")), 9, {} } } },
    };
    return board;
}

// An article of `paragraphs` paragraphs of 60 words each.
ArticleText article(int paragraphs)
{
    ArticleText text;
    const QString words = QStringList(60, QStringLiteral("word")).join(u' ');
    for (int i = 0; i < paragraphs; ++i)
        text.blocks.append(ArticleText::Block { ArticleText::Kind::Paragraph, words, i });
    text.words = 60 * paragraphs;
    return text;
}

} // namespace

class TestFoundPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsItsEntry()
    {
        const auto model = FoundPageModel::make(board(), 42, {});
        QVERIFY(model);
        QCOMPARE(model->key, QStringLiteral("feed:42"));
        QCOMPARE(model->item, KeepWarmItem::found(42));
        QCOMPARE(model->title, QStringLiteral("Notes on small models"));
        QCOMPARE(model->summary, QStringLiteral("What small models are good for."));
        QCOMPARE(model->shareText, QStringLiteral("Notes on small models https://example.org/a"));
        QCOMPARE(model->people.size(), 2);
        QCOMPARE(model->shareTitle, QStringLiteral("Open in Share"));
        QCOMPARE(model->shareHelp, QStringLiteral("Share, with tags, circles, and a comment for everyone"));
        QVERIFY(!FoundPageModel::make(board(), 44, {}));
        QVERIFY(!FoundPageModel::make(KeepWarmBoard {}, 42, {}));
    }

    // Two fits of one item: the first in board order.
    void theFirstMatchWins()
    {
        KeepWarmBoard twice = board();
        twice.found.append(FeedFit { feedItem(42, QStringLiteral("Later copy"), QString()), {} });
        QCOMPARE(FoundPageModel::make(twice, 42, {})->title, QStringLiteral("Notes on small models"));
    }

    void anItemWithoutAnIdIsMinusOne()
    {
        KeepWarmBoard unsaved;
        unsaved.found = { FeedFit { feedItem(std::nullopt, QStringLiteral("Unsaved"), QString()), {} } };
        const auto model = FoundPageModel::make(unsaved, -1, {});
        QVERIFY(model);
        QCOMPARE(model->key, QStringLiteral("feed:-1"));
        QCOMPARE(model->item, KeepWarmItem::found(-1));
    }

    void source_data()
    {
        QTest::addColumn<qint64>("sourceId");
        QTest::addColumn<QString>("name");
        QTest::newRow("followed") << qint64(3) << "Small Models Weekly";
        QTest::newRow("removed since") << qint64(9) << "";
    }
    void source()
    {
        QFETCH(qint64, sourceId);
        QFETCH(QString, name);
        KeepWarmBoard b = board();
        b.found.first().item.sourceId = sourceId;
        const auto model = FoundPageModel::make(b, 42, {});
        QVERIFY(model);
        QCOMPARE(bool(model->source), !name.isEmpty());
        QCOMPARE(model->sourceName, name);
    }

    void aSourceWithoutATitleShowsItsAddress()
    {
        KeepWarmBoard b = board();
        b.network.feedSources[1].title.clear();
        QCOMPARE(FoundPageModel::make(b, 42, {})->sourceName, QStringLiteral("https://example.org/feed.xml"));
    }

    void browserLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("shown");
        QTest::newRow("https") << "https://example.org/a" << true;
        QTest::newRow("http") << "http://example.org/a" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/a" << true;
        QTest::newRow("none") << "" << false;
        QTest::newRow("no host") << "https:///a" << false;
        QTest::newRow("a file") << "file:///etc/passwd" << false;
        QTest::newRow("a script") << "javascript:alert(1)" << false;
        QTest::newRow("not a link") << "see the article" << false;
    }
    void browserLink()
    {
        QFETCH(QString, link);
        QFETCH(bool, shown);
        KeepWarmBoard b = board();
        b.found.first().item.link = link;
        const auto model = FoundPageModel::make(b, 42, {});
        QCOMPARE(bool(model->browserLink), shown);
    }

    void title_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("shareText");
        QTest::newRow("title and link") << "A"
                                        << "https://x.org"
                                        << "A"
                                        << "A https://x.org";
        QTest::newRow("no title") << ""
                                  << "https://x.org"
                                  << "https://x.org"
                                  << "https://x.org";
        QTest::newRow("no link") << "A"
                                 << ""
                                 << "A"
                                 << "A";
    }
    void title()
    {
        QFETCH(QString, title);
        QFETCH(QString, link);
        QFETCH(QString, shown);
        QFETCH(QString, shareText);
        KeepWarmBoard b = board();
        b.found.first().item.title = title;
        b.found.first().item.link = link;
        const auto model = FoundPageModel::make(b, 42, {});
        QCOMPARE(model->title, shown);
        QCOMPARE(model->shareText, shareText);
    }

    void saveForLater_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("not yet") << false << "Save for Later" << true;
        QTest::newRow("pressed") << true << "Saved" << false;
    }
    void saveForLater()
    {
        QFETCH(bool, saved);
        QFETCH(QString, label);
        QFETCH(bool, enabled);
        FoundPageModel::State state;
        state.saved = saved;
        const auto model = FoundPageModel::make(board(), 42, state);
        QCOMPARE(model->saveTitle, label);
        QCOMPARE(model->saveEnabled, enabled);
    }

    // What the page shows of the article, by what the shelf holds for the item's link.
    void articleText_data()
    {
        using State = ArticleShelf::Article::State;
        using Article = std::optional<ArticleShelf::Article>;
        QTest::addColumn<Article>("article");
        QTest::addColumn<bool>("readingAll");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QString>("readMore");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("summary");
        QTest::addColumn<QString>("sourceLine");
        const QString a = QStringLiteral("https://example.org/a");
        const QString site = QStringLiteral("This one reads best on its site.");
        const QString reading = QStringLiteral("Reading the article…");
        const QString weekly = QStringLiteral("Small Models Weekly · 2d ago");
        QTest::newRow("not asked yet") << Article() << false << a << 0 << "" << reading << true << weekly;
        QTest::newRow("on its way") << Article(ArticleShelf::Article { State::Loading, {} }) << false << a
                                    << 0 << "" << reading << true << weekly;
        QTest::newRow("did not come") << Article(ArticleShelf::Article { State::Unavailable, {} }) << false
                                      << a << 0 << "" << site << true << weekly;
        QTest::newRow("too thin to read") << Article(ArticleShelf::Article { State::Ready, article(2) })
                                          << false << a << 0 << "" << site << true << weekly;
        QTest::newRow("three blocks, all shown")
            << Article(ArticleShelf::Article { State::Ready, article(3) }) << false << a << 3 << ""
            << "" << false << weekly + QStringLiteral(" · 1 min read");
        QTest::newRow("four blocks: three and Keep Reading")
            << Article(ArticleShelf::Article { State::Ready, article(4) }) << false << a << 3
            << "Keep Reading"
            << "" << false << weekly + QStringLiteral(" · 1 min read");
        QTest::newRow("reading all of ten")
            << Article(ArticleShelf::Article { State::Ready, article(10) }) << true << a << 10 << "Show Less"
            << "" << false << weekly + QStringLiteral(" · 3 min read");
        // The shelf never fetches a link that is not a web address: it would read "Reading…" for good.
        QTest::newRow("no web link") << Article() << false << "mailto:ana@example.org" << 0 << "" << site
                                     << true << weekly;
    }
    void articleText()
    {
        QFETCH(std::optional<ArticleShelf::Article>, article);
        QFETCH(bool, readingAll);
        QFETCH(QString, link);
        QFETCH(int, blocks);
        QFETCH(QString, readMore);
        QFETCH(QString, status);
        QFETCH(bool, summary);
        QFETCH(QString, sourceLine);
        KeepWarmBoard b = board();
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        b.found.first().item.link = link;
        b.found.first().item.published = now.addDays(-2);
        FoundPageModel::State state;
        state.readingAll = readingAll;
        const auto model = FoundPageModel::make(b, 42, state, article, now);
        QVERIFY(model);
        QCOMPARE(model->blocks.size(), blocks);
        QCOMPARE(model->readable, blocks > 0);
        QCOMPARE(model->readMoreTitle, readMore);
        QCOMPARE(model->status, status);
        QCOMPARE(model->reading, status == QStringLiteral("Reading the article…"));
        QCOMPARE(!model->summary.isEmpty(), summary);
        QCOMPARE(model->sourceLine, sourceLine);
    }

    // Without a published date the age is the fetch's; a removed feed leaves only the age.
    void sourceLineFallsBack()
    {
        KeepWarmBoard b = board();
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        b.found.first().item.published.reset();
        b.found.first().item.fetchedAt = now.addDays(-5);
        b.found.first().item.sourceId = 9;
        QCOMPARE(FoundPageModel::make(b, 42, {}, std::nullopt, now)->sourceLine, QStringLiteral("5d ago"));
    }

    // The board's order puts the finds among its entries.
    void theBoardListsItsFinds()
    {
        const QList<KeepWarmItem> items = board().items();
        QCOMPARE(items, (QList<KeepWarmItem> { KeepWarmItem::found(42), KeepWarmItem::found(43) }));
        QCOMPARE(board().nextSelection(KeepWarmItem::found(42)), std::optional(KeepWarmItem::found(43)));
    }
};

VELKA_TEST_GUILESS_MAIN(TestFoundPageModel)
} // namespace tst_foundpagemodel
#include "tst_foundpagemodel.moc"
