#include "keepwarm/views/founddetail.h"
#include "support/testmain.h"

#include "capture/articleshelf.h"
#include "capture/capturetesting.h"
#include "capture/pagefetch.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarmpagetesting.h"
#include "people/views/detailnote.h"
#include "people/views/detailsection.h"
#include "people/views/textaction.h"
#include "people/views/wrappedtext.h"
#include "platform/sharedinstance.h"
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
    KeepWarmPageFixture f;
    std::shared_ptr<RecordingUrlOpener> browser = std::make_shared<RecordingUrlOpener>();
    // Articles come from a server on this machine; every other address is refused without a lookup.
    TestHttpServer server;
    FakeResolver resolver;
    PageFetch fetch { loopbackGuard(resolver, 3000ms) };
    SharedInstance<ArticleShelf>::Owner shelf { fetch };

    Found()
    {
        UrlOpener::setShared(browser);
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
    void drawsItsModel()
    {
        Found s;
        const auto page = s.open(s.board());
        QVERIFY(page);
        QCOMPARE(page->titleLabel()->text(), QStringLiteral("Notes on small models"));
        QCOMPARE(page->titleLabel()->textFormat(), Qt::PlainText);
        QVERIFY(page->sourceLabel()->fullText().startsWith(QStringLiteral("Small Models Weekly · ")));
        QCOMPARE(static_cast<DetailNote *>(page->peopleSection()->rows().first())->text(),
            QStringLiteral("Ana Lima"));
        QCOMPARE(page->shareButton()->text(), QStringLiteral("Open in Share"));
        QCOMPARE(page->shareButton()->toolTip(),
            QStringLiteral("Share, with tags, circles, and a comment for everyone"));
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Save for Later"));
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(page->notNowButton()->toolTip(),
            QStringLiteral("Won’t suggest this again (Ctrl+Z brings it back)"));
        QVERIFY(!page->browserButton()->isHidden());
        // Nothing on this page leads.
        QVERIFY(!page->runLeadingAction());
    }

    // The article is read through the shelf: first the summary and a word that it is coming, then
    // its first three paragraphs with "Keep Reading", and the reading time beside the feed.
    void readsTheArticle()
    {
        Found s;
        const auto page = s.open(s.board(s.link("/story")));
        QVERIFY(page);
        QCOMPARE(page->statusLabel()->text(), QStringLiteral("Reading the article…"));
        QVERIFY(!page->summaryText()->isHidden());
        QVERIFY(KeepWarmPageFixture::settle([&] { return !page->blockTexts().isEmpty(); }));
        QCOMPARE(page->blockTexts().size(), 3);
        QVERIFY(page->blockTexts().first()->text().startsWith(QStringLiteral("Paragraph 1 word")));
        QVERIFY(page->summaryText()->isHidden());
        QVERIFY(page->statusLabel()->parentWidget()->isHidden());
        QVERIFY(page->sourceLabel()->fullText().endsWith(QStringLiteral(" · 1 min read")));
        QCOMPARE(page->readMoreButton()->text(), QStringLiteral("Keep Reading"));
        page->readMoreButton()->click();
        QCOMPARE(page->blockTexts().size(), 4);
        QCOMPARE(page->readMoreButton()->text(), QStringLiteral("Show Less"));
        // A new board keeps the page reading all of it.
        QVERIFY(page->showBoard(s.board(s.link("/story"))));
        QCOMPARE(page->blockTexts().size(), 4);
        QCOMPARE(s.server.requests(), QByteArrayList { "/story" });
    }

    void anArticleThatDoesNotComeLeavesTheSummary()
    {
        Found s;
        const auto page = s.open(s.board(s.link("/gone")));
        QVERIFY(KeepWarmPageFixture::settle([&] {
            return page->statusLabel()->text() == QStringLiteral("This one reads best on its site.");
        }));
        QVERIFY(page->blockTexts().isEmpty());
        QCOMPARE(page->summaryText()->text(), QStringLiteral("What they are good for."));
        QVERIFY(!page->summaryText()->isHidden());
        QVERIFY(!page->browserButton()->isHidden());
    }

    void noBrowserButtonWithoutAWebLink()
    {
        Found s;
        const auto page = s.open(s.board(QString()));
        QVERIFY(page->browserButton()->isHidden());
    }

    void leavesWhenTheFindIsGone()
    {
        Found s;
        QVERIFY(!s.open(KeepWarmBoard {}));
        const auto page = s.open(s.board());
        QVERIFY(!page->showBoard(KeepWarmBoard {}));
    }

    // Saved stays saved across a new board, and one row is written under the link's key.
    void saveForLaterKeepsItsStateAcrossANewBoard()
    {
        Found s;
        const auto page = s.open(s.board());
        page->saveButton()->click();
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Saved"));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(page->showBoard(s.board()));
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Saved"));
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(
            KeepWarmPageFixture::settle([&] { return s.f.data.store->network()->savedFinds.size() == 1; }));
        QCOMPARE(s.f.data.store->network()->savedFinds.first().content,
            QStringLiteral("Notes on small models https://www.example.org/small-models/"));
        QCOMPARE(s.f.workspace.keepWarmNotice(),
            std::optional(QStringLiteral("Saved for later, in Recent Finds.")));
    }

    void shareHandsTheTextToTheSharePage()
    {
        Found s;
        const auto page = s.open(s.board());
        page->shareButton()->click();
        QCOMPARE(s.f.workspace.destination(), std::optional(Destination::share()));
        QVERIFY(s.f.data.store->network()->ideaMarks.isEmpty());
    }

    void notNowSetsTheFindAside()
    {
        Found s;
        const auto page = s.open(s.board());
        page->notNowButton()->click();
        QVERIFY(KeepWarmPageFixture::settle(
            [&] { return s.f.data.store->network()->ideaMarks.contains(QStringLiteral("feed:42")); }));
        QVERIFY(KeepWarmPageFixture::settle([&] { return s.f.undo.count() == 1; }));
        QCOMPARE(s.f.undo.undoText(), QStringLiteral("Dismiss Find"));
    }

    void readsInTheBrowser()
    {
        Found s;
        const auto page = s.open(s.board());
        page->browserButton()->click();
        QCOMPARE(
            s.browser->opened, QList<QUrl> { QUrl(QStringLiteral("https://www.example.org/small-models/")) });
    }
};

VELKA_TEST_WIDGETS_MAIN(TestFoundDetail)
} // namespace tst_founddetail
#include "tst_founddetail.moc"
