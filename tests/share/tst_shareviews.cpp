// The share page's widgets, offscreen, over a real store: the match rows and their actions, the
// find composer's keys and menus, the link card, the phrasing editor, the brief on one person and
// the everyone-covered row; and the whole road of a find: a pasted link shows its preview from a
// local server, the ranked people get their lines, a send through a route leaves a hand-off, and
// confirming it logs the touch in the history as one undo step.

#include "share/views/everyonecoveredview.h"
#include "share/views/findcomposerview.h"
#include "share/views/linkpreviewview.h"
#include "share/views/matchlistview.h"
#include "share/views/matchrowdelegate.h"
#include "share/views/phrasingeditordialog.h"
#include "share/views/recipientpromptview.h"
#include "share/views/sharepage.h"
#include "support/testmain.h"

#include "fetch/fetchtesting.h"
#include "sharetesting.h"

#include "fetch/pagefetch.h"
#include "history/handoffs.h"
#include "ideas/ideaengine.h"
#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/urlopener.h"
#include "share/coveredbeat.h"
#include "share/linkpreviewloader.h"
#include "share/sharematches.h"
#include "share/sharematchmodel.h"
#include "share/sharesession.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace tst_shareviews {

using namespace std::chrono_literals;

class TestShareViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void matchListRowsAndActions();
    void matchListRanksWithTheStoresIndex();
    void matchListWaitsForTheFirstIdeasAndRanksOnlyWhenShown();
    void theActionBarLeavesTheNameWhole_data();
    void theActionBarLeavesTheNameWhole();
    void composerKeysAndPieces();
    void aHiddenComposerRedrawsWhenShown();
    void linkCardStates();
    void phrasingEditor();
    void recipientPrompt();
    void everyoneCovered();
    void pastedLinkToLoggedSend();
    void notesOfferFollowsTheFind();

private:
    Contact kayaker(
        ShareFixture &fixture, const QString &first, const QString &phone = QStringLiteral("+15550100"))
    {
        Contact contact;
        contact.firstName = first;
        contact.lastName = QStringLiteral("Paddle");
        contact.phone = phone;
        contact.tags = { QStringLiteral("kayak") };
        const qint64 id = await(fixture.store->addContact(contact));
        mustSettle([&] { return bool(fixture.store->network()->contact(id)); });
        return *fixture.store->network()->contact(id);
    }

    Handoffs m_handoffs;
    std::shared_ptr<RecordingClipboard> m_clipboard;
    std::shared_ptr<RecordingUrlOpener> m_opener;
};

void TestShareViews::init()
{
    // Web links, text messages and e-mail open here unless a test says otherwise.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> {
        QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    m_handoffs.reset();
    m_clipboard = std::make_shared<RecordingClipboard>();
    m_opener = std::make_shared<RecordingUrlOpener>();
    Clipboard::setShared(m_clipboard);
    UrlOpener::setShared(m_opener);
}

void TestShareViews::cleanup()
{
    SchemeHandlers::setShared(nullptr);
    m_handoffs.reset();
}

