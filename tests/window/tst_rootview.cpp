// The root view and the sidebar on screen (offscreen platform), over a real encrypted database.

#include "../people/openinghandlers.h"
#include "commands/views/commandbarpanel.h"
#include "history/eventmode.h"
#include "history/handoffs.h"
#include "history/logcomposer.h"
#include "history/views/eventmodebanner.h"
#include "history/views/handoffprompt.h"
#include "history/views/historypane.h"
#include "history/views/logcomposerview.h"
#include "import/views/importsheetview.h"
#include "keepwarm/views/keepwarmdetail.h"
#include "people/peoplelistmodel.h"
#include "people/views/noteeditor.h"
#include "people/views/peoplelistview.h"
#include "people/views/personpageview.h"
#include "people/views/selectionsummaryview.h"
#include "people/views/textaction.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "projects/views/projectdetail.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"
#include "ui/onboarding.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "ui/views/setuplist.h"
#include "ui/views/setupstep.h"
#include "window/rootreactions.h"
#include "window/sidebarmodel.h"
#include "window/views/commandbarlayer.h"
#include "window/views/donenotice.h"
#include "window/views/ideasforyouview.h"
#include "window/views/panedivider.h"
#include "window/views/rootview.h"
#include "window/views/sheetpresenter.h"

#include "import/views/importsheetview.h"
#include "window/views/sidebar.h"

#include "window/workspace.h"
#include "windowtesting.h"
#include <QLabel>
#include <QListView>

#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUndoStack>

namespace tst_rootview {

namespace {

// The root-view tests name people by first name only.
Contact tester(const QString &first, const QStringList &circles = {})
{
    return person(first, QStringLiteral("Tester"), circles);
}

} // namespace

// Each test, and each row of a data-driven one, starts with a store, workspace, undo stack and
// shown window of its own from init(). A test changes the workspace or the store and then usually
// calls runReactions(), because the window follows through its reactor and not at the moment of
// the change. TextSize, Onboarding, Handoffs and Defaults are shared by the whole process, so what
// a test changes there has to be put back.
class TestRootView : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    // The shared onboarding state writes the standard settings file: keep it in Qt's test folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void panesPerPlace_data();
    void panesPerPlace();
    void blankShareShowsIdeasForYou();
    void keepWarmRowCountsWhoIsGoingCold();
    void windowTitleNamesThePlace_data();
    void windowTitleNamesThePlace();
    void toolbarFollowsTheHistory();
    void dividerClampsTheListWidth();
    void dropOnTheWindow();
    void peopleDropOnACircleRow();
    void sidebarSurvivesANewSnapshot();
    void placesStayPutWhenTheListScrolls();
    void renderWithTheSampleNetwork();
    void peopleDropOnAProjectRow();
    void aProjectShowsItsPageInTheKeepWarmPane();
    void sidebarWidthFollowsTheTextSize_data();
    void sidebarWidthFollowsTheTextSize();
    void sidebarResizesWithinItsRange();
    void panesGiveWayInAWindowTheScreenHoldsNarrow_data();
    void panesGiveWayInAWindowTheScreenHoldsNarrow();
    void noSelectionFollowsTheTextSize();
    void failedWriteShowsItsSentence();
    void commandBarDimsTheWholeWindow();
    void aPersonChosenElsewhereShowsThroughTheSearch_data();
    void aPersonChosenElsewhereShowsThroughTheSearch();
    void aPersonTheSearchHidesLeavesTheDetailPane();
    void setupChecklistIsTheSecondSection();
    void quickCaptureStepShowsItAndNamesItsKeys();
    void peopleListFollowsThePlaceAndTheSelection();
    void aWaitingHelloAsksOnThePersonPage();
    void eventModeBannerAndTheNewPersonDefault();
    void logRequestIsTakenByThatPersonsComposer();
    void logAConversationFromTheCommandBarLandsInTheComposer();

private:
    qint64 add(const Contact &contact);
    // Delivers the queued events and runs the window's reactions, a few rounds.
    void runReactions();

    std::unique_ptr<EncryptedStore> m_data;
    // Borrowed from m_data and valid only while that lives. cleanup() clears it just before the
    // store goes.
    Store *m_store = nullptr;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<RootView> m_view;
    // The ids of Ada, Bea and Cy, in that order. Ada and Bea are in Chess and Cy is in no circle,
    // so the Chess row starts at 2 and index 2 is the one person a drop on that row can add.
    QList<qint64> m_people;
};

// Builds from the bottom up: the store has to be loaded before people can be added, and the
// workspace, the main undo stack and the three people are in place before the RootView that works
// with them is made.
void TestRootView::init()
{
    m_data = std::make_unique<EncryptedStore>();
    m_store = m_data->store.get();
    QTRY_VERIFY(m_store->isLoaded());
    m_undo = std::make_unique<QUndoStack>();
    setMainUndoStack(m_undo.get());
    m_workspace = std::make_unique<Workspace>();
    m_people = { add(tester(QStringLiteral("Ada"), { QStringLiteral("Chess") })),
        add(tester(QStringLiteral("Bea"), { QStringLiteral("Chess") })), add(tester(QStringLiteral("Cy"))) };
    m_view = std::make_unique<RootView>(m_workspace.get(), m_store);
    // A fixed size keeps the geometry checks repeatable. commandBarDimsTheWholeWindow(), for one,
    // samples a point 400 pixels down the sidebar, so the window must be taller than that.
    m_view->resize(1180, 740);
    m_view->show();
    runReactions();
}

// Takes things down in the reverse order of init(), so that nothing outlives what it points to:
// the view goes before the workspace and the store it was given, and the main undo pointer is
// cleared before its stack is deleted. Handoffs is shared by the process and can hold callbacks
// that refer to a test's local variables, so it is emptied first.
void TestRootView::cleanup()
{
    Handoffs::shared().reset();
    m_view.reset();
    m_workspace.reset();
    setMainUndoStack(nullptr);
    m_undo.reset();
    m_store = nullptr;
    m_data.reset();
}

// Stores a contact and returns its id. The first wait ends when the write has given the id, the
// second when the store's snapshot holds the person, so a caller may look them up in network()
// straight away.
qint64 TestRootView::add(const Contact &contact)
{
    const qint64 id = await(m_store->addContact(contact));
    mustSettle([&] { return bool(m_store->network()->contact(id)); });
    return id;
}

// Each round delivers queued events and then settles the reactor, so reactions to what just
// arrived run now. A reaction can queue more work, which is why one round is not enough. Three is
// a fixed bound and not a wait: whatever the store finishes later still needs a QTRY_ check.
void TestRootView::runReactions()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (m_view)
            m_view->reactions()->settle();
    }
}

