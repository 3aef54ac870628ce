// The Sources page's widgets, offscreen, over a real store and a loopback server for the articles:
// the catalogue while there is no source, the feed once one is added, the first item selected and
// its detail reading the article, Return sharing it, saving it (twice is one saved find; a failed
// save offers it again), the row menu of a link that is no web address, the filter with nothing
// fitting, the catalogue's way back, and the detail's action row wrapping at the least width.

#include "sources/views/feeditemdetail.h"
#include "sources/views/siteicon.h"
#include "sources/views/sourceitemmodel.h"
#include "sources/views/sourcespage.h"
#include "support/testmain.h"

#include "../share/sharetesting.h"
#include "fetch/fetchtesting.h"

#include "capture/articleshelf.h"
#include "fetch/pagefetch.h"
#include "platform/clock.h"
#include "platform/sharedinstance.h"
#include "share/feeditemshares.h"
#include "share/sharematchmodel.h"
#include "share/sharesession.h"
#include "share/views/matchlistview.h"
#include "ui/textsize.h"
#include "ui/views/mononums.h"
#include "window/workspace.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace tst_sourcesviews {

using namespace std::chrono_literals;

namespace {

const QString host = QStringLiteral("news.example.com");

const QByteArray story = "<title>Kilns</title><article>"
                         "<h2>Where the clay comes from</h2>"
                         "<p>The first paragraph of a story about kilns that is long enough to count for a "
                         "reader, with words enough to make up the length it needs, and then some more.</p>"
                         "<p>The second paragraph of a story about kilns that is long enough to count for a "
                         "reader, with words enough to make up the length it needs, and then some more.</p>"
                         "<p>The third paragraph of a story about kilns that is long enough to count for a "
                         "reader, with words enough to make up the length it needs, and then some more.</p>"
                         "<p>The fourth paragraph of a story about kilns that is long enough to count for a "
                         "reader, with words enough to make up the length it needs.</p></article>";

} // namespace

class TestSourcesViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void catalogueWithoutSources();
    void feedDetailShareAndSave();
    void aFailedSaveIsOfferedAgain();
    void aHiddenPageRanksNobody();
    void aHiddenPageRedrawsWhenShown();
    void theActionRowWrapsAtLargeText_data();
    void theActionRowWrapsAtLargeText();

private:
    QString link(const QByteArray &path) const
    {
        return QStringLiteral("http://%1:%2%3")
            .arg(host)
            .arg(m_server->port())
            .arg(QString::fromLatin1(path));
    }
    FeedSource addSource(ShareFixture &fixture)
    {
        FeedSource source;
        source.feedURL = link("/feed");
        source.siteURL = link("/");
        source.title = QStringLiteral("Studio News");
        ParsedFeed parsed;
        parsed.title = source.title;
        const QDateTime now = Clock::now();
        parsed.entries = {
            { QStringLiteral("a"), QStringLiteral("Clay kilns of Lisbon"),
                QStringLiteral("A tour of studios."), link("/story"), now.addSecs(-60) },
            { QStringLiteral("b"), QStringLiteral("A letter to subscribers"), QString(),
                QStringLiteral("mailto:editor@news.example.com"), now.addSecs(-3600) },
        };
        const std::optional<FeedSource> stored = await(fixture.store->addSource(source, now, parsed));
        fixture.settle([&] { return fixture.store->network()->feedItems.size() == 2; });
        return *stored;
    }

    QDateTime m_now = QDateTime(QDate(2026, 5, 4), QTime(12, 0), Qt::UTC);
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FakeResolver> m_resolver;
    std::unique_ptr<PageFetch> m_fetch;
    std::unique_ptr<SharedInstance<ArticleShelf>::Owner> m_shelf;
    std::unique_ptr<SharedInstance<FeedItemShares>::Owner> m_shares;
};

void TestSourcesViews::init()
{
    Clock::setSource([this] { return m_now; });
    m_server = std::make_unique<TestHttpServer>();
    m_server->route("/story", TestHttpServer::page(story));
    m_resolver = std::make_unique<FakeResolver>();
    m_resolver->set(host, { "127.0.0.1" });
    m_fetch = std::make_unique<PageFetch>(loopbackGuard(*m_resolver, 3000ms));
    m_shelf = std::make_unique<SharedInstance<ArticleShelf>::Owner>(std::make_shared<ArticleShelf>(*m_fetch));
    m_shares = std::make_unique<SharedInstance<FeedItemShares>::Owner>();
}

