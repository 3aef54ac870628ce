#include "../people/openinghandlers.h"
#include "ideas/ideaengine.h"
#include "keepwarm/pages/keepwarmlistmodel.h"
#include "keepwarm/views/keepwarmlist.h"
#include "keepwarmpagetesting.h"
#include "sources/feedfitsrecompute.h"
#include "support/pseudotranslation.h"
#include "support/testmain.h"
#include "window/destination.h"

#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QToolButton>

namespace tst_keepwarmlist {

namespace {

QStringList entries(QMenu *menu)
{
    QStringList titles;
    if (!menu)
        return titles;
    for (QAction *action : menu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return titles;
}

} // namespace

// The list over a real store: its selection is the window's, its rows' menus act through Outreach.
class TestKeepWarmList : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void selectsTheFirstItemAndFollowsTheWindow();
    void showAllOpensAndClosesASection();
    void coldRowMenuActs();
    void aHandOffLeavesTheRowsWhereTheUserSeesThem();
    void foundRowMenuActs();
    void newProjectAsksForTheSheet();
    void emptyNetworkShowsTheEmptyState();
    void emptyListIsTranslatedWhole();
    void boardIsTranslatedWhole();
    void saysWhatIsStillComingWhileTheFirstIdeasComeInStages();
};

void TestKeepWarmList::selectsTheFirstItemAndFollowsTheWindow()
{
    KeepWarmPageFixture f;
    const Contact ana = f.addPerson("Ana", 30, 10);
    const Contact ben = f.addPerson("Ben", 30, 5);
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.setOutreach([&f] { return f.outreach(); });
    list.show();
    QVERIFY(f.settle([&] { return f.workspace.keepWarmSelection() == KeepWarmItem::cold(*ana.id); }));

    // Picking a row in the list selects its item in the window.
    const int benRow = list.model()->rowOf(KeepWarmItem::cold(*ben.id));
    QVERIFY(benRow > 0);
    list.view()->setCurrentIndex(list.model()->index(benRow));
    QCOMPARE(f.workspace.keepWarmSelection(), KeepWarmItem::cold(*ben.id));
    // And the window's selection shows in the list.
    f.workspace.setKeepWarmSelection(KeepWarmItem::cold(*ana.id));
    QCOMPARE(list.view()->currentIndex().row(), list.model()->rowOf(KeepWarmItem::cold(*ana.id)));

    // A header cannot be selected.
    list.view()->setCurrentIndex(list.model()->index(0));
    QCOMPARE(f.workspace.keepWarmSelection(), KeepWarmItem::cold(*ana.id));

    // The selected person leaves the board: the first item is selected.
    await(f.store().removeContacts({ *ana.id }));
    QVERIFY(f.settle([&] { return f.workspace.keepWarmSelection() == KeepWarmItem::cold(*ben.id); }));
}

void TestKeepWarmList::showAllOpensAndClosesASection()
{
    KeepWarmPageFixture f;
    for (int i = 0; i < 7; ++i)
        f.addPerson(QStringLiteral("P%1").arg(i), 30, 10 + i);
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.show();
    QVERIFY(f.settle([&] { return list.model()->rowCount() > 0; }));
    const auto showAllRow = [&] {
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            if (list.model()->line(row).kind == BoardList::Line::Kind::showAll)
                return row;
        }
        return -1;
    };
    QVERIFY(showAllRow() > 0);
    QCOMPARE(list.model()->line(showAllRow()).title, "Show All 7");
    list.activateLine(showAllRow());
    QVERIFY(list.showAll().cold);
    QCOMPARE(list.model()->line(showAllRow()).title, "Show Few");
    // A new board keeps the section open.
    f.addPerson("Late", 30, 1);
    QVERIFY(f.settle([&] { return list.model()->line(showAllRow()).title == "Show Few"; }));
    list.activateLine(showAllRow());
    // The list draws the board handed over, and again once the one with Late in it is.
    QVERIFY(f.settle([&] { return list.model()->line(showAllRow()).title == "Show All 8"; }));
}