// The panes are held as int so that -1 can stand for "not checked". The rows whose body is not
// threePane use it for both the list and the detail pane, and panesPerPlace() then skips those
// comparisons.
void TestRootView::panesPerPlace_data()
{
    QTest::addColumn<std::optional<Destination>>("place");
    QTest::addColumn<int>("selected"); // how many of the three people are selected
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("body");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("detail");
    using B = RootView::Body;
    using L = RootView::ListPane;
    using D = RootView::DetailPane;
    QTest::newRow("no place") << std::optional<Destination>() << 0 << false << int(B::sharePage) << -1 << -1;
    QTest::newRow("find") << std::optional(Destination::find("x")) << 0 << false << int(B::sharePage) << -1
                          << -1;
    QTest::newRow("sources") << std::optional(Destination::sources()) << 0 << false << int(B::sourcesPage)
                             << -1 << -1;
    QTest::newRow("project") << std::optional(Destination::project(1)) << 0 << false << int(B::threePane)
                             << int(L::keepWarmList) << int(D::keepWarmDetail);
    QTest::newRow("contacts, nobody") << std::optional(Destination::contacts()) << 0 << false
                                      << int(B::threePane) << int(L::contactsList) << int(D::noSelection);
    QTest::newRow("contacts, one") << std::optional(Destination::contacts()) << 1 << false
                                   << int(B::threePane) << int(L::contactsList) << int(D::contactDetail);
    QTest::newRow("contacts, three") << std::optional(Destination::contacts()) << 3 << false
                                     << int(B::threePane) << int(L::contactsList) << int(D::selectionSummary);
    // An open draft wins over the selection. Two selected people would otherwise give the summary,
    // as three do in the row above.
    QTest::newRow("editing over two") << std::optional(Destination::contacts()) << 2 << true
                                      << int(B::threePane) << int(L::contactsList) << int(D::contactEditor);
}

void TestRootView::panesPerPlace()
{
    QFETCH(std::optional<Destination>, place);
    QFETCH(int, selected);
    QFETCH(bool, editing);
    QFETCH(int, body);
    QFETCH(int, list);
    QFETCH(int, detail);
    Workspace &w = *m_workspace;
    w.setDestination(place);
    runReactions();
    QSet<qint64> ids;
    for (int i = 0; i < selected; ++i)
        ids.insert(m_people.at(i));
    // The selection is set after the new place has settled, so whatever the window does on a
    // change of place is over and cannot touch it.
    w.setSelectedContactIds(ids);
    if (editing)
        w.personDraft().newContact(std::nullopt);
    // Works the panes out at once from the workspace as it stands, so the selection and the draft
    // need no further round of reactions before the checks.
    m_view->updatePanes();
    QCOMPARE(int(m_view->body()), body);
    if (list >= 0)
        QCOMPARE(int(m_view->listPane()), list);
    if (detail >= 0)
        QCOMPARE(int(m_view->detailPane()), detail);
    if (detail == int(RootView::DetailPane::noSelection))
        QCOMPARE(m_view->detailPaneTitle(), QStringLiteral("No Selection"));
}

void TestRootView::blankShareShowsIdeasForYou()
{
    // Nobody going cold yet: the panel takes no room.
    m_workspace->setDestination(Destination::keepWarm());
    runReactions();
    m_workspace->setDestination(Destination::share());
    runReactions();
    IdeasForYouView *ideas = m_view->ideasForYou();
    QVERIFY(!ideas->isVisible());

    Contact dee = tester(QStringLiteral("Dee"));
    // A cadence of 30 days counted from a start 100 days back leaves Dee 70 days overdue. The
    // creation date and the start of the clock are set to the same moment, since someone counted
    // from today would not be going cold.
    dee.cadenceDays = 30;
    dee.createdAt = Clock::now().addDays(-100);
    dee.touchClockFrom = dee.createdAt;
    const qint64 id = add(dee);
    QTRY_VERIFY(ideas->isVisible());
    QCOMPARE(ideas->ideas().size(), 1);
    QCOMPARE(ideas->ideas().first().title, QStringLiteral("Dee Tester is going cold"));
    QCOMPARE(ideas->rows().size(), 1);

    // A going-cold row starts a find just for them, on the share page.
    ideas->rows().first()->click();
    // The click both fills in the recipient and keeps the window on Share. The id returned by
    // add() shows that it is Dee's own find and not an empty one.
    QTRY_COMPARE(m_workspace->share().recipient(), std::optional<qint64>(id));
    QVERIFY(m_workspace->destination()->is(Destination::Kind::Share));
    runReactions();
    QVERIFY(!m_view->ideasForYou()->isVisible()); // a find for one person is not blank

    // The header's link shows Keep Warm.
    m_workspace->share().clear();
    // Dee is still going cold, so emptying the share page is enough to bring the panel back.
    // Nothing in the store has to change for it.
    runReactions();
    QTRY_VERIFY(ideas->isVisible());
    ideas->keepWarmLink()->click();
    QVERIFY(m_workspace->destination()->is(Destination::Kind::KeepWarm));
}

void TestRootView::keepWarmRowCountsWhoIsGoingCold()
{
    Sidebar *sidebar = m_view->sidebar();
    // Shown also when nobody is going cold.
    QTRY_COMPARE(sidebar->entry(QStringLiteral("place:keepWarm"))->countText(), QStringLiteral("0"));

    Contact dee = tester(QStringLiteral("Dee"));
    dee.cadenceDays = 30;
    dee.createdAt = Clock::now().addDays(-100);
    dee.touchClockFrom = dee.createdAt;
    add(dee);
    QTRY_COMPARE(sidebar->entry(QStringLiteral("place:keepWarm"))->countText(), QStringLiteral("1"));
    // Its tooltip is the board's summary.
    QCOMPARE(sidebar->entry(QStringLiteral("place:keepWarm"))->countHelp, QStringLiteral("1 going cold"));
}

void TestRootView::windowTitleNamesThePlace_data()
{
    QTest::addColumn<Destination>("place");
    QTest::addColumn<QString>("title");
    QTest::newRow("everyone") << Destination::contacts() << "Contacts";
    // A person's place is still the list of everyone with one person chosen in it, so the title is
    // the list's and not the person's name.
    QTest::newRow("a person of the list") << Destination::person(1) << "Contacts";
    // The circle's name as it is held, whatever the people's entries say.
    QTest::newRow("a circle") << Destination::circle(QStringLiteral("chess")) << "chess";
    QTest::newRow("keep warm") << Destination::keepWarm() << "Keep Warm";
    QTest::newRow("sources") << Destination::sources() << "Sources";
}

void TestRootView::windowTitleNamesThePlace()
{
    QFETCH(Destination, place);
    QFETCH(QString, title);
    // The spy has to exist before the place changes, because a signal sent earlier is not
    // recorded. The last title it caught is compared too, so the signal and windowTitleText() must
    // agree.
    QSignalSpy titles(m_view.get(), &RootView::windowTitleTextChanged);
    m_workspace->setDestination(place);
    runReactions();
    QCOMPARE(m_view->windowTitleText(), title);
    QVERIFY(!titles.isEmpty());
    QCOMPARE(titles.last().first().toString(), title);
}

// A new window has been in one place only, Share, so there is nowhere to go in either direction.
// Going to Keep Warm leaves one step behind it, and taking that step back puts Keep Warm ahead,
// which turns Forward on.
void TestRootView::toolbarFollowsTheHistory()
{
    QVERIFY(!m_view->backButton()->isEnabled());
    QVERIFY(!m_view->forwardButton()->isEnabled());
    m_workspace->setDestination(Destination::keepWarm());
    runReactions();
    QVERIFY(m_view->backButton()->isEnabled());
    QVERIFY(!m_view->forwardButton()->isEnabled());
    m_view->backButton()->click();
    runReactions();
    QCOMPARE(m_workspace->destination(), std::optional(Destination::share()));
    QVERIFY(m_view->forwardButton()->isEnabled());
}