void TestSourcesViews::cleanup()
{
    m_shares.reset();
    m_shelf.reset();
    m_fetch.reset();
    m_resolver.reset();
    m_server.reset();
    Clock::resetSource();
}

void TestSourcesViews::catalogueWithoutSources()
{
    ShareFixture fixture;
    Workspace workspace;
    SourcesPage page(&workspace, fixture.store.get(), fixture.context());
    auto *catalogue = new QLabel(QStringLiteral("catalogue"));
    page.setCatalogueView(catalogue);
    QSignalSpy manage(&page, &SourcesPage::manageSourcesRequested);
    QSignalSpy done(&page, &SourcesPage::catalogueShowsDoneChanged);
    page.resize(1000, 640);
    page.show();
    page.redraw();
    QCOMPARE(page.screen(), SourcesPageState::Screen::catalogue);
    QVERIFY(catalogue->isVisible());
    QVERIFY(!page.filterButton()->isEnabled());
    QVERIFY(!page.refreshButton()->isEnabled());
    QVERIFY(!page.suggestionsButton()->isEnabled());
    QVERIFY(page.manageButton()->isEnabled());
    page.manageButton()->click();
    QCOMPARE(manage.count(), 1);
    QVERIFY(!page.catalogueShowsDone());

    // The catalogue's add keeps it on screen, now with its way back; following it shows the feed.
    page.setBrowsing(true);
    addSource(fixture);
    QVERIFY(fixture.settle([&] { return page.catalogueShowsDone(); }));
    QCOMPARE(done.count(), 1);
    QCOMPARE(page.screen(), SourcesPageState::Screen::catalogue);
    page.setBrowsing(false);
    QCOMPARE(page.screen(), SourcesPageState::Screen::feed);
    QVERIFY(page.list()->isVisible());
}