void TestKeepWarmList::coldRowMenuActs()
{
    KeepWarmPageFixture f;
    const Contact ana = f.addPerson("Ana", 30, 10, "ana@example.com");
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.setOutreach([&f] { return f.outreach(); });
    list.show();
    const int row = list.model()->rowOf(KeepWarmItem::cold(*ana.id));
    QVERIFY(row > 0);
    std::unique_ptr<QMenu> menu(list.menuFor(row, nullptr));
    const QStringList titles = entries(menu.get());
    QCOMPARE(titles.first(), "Email");
    QCOMPARE(titles.mid(titles.indexOf("Copy Message")),
        QStringList(
            { "Copy Message", "Already Caught Up", "—", "Share Something with Ana", "Open Profile" }));

    // Copy Message puts the line on the clipboard, says so, and asks whether it went.
    menu->actions().at(titles.indexOf("Copy Message"))->trigger();
    QCOMPARE(f.clipboard.copied.size(), 1);
    QVERIFY(f.clipboard.copied.first().contains("Ana"));
    QCOMPARE(f.workspace.keepWarmNotice(), "Copied.");
    const std::optional<Handoffs::Handoff> copied
        = f.handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::cold(*ana.id)));
    QVERIFY(copied);
    QCOMPARE(copied->status, QStringLiteral("Copied"));
    QCOMPARE(f.workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(copied->id)));

    // Open Profile goes to the people list with the person selected.
    menu->actions().at(titles.indexOf("Open Profile"))->trigger();
    QCOMPARE(f.workspace.destination(), Destination::contacts());
    QCOMPARE(f.workspace.selectedContactIds(), QSet<qint64>({ *ana.id }));

    // Headers have no menu.
    QVERIFY(!list.menuFor(0, nullptr));
}