void TestRootView::dividerClampsTheListWidth()
{
    m_workspace->setDestination(Destination::contacts());
    runReactions();
    PaneDivider *divider = m_view->divider();
    // Both drags overshoot: 500 to the right must stop at 440 and 1000 to the left at 290. The
    // workspace has the clamped width as soon as endDrag() returns, while the pane takes it with
    // the next reactions.
    divider->dragBy(500);
    divider->endDrag();
    QCOMPARE(m_workspace->listWidth(), 440.0);
    runReactions();
    QCOMPARE(m_view->listPaneWidth(), 440);
    divider->dragBy(-1000);
    divider->endDrag();
    QCOMPARE(m_workspace->listWidth(), 290.0);
}

void TestRootView::dropOnTheWindow()
{
    QMimeData link;
    link.setUrls({ QUrl(QStringLiteral("https://example.com/Essay")) });
    // The drop starts from Contacts so that the move to Share is seen as part of the drop. The
    // link itself must arrive unchanged as the content to share.
    m_workspace->setDestination(Destination::contacts());
    QVERIFY(m_view->acceptDrop(&link));
    runReactions();
    QCOMPARE(m_workspace->share().content(), QStringLiteral("https://example.com/Essay"));
    QCOMPARE(m_workspace->destination(), std::optional(Destination::share()));

    QMimeData nothing;
    // Data with neither a link nor a file has to be refused, and acceptDrop() reports that by
    // returning false.
    nothing.setData(QStringLiteral("application/octet-stream"), QByteArray("x"));
    QVERIFY(!m_view->acceptDrop(&nothing));

    QMimeData files;
    // Two paths are dropped but only people.csv is ever written. The sheet naming people.csv as
    // its source shows that the first of several files is the one imported.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("people.csv"));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("First,Last\nAda,Lovelace\n");
    // Closing the file flushes what was written. The sheet opens the file by its path, and text
    // still in this object's buffer would be absent from the preview.
    file.close();
    files.setUrls(
        { QUrl::fromLocalFile(csv), QUrl::fromLocalFile(dir.filePath(QStringLiteral("other.csv"))) });
    QVERIFY(m_view->acceptDrop(&files));
    runReactions();
    QVERIFY(m_workspace->importing());
    // The import sheet comes up on the dropped file's preview and takes the file, once.
    QVERIFY(settle([this] { return m_view->sheets()->dialog() != nullptr; }));
    auto *sheet = m_view->sheets()->dialog()->findChild<ImportSheetView *>();
    QVERIFY(sheet);
    // The file is read off the main thread.
    QVERIFY(::settle([sheet] { return sheet->sheet()->stage() == ImportSheet::Stage::preview; }));
    QCOMPARE(sheet->sheet()->source(), QStringLiteral("people.csv"));
    // The sheet has taken the waiting file, so the workspace no longer offers it and it cannot be
    // imported a second time.
    QVERIFY(!m_workspace->pendingImport());
    m_view->sheets()->dialog()->reject();
    // Rejecting the dialog has to end the import in the workspace as well, and not merely hide the
    // sheet.
    QVERIFY(settle([this] { return !m_workspace->importing(); }));
}

void TestRootView::peopleDropOnACircleRow()
{
    Sidebar *sidebar = m_view->sidebar();
    const QString key = QStringLiteral("circle:Chess");
    QVERIFY(sidebar->entry(key));
    QCOMPARE(sidebar->entry(key)->countText(), QStringLiteral("2"));
    const QModelIndex row = sidebar->model()->indexOf(key);

    // The highlight lives in the model as DropTargetRole, so hovering can be checked without real
    // drag events. The matching call with false further down has to clear it again.
    sidebar->dragHover(Destination::circle(QStringLiteral("Chess")), true);
    QVERIFY(row.data(SidebarModel::DropTargetRole).toBool());
    // Only people already in the circle: refused, nothing registered.
    QVERIFY(!sidebar->dropPeople(key, { m_people.at(0), m_people.at(1) }));
    QCOMPARE(m_undo->count(), 0);
    // Cy is new to Chess and Ada is already in it. One newcomer is enough for the drop to be
    // taken, and the count goes from 2 to 3 and not to 4, because Ada is not counted twice.
    QVERIFY(sidebar->dropPeople(key, { m_people.at(2), m_people.at(0) }));
    // The step is registered once the change is stored.
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Add to Chess"));
    sidebar->dragHover(Destination::circle(QStringLiteral("Chess")), false);
    QVERIFY(!row.data(SidebarModel::DropTargetRole).toBool());
    QTRY_VERIFY(m_store->network()->contact(m_people.at(2))->circles.contains(QStringLiteral("Chess")));
    runReactions();
    QTRY_COMPARE(sidebar->entry(key)->countText(), QStringLiteral("3"));
    // The window's foot says what the drop did.
    QTRY_VERIFY(m_view->doneNotice()->text().startsWith(QStringLiteral("Added ")));
    // The beginning and the end are compared separately, which leaves the wording of who was added
    // open.
    QVERIFY(m_view->doneNotice()->text().endsWith(QStringLiteral(" to Chess. Ctrl+Z undoes.")));
    // The notice must lie wholly inside the window, since a part beyond its edge would be cut off.
    QVERIFY(m_view->rect().contains(m_view->doneNotice()->geometry()));
}

void TestRootView::placesStayPutWhenTheListScrolls()
{
    Sidebar *sidebar = m_view->sidebar();
    // Forty circles with one person each make the list longer than the sidebar is high. The wait
    // for the last one, Circle 39, shows that the sidebar has them before anything is measured.
    for (int i = 0; i < 40; ++i)
        add(tester(QStringLiteral("Circle %1").arg(i), { QStringLiteral("Circle %1").arg(i) }));
    runReactions();
    QTRY_VERIFY(sidebar->entry(QStringLiteral("circle:Circle 39")));
    runReactions();
    const QStringList places { QStringLiteral("place:share"), QStringLiteral("place:keepWarm"),
        QStringLiteral("place:contacts"), QStringLiteral("place:sources") };
    QListView *list = sidebar->view();
    // There must be something to scroll. With a maximum of 0 the scroll below would do nothing and
    // the places would stay put for the wrong reason.
    QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
    QHash<QString, QPoint> before;
    for (const QString &key : places) {
        // Both lists are asked about the same model index. Each hides the rows that belong to the
        // other, so a place has to be shown in one and hidden in the other.
        const QModelIndex index = sidebar->model()->indexOf(key);
        QVERIFY(index.isValid());
        // Shown in the places' own list, not in the one that scrolls.
        QVERIFY(!sidebar->placesView()->isRowHidden(index.row()));
        QVERIFY(list->isRowHidden(index.row()));
        // Positions are taken in the root view's coordinates. Measured inside the places' own
        // viewport, a move of that whole list within the window would go unseen.
        before.insert(key,
            sidebar->placesView()->viewport()->mapTo(
                m_view.get(), sidebar->placesView()->visualRect(index).topLeft()));
    }
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    runReactions();
    for (const QString &key : places) {
        const QModelIndex index = sidebar->model()->indexOf(key);
        QCOMPARE(sidebar->placesView()->viewport()->mapTo(
                     m_view.get(), sidebar->placesView()->visualRect(index).topLeft()),
            before.value(key));
        // Standing still is not enough: the row must also lie fully inside the viewport, or it
        // could be unmoved and yet cut off.
        QVERIFY(sidebar->placesView()->viewport()->rect().contains(sidebar->placesView()->visualRect(index)));
    }
    // Choosing a place from its own list still moves the window, and the one selection shows it.
    m_workspace->setDestination(Destination::keepWarm());
    runReactions();
    QVERIFY(sidebar->placesView()->selectionModel()->isSelected(
        sidebar->model()->indexOf(QStringLiteral("place:keepWarm"))));
}

