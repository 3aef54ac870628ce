/*
 * Checks the model that turns a board and a feed item's id into what the page of a find needs: its
 * key, its fit, its feed and the text to share. The helpers fill a board with two finds and two
 * feeds, and a test changes one part of it before calling make. An id that is not on the board
 * gives no model, while a find whose feed is gone still gives one, without a source. The last test
 * turns to the board itself and the order of its entries.
 */
#include "keepwarm/pages/foundpagemodel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_foundpagemodel {

namespace {

// The default source id of 3 belongs to "Small Models Weekly" on the board below, so an item made
// without one has a feed.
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
    // The matching feed is second on purpose of the lookup: a model that simply took the first
    // source would show "Other".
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

} // namespace

class TestFoundPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsItsEntry()
    {
        const auto model = FoundPageModel::make(board(), 42);
        QVERIFY(model);
        // The key is "feed:" followed by the item's id.
        QCOMPARE(model->key, QStringLiteral("feed:42"));
        QCOMPARE(model->item, KeepWarmItem::found(42));
        QCOMPARE(model->fit.item.title, QStringLiteral("Notes on small models"));
        QCOMPARE(model->fit.matches.size(), 2);
        QCOMPARE(model->shareText, QStringLiteral("Notes on small models https://example.org/a"));
        QVERIFY(!FoundPageModel::make(board(), 44));
        // An empty board is a normal input and gives no model.
        QVERIFY(!FoundPageModel::make(KeepWarmBoard {}, 42));
    }

    // Two fits of one item: the first in board order.
    void theFirstMatchWins()
    {
        KeepWarmBoard twice = board();
        // The copy has the same id but another title and no matches, so the title tells which of
        // the two entries was taken.
        twice.found.append(FeedFit { feedItem(42, QStringLiteral("Later copy"), QString()), {} });
        QCOMPARE(FoundPageModel::make(twice, 42)->fit.item.title, QStringLiteral("Notes on small models"));
    }

    void anItemWithoutAnIdIsMinusOne()
    {
        KeepWarmBoard unsaved;
        unsaved.found = { FeedFit { feedItem(std::nullopt, QStringLiteral("Unsaved"), QString()), {} } };
        // A missing id is read as -1 both when the entry is searched for and when its key is made,
        // so asking for -1 finds the unsaved item.
        const auto model = FoundPageModel::make(unsaved, -1);
        QVERIFY(model);
        QCOMPARE(model->key, QStringLiteral("feed:-1"));
        QCOMPARE(model->item, KeepWarmItem::found(-1));
    }

    void source_data()
    {
        QTest::addColumn<qint64>("sourceId");
        QTest::addColumn<QString>("title");
        QTest::newRow("followed") << qint64(3) << "Small Models Weekly";
        // No feed on the board has id 9. The empty title in this row stands for "no source
        // expected".
        QTest::newRow("removed since") << qint64(9) << "";
    }
    void source()
    {
        QFETCH(qint64, sourceId);
        QFETCH(QString, title);
        KeepWarmBoard b = board();
        b.found.first().item.sourceId = sourceId;
        const auto model = FoundPageModel::make(b, 42);
        QVERIFY(model);
        // Whether there is a source is settled first; the title is read only behind the check,
        // since the optional may be empty.
        QCOMPARE(bool(model->source), !title.isEmpty());
        if (model->source)
            QCOMPARE(model->source->title, title);
    }

    void shareText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("shareText");
        QTest::newRow("title and link") << "A"
                                        << "https://x.org"
                                        << "A https://x.org";
        QTest::newRow("no title") << ""
                                  << "https://x.org"
                                  << "https://x.org";
        QTest::newRow("no link") << "A"
                                 << ""
                                 << "A";
    }
    void shareText()
    {
        QFETCH(QString, title);
        QFETCH(QString, link);
        KeepWarmBoard b = board();
        b.found.first().item.title = title;
        b.found.first().item.link = link;
        // QTEST compares with the named column of the current row, so that column needs no QFETCH.
        QTEST(FoundPageModel::make(b, 42)->shareText, "shareText");
    }

    // The board's order puts the finds among its entries.
    void theBoardListsItsFinds()
    {
        const QList<KeepWarmItem> items = board().items();
        QCOMPARE(items, (QList<KeepWarmItem> { KeepWarmItem::found(42), KeepWarmItem::found(43) }));
        // From find 42 the selection moves on to the entry that follows it in items(), which is
        // 43.
        QCOMPARE(board().nextSelection(KeepWarmItem::found(42)), std::optional(KeepWarmItem::found(43)));
    }
};

VELKA_TEST_GUILESS_MAIN(TestFoundPageModel)
} // namespace tst_foundpagemodel
#include "tst_foundpagemodel.moc"