void TestSourcesViews::feedDetailShareAndSave()
{
    ShareFixture fixture;
    addSource(fixture);
    Workspace workspace;
    workspace.setDestination(Destination::sources());
    SourcesPage page(&workspace, fixture.store.get(), fixture.context());
    page.resize(1100, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(fixture.settle([&] { return page.model()->rowCount() == 2; }));
    QVERIFY(page.statusText().startsWith(QStringLiteral("Reading 1 site")));

    // The first item is selected; its detail reads the article from the server.
    FeedItemDetail *detail = page.detail();
    QVERIFY(detail);
    QCOMPARE(detail->item().title, QStringLiteral("Clay kilns of Lisbon"));
    QVERIFY(fixture.settle([&] { return page.detail() && page.detail()->look().showsArticle; }));
    QCOMPARE(page.detail()->look().blocks.size(), 3);
    QCOMPARE(page.detail()->look().moreTitle, QStringLiteral("Keep Reading"));
    QVERIFY(page.detail()->look().sourceLine.endsWith(QStringLiteral("min read")));
    // The item's share took a summary made from the article.
    ShareSession *session = FeedItemShares::shared().existing(page.detail()->item());
    QVERIFY(session && session->linkTitle()->summary.contains(QStringLiteral("first paragraph")));

    // Save for Later: the button reads "Saved"; saving again from the row menu keeps one find.
    page.detail()->saveButton()->click();
    QCOMPARE(page.detail()->saveButton()->text(), QStringLiteral("Saved"));
    QVERIFY(!page.detail()->saveButton()->isEnabled());
    QVERIFY(fixture.settle([&] { return fixture.store->network()->savedFinds.size() == 1; }));
    const QDateTime firstSaved = fixture.store->network()->savedFinds.first().savedAt;
    m_now = m_now.addSecs(60);
    page.saveForLater(*page.detail()->item().id);
    QVERIFY(
        fixture.settle([&] { return fixture.store->network()->savedFinds.first().savedAt != firstSaved; }));
    QCOMPARE(fixture.store->network()->savedFinds.size(), 1);
    QVERIFY(fixture.failures.isEmpty());

    // A link that is no web address: no browser entries in the row menu, no "Read in Browser".
    const int letter = page.model()->row(0).item.link.startsWith(QStringLiteral("mailto:")) ? 0 : 1;
    QCOMPARE(page.rowMenuTitles(letter),
        (QStringList { QStringLiteral("Share…"), QStringLiteral("Save for Later") }));
    QCOMPARE(page.rowMenuTitles(1 - letter).size(), 5);
    page.list()->setCurrentIndex(page.model()->index(letter));
    QVERIFY(page.detail());
    QCOMPARE(page.detail()->item().link, QStringLiteral("mailto:editor@news.example.com"));
    QVERIFY(!page.detail()->browserButton()->isVisibleTo(page.detail()));

    // Return shares the selected item: the window goes to the share page with its title and link.
    page.list()->setFocus();
    QTest::keyClick(page.list(), Qt::Key_Return);
    QVERIFY(workspace.destination() && workspace.destination()->is(Destination::Kind::share));
    QCOMPARE(workspace.share().content(),
        QStringLiteral("A letter to subscribers mailto:editor@news.example.com"));

    // Nothing fits anyone: the filter lists nothing, says so, and the detail says nothing is selected.
    page.filterButton()->click();
    QVERIFY(page.state().onlyFits);
    QCOMPARE(page.model()->rowCount(), 0);
    QVERIFY(page.emptyLine()->isVisibleTo(&page));
    QCOMPARE(page.emptyLine()->text(),
        QStringLiteral("Nothing lately fits anyone. Turn off Fits Someone to see everything."));
    QVERIFY(!page.detail());
    QCOMPARE(page.state().selection, std::nullopt);
    page.filterButton()->click();
    QCOMPARE(page.model()->rowCount(), 2);
    QVERIFY(page.detail());
}

// A save the store refuses: its sentence is shown and logged, and the detail offers the save again.
void TestSourcesViews::aFailedSaveIsOfferedAgain()
{
    ShareFixture fixture;
    addSource(fixture);
    fixture.breakSavedFinds();
    Workspace workspace;
    workspace.setDestination(Destination::sources());
    SourcesPage page(&workspace, fixture.store.get(), fixture.context());
    page.resize(1100, 700);
    page.show();
    QVERIFY(fixture.settle([&] { return page.detail() != nullptr; }));
    FeedItemDetail *detail = page.detail();

    QTest::ignoreMessage(QtWarningMsg, "Saving a feed item for later failed: The disk refused the change.");
    detail->saveButton()->click();
    QCOMPARE(detail->saveButton()->text(), QStringLiteral("Saved"));
    QVERIFY(fixture.settle([&] { return !fixture.failures.isEmpty(); }));
    QCOMPARE(fixture.failures, QStringList { QStringLiteral("The disk refused the change.") });
    QCOMPARE(page.detail(), detail);
    QCOMPARE(detail->saveButton()->text(), QStringLiteral("Save for Later"));
    QVERIFY(detail->saveButton()->isEnabled());
    QVERIFY(fixture.store->network()->savedFinds.isEmpty());
}

// The window shows another page: a change to the people ranks nobody for the selected item's
// detail until the Sources page shows again.
void TestSourcesViews::aHiddenPageRanksNobody()
{
    ShareFixture fixture;
    addSource(fixture);
    Workspace workspace;
    workspace.setDestination(Destination::sources());
    QStackedWidget window;
    auto *elsewhere = new QLabel(QStringLiteral("Keep Warm"));
    auto *page = new SourcesPage(&workspace, fixture.store.get(), fixture.context());
    window.addWidget(elsewhere);
    window.addWidget(page);
    window.setCurrentWidget(page);
    window.resize(1100, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(fixture.settle([&] { return page->detail() != nullptr; }));
    FeedItemDetail *detail = page->detail();
    QCOMPARE(detail->item().title, QStringLiteral("Clay kilns of Lisbon"));
    QCOMPARE(detail->matches()->model()->rowCount(), 0);

    window.setCurrentWidget(elsewhere);
    Contact potter;
    potter.firstName = QStringLiteral("Rui");
    potter.notes = QStringLiteral("Fires clay kilns in Lisbon");
    const qint64 id = await(fixture.store->addContact(potter));
    QVERIFY(fixture.settle([&] { return bool(fixture.store->network()->contact(id)); }));
    QCoreApplication::processEvents();
    QCOMPARE(page->detail(), detail);
    QCOMPARE(detail->matches()->model()->rowCount(), 0);

    window.setCurrentWidget(page);
    QTRY_COMPARE(detail->matches()->model()->rowCount(), 1);
    QCOMPARE(detail->matches()->model()->row(0).match.contact.id, id);
}

// The window shows another page: a new snapshot leaves the Sources page's list as it was until the
// page shows again.
void TestSourcesViews::aHiddenPageRedrawsWhenShown()
{
    ShareFixture fixture;
    Workspace workspace;
    workspace.setDestination(Destination::sources());
    QStackedWidget window;
    auto *elsewhere = new QLabel(QStringLiteral("Keep Warm"));
    auto *page = new SourcesPage(&workspace, fixture.store.get(), fixture.context());
    window.addWidget(elsewhere);
    window.addWidget(page);
    window.setCurrentWidget(page);
    window.resize(1100, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(page->model()->rowCount(), 0);

    window.setCurrentWidget(elsewhere);
    addSource(fixture);
    QCoreApplication::processEvents();
    QCOMPARE(page->model()->rowCount(), 0);

    window.setCurrentWidget(page);
    QCOMPARE(page->model()->rowCount(), 2);
    QVERIFY(page->statusText().startsWith(QStringLiteral("Reading 1 site")));
}

// As narrow as the Sources page lets the detail be, the action row wraps its buttons onto more lines
// instead of cutting them at the edge (an owner's extra button stands before "Read in Browser"), and
// the source line and the match count show whole.
void TestSourcesViews::theActionRowWrapsAtLargeText_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("150%") << 1.5;
}

void TestSourcesViews::theActionRowWrapsAtLargeText()
{
    QFETCH(double, scale);
    ShareFixture fixture;
    const FeedSource source = addSource(fixture);
    TextSize::shared().setScale(scale);
    const auto normalText = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    std::optional<FeedItem> story;
    for (const FeedItem &item : fixture.store->network()->feedItems) {
        if (item.link.startsWith(QStringLiteral("http")))
            story = item;
    }
    QVERIFY(story);
    FeedItemDetail detail(*story, source, fixture.context());
    auto *extra = new QPushButton(QStringLiteral("Not Now"));
    detail.setExtra(extra);
    detail.resize(420, 700);
    detail.show();
    QVERIFY(QTest::qWaitForWindowExposed(&detail));

    const QList<QPushButton *> row { detail.shareButton(), detail.saveButton(), extra,
        detail.browserButton() };
    const QWidget *viewport = detail.viewport();
    const auto fits = [&] {
        for (const QPushButton *button : row) {
            const int left = button->mapTo(viewport, QPoint(0, 0)).x();
            if (!button->isVisible() || button->width() < button->sizeHint().width() || left < 0
                || left + button->width() > viewport->width())
                return false;
        }
        return true;
    };
    QTRY_VERIFY(fits());
    // The texts beside them show whole too: the source line and the match count wrap or keep their
    // width, inside the detail.
    for (const MonoNums *text : detail.findChildren<MonoNums *>()) {
        if (!text->isVisible() || text->text().isEmpty())
            continue;
        const int left = text->mapTo(viewport, QPoint(0, 0)).x();
        QVERIFY2(left >= 0 && left + text->width() <= viewport->width(), qPrintable(text->text()));
        if (text->hasHeightForWidth())
            QVERIFY2(text->height() >= text->heightForWidth(text->width()), qPrintable(text->text()));
        else
            QVERIFY2(text->width() >= text->sizeHint().width(), qPrintable(text->text()));
    }
    // In reading order: the extra button comes after "Save for Later", before "Read in Browser".
    const auto before = [](const QWidget *a, const QWidget *b) {
        return a->y() < b->y() || (a->y() == b->y() && a->x() < b->x());
    };
    QVERIFY(before(detail.saveButton(), extra));
    QVERIFY(before(extra, detail.browserButton()));
    if (scale > 1.0)
        QVERIFY(detail.browserButton()->y() > detail.shareButton()->y());
}

VELKA_TEST_WIDGETS_MAIN(TestSourcesViews)
} // namespace tst_sourcesviews
#include "tst_sourcesviews.moc"