void TestRootView::sidebarSurvivesANewSnapshot()
{
    Sidebar *sidebar = m_view->sidebar();
    m_workspace->setDestination(Destination::circle(QStringLiteral("Chess")));
    runReactions();
    // A persistent index follows its row when others are inserted and becomes invalid if its row
    // is removed or the model is reset. That it is still valid later proves the row was updated
    // and not rebuilt.
    const QPersistentModelIndex before(sidebar->model()->indexOf(QStringLiteral("circle:Chess")));
    QVERIFY(before.isValid());
    QVERIFY(sidebar->view()->selectionModel()->isSelected(before));
    // Folded before the snapshot changes, to check afterwards that new data does not open the
    // section again.
    m_workspace->setProjectsOpen(false);

    // Dee does two things at once: she raises Chess from 2 to 3, and she brings in Go, whose new
    // row tells the test that the snapshot has reached the sidebar.
    add(tester(QStringLiteral("Dee"), { QStringLiteral("Chess"), QStringLiteral("Go") }));
    runReactions();
    QTRY_VERIFY(sidebar->entry(QStringLiteral("circle:Go")));
    // The same row, updated in place: still selected, with the new count.
    QVERIFY(before.isValid());
    QCOMPARE(before.data(SidebarModel::KeyRole).toString(), QStringLiteral("circle:Chess"));
    QVERIFY(sidebar->view()->selectionModel()->isSelected(before));
    QCOMPARE(sidebar->entry(QStringLiteral("circle:Chess"))->countText(), QStringLiteral("3"));
    QVERIFY(!m_workspace->projectsOpen());

    // Folding the Circles section hides its rows; the header stays.
    m_workspace->setCirclesOpen(false);
    runReactions();
    QTRY_VERIFY(!sidebar->entry(QStringLiteral("circle:Go")));
    QVERIFY(sidebar->entry(QStringLiteral("header:circles")));
}

void TestRootView::peopleDropOnAProjectRow()
{
    Project garden;
    // Choosing the id here makes the keys known in advance: "project:7" for the sidebar row and
    // "ask:7:" followed by a person's id for the mark that a drop leaves.
    garden.id = 7;
    garden.name = QStringLiteral("garden");
    await(m_store->putBackProject(garden));
    runReactions();
    Sidebar *sidebar = m_view->sidebar();
    const QString key = QStringLiteral("project:7");
    // The row appears only after the stored project has come back to the sidebar. Dropping before
    // that would name a row that does not exist yet.
    QTRY_VERIFY(sidebar->entry(key));

    QVERIFY(sidebar->dropPeople(key, { m_people.at(0), m_people.at(1) }));
    // The step is written with a capital although the project is stored as "garden", so the text
    // is not simply the stored name.
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Add to Garden"));
    const QString ada = QStringLiteral("ask:7:%1").arg(m_people.at(0));
    // Putting someone on a project leaves the person's own record alone in this check: what is
    // looked for is an idea mark under the combined key, in the picked state.
    QTRY_VERIFY(m_store->network()->ideaMarks.contains(ada));
    QCOMPARE(m_store->network()->ideaMarks.value(ada).state, IdeaMark::State::picked);
    // The same people again: nobody new, refused, no second step.
    QVERIFY(!sidebar->dropPeople(key, { m_people.at(0), m_people.at(1) }));
    QCOMPARE(m_undo->count(), 1);
    // Undoing also goes through the store, so the mark is gone only after a wait and not when
    // undo() returns.
    m_undo->undo();
    QTRY_VERIFY(!m_store->network()->ideaMarks.contains(ada));
}

// The pane's own pages are Keep Warm's; the window adds the projects' page among them.
void TestRootView::aProjectShowsItsPageInTheKeepWarmPane()
{
    Project garden;
    garden.id = 7;
    garden.name = QStringLiteral("garden");
    await(m_store->putBackProject(garden));
    runReactions();
    m_workspace->setDestination(Destination::project(7));
    runReactions();
    m_view->updatePanes();
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::keepWarmDetail);
    // The cast gives null while the pane shows some other page, so this waits until a
    // ProjectDetail is there. Only then is its item compared.
    QTRY_VERIFY(qobject_cast<ProjectDetail *>(m_view->keepWarmDetail()->page()));
    QCOMPARE(m_view->keepWarmDetail()->page()->item(), KeepWarmItem::project(7));
}

// The width is the base times the scale, held between 200 and 300. So 230 at 1.5 would be 345 and
// becomes 300, 230 at 1.2 is 276 and stays, and 230 at 0.8 would be 184 and becomes 200.
void TestRootView::sidebarWidthFollowsTheTextSize_data()
{
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::newRow("standard") << 230.0 << 1.0 << 230;
    QTest::newRow("150%: widens to the limit") << 230.0 << 1.5 << 300;
    QTest::newRow("120%") << 230.0 << 1.2 << 276;
    QTest::newRow("small text: never below 200") << 230.0 << 0.8 << 200;
    QTest::newRow("a chosen width") << 260.0 << 1.0 << 260;
}

void TestRootView::sidebarWidthFollowsTheTextSize()
{
    QFETCH(double, base);
    QFETCH(double, scale);
    QFETCH(int, width);
    // The sum is checked here without the window. sidebarResizesWithinItsRange() checks that the
    // sidebar on screen really takes the result.
    QCOMPARE(RootView::sidebarWidthFor(base, scale), width);
}

void TestRootView::panesGiveWayInAWindowTheScreenHoldsNarrow_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("width");
    QTest::newRow("150% in 1000") << 1.5 << 1000;
    QTest::newRow("150% in the usual least width") << 1.5 << 970;
    QTest::newRow("100% at its least width") << 1.0 << 970;
}

// Larger text on a screen narrower than the panes' least widths: the window stays on the screen (the
// main window holds the root view to it), and the sidebar and the person page give way inside it
// rather than running past its right edge.
void TestRootView::panesGiveWayInAWindowTheScreenHoldsNarrow()
{
    QFETCH(double, scale);
    QFETCH(int, width);
    TextSize::shared().setScale(scale);
    // The scale is shared by the whole process. The guard puts it back even when a failed check
    // returns early, so the next test starts at 1.0.
    const auto restore = qScopeGuard([] { TextSize::shared().setScale(1.0); });
    // A plain window without a layout stands in for the main window. Nothing in it can push the
    // width out to what the panes would like, so the view has to manage with the width it is
    // given.
    QWidget window;
    window.resize(width, 740);
    // The outer window owns this view, so both are gone when the test function ends, before
    // cleanup() deletes the workspace they share with m_view.
    auto *view = new RootView(m_workspace.get(), m_store, nullptr, &window);
    view->setGeometry(0, 0, width, 740);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    m_workspace->setDestination(Destination::contacts());
    m_workspace->setSelectedContactIds({ m_people.first() });
    // The same rounds as in runReactions(), written out because that method settles m_view's
    // reactor and not the one of the view made here.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        view->reactions()->settle();
    }
    QWidget *page = view->personPage();
    QTRY_VERIFY(page->isVisible());
    // The page's right edge is mapped into the view, because its own x is relative to its parent.
    // The wait gives the layout time to settle, and the message tells how far the page ran over.
    QTRY_VERIFY2(page->mapTo(view, QPoint(page->width(), 0)).x() <= view->width(),
        qPrintable(QStringLiteral("the page ends at %1 in %2")
                       .arg(page->mapTo(view, QPoint(page->width(), 0)).x())
                       .arg(view->width())));
    // Giving way has its limits: neither the sidebar nor the page may be squeezed below its own
    // least width to make the rest fit.
    QVERIFY(view->sidebar()->width() >= Sidebar::minimumWidth);
    QVERIFY(page->width() >= int(RootView::detailMinimum));
}

