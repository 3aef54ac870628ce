/*
 * Drives the page of a suggested find as a real widget: its body, its buttons and what a click
 * leaves in the store, the workspace and the undo stack. Each test makes its own Found, which
 * joins the page fixture to a local web server, a fake resolver and a URL opener that only
 * records. The test then builds a board, opens a page on it and acts through the body's buttons.
 * Articles and store writes arrive later through the event loop, so their results are waited for
 * with settle, while button labels are checked right after the click.
 */
#include "keepwarm/views/founddetail.h"
#include "support/refusedwrites.h"
#include "support/testmain.h"

#include "capture/articleshelf.h"
#include "fetch/fetchtesting.h"
#include "fetch/pagefetch.h"
#include "keepwarmpagetesting.h"
#include "platform/sharedinstance.h"
#include "sources/views/feeditemdetail.h"
#include "window/destination.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_founddetail {

namespace {

using namespace std::chrono_literals;

const QString host = QStringLiteral("news.example.com");

// A story long enough to read on the page: four paragraphs of 40 words.
QByteArray story()
{
    QByteArray body = "<title>Notes on small models</title><article>";
    // Four paragraphs are one more than the page shows at first, so "Keep Reading" has something
    // left to offer.
    for (int i = 1; i <= 4; ++i) {
        body += "<p>Paragraph " + QByteArray::number(i) + " ";
        for (int w = 0; w < 39; ++w)
            body += "word ";
        body += "</p>";
    }
    return body + "</article>";
}

struct Found
{
    // Members are built in this order and destroyed in reverse: the fetch needs the resolver and
    // the shelf needs the fetch, so neither may move above what it uses.
    KeepWarmPageFixture f;
    std::shared_ptr<RecordingUrlOpener> browser = std::make_shared<RecordingUrlOpener>();
    // Articles come from a server on this machine; every other address is refused without a lookup.
    TestHttpServer server;
    FakeResolver resolver;
    PageFetch fetch { loopbackGuard(resolver, 3000ms) };
    SharedInstance<ArticleShelf>::Owner shelf { fetch };

    Found()
    {
        // The recorder replaces the shared opener before a page exists, so a click on "Read in
        // Browser" adds to a list and starts no browser.
        UrlOpener::setShared(browser);
        // The story's host name leads to this machine, where the server answers for it. The port
        // is part of the link, so link() has to be asked on the same Found.
        resolver.set(host, { "127.0.0.1" });
        server.route("/story", TestHttpServer::page(story()));
    }

    QString link(const QByteArray &path) const
    {
        return QStringLiteral("http://%1:%2%3").arg(host).arg(server.port()).arg(QString::fromLatin1(path));
    }

    // A board with one find as the feed sources will give it: item 42 of a followed feed, fitting Ana.
    KeepWarmBoard board(const QString &link = QStringLiteral("https://www.example.org/small-models/")) const
    {
        KeepWarmBoard board;
        FeedSource source;
        source.id = 3;
        source.title = QStringLiteral("Small Models Weekly");
        board.network.feedSources = { source };
        FeedItem item;
        item.id = 42;
        // This id matches the source above, which is how the body gets its feed title. The default
        // link is not on the local server, so tests that use it run without an article.
        item.sourceId = 3;
        item.title = QStringLiteral("Notes on small models");
        item.summary = QStringLiteral("What they are good for.");
        item.link = link;
        Contact ana;
        ana.id = 1;
        ana.firstName = QStringLiteral("Ana");
        ana.lastName = QStringLiteral("Lima");
        board.found = { FeedFit { item, { MatchResult { ana, 14, {} } } } };
        return board;
    }

    // Gives null when the page refuses the board, that is when item 42 is not on it. The page
    // works with the fixture's context, so it must be destroyed before the Found; declaring it
    // after s in each test sees to that.
    std::unique_ptr<FoundDetail> open(const KeepWarmBoard &board)
    {
        auto page = std::make_unique<FoundDetail>(KeepWarmItem::found(42), f.context());
        if (!page->showBoard(board))
            return nullptr;
        return page;
    }
};

} // namespace

class TestFoundDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The body is the feed item detail of the find's item and its feed; "Not Now" sits in its
    // action row after "Save for Later" and before "Read in Browser".
    void itsBodyIsTheFeedItemDetail()
    {
        Found s;
        const auto page = s.open(s.board());
        QVERIFY(page);
        FeedItemDetail *body = page->body();
        QVERIFY(body);
        QCOMPARE(body->item().id, std::optional<qint64>(42));
        QVERIFY(body->look().sourceLine.startsWith(QStringLiteral("Small Models Weekly · ")));
        QCOMPARE(body->shareButton()->text(), QStringLiteral("Open in Share"));
        QCOMPARE(body->saveButton()->text(), QStringLiteral("Save for Later"));
        QVERIFY(body->saveButton()->isEnabled());
        QCOMPARE(page->notNowButton()->text(), QStringLiteral("Not Now"));
        QCOMPARE(page->notNowButton()->toolTip(),
            QStringLiteral("Won’t suggest this again (Ctrl+Z brings it back)"));
        page->resize(900, 700);
        // Button positions are only meaningful once the window is laid out, hence the wait for
        // exposure before they are compared.
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The buttons need not share a parent, so their positions are mapped to the page before
        // they are compared.
        const auto x = [&](QWidget *button) { return button->mapTo(page.get(), QPoint()).x(); };
        QVERIFY(x(body->shareButton()) < x(body->saveButton()));
        QVERIFY(x(body->saveButton()) < x(page->notNowButton()));
        QVERIFY(x(page->notNowButton()) < x(body->browserButton()));
        QVERIFY(body->browserButton()->isVisible());
        // Nothing on this page leads.
        QVERIFY(!page->runLeadingAction());
        // A new board keeps the same body.
        QVERIFY(page->showBoard(s.board()));
        QCOMPARE(page->body(), body);
    }

    // A find whose feed was removed still opens, with no source given to the body.
    void aFindWhoseFeedWasRemovedStillOpens()
    {
        Found s;
        KeepWarmBoard board = s.board();
        // The item keeps its source id of 3, but no source on the board has that id any more.
        board.network.feedSources.clear();
        const auto page = s.open(board);
        QVERIFY(page);
        QVERIFY(!page->body()->look().sourceLine.contains(QStringLiteral("Small Models Weekly")));
    }

    // The article is read through the shelf: the body shows its first three paragraphs with
    // "Keep Reading", and the page asks for it once.
    void readsTheArticle()
    {
        Found s;
        const auto page = s.open(s.board(s.link("/story")));
        QVERIFY(page);
        // The fetch finishes through the event loop, so the article's parts can be read only after
        // this wait.
        QVERIFY(KeepWarmPageFixture::settle([&] { return page->body()->look().showsArticle; }));
        QCOMPARE(page->body()->look().blocks.size(), 3);
        QCOMPARE(page->body()->look().moreTitle, QStringLiteral("Keep Reading"));
        QVERIFY(page->body()->look().sourceLine.endsWith(QStringLiteral(" · 1 min read")));
        // Showing an equal board again must not fetch again: the server's list still holds a
        // single "/story" afterwards.
        QVERIFY(page->showBoard(s.board(s.link("/story"))));
        QCOMPARE(s.server.requests(), QByteArrayList { "/story" });
    }

    void noBrowserButtonWithoutAWebLink()
    {
        Found s;
        const auto page = s.open(s.board(QString()));
        // The page is never shown here, so isVisible() would be false for any button; isHidden()
        // tells that this one was hidden explicitly.
        QVERIFY(page->body()->browserButton()->isHidden());
    }

    void leavesWhenTheFindIsGone()
    {
        Found s;
        // Both ways of losing the find are covered: a board without it at the start gives no page,
        // and a later one makes showBoard return false on an open page.
        QVERIFY(!s.open(KeepWarmBoard {}));
        const auto page = s.open(s.board());
        QVERIFY(!page->showBoard(KeepWarmBoard {}));
    }

    // Saved stays saved across a new board, and one row is written under the link's key.
    void saveForLaterKeepsItsStateAcrossANewBoard()
    {
        Found s;
        const auto page = s.open(s.board());
        page->body()->saveButton()->click();
        // The label changes at the click, before the write has finished; the row in the store is
        // waited for further down.
        QCOMPARE(page->body()->saveButton()->text(), QStringLiteral("Saved"));
        QVERIFY(!page->body()->saveButton()->isEnabled());
        QVERIFY(page->showBoard(s.board()));
        QCOMPARE(page->body()->saveButton()->text(), QStringLiteral("Saved"));
        QVERIFY(!page->body()->saveButton()->isEnabled());
        QVERIFY(
            KeepWarmPageFixture::settle([&] { return s.f.data.store->network()->savedFinds.size() == 1; }));
        QCOMPARE(s.f.data.store->network()->savedFinds.first().content,
            QStringLiteral("Notes on small models https://www.example.org/small-models/"));
        QCOMPARE(s.f.workspace.keepWarmNotice(),
            std::optional(QStringLiteral("Saved for later, in Recent Finds.")));
    }

    // A save the store refuses: its sentence is shown and logged, and the button offers it again.
    void aFailedSaveIsOfferedAgain()
    {
        Found s;
        const auto page = s.open(s.board());
        // The refusal is in place before the click because it is awaited, so the save is certain
        // to meet it.
        await(s.f.data.store->write<void>(
            [](db::Connection &c) { RefusedWrites::refuse(c, { QStringLiteral("savedFind") }); }));
        // The expected warning has to be announced before the click that causes it. The test also
        // fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg,
            qPrintable(QStringLiteral("Save for Later failed: ") + RefusedWrites::diskRefused()));
        page->body()->saveButton()->click();
        // The button first shows "Saved" as if the write had worked, and goes back to "Save for
        // Later" once the refusal arrives.
        QCOMPARE(page->body()->saveButton()->text(), QStringLiteral("Saved"));
        QVERIFY(KeepWarmPageFixture::settle([&] { return s.f.workspace.failureNotice().has_value(); }));
        QCOMPARE(*s.f.workspace.failureNotice(), RefusedWrites::diskRefused());
        QCOMPARE(page->body()->saveButton()->text(), QStringLiteral("Save for Later"));
        QVERIFY(page->body()->saveButton()->isEnabled());
        QVERIFY(s.f.data.store->network()->savedFinds.isEmpty());
        // The success notice belongs to a finished write, so a refused one leaves only the failure
        // notice.
        QVERIFY(!s.f.workspace.keepWarmNotice());
    }

    void shareHandsTheTextToTheSharePage()
    {
        Found s;
        const auto page = s.open(s.board());
        page->body()->shareButton()->click();
        QCOMPARE(s.f.workspace.destination(), std::optional(Destination::share()));
        QCOMPARE(s.f.workspace.share().content(),
            QStringLiteral("Notes on small models https://www.example.org/small-models/"));
        // Handing the text over is not a decision about the find, so no mark is stored and it is
        // not set aside.
        QVERIFY(s.f.data.store->network()->ideaMarks.isEmpty());
    }

    void notNowSetsTheFindAside()
    {
        Found s;
        const auto page = s.open(s.board());
        page->notNowButton()->click();
        // The mark is stored under "feed:" and the item's id, here "feed:42". The undo step is
        // waited for separately, since it need not be there as soon as the mark is.
        QVERIFY(KeepWarmPageFixture::settle(
            [&] { return s.f.data.store->network()->ideaMarks.contains(QStringLiteral("feed:42")); }));
        QVERIFY(KeepWarmPageFixture::settle([&] { return s.f.undo.count() == 1; }));
        QCOMPARE(s.f.undo.undoText(), QStringLiteral("Dismiss Find"));
    }

    void readsInTheBrowser()
    {
        Found s;
        const auto page = s.open(s.board());
        page->body()->browserButton()->click();
        // Comparing the whole list checks the address and also that one click opened it once.
        QCOMPARE(
            s.browser->opened, QList<QUrl> { QUrl(QStringLiteral("https://www.example.org/small-models/")) });
    }
};

VELKA_TEST_WIDGETS_MAIN(TestFoundDetail)
} // namespace tst_founddetail
#include "tst_founddetail.moc"