// Send, Not Yet, Send again and Yes on a row half-way down: at each step the rows the user sees
// stay where they were, the selection goes with the line to "Waiting on your Send" and comes back.
void TestKeepWarmList::aHandOffLeavesTheRowsWhereTheUserSeesThem()
{
    KeepWarmPageFixture f;
    QList<qint64> cold;
    for (int i = 0; i < 6; ++i)
        cold.append(*f.addPerson(QStringLiteral("Cold%1").arg(i), 30, 20 - i,
                          QStringLiteral("c%1@example.com").arg(i))
                         .id);
    for (int i = 0; i < 4; ++i)
        f.addPerson(QStringLiteral("Warm%1").arg(i), 30, -5 - i);
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.setOutreach([&f] { return f.outreach(); });
    list.resize(320, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const KeepWarmItem sent = KeepWarmItem::cold(cold.at(4));
    QVERIFY(f.settle([&] { return list.model()->rowOf(sent) > 0; }));
    f.workspace.setKeepWarmSelection(sent);
    QScrollBar *bar = list.view()->verticalScrollBar();
    bar->setValue(150);
    const auto top = [&](const KeepWarmItem &item) {
        return list.view()->visualRect(list.model()->index(list.model()->rowOf(item))).top();
    };
    const int above = top(KeepWarmItem::cold(cold.at(3)));
    const int at = top(sent);
    const int below = top(KeepWarmItem::cold(cold.at(5)));
    QVERIFY(above >= 0 && below < list.view()->viewport()->height());
    const auto send = [&] {
        std::unique_ptr<QMenu> menu(list.menuFor(list.model()->rowOf(sent), nullptr));
        QCOMPARE(menu->actions().first()->text(), "Email");
        menu->actions().first()->trigger();
    };
    const Handoffs::Place place = Handoffs::Place::keepWarm(sent);

    send();
    const std::optional<Handoffs::Handoff> waiting = f.handoffs.pendingAt(place);
    QVERIFY(waiting);
    const KeepWarmItem line = KeepWarmItem::waiting(waiting->id);
    QVERIFY(f.settle([&] { return list.model()->rowOf(line) > 0 && list.model()->rowOf(sent) < 0; }));
    QCOMPARE(f.workspace.keepWarmSelection(), std::optional(line));
    QCOMPARE(list.view()->currentIndex().row(), list.model()->rowOf(line));
    QCOMPARE(top(KeepWarmItem::cold(cold.at(3))), above);

    f.outreach().notYet(place);
    QVERIFY(f.settle([&] { return list.model()->rowOf(sent) > 0 && list.model()->rowOf(line) < 0; }));
    QCOMPARE(f.workspace.keepWarmSelection(), std::optional(sent));
    QCOMPARE(list.view()->currentIndex().row(), list.model()->rowOf(sent));
    QCOMPARE(top(KeepWarmItem::cold(cold.at(3))), above);
    QCOMPARE(top(sent), at);
    QCOMPARE(top(KeepWarmItem::cold(cold.at(5))), below);

    send();
    QVERIFY(f.settle([&] { return list.model()->rowOf(sent) < 0; }));
    f.outreach().confirmWaiting(place);
    // Logged: the person is in good shape now, and the selection moves on past the waiting line,
    // brought into view.
    QVERIFY(f.settle([&] { return list.model()->rowOf(KeepWarmItem::healthy(cold.at(4))) > 0; }));
    const std::optional<KeepWarmItem> next = f.workspace.keepWarmSelection();
    QVERIFY(next && next->kind() == KeepWarmItem::Kind::cold);
    QCOMPARE(list.view()->currentIndex().row(), list.model()->rowOf(*next));
    QVERIFY(list.view()->visualRect(list.view()->currentIndex()).intersects(list.view()->viewport()->rect()));
}

// A followed feed's item that fits someone going cold is listed under "Found for you", and its
// menu passes it on, saves it and sets it aside.
void TestKeepWarmList::foundRowMenuActs()
{
    KeepWarmPageFixture f;
    f.store().setRecompute(FeedFitsRecompute::around(IdeaEngine::storeRecompute()));
    const Contact ana = f.addPerson("Ana", 30, 10, "ana@example.com", "Lima");
    await(f.store().updateContact(*ana.id, [](Contact &contact) {
        contact.notes = QStringLiteral("Builds small language models for AI tools");
        contact.tags = { QStringLiteral("ai") };
    }));
    FeedSource source;
    source.title = QStringLiteral("Small Models Weekly");
    source.feedURL = QStringLiteral("https://weekly.example.com/feed.xml");
    ParsedFeed feed;
    feed.entries = { ParsedFeed::Entry { QStringLiteral("g1"),
        QStringLiteral("Small language models for AI tools"), QStringLiteral("A field guide."),
        QStringLiteral("https://weekly.example.com/small"), Clock::now().addDays(-1) } };
    await(f.store().addSource(source, Clock::now(), feed));

    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.setOutreach([&f] { return f.outreach(); });
    list.show();
    QVERIFY(f.settle([&] { return f.source.board().found.size() == 1; }));
    const FeedFit fit = f.source.board().found.first();
    const KeepWarmItem item = KeepWarmItem::found(fit.itemId());
    QVERIFY(f.settle([&] { return list.model()->rowOf(item) > 0; }));
    std::unique_ptr<QMenu> menu(list.menuFor(list.model()->rowOf(item), nullptr));
    const QStringList titles = entries(menu.get());
    QCOMPARE(titles, QStringList({ "Open in Share", "Save for Later", "Not Now" }));

    menu->actions().at(1)->trigger();
    QVERIFY(f.settle([&] { return f.store().network()->savedFinds.size() == 1; }));
    QCOMPARE(
        f.store().network()->savedFinds.first().link, QStringLiteral("https://weekly.example.com/small"));
    QVERIFY(f.settle(
        [&] { return f.workspace.keepWarmNotice() == QStringLiteral("Saved for later, in Recent Finds."); }));

    menu->actions().at(0)->trigger();
    QCOMPARE(f.workspace.destination(), Destination::share());

    menu->actions().at(2)->trigger();
    QVERIFY(f.settle([&] { return list.model()->rowOf(item) < 0; }));
    QVERIFY(f.store().network()->ideaMarks.contains(QStringLiteral("feed:%1").arg(fit.itemId())));
    // The undo is registered once the write has committed, which may be heard after its snapshot.
    QVERIFY(f.settle([&] { return f.undo.undoText() == QStringLiteral("Dismiss Find"); }));
}

void TestKeepWarmList::newProjectAsksForTheSheet()
{
    KeepWarmPageFixture f;
    f.addPerson("Ana", 30, 10);
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    QVERIFY(!f.workspace.projectRequest());
    list.newProjectButton()->click();
    QVERIFY(f.workspace.projectRequest());
    QVERIFY(!f.workspace.projectRequest()->project);
    QVERIFY(
        list.newProjectButton()->toolTip().startsWith("New Project… — tell Velka what you’re working on ("));
}

void TestKeepWarmList::emptyNetworkShowsTheEmptyState()
{
    KeepWarmPageFixture f;
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.show();
    QVERIFY(f.settle([&] { return f.store().isLoaded(); }));
    list.refresh();
    QVERIFY(list.emptyState()->isVisible());
    f.addPerson("Ana", 30, 10);
    QVERIFY(f.settle([&] { return !list.emptyState()->isVisible(); }));
}

// Under a made-up translation the list's header and its empty state show only translated texts.
void TestKeepWarmList::emptyListIsTranslatedWhole()
{
    PseudoTranslation pseudo;
    KeepWarmPageFixture f;
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.show();
    QVERIFY(f.settle([&] { return f.store().isLoaded(); }));
    list.refresh();
    QVERIFY(list.emptyState()->isVisible());
    const QStringList unwrapped = PseudoTranslation::unwrappedTexts(list);
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
}

// Under a made-up translation every line of a board with people going cold and in good shape reads
// translated: headers, details, the projects note and the days left; only names are as written.
void TestKeepWarmList::boardIsTranslatedWhole()
{
    PseudoTranslation pseudo;
    KeepWarmPageFixture f;
    const Contact ana = f.addPerson("Ana", 30, 10);
    const Contact ben = f.addPerson("Ben", 30, -5);
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.show();
    QVERIFY(f.settle([&] {
        return list.model()->rowOf(KeepWarmItem::cold(*ana.id)) >= 0
            && list.model()->rowOf(KeepWarmItem::healthy(*ben.id)) >= 0;
    }));
    QStringList unwrapped;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const BoardList::Line &line = list.model()->line(row);
        const QString shown = list.model()->data(list.model()->index(row), Qt::DisplayRole).toString();
        const bool onlyAName = line.kind == BoardList::Line::Kind::row && line.detail.isEmpty();
        if (!onlyAName && !PseudoTranslation::isWrapped(shown))
            unwrapped.append(shown);
        if (!line.trailing.isEmpty() && !PseudoTranslation::isWrapped(line.trailing))
            unwrapped.append(line.trailing);
    }
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
}