void TestRootView::sidebarResizesWithinItsRange()
{
    const double before = TextSize::shared().scale();
    QCOMPARE(m_view->sidebar()->width(), 230);
    TextSize::shared().setScale(1.5);
    // Starting from 230, a scale of 1.5 asks for 345 and stops at 300. Going back must return to
    // exactly 230, so the limit may not be kept as if it were a chosen width.
    QTRY_COMPARE(m_view->sidebar()->width(), 300);
    TextSize::shared().setScale(before);
    QTRY_COMPARE(m_view->sidebar()->width(), 230);
    // Dragging the edge stays within 200–300.
    QSplitter *split = m_view->splitter();
    // Stands for dragging the edge past either end: asking for 500 gives 300, and asking for 100
    // gives 200. The rest of the splitter's width goes to the other side so that the two sizes add
    // up.
    split->setSizes({ 500, split->width() - 500 });
    QCOMPARE(m_view->sidebar()->width(), 300);
    split->setSizes({ 100, split->width() - 100 });
    QCOMPARE(m_view->sidebar()->width(), 200);
}

// The empty detail pane's words grow with the text size and shrink back with it.
void TestRootView::noSelectionFollowsTheTextSize()
{
    const double before = TextSize::shared().scale();
    const auto restore = qScopeGuard([before] { TextSize::shared().setScale(before); });
    m_workspace->setDestination(Destination::contacts());
    runReactions();
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::noSelection);
    // Looks among labels of the same name for one that is not hidden anywhere between itself and
    // the root view. It returns null when there is none, which is checked before either label is
    // used.
    const auto shown = [this](const QString &name) -> QLabel * {
        for (QLabel *label : m_view->findChildren<QLabel *>(name)) {
            if (label->isVisibleTo(m_view.get()))
                return label;
        }
        return nullptr;
    };
    QLabel *title = shown(QStringLiteral("placeholderTitle"));
    QLabel *description = shown(QStringLiteral("placeholderDescription"));
    QVERIFY(title && description);
    QCOMPARE(title->text(), QStringLiteral("No Selection"));
    QCOMPARE(description->text(),
        QStringLiteral("Pick someone to see where you met and everything you’ve talked about."));
    // The sizes go up, back and up again, so each must come from the base and not from the size
    // before it. The title's 17 gives 26, 17 and 20, and the description's 13 gives 20, 13 and 16.
    // No reactions run in between, so the labels have to follow at once.
    for (const double scale : { 1.5, 1.0, 1.2 }) {
        TextSize::shared().setScale(scale);
        QCOMPARE(title->font().pixelSize(), int(std::lround(17 * scale)));
        QCOMPARE(description->font().pixelSize(), int(std::lround(13 * scale)));
    }
}

void TestRootView::failedWriteShowsItsSentence()
{
    const QString sentence = QStringLiteral("Velka can’t save changes: the data file is read-only.");
    // The expected warning has to be announced before it is logged. This also makes it a
    // requirement: the test fails if that exact text never comes.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Delete Chess failed: ") + sentence));
    // A future that has already failed stands for a write the store refused, so no real write is
    // needed. The exception's text travels as UTF-8 and must come back as the same sentence, curly
    // apostrophe included.
    m_workspace->reportFailure(QtFuture::makeExceptionalFuture<void>(
                                   std::make_exception_ptr(std::runtime_error(sentence.toStdString()))),
        QStringLiteral("Delete Chess"));
    QTRY_VERIFY(m_view->failureAlert());
    QCOMPARE(m_view->failureAlert()->text(), sentence);
    QVERIFY(m_view->failureAlert()->isVisible());
    // Once the alert shows the sentence, the workspace no longer holds the notice, so the same
    // failure is not announced twice.
    QCOMPARE(m_workspace->failureNotice(), std::nullopt);
}

void TestRootView::commandBarDimsTheWholeWindow()
{
    // A point well inside the sidebar, in the root view's coordinates. The sidebar is at the
    // window's side, so a layer that covered only the panes would miss it.
    const QPoint inSidebar = m_view->sidebar()->mapTo(m_view.get(), QPoint(100, 400));
    const QImage before = m_view->grab().toImage();
    m_workspace->openCommandBar();
    runReactions();
    QVERIFY(m_view->commandBarLayer()->isVisible());
    const QImage dimmed = m_view->grab().toImage();
    const double scale = dimmed.devicePixelRatio();
    // The grabbed image is in device pixels and the point in logical ones. On a display with a
    // ratio of 2, the point (100, 400) is the pixel (200, 800).
    const QPoint pixel(qRound(inSidebar.x() * scale), qRound(inSidebar.y() * scale));
    // A lower grey value means a darker pixel. The exact shade is left open.
    QVERIFY(qGray(dimmed.pixel(pixel)) < qGray(before.pixel(pixel)));
    QVERIFY(m_view->commandBarLayer()->geometry().contains(inSidebar));
}

void TestRootView::aPersonChosenElsewhereShowsThroughTheSearch_data()
{
    QTest::addColumn<bool>("alreadySelected");
    QTest::addColumn<bool>("fromPin");
    // Ada is selected and the search shows only her; Cy is chosen in the bar.
    QTest::newRow("someone else selected") << false << false;
    // Cy is selected (their page shows) while the search hides them; choosing Cy again changes no
    // selection, yet must still show them.
    QTest::newRow("already selected") << true << false;
    // Cy, selected and then pinned, is hidden by the search; their pin in the sidebar is clicked:
    // their own place shows them through the search too.
    QTest::newRow("a pinned person's place") << true << true;
}