void TestShareViews::matchListRowsAndActions()
{
    ShareFixture fixture;
    kayaker(fixture, QStringLiteral("Ada"));
    kayaker(fixture, QStringLiteral("Bo"), QString());
    ShareSession session;
    session.setContent(QStringLiteral("kayak trips"));
    MatchListView view(&session, fixture.context(&m_handoffs));
    view.resize(640, 600);
    view.show();
    view.refresh();
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.headerTitle()->text(), QStringLiteral("Who should get this?"));
    QVERIFY(!view.showsEmptyState());
    QVERIFY(view.list()->height() > 100);
    QVERIFY(!view.showSwitch()->isVisibleTo(&view));
    // With the switch hidden its row takes no room: below the list is only the view's own margin.
    view.resize(view.width(), view.sizeHint().height());
    QTRY_COMPARE(
        view.height() - view.list()->geometry().bottom() - 1, view.layout()->contentsMargins().bottom());

    // Copy puts the line on the clipboard and shows the notice under that row.
    const int ada = view.model()->row(0).match.contact.firstName == QStringLiteral("Ada") ? 0 : 1;
    view.act(ada, MatchRowLook::Action::copy, -1);
    QCOMPARE(m_clipboard->text(), view.model()->row(ada).message);
    view.refresh();
    QCOMPARE(view.model()->row(ada).notice, std::optional<QString>(ShareMatches::copiedNotice()));

    // Ctrl+Shift+C acts on the selected row only.
    session.setSelectedId(view.model()->row(1 - ada).id());
    view.refresh();
    QApplication::setActiveWindow(&view);
    QVERIFY(QTest::qWaitForWindowActive(&view));
    view.list()->setFocus();
    QTest::keyClick(view.list(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_clipboard->text(), view.model()->row(1 - ada).message);

    // The arrow keys of the list move its highlight through the session.
    const std::optional<qint64> before = session.selectedId();
    QTest::keyClick(view.list(), ada == 0 ? Qt::Key_Up : Qt::Key_Down);
    view.refresh();
    QVERIFY(session.selectedId() != before || view.model()->rowCount() == 1);

    // A find that fits nobody.
    session.setContent(QStringLiteral("zebra finance"));
    view.refresh();
    QVERIFY(view.showsEmptyState());
    // Its title follows the text size both ways.
    QLabel *emptyTitle = nullptr;
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->text() == ShareMatches::emptyTitle())
            emptyTitle = label;
    }
    QVERIFY(emptyTitle);
    const auto normalSize = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    for (const double scale : { 1.5, 1.0 }) {
        TextSize::shared().setScale(scale);
        QCOMPARE(emptyTitle->font().pixelSize(), int(std::lround(15 * scale)));
    }
}