// A first run hands its follow-ups over before its introductions and project fits: the list shows
// them at once, and one line over it says what is still coming until the rest is in.
void TestKeepWarmList::saysWhatIsStillComingWhileTheFirstIdeasComeInStages()
{
    KeepWarmPageFixture f;
    const Contact ana = f.addPerson("Ana", 30, 10);
    await(f.store().updateContact(*ana.id, [](Contact &contact) {
        contact.notes = QStringLiteral("climbing sourdough. About to launch her podcast");
    }));
    const Contact ben = f.addPerson("Ben", 30, 5);
    await(f.store().updateContact(
        *ben.id, [](Contact &contact) { contact.notes = QStringLiteral("climbing sourdough"); }));
    QVERIFY(f.settle([&] { return !f.store().network()->contact(*ben.id)->notes.isEmpty(); }));
    KeepWarmList list(&f.workspace, &f.store(), &f.source);
    list.resize(320, 600);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    QSemaphore release;
    std::atomic_int handedOver = 0;
    const Recompute engine = FeedFitsRecompute::around(IdeaEngine::storeRecompute());
    f.store().setRecompute([&](std::shared_ptr<const Network> network, const Derived &previous,
                               const RecomputeRun &run) {
        return engine(std::move(network), previous, RecomputeRun(run.cancelled(), [&](const Derived &first) {
            run.publishEarly(first);
            // Held after the first hand-over only: the feed fits follow it in a second one.
            if (handedOver++ == 0)
                release.tryAcquire(1, 60000);
        }));
    });
    const QString finding = QStringLiteral("Finding introductions and project fits…");
    QVERIFY(
        f.settle([&] { return list.model()->rowCount() > 0 && list.model()->line(0).detail == finding; }));
    const QModelIndex line = list.model()->index(0);
    QCOMPARE(list.model()->data(line, Qt::DisplayRole).toString(), finding);
    QCOMPARE(list.model()->line(0).kind, BoardList::Line::Kind::finding);
    QVERIFY(!(list.model()->flags(line) & Qt::ItemIsSelectable));
    QVERIFY(list.view()->visualRect(line).height() > 0);
    QVERIFY(!list.emptyState()->isVisible());
    QVERIFY(list.model()->rowOf(KeepWarmItem::cold(*ana.id)) > 0);
    QVERIFY(!list.grab().isNull());

    release.release();
    QVERIFY(f.settle([&] { return list.model()->line(0).kind != BoardList::Line::Kind::finding; }));
    for (int row = 0; row < list.model()->rowCount(); ++row)
        QVERIFY(list.model()->line(row).kind != BoardList::Line::Kind::finding);
    QVERIFY(f.settle([&] { return f.source.board().intros.size() == 1; }));
}

VELKA_TEST_WIDGETS_MAIN(TestKeepWarmList)
} // namespace tst_keepwarmlist
#include "tst_keepwarmlist.moc"