void TestRootView::aPersonChosenElsewhereShowsThroughTheSearch()
{
    QFETCH(bool, alreadySelected);
    QFETCH(bool, fromPin);
    // The window gets its panel from this function. The panel works on the same store and
    // workspace as the window, so a person chosen in it changes the selection the window follows.
    m_view->setCommandBarPanel([this](QWidget *parent) {
        CommandEnvironment env;
        env.store = m_store;
        env.workspace = m_workspace.get();
        return new CommandBarPanel(env, parent);
    });
    const qint64 ada = m_people.at(0);
    const qint64 cy = m_people.at(2);
    m_workspace->setDestination(Destination::contacts());
    m_workspace->selectContact(alreadySelected ? cy : ada);
    runReactions();
    PeopleListView *list = m_view->peopleList();
    list->searchField()->setFocus();
    QTest::keyClicks(list->searchField(), QStringLiteral("ada"));
    // Typing narrows the list straight away, with no reactions run in between. Only Ada matches,
    // so Cy has no index in the model even in the rows where Cy is the one selected.
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->indexOf(cy).isValid(), false);

    // A new snapshot while the search is typed re-sets the same selection: the search stays.
    add(tester(QStringLiteral("Dee")));
    runReactions();
    QCOMPARE(list->query(), QStringLiteral("ada"));
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { alreadySelected ? cy : ada });

    // Cy, whom the search hides, chosen in the bar or by their pin: the search is cleared so Cy is
    // listed, selected and shown.
    if (fromPin) {
        m_workspace->setDestination(Destination::person(cy));
        runReactions();
    } else {
        m_workspace->openCommandBar();
        runReactions();
        auto *panel = qobject_cast<CommandBarPanel *>(
            static_cast<CommandBarLayer *>(m_view->commandBarLayer())->panel());
        QVERIFY(panel);
        QTest::keyClicks(panel->field(), QStringLiteral("cy"));
        // Return acts on the current entry, so the test makes sure first that it is Cy's.
        // Otherwise a wrong match would show up later as a puzzling selection.
        QCOMPARE(panel->bar()->current()->id, QStringLiteral("person:") + QString::number(cy));
        QTest::keyClick(panel->field(), Qt::Key_Return);
        runReactions();
        QVERIFY(!m_workspace->showsCommandBar());
    }
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { cy });
    QCOMPARE(list->query(), QString());
    const QModelIndex row = list->model()->indexOf(cy);
    QVERIFY(row.isValid());
    QVERIFY(list->listView()->selectionModel()->isSelected(row));
    // One selected row and no more: in the first case Ada was selected before, and her row must
    // not stay marked beside Cy's.
    QCOMPARE(list->listView()->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::contactDetail);
    QTRY_VERIFY(m_view->personPage() && m_view->personPage()->isVisible());
    QCOMPARE(m_view->personPage()->contactId(), std::optional<qint64>(cy));
}

// The search hides the one person selected: their page goes and the pane says nobody is selected,
// while the selection stays; shown again by the search, their page comes back.
void TestRootView::aPersonTheSearchHidesLeavesTheDetailPane()
{
    const qint64 cy = m_people.at(2);
    m_workspace->setDestination(Destination::contacts());
    m_workspace->selectContact(cy);
    runReactions();
    QTRY_VERIFY(m_view->personPage() && m_view->personPage()->isVisible());
    PeopleListView *list = m_view->peopleList();
    list->searchField()->setFocus();
    QTest::keyClicks(list->searchField(), QStringLiteral("ada"));
    runReactions();
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::noSelection);
    QVERIFY(!m_view->personPage()->isVisible());
    QCOMPARE(m_view->detailPaneTitle(), QStringLiteral("No Selection"));
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { cy });
    // A new snapshot changes nothing of that.
    add(tester(QStringLiteral("Dee")));
    runReactions();
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::noSelection);

    // Nobody is selected again here. The page comes back because the workspace kept Cy selected
    // while the search hid them, so emptying the field is enough.
    list->searchField()->clear();
    runReactions();
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::contactDetail);
    QTRY_VERIFY(m_view->personPage()->isVisible());
    QCOMPARE(m_view->personPage()->contactId(), std::optional<qint64>(cy));
}

void TestRootView::setupChecklistIsTheSecondSection()
{
    Onboarding &onboarding = Onboarding::shared();
    // Onboarding is shared by the process, so the setting found here is put back at the end of the
    // test.
    const bool before = onboarding.showsList();
    QCOMPARE(m_view->sidebar()->secondSection(), m_view->setupList());
    // Help ▸ Get Set Up turns the list on; people are already here, other steps are still open.
    onboarding.setShowsList(true);
    QTRY_VERIFY(m_view->setupList()->isVisible());
    QVERIFY(m_view->showsSetupList());
    QCOMPARE(m_view->sidebar()->entryKeys().indexOf(QStringLiteral("setup")), 4); // after the four places
    onboarding.setShowsList(false);
    QTRY_VERIFY(!m_view->setupList()->isVisible());
    QVERIFY(!m_view->sidebar()->entryKeys().contains(QStringLiteral("setup")));
    // Shown again, the same checklist comes back in its place.
    onboarding.setShowsList(true);
    QTRY_VERIFY(m_view->setupList()->isVisible());
    onboarding.setShowsList(before);
}

// "Show Me" on the quick-capture step opens quick capture, and its card names the shortcut.
void TestRootView::quickCaptureStepShowsItAndNamesItsKeys()
{
    Onboarding &onboarding = Onboarding::shared();
    const bool before = onboarding.showsList();
    int shown = 0;
    SetupActions *actions = m_view->setupList()->actions();
    // The lambda counts in a local variable while its context, the test object, lives on after
    // this function. The connection is therefore cut before the variable goes.
    const QMetaObject::Connection asked
        = connect(actions, &SetupActions::quickCaptureRequested, this, [&shown] { ++shown; });
    // The shortcut comes from this function and not from the desktop's settings, so the wording
    // can be known in advance. The card has to write Qt's Meta key as "Super".
    actions->setCaptureShortcut([] { return QKeySequence(Qt::META | Qt::ALT | Qt::Key_E); });
    onboarding.setShowsList(true);
    QTRY_VERIFY(m_view->setupList()->isVisible());
    SetupRow *capture = nullptr;
    for (SetupRow *row : m_view->setupList()->rows()) {
        if (row->step() == Onboarding::Step::capture)
            capture = row;
    }
    QVERIFY(capture);
    // The row is opened before its card is looked for, and the labels and the button are then
    // searched for inside that card only, so another step's card cannot match.
    capture->setOpen(true);
    auto *card = capture->findChild<SetupStep *>();
    QVERIFY(card);
    bool namesKeys = false;
    for (const QLabel *label : card->findChildren<QLabel *>())
        namesKeys = namesKeys || label->text().contains(QStringLiteral("Super+Alt+E"));
    QVERIFY(namesKeys);
    card->findChild<QPushButton *>(QStringLiteral("setupAction"))->click();
    // One click must ask for quick capture exactly once.
    QCOMPARE(shown, 1);
    disconnect(asked);
    onboarding.setShowsList(before);
}