void TestShareViews::composerKeysAndPieces()
{
    ShareFixture fixture;
    kayaker(fixture, QStringLiteral("Ada"));
    ShareSession session;
    FindComposerView composer(&session, fixture.store.get());
    composer.resize(600, 300);
    composer.show();
    QVERIFY(
        composer.findField()->placeholderText().startsWith(QStringLiteral("Paste a link, or describe it")));
    QVERIFY(!composer.commentField()->isVisibleTo(&composer));

    QTest::keyClicks(composer.findField(), QStringLiteral("kayak trips"));
    QCOMPARE(session.content(), QStringLiteral("kayak trips"));
    QVERIFY(composer.noLinkLine()->isVisibleTo(&composer));
    QVERIFY(!composer.preview()->isVisibleTo(&composer));
    QVERIFY(composer.commentField()->isVisibleTo(&composer));

    // Ctrl+N nudges and types nothing; Tab goes to the comment.
    QTest::keyClick(composer.findField(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(session.nudge(), (ShareSession::Nudge { 1, 1 }));
    QCOMPARE(session.content(), QStringLiteral("kayak trips"));
    composer.findField()->setFocus();
    QTest::keyClick(composer.findField(), Qt::Key_Tab);
    QCOMPARE(session.content(), QStringLiteral("kayak trips"));
    QTest::keyClicks(composer.commentField(), QStringLiteral("for you"));
    QCOMPARE(session.comment(), QStringLiteral("for you"));
    QTest::keyClick(composer.commentField(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(session.nudge(), (ShareSession::Nudge { -1, 2 }));
    QTest::keyClick(composer.commentField(), Qt::Key_Tab);
    QCOMPARE(session.focusMatches(), 1);

    QCOMPARE(composer.tagsButton()->text(), QStringLiteral("Any Tag"));
    QCOMPARE(composer.audienceButton()->text(), QStringLiteral("Everyone"));
    QCOMPARE(composer.phrasingsButton()->text(), QStringLiteral("7 phrasings"));

    // The find grows with its text, up to 180 points.
    const int small = composer.findField()->height();
    composer.findField()->setPlainText(QString(QStringLiteral("line\n")).repeated(40));
    QVERIFY(composer.findField()->height() > small);
    QVERIFY(composer.findField()->height() <= 180);
}

// The window shows another page: a new snapshot leaves the composer as it was (its tags are
// everyone's, gathered only for a composer that is shown) until it shows again.
void TestShareViews::aHiddenComposerRedrawsWhenShown()
{
    ShareFixture fixture;
    ShareSession session;
    session.setContent(QStringLiteral("kayak trips"));
    QStackedWidget window;
    auto *elsewhere = new QLabel(QStringLiteral("Keep Warm"));
    auto *composer = new FindComposerView(&session, fixture.store.get());
    window.addWidget(elsewhere);
    window.addWidget(composer);
    window.setCurrentWidget(composer);
    window.resize(600, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!composer->tagsButton()->isVisibleTo(composer));

    window.setCurrentWidget(elsewhere);
    kayaker(fixture, QStringLiteral("Ada"));
    QCoreApplication::processEvents();
    QVERIFY(composer->look().showsTags);
    QVERIFY(!composer->tagsButton()->isVisibleTo(composer));

    window.setCurrentWidget(composer);
    QVERIFY(composer->tagsButton()->isVisibleTo(composer));
}

void TestShareViews::linkCardStates()
{
    ShareSession session;
    LinkPreviewView card(&session, 8);
    card.resize(500, 80);
    card.show();
    card.setUrl(QStringLiteral("https://www.linkedin.com/in/ada"));
    QCOMPARE(card.primaryText(), QStringLiteral("linkedin.com"));
    QCOMPARE(card.secondaryText(), LinkPreviewLoader::linkedInText());
    card.setUrl(QStringLiteral("http://example.com/a"));
    QCOMPARE(card.secondaryText(), LinkPreviewLoader::refusedText());
}

void TestShareViews::phrasingEditor()
{
    ShareFixture fixture;
    PhrasingEditorDialog dialog(fixture.store.get());
    QCOMPARE(dialog.countText(), QStringLiteral("7 phrasings in rotation"));
    QVERIFY(!dialog.restoreButton()->isVisibleTo(&dialog));
    dialog.editor()->setPlainText(QStringLiteral("  Hi {first_name} {link}\n\n"));
    QCOMPARE(dialog.countText(), QStringLiteral("1 phrasing in rotation"));
    QVERIFY(dialog.restoreButton()->isVisibleTo(&dialog));
    dialog.saveButton()->click();
    QVERIFY(fixture.settle([&] {
        return fixture.store->network()->settings.value(QStringLiteral("shareTemplate"))
            == QStringLiteral("Hi {first_name} {link}");
    }));
}

void TestShareViews::recipientPrompt()
{
    ShareFixture fixture;
    Contact ada = kayaker(fixture, QStringLiteral("Ada"));
    RecipientPromptView view;
    view.show(ada,
        RecipientPrompt::lines(ada, *fixture.store->network(), nullptr, QDateTime::currentDateTimeUtc()));
    QCOMPARE(view.lines().size(), 1);
    QCOMPARE(view.lines().first().label, QStringLiteral("Into"));
    QVERIFY(view.instruction().contains(QStringLiteral("It goes to Ada alone")));
}

void TestShareViews::everyoneCovered()
{
    EveryoneCoveredView view;
    view.setTexts(ShareMatches::coveredTitle(), ShareMatches::coveredDetail(1));
    QCOMPARE(view.detail(), QStringLiteral("1 thoughtful touch sent — your network just got warmer."));
    QList<std::function<void()>> pending;
    view.beat()->setLater([&](std::chrono::milliseconds, QObject *, std::function<void()> action) {
        pending.append(std::move(action));
    });
    bool lowered = false;
    view.celebrate(true, [&] { lowered = true; });
    QVERIFY(view.beat()->isBeating());
    while (!pending.isEmpty())
        pending.takeFirst()();
    QVERIFY(lowered);
    QVERIFY(!view.beat()->isBeating());
}

void TestShareViews::pastedLinkToLoggedSend()
{
    TestHttpServer server;
    server.route("/kayak",
        TestHttpServer::page("<html><head><title>Fjord kayaking</title>"
                             "<meta name=\"description\" content=\"Ten quiet routes.\"></head></html>"));
    FakeResolver resolver;
    resolver.set(QStringLiteral("pages.test"), { "127.0.0.1" });
    PageFetch fetch(loopbackGuard(resolver, 3000ms));

    ShareFixture fixture;
    const Contact ada = kayaker(fixture, QStringLiteral("Ada"));
    kayaker(fixture, QStringLiteral("Bo"));
    ShareSession session;
    SharePage page(&session, fixture.context(&m_handoffs));
    page.composer()->preview()->loader()->setFetch(&fetch);
    page.resize(900, 700);
    page.show();
    QCOMPARE(page.title(), QStringLiteral("Share"));
    QVERIFY(page.exampleButton()->isVisibleTo(&page));

    const QString link = QStringLiteral("http://pages.test:%1/kayak").arg(server.port());
    m_clipboard->setText(QStringLiteral("kayak trips ") + link);
    page.setFocus();
    QTest::keyClick(&page, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(session.content(), QStringLiteral("kayak trips ") + link);

    // The preview, from the local server.
    QVERIFY(QTest::qWaitFor(
        [&] { return page.composer()->preview()->primaryText() == QStringLiteral("Fjord kayaking"); },
        10000));
    QVERIFY(QTest::qWaitFor([&] { return page.title() == QStringLiteral("Fjord kayaking"); }, 5000));
    QVERIFY(!page.exampleButton()->isVisibleTo(&page));
    QVERIFY(page.saveButton()->isVisibleTo(&page));

    // The ranked people, each with a line.
    MatchListView *list = page.matchList();
    list->refresh();
    QCOMPARE(list->model()->rowCount(), 2);
    for (int i = 0; i < 2; ++i)
        QVERIFY(list->model()->row(i).message.contains(link));

    // Send to Ada through her route: the route opens and a hand-off waits.
    const int position = list->model()->positionOf(*ada.id);
    QVERIFY(!list->model()->row(position).routes.isEmpty());
    list->act(position, MatchRowLook::Action::send, 0);
    QCOMPARE(m_opener->opened.size(), 1);
    QCOMPARE(m_handoffs.pending().size(), 1);
    list->refresh();
    QVERIFY(list->model()->row(position).waiting.has_value());
    QVERIFY(!list->model()->row(position).isSent);

    // Confirming it logs the touch in the history, as one undo step.
    list->act(position, MatchRowLook::Action::markSent, -1);
    QVERIFY(fixture.settle([&] {
        for (const Interaction &entry : fixture.historyOf(*ada.id)) {
            if (entry.kind == Interaction::Kind::sharedLink)
                return true;
        }
        return false;
    }));
    const Interaction logged = fixture.historyOf(*ada.id).first();
    QCOMPARE(logged.note, QStringLiteral("Shared: kayak trips ") + link);
    QCOMPARE(logged.link, link);
    QVERIFY(fixture.settle([&] { return fixture.undo.count() == 1; }));
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Send to Ada"));
    QVERIFY(m_handoffs.pending().isEmpty());
    list->refresh();
    QVERIFY(list->model()->row(position).isSent);
}

// The bar under the composer shows while the find is notes and not blank, and is handed the find's
// text as it changes; a find being shared never shows it.
void TestShareViews::notesOfferFollowsTheFind()
{
    ShareFixture fixture;
    ShareSession session;
    SharePage page(&session, fixture.context(&m_handoffs));
    auto *offer = new QWidget;
    QStringList followed;
    page.setNotesOffer(offer, [&followed](const QString &text) { followed.append(text); });
    page.resize(900, 700);
    page.show();
    QVERIFY(QTest::qWaitFor([&] { return page.notesOffer() == offer; }));

    session.setChosenKind(ShareSession::Kind::notes);
    flush();
    QVERIFY(!offer->isVisibleTo(&page));
    session.setContent(QStringLiteral("Lunch with Ada. She is moving to Oslo."));
    QVERIFY(QTest::qWaitFor([&] { return offer->isVisibleTo(&page); }));
    QCOMPARE(followed.last(), QStringLiteral("Lunch with Ada. She is moving to Oslo."));

    session.setChosenKind(ShareSession::Kind::share);
    QVERIFY(QTest::qWaitFor([&] { return !offer->isVisibleTo(&page); }));
}

// The selected row's action bar stands beside the name where the name and its strength fit, and on a
// line of its own under them where they would not (a narrow column, large text): the bar never
// covers them, and it keeps to the row.
void TestShareViews::matchListRanksWithTheStoresIndex()
{
    ShareFixture fixture;
    fixture.store->setRecompute(IdeaEngine::storeRecompute());
    ShareContext context = fixture.context(&m_handoffs);
    context.index = ShareContext::rankingOf(fixture.store.get());
    // None until the first run is published: the rows are ranked over the list till then.
    QCOMPARE(context.index(), nullptr);
    const auto indexed = [&](qsizetype people) {
        const std::shared_ptr<const Ideas> ideas = fixture.store->ideas();
        return ideas && ideas->ranking && ideas->ranking->size() == people;
    };
    const auto rows = [](const MatchListView &view) {
        QList<MatchResult> shown;
        for (int i = 0; i < view.model()->rowCount(); ++i)
            shown.append(view.model()->row(i).match);
        return shown;
    };
    const auto byList = [&]() {
        ShareSession listed;
        listed.setContent(QStringLiteral("kayak trips"));
        return listed.matches(*fixture.store->network());
    };

    kayaker(fixture, QStringLiteral("Ada"));
    kayaker(fixture, QStringLiteral("Bo"), QString());
    QVERIFY(fixture.settle([&] { return indexed(2); }));
    QCOMPARE(context.index(), fixture.store->ideas()->ranking.get());

    ShareSession session;
    session.setContent(QStringLiteral("kayak trips"));
    MatchListView view(&session, context);
    view.resize(640, 600);
    view.show();
    view.refresh();
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(rows(view), byList());

    // A person added shows once the ideas of the snapshot that holds them are published, with no
    // other change to the find or the snapshot after it.
    const Contact cy = kayaker(fixture, QStringLiteral("Cy"));
    QTRY_VERIFY(indexed(3));
    QCOMPARE(context.index(), fixture.store->ideas()->ranking.get());
    QTRY_COMPARE(view.model()->rowCount(), 3);
    QVERIFY(rows(view).last().contact.id == cy.id);
    QCOMPARE(rows(view), byList());
}

// Ranking everyone without the engine's index reads every person's texts on the main thread
// (seconds at tens of thousands): the list waits for the first ideas, saying so, and a list that
// is not shown ranks nobody until it shows.
void TestShareViews::matchListWaitsForTheFirstIdeasAndRanksOnlyWhenShown()
{
    ShareFixture fixture;
    kayaker(fixture, QStringLiteral("Ada"));
    kayaker(fixture, QStringLiteral("Bo"), QString());
    QSemaphore release;
    std::atomic_int runs = 0;
    const Recompute engine = IdeaEngine::storeRecompute();
    fixture.store->setRecompute([&](std::shared_ptr<const Network> network, const Derived &previous,
                                    const std::atomic_bool &cancelled) {
        if (runs++ == 0)
            release.acquire();
        return engine(std::move(network), previous, cancelled);
    });
    auto unblock = qScopeGuard([&] { release.release(); });
    QTRY_VERIFY(fixture.store->isWorkingOutFirstIdeas());
    ShareContext context = fixture.context(&m_handoffs);
    context.index = ShareContext::rankingOf(fixture.store.get());

    ShareSession session;
    session.setContent(QStringLiteral("kayak trips"));
    QWidget shown;
    MatchListView hidden(&session, context, &shown);
    hidden.hide();
    MatchListView view(&session, context);
    view.resize(640, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.headerTitle()->text(), QStringLiteral("Finding who fits…"));
    QVERIFY(view.headerTitle()->isVisibleTo(&view));
    QVERIFY(!view.showsEmptyState());
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(view.headerCount(), QString());
    // A find for one person reads only that person and does not wait.
    ShareSession justAda;
    justAda.setContent(QStringLiteral("kayak trips"));
    justAda.setRecipient(fixture.store->network()->contacts.first().id);
    MatchListView forOne(&justAda, context);
    forOne.show();
    QCOMPARE(forOne.model()->rowCount(), 1);
    forOne.hide();

    // The first ideas come: the shown list ranks with their index; the hidden one still ranks nobody.
    release.release();
    unblock.dismiss();
    QTRY_COMPARE(view.model()->rowCount(), 2);
    QVERIFY(fixture.store->ideas() && !fixture.store->isWorkingOutFirstIdeas());
    QVERIFY(view.headerTitle()->text() != QStringLiteral("Finding who fits…"));
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCoreApplication::processEvents();
    QCOMPARE(hidden.model()->rowCount(), 0);
    hidden.show();
    QCOMPARE(hidden.model()->rowCount(), 2);
}

void TestShareViews::theActionBarLeavesTheNameWhole_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("wide, 100%") << 1.0 << 640 << false;
    QTest::newRow("wide, 150%") << 1.5 << 640 << false;
    QTest::newRow("narrow, 100%") << 1.0 << 340 << true;
    QTest::newRow("narrow, 150%") << 1.5 << 400 << true;
}

void TestShareViews::theActionBarLeavesTheNameWhole()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    QFETCH(bool, wraps);
    TextSize::shared().setScale(scale);
    const auto normalText = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    MatchRowLook look;
    look.name = QStringLiteral("Priya Raman");
    look.strength = MatchRowLook::Strength { QStringLiteral("strong match"), true };
    look.message = QStringLiteral("Hi Priya, came across this and it had your name all over it.");
    look.rewordTooltip = QStringLiteral("Reword");
    look.sendButton = MatchRowLook::Item { QStringLiteral("Text"), QStringLiteral("message") };

    int idleHeight = 0;
    int activeHeight = 0;
    MatchRowDelegate::hits(look, false, width, &idleHeight);
    const MatchRowDelegate::Hit hit = MatchRowDelegate::hits(look, true, width, &activeHeight);
    // The row is as tall either way: showing the bar moves nothing.
    QCOMPARE(activeHeight, idleHeight);

    const QFontMetricsF name(uiFont(13, QFont::DemiBold));
    const QFontMetricsF small(uiFont(11, QFont::Medium));
    const double nameRight
        = 16 + 34 + 12 + name.horizontalAdvance(look.name) + 8 + small.horizontalAdvance(look.strength->word);
    const double nameBottom = 12 + std::max(22.0, name.height());
    const QList<QRectF> bar { hit.send, hit.copy, hit.reword, hit.more };
    for (const QRectF &button : bar) {
        QVERIFY(!button.isEmpty());
        QVERIFY(button.left() >= 0 && button.right() <= width);
        QVERIFY2(button.top() >= nameBottom || button.left() >= nameRight, "the bar covers the name");
    }
    QCOMPARE(hit.copy.top() >= nameBottom, wraps);
}

VELKA_TEST_WIDGETS_MAIN(TestShareViews)
} // namespace tst_shareviews
#include "tst_shareviews.moc"