void TestRootView::renderWithTheSampleNetwork()
{
    await(m_store->loadSampleNetwork());
    // The sample people arrive after the three from init(), so the test waits until the snapshot
    // counts some of them.
    QTRY_VERIFY(m_store->network()->sampleCount() > 0);
    m_workspace->setDestination(Destination::contacts());
    runReactions();
    m_workspace->selectContact(m_store->network()->contacts.first().id);
    runReactions();
    QTRY_COMPARE(m_view->detailPane(), RootView::DetailPane::contactDetail);
    // The detail pane is the person's page; editing them puts it aside.
    const Contact first = m_store->network()->contacts.first();
    QVERIFY(!m_view->personPage()->isHidden());
    QCOMPARE(m_view->personPage()->contactId(), first.id);
    QCOMPARE(m_view->personPage()->page()->name, first.fullName());
    m_view->personPage()->button(QStringLiteral("Edit"))->click();
    // Editing starts with the draft and the original both equal to the stored contact. The button
    // sets them at once, while the pane changes to the editor only after a wait.
    QCOMPARE(m_workspace->draft(), std::optional<Contact>(first));
    QCOMPARE(m_workspace->draftOriginal(), std::optional<Contact>(first));
    QTRY_COMPARE(m_view->detailPane(), RootView::DetailPane::contactEditor);
    QVERIFY(m_view->personPage()->isHidden());
    // Ends the edit without saving by clearing both halves, after which the person's page must be
    // back in the pane.
    m_workspace->setDraft(std::nullopt);
    m_workspace->setDraftOriginal(std::nullopt);
    runReactions();
    QVERIFY(!m_view->personPage()->isHidden());

    // New ideas from a change to this person show on the page and go eight seconds later, unless
    // the notice changed meanwhile.
    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
    // Replaces the workspace's timer with a list that keeps the delay and the action. The test can
    // then check the eight seconds and let them pass without waiting.
    m_workspace->neighbours().later
        = [&timers](std::chrono::milliseconds delay, QObject *, std::function<void()> action) {
              timers.append({ delay, action });
          };
    const QList<Store::IdeaLine> ideas { { QStringLiteral("intro:1-2"), QStringLiteral("introduce them") } };
    // The notice carries the id of the person on the page. The page turns the line "introduce
    // them" into a full sentence, with its lead-in and full stop.
    m_workspace->setContactNotice(Workspace::ContactNotice { *first.id, ideas });
    runReactions();
    QTRY_COMPARE(m_view->personPage()->newIdeaLabel()->text(), QStringLiteral("New idea: introduce them."));
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first().first, std::chrono::milliseconds(8000));
    // Runs the stored action as the timer would. The notice is still the one the timer was set
    // for, so it is cleared.
    timers.first().second();
    QVERIFY(!m_workspace->contactNotice());
    runReactions();
    QVERIFY(m_view->personPage()->newIdeaLabel()->text().isEmpty());
    const QImage image = m_view->grab().toImage();
    QVERIFY(!image.isNull());
    // Saves the picture only when the variable names a path. An ordinary run skips this and checks
    // no more than that the window could be drawn.
    if (const QByteArray path = qgetenv("VELKA_RENDER_TO"); !path.isEmpty())
        image.save(QString::fromLocal8Bit(path));
}

void TestRootView::aWaitingHelloAsksOnThePersonPage()
{
    const qint64 ada = m_people.first();
    m_workspace->setDestination(Destination::contacts());
    runReactions();
    m_workspace->selectContact(ada);
    runReactions();
    QTRY_COMPARE(m_view->detailPane(), RootView::DetailPane::contactDetail);
    PersonPageView *page = m_view->personPage();
    QVERIFY(!page->handoffPrompt());

    QList<bool> logged;
    // Records a message to Ada that waits for an answer on her page. The callback appends to the
    // list each time it runs, so the list's length tells how often a conversation was logged.
    const auto hello = [&logged, ada](const QDateTime &at) {
        return Handoffs::shared().record(QUuid::createUuid(), Handoffs::Place::contact(ada), { ada },
            QStringLiteral("Ada"), QStringLiteral("A message"), QStringLiteral("their page"), QString(),
            Handoffs::Route {}, at, [&logged](bool byMessages) { logged.append(byMessages); });
    };
    const Handoffs::Handoff first = hello(QDateTime::currentDateTimeUtc().addSecs(-30));
    runReactions();
    auto *prompt = qobject_cast<HandoffPrompt *>(page->handoffPrompt());
    QVERIFY(prompt);
    QVERIFY(prompt->isVisible());
    QVERIFY(prompt->leads());
    QCOMPARE(prompt->handoff().id, first.id);
    QCOMPARE(prompt->titleLabel()->text(), QStringLiteral("Sent to Ada?"));
    QVERIFY(prompt->detailLabel()->isVisible());
    QVERIFY(page->page()->shareProminent == false); // the question leads now

    // Not Yet drops the line, as not sent, and the question goes.
    prompt->notYetButton()->click();
    runReactions();
    QVERIFY(!Handoffs::shared().pendingAt(Handoffs::Place::contact(ada)));
    // The waiting line is gone, yet its answer can still be looked up by id. That is how "not
    // sent" is told apart from a question nobody answered.
    QCOMPARE(Handoffs::shared().outcome(first.id)->sent, false);
    QTRY_VERIFY(!page->handoffPrompt());
    QVERIFY(logged.isEmpty());

    // A new hello gets a prompt of its own; Yes runs the line's log once.
    const Handoffs::Handoff second = hello(QDateTime::currentDateTimeUtc().addSecs(-30));
    runReactions();
    // The first prompt went away with its line, so the pointer has to be fetched again. Using the
    // old one would touch a widget that has left the page.
    prompt = qobject_cast<HandoffPrompt *>(page->handoffPrompt());
    QVERIFY(prompt);
    QCOMPARE(prompt->handoff().id, second.id);
    // A click on a disabled button does nothing in Qt, so the test waits until Yes can be pressed.
    QTRY_VERIFY(prompt->yesButton()->isEnabled());
    prompt->yesButton()->click();
    runReactions();
    // Exactly one entry means that the log ran once. The value is the callback's byMessages
    // argument, which is false for an answer given with this button.
    QCOMPARE(logged, QList<bool> { false });
    QCOMPARE(Handoffs::shared().outcome(second.id)->sent, true);
    QTRY_VERIFY(!page->handoffPrompt());
}

void TestRootView::peopleListFollowsThePlaceAndTheSelection()
{
    PeopleListView *list = m_view->peopleList();
    m_workspace->setDestination(Destination::circle(QStringLiteral("Chess")));
    runReactions();
    QVERIFY(list->isVisible());
    QCOMPARE(list->circle(), std::optional<QString>(QStringLiteral("Chess")));
    QCOMPARE(list->model()->rowCount(), 2);

    // Choosing rows in the list is the window's selection; two people show the summary.
    const QRect first = list->listView()->visualRect(list->model()->indexOf(m_people.at(0)));
    // visualRect() gives viewport coordinates, so the click goes to the list's viewport and not to
    // the list itself. The selection reaches the workspace without any reactions being run.
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { m_people.at(0) });
    const QRect second = list->listView()->visualRect(list->model()->indexOf(m_people.at(1)));
    // Ctrl adds Bea to the selection. A plain click would replace Ada, and the pane would show one
    // person instead of the summary.
    QTest::mouseClick(list->listView()->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    runReactions();
    QCOMPARE(m_view->detailPane(), RootView::DetailPane::selectionSummary);
    QVERIFY(m_view->selectionSummary()->isVisible());
    QCOMPARE(m_view->selectionSummary()->summary().removeTitle, QStringLiteral("Remove from Chess"));

    // A delete from the list goes through the store, with the step once it is done.
    Q_EMIT list->deleteConfirmed({ *m_store->network()->contact(m_people.at(1)) });
    // The signal is sent directly, in place of a confirmed question to the user. Bea leaves the
    // selection at once, while the undo step and the shorter list come only when the store has
    // deleted her.
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { m_people.at(0) });
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Delete Bea Tester"));
    QTRY_COMPARE(list->model()->rowCount(), 1);

    m_workspace->setDestination(Destination::keepWarm());
    runReactions();
    QVERIFY(!list->isVisible());
}

void TestRootView::eventModeBannerAndTheNewPersonDefault()
{
    const QDateTime now = Clock::now();
    CalendarEvent event;
    event.id = QStringLiteral("cal-9@1");
    event.title = QStringLiteral("Founders Forum 2026");
    // The event began an hour ago and ends in an hour, so it is going on whenever the test runs.
    event.start = now.addSecs(-3600);
    event.end = now.addSecs(3600);
    // Event mode depends on this switch, so it is turned on before the event is handed over.
    Defaults::standard().setBool(QStringLiteral("history.calendar"), true);
    m_view->eventMode()->setHappening({ event });
    m_workspace->setDestination(Destination::circle(QStringLiteral("Chess")));
    runReactions();

    // The banner sits at the top of the people list's header.
    auto *banner = m_view->peopleList()->findChild<EventModeBanner *>();
    QVERIFY(banner);
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->shown().state, EventMode::Banner::State::prompt);
    QVERIFY(banner->geometry().bottom() <= m_view->peopleList()->listView()->geometry().top());

    // Undecided: a new person gets nothing from the event.
    m_workspace->personDraft().newContact(std::nullopt);
    QVERIFY(m_workspace->personDraft().draft());
    QCOMPARE(m_workspace->personDraft().draft()->metEvent, QString());

    // Accepts the suggested name, which is the title without its year: "Founders Forum 2026"
    // becomes "Founders Forum". The choice is stored under the event's id and can be undone as one
    // step.
    banner->useName();
    QTRY_COMPARE(m_store->network()->settings.value(QStringLiteral("eventMode:cal-9@1")),
        QStringLiteral("Founders Forum"));
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Use Founders Forum"));
    // The draft made while the question was open has no event in it. It is dropped so that the
    // next one starts afresh and picks up the choice.
    m_workspace->personDraft().clear();
    m_workspace->personDraft().newContact(std::nullopt);
    const auto draft = m_workspace->personDraft().draft();
    QVERIFY(draft);
    QCOMPARE(draft->metEvent, QStringLiteral("Founders Forum"));
    // The date holds the year alone, and in local time: around New Year the year in UTC can be a
    // different one.
    QCOMPARE(draft->metDate, QString::number(event.start.toLocalTime().date().year()));
    QVERIFY(draft->circles.contains(QStringLiteral("Founders Forum")));

    // With the calendar switched off there is no event mode, whatever was chosen.
    Defaults::standard().setBool(QStringLiteral("history.calendar"), false);
    // The stored choice is still there and the event is still going on. The switch alone has to
    // hide the banner and keep the event out of new drafts.
    runReactions();
    QVERIFY(!banner->isVisible());
    m_workspace->personDraft().clear();
    m_workspace->personDraft().newContact(std::nullopt);
    QCOMPARE(m_workspace->personDraft().draft()->metEvent, QString());
    // Removes the key instead of leaving it false, so later tests find the setting as if it had
    // never been set.
    Defaults::standard().remove(QStringLiteral("history.calendar"));
}

void TestRootView::logRequestIsTakenByThatPersonsComposer()
{
    m_workspace->setDestination(Destination::contacts());
    runReactions();
    m_workspace->selectContact(m_people.at(0));
    runReactions();
    QTRY_COMPARE(m_view->detailPane(), RootView::DetailPane::contactDetail);
    // The composer is fetched once and used for both people. It stays the same object and changes
    // its contact, which the wait for Bea's id below relies on.
    LogComposer *composer = m_view->historyPane()->composer();
    QCOMPARE(composer->contact().id, std::optional<qint64>(m_people.at(0)));
    // The History section holds the composer and the person's history.
    QCOMPARE(m_view->personPage()->historyPane(), m_view->historyPane());

    // A request for Bea waits while Ada's page shows.
    m_workspace->setLogRequest(LogRequest { m_people.at(1), Interaction::Kind::text });
    runReactions();
    // The request must still be there unchanged, and Ada's composer must not have taken its kind:
    // it stays at call, where it started.
    QCOMPARE(m_workspace->logRequest(),
        std::optional<LogRequest>(LogRequest { m_people.at(1), Interaction::Kind::text }));
    QCOMPARE(composer->kind(), Interaction::Kind::call);

    // Bea's page takes it as it comes on screen.
    m_workspace->selectContact(m_people.at(1));
    runReactions();
    QTRY_COMPARE(composer->contact().id, std::optional<qint64>(m_people.at(1)));
    // Taking a request removes it from the workspace, so it cannot be applied again when the page
    // next changes.
    QTRY_VERIFY(!m_workspace->logRequest());
    QCOMPARE(composer->kind(), Interaction::Kind::text);

    // While her page shows, a new request for her is taken at once.
    m_workspace->setLogRequest(LogRequest { m_people.at(1), Interaction::Kind::meeting });
    runReactions();
    QVERIFY(!m_workspace->logRequest());
    QCOMPARE(composer->kind(), Interaction::Kind::meeting);
}

// Ctrl+K, "log", Return: the composer of the person's page scrolls into view and takes what is
// typed, rather than the list that had the focus before the bar opened.
void TestRootView::logAConversationFromTheCommandBarLandsInTheComposer()
{
    m_view->setCommandBarPanel([this](QWidget *parent) {
        CommandEnvironment env;
        env.store = m_store;
        env.workspace = m_workspace.get();
        return new CommandBarPanel(env, parent);
    });
    // A low window leaves the note field below the visible part of the page. The check that it is
    // off screen makes sure there is something to scroll to.
    m_view->resize(1000, 520);
    // Qt reports a focus widget only for an active window, so the test activates this one and
    // waits before it checks any focus.
    QApplication::setActiveWindow(m_view.get());
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    m_workspace->setDestination(Destination::contacts());
    m_workspace->selectContact(m_people.at(0));
    runReactions();
    QTRY_VERIFY(m_view->personPage() && m_view->personPage()->isVisible());
    // Gives the focus to the list before the bar opens. If closing the bar merely returned the
    // focus, it would land here and the check on the note would fail.
    m_view->peopleList()->listView()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_view->peopleList()->listView());
    QScrollArea *scroll = m_view->personPage()->scrollArea();
    scroll->verticalScrollBar()->setValue(0);
    NoteEditor *note = m_view->historyPane()->composerView()->noteEditor();
    // Maps the note into the scroll area's viewport and looks at its centre, so a note that is cut
    // off a little at the edge still counts as on screen.
    const auto noteOnScreen = [&] {
        const QRect shown(note->mapTo(scroll->viewport(), QPoint()), note->size());
        return scroll->viewport()->rect().contains(shown.center());
    };
    QVERIFY(!noteOnScreen());

    m_workspace->openCommandBar();
    runReactions();
    auto *panel
        = qobject_cast<CommandBarPanel *>(static_cast<CommandBarLayer *>(m_view->commandBarLayer())->panel());
    QVERIFY(panel);
    QTest::keyClicks(panel->field(), QStringLiteral("log"));
    // Makes sure that Return will run this command and not some other match for "log".
    QCOMPARE(panel->bar()->current()->title, QStringLiteral("Log a Conversation"));
    QTest::keyClick(panel->field(), Qt::Key_Return);
    runReactions();
    QVERIFY(!m_workspace->showsCommandBar());
    QTRY_COMPARE(QApplication::focusWidget(), note);
    QTRY_VERIFY(noteOnScreen());
    // The keys go to whichever widget has the focus, as a person's typing would. Sending them to
    // the note directly would pass even if the focus were elsewhere.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Coffee"));
    QCOMPARE(m_view->historyPane()->composer()->note(), QStringLiteral("Coffee"));
}

VELKA_TEST_WIDGETS_MAIN(TestRootView)
} // namespace tst_rootview
#include "tst_rootview.moc"
