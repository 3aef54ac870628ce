// The Keep Warm rows' context menus as entries, without widgets: what each kind of row offers, and
// which ways of reaching someone are offered where.

#include "keepwarm/pages/coldpagemodel.h"
#include "outreachtesting.h"
#include "support/testmain.h"
#include "window/keepwarmmenu.h"

#include <QTest>

// Lets the test table carry these types through addColumn and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(KeepWarmItem)
Q_DECLARE_METATYPE(QList<KeepWarmMenu::Action>)

namespace tst_keepwarmmenu {

using Action = KeepWarmMenu::Action;

namespace {

// The projects are put on the board directly and never stored, so their ids can be chosen here.
constexpr qint64 projectId = 7;
constexpr qint64 eventId = 8;
// This key and the id below are fixed because the table's rows name them before init has built the
// board that uses them.
const QString followUpKey = QStringLiteral("followUp:ana:the launch");
const QUuid waitingId = QUuid::fromString(QStringLiteral("{6d1c1f0e-3f5a-4c58-9f7b-1f2a3b4c5d6e}"));

} // namespace

// Every test runs against the board init builds by hand over a real store. The store supplies the
// people and the marks on introductions; the lists that give the rows are filled in directly, so
// no test depends on how a board is worked out.
class TestKeepWarmMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void entriesPerRow_data();
    void entriesPerRow();
    void aRouteCarriesItsPersonAndLine();
    void aFindNoLongerOnTheBoardHasNoMenu();
    void aColdRowSendsTheLineItsPageShows();

private:
    // Made anew for each table row, so the ids begin at 1 again every time.
    std::unique_ptr<OutreachFixture> f;
    KeepWarmBoard m_board;
    qint64 m_ana = 0;
    qint64 m_bo = 0;
    qint64 m_cy = 0;
};

// Qt Test calls this before each table row, but after the function that fills the table. That is
// why the rows write ids 1, 2 and 3 instead of using the members set here.
void TestKeepWarmMenu::init()
{
    f = std::make_unique<OutreachFixture>();
    QVERIFY(f->loaded());
    Contact ana;
    ana.firstName = QStringLiteral("Ana");
    ana.lastName = QStringLiteral("Lima");
    ana.email = QStringLiteral("ana@example.com");
    ana.cadenceDays = 30;
    m_ana = f->add(ana);
    // add works on its own copy, so the local contact has no id yet. Reading it back gives the
    // stored version, which the cold, follow-up and find entries below need.
    ana = f->stored(m_ana);
    Contact bo;
    bo.firstName = QStringLiteral("Bo");
    bo.email = QStringLiteral("bo@example.com");
    m_bo = f->add(bo);
    Contact cy;
    cy.firstName = QStringLiteral("Cy");
    cy.email = QStringLiteral("cy@example.com");
    m_cy = f->add(cy);

    // Three introductions: nobody asked yet (Ana and Bo); Ana asked and Cy agreed; both agreed (Bo
    // and Cy).
    f->setMark(IntroIdea::askKey(IntroIdea::makeKey(m_ana, m_cy), m_ana), IdeaMark::State::asked);
    // Marks are kept per introduction and per side: the key joins the pair's key with the person
    // asked. Cy's yes about Ana therefore says nothing about Bo.
    f->setMark(IntroIdea::askKey(IntroIdea::makeKey(m_ana, m_cy), m_cy), IdeaMark::State::agreed);
    f->setMark(IntroIdea::askKey(IntroIdea::makeKey(m_bo, m_cy), m_bo), IdeaMark::State::agreed);
    f->setMark(IntroIdea::askKey(IntroIdea::makeKey(m_bo, m_cy), m_cy), IdeaMark::State::agreed);
    // Both sides are copied from the current snapshot, so the people must be stored before this is
    // called.
    const auto intro = [this](qint64 first, qint64 second) {
        IntroIdea idea;
        idea.key = IntroIdea::makeKey(first, second);
        idea.a = std::make_shared<const Contact>(f->stored(first));
        idea.b = std::make_shared<const Contact>(f->stored(second));
        idea.why = QStringLiteral("Both climb");
        return idea;
    };

    // Copies the network as it is now. It has to come after the marks; setMark waits until each
    // one is in the snapshot, so all four are in this copy.
    m_board = f->board();
    m_board.intros = IntroList { intro(m_ana, m_bo), intro(m_ana, m_cy), intro(m_bo, m_cy) };
    TouchStatus cold;
    cold.contact = ana;
    cold.overdueBy = 10;
    m_board.cold = { cold };
    // The same status is in both lists, so a cold row and a healthy row can each find Ana and
    // differ only by the kind of row.
    m_board.healthy = { cold };
    m_board.followUps = { FollowUp { followUpKey, ana, QStringLiteral("the launch"), Clock::now() } };
    Project project;
    project.id = projectId;
    project.name = QStringLiteral("Launch");
    // A copy that differs only in id and isEvent, so the change from Delete Project… to Delete
    // Event… can come from nothing else that was set here.
    Project event = project;
    event.id = eventId;
    event.isEvent = true;
    m_board.projects = { project, event };
    // This line is only on the board, not recorded with the fixture's handoffs, which is what
    // allows a fixed id. Its names text is what appears in Mark Ana as Sent.
    Handoffs::Handoff waiting;
    waiting.id = waitingId;
    waiting.place = Handoffs::Place::contact(m_ana);
    waiting.contactIds = { m_ana };
    waiting.names = QStringLiteral("Ana");
    m_board.waiting = { waiting };
    FeedItem found;
    found.id = 42;
    found.title = QStringLiteral("Notes on small models");
    found.link = QStringLiteral("https://example.org/small-models");
    m_board.found = { FeedFit { found, { MatchResult { ana, 14, {} } } } };
}

void TestKeepWarmMenu::cleanup()
{
    // Destroying the fixture also clears the shared scheme handlers that a row may have replaced.
    f.reset();
}

// Each row gives a board item, the link schemes that open here, and the expected entries as two
// parallel lists. An empty text with Action::none marks the break between groups, so the lists
// keep the same length.
void TestKeepWarmMenu::entriesPerRow_data()
{
    QTest::addColumn<KeepWarmItem>("item");
    QTest::addColumn<QStringList>("schemes");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<Action>>("actions");

    const QStringList every { "sms", "mailto", "https" };
    // m_ana is only known once the fixture is made; a cold or healthy row names contact id 1, the
    // first person the fresh store adds.
    QTest::newRow("going cold") << KeepWarmItem::cold(1) << every
                                << QStringList { "Email", "Copy Message", "Already Caught Up", "",
                                       "Share Something with Ana", "Open Profile" }
                                << QList<Action> { Action::checkIn, Action::copyMessage, Action::caughtUp,
                                       Action::none, Action::shareWith, Action::openProfile };
    // Ana has only an e-mail address, so without mailto no way to reach her is left and the Email
    // entry goes. Copy Message needs no other app and stays, now as the first entry.
    QTest::newRow("going cold, nothing here opens e-mail")
        << KeepWarmItem::cold(1) << QStringList { "https" }
        << QStringList { "Copy Message", "Already Caught Up", "", "Share Something with Ana", "Open Profile" }
        << QList<Action> { Action::copyMessage, Action::caughtUp, Action::none, Action::shareWith,
               Action::openProfile };
    // The same two ways of sending as a cold row, but Email carries the followUp action here
    // instead of checkIn.
    QTest::newRow("a follow-up") << KeepWarmItem::followUp(followUpKey) << every
                                 << QStringList { "Email", "Copy Message", "Not Now", "", "Open Profile" }
                                 << QList<Action> { Action::followUp, Action::copyMessage,
                                        Action::dismissFollowUp, Action::none, Action::openProfile };
    QTest::newRow("a line waiting on the user's word")
        << KeepWarmItem::waiting(waitingId) << every
        << QStringList { "Mark Ana as Sent", "Not Sent Yet", "", "Open Profile" }
        << QList<Action> { Action::markSent, Action::notSentYet, Action::none, Action::openProfile };
    QTest::newRow("LinkedIn's reminder")
        << KeepWarmItem::linkedIn() << every
        << QStringList { "Open LinkedIn’s Export Page", "Import the File…", "Not Now" }
        << QList<Action> { Action::openExportPage, Action::importFile, Action::snoozeLinkedIn };
    QTest::newRow("a project") << KeepWarmItem::project(projectId) << every
                               << QStringList { "Edit…", "Mark Done", "", "Delete Project…" }
                               << QList<Action> { Action::editProject, Action::markProjectDone, Action::none,
                                      Action::deleteProject };
    QTest::newRow("an event") << KeepWarmItem::project(eventId) << every
                              << QStringList { "Edit…", "Mark Done", "", "Delete Event…" }
                              << QList<Action> { Action::editProject, Action::markProjectDone, Action::none,
                                     Action::deleteProject };
    // Ana is contact 1, Bo 2 and Cy 3. Each side not yet asked is asked by its first way that opens
    // here; an asked side's answer is recorded; once both agreed the introduction goes out.
    QTest::newRow("an introduction nobody was asked about")
        << KeepWarmItem::intro(IntroIdea::makeKey(1, 2)) << every
        << QStringList { "Ask Ana in an e-mail", "Ask Bo in an e-mail", "Not a Fit", "", "Open Ana",
               "Open Bo" }
        << QList<Action> { Action::askAboutIntro, Action::askAboutIntro, Action::dismissIntro, Action::none,
               Action::openProfile, Action::openProfile };
    // Both questions disappear, since neither side has another way that opens here. The
    // introduction can still be dismissed.
    QTest::newRow("an introduction, nothing here opens e-mail")
        << KeepWarmItem::intro(IntroIdea::makeKey(1, 2)) << QStringList { "https" }
        << QStringList { "Not a Fit", "", "Open Ana", "Open Bo" }
        << QList<Action> { Action::dismissIntro, Action::none, Action::openProfile, Action::openProfile };
    // Only Ana's answer is still open. Cy has agreed, so there is nothing to ask or record for
    // that side.
    QTest::newRow("an introduction one side agreed to, the other asked")
        << KeepWarmItem::intro(IntroIdea::makeKey(1, 3)) << every
        << QStringList { "Ana Said Yes", "Ana Said No", "Not a Fit", "", "Open Ana", "Open Cy" }
        << QList<Action> { Action::saidYes, Action::saidNo, Action::dismissIntro, Action::none,
               Action::openProfile, Action::openProfile };
    QTest::newRow("an introduction both agreed to")
        << KeepWarmItem::intro(IntroIdea::makeKey(2, 3)) << every
        << QStringList { "Email the Intro", "Not a Fit", "", "Open Bo", "Open Cy" }
        << QList<Action> { Action::introduce, Action::dismissIntro, Action::none, Action::openProfile,
               Action::openProfile };
    // Unlike the questions above, this entry doesn't disappear without mailto: it keeps the
    // introduce action and changes its text from Email the Intro to Copy the Intro.
    QTest::newRow("an introduction both agreed to, nothing here opens e-mail")
        << KeepWarmItem::intro(IntroIdea::makeKey(2, 3)) << QStringList { "https" }
        << QStringList { "Copy the Intro", "Not a Fit", "", "Open Bo", "Open Cy" }
        << QList<Action> { Action::introduce, Action::dismissIntro, Action::none, Action::openProfile,
               Action::openProfile };
    // A find hands nothing to another app: the same three entries whatever opens here.
    QTest::newRow("a find") << KeepWarmItem::found(42) << QStringList { "https" }
                            << QStringList { "Open in Share", "Save for Later", "Not Now" }
                            << QList<Action> { Action::openInShare, Action::saveFind, Action::dismissFind };
    QTest::newRow("someone in good shape")
        << KeepWarmItem::healthy(1) << every << QStringList { "Share Something with Ana", "Open Profile" }
        << QList<Action> { Action::shareWith, Action::openProfile };
}

void TestKeepWarmMenu::entriesPerRow()
{
    QFETCH(KeepWarmItem, item);
    QFETCH(QStringList, schemes);
    QFETCH(QStringList, texts);
    QFETCH(QList<Action>, actions);
    // The table relies on these ids; if the store numbered people differently, the failure shows
    // here and not as a missing menu.
    QCOMPARE(m_ana, 1);
    QCOMPARE(m_bo, 2);
    QCOMPARE(m_cy, 3);

    // Replaces the fixture's wider set, and must come before the menu is made, because the entries
    // depend on what opens at that moment.
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString>(schemes.begin(), schemes.end())));
    const std::optional<KeepWarmMenu> menu = KeepWarmMenu::make(item, f->outreach(m_board), std::nullopt);
    QVERIFY(menu);
    QStringList shownTexts;
    QList<Action> shownActions;
    for (const KeepWarmMenu::Entry &entry : menu->entries) {
        shownTexts << entry.text;
        shownActions << entry.action;
    }
    // Texts and actions are compared as whole lists, so an extra, missing or reordered entry fails
    // too.
    QCOMPARE(shownTexts, texts);
    QCOMPARE(shownActions, actions);
}

void TestKeepWarmMenu::aFindNoLongerOnTheBoardHasNoMenu()
{
    // The board holds find 42 only. The menu for 42 also carries the find itself, so its actions
    // need not look it up again.
    QVERIFY(!KeepWarmMenu::make(KeepWarmItem::found(43), f->outreach(m_board), std::nullopt));
    const auto menu = KeepWarmMenu::make(KeepWarmItem::found(42), f->outreach(m_board), std::nullopt);
    QVERIFY(menu && menu->found);
    QCOMPARE(menu->found->item.title, QStringLiteral("Notes on small models"));
}

void TestKeepWarmMenu::aRouteCarriesItsPersonAndLine()
{
    const auto menu = KeepWarmMenu::make(KeepWarmItem::cold(m_ana), f->outreach(m_board), std::nullopt);
    QVERIFY(menu);
    const KeepWarmMenu::Entry send = menu->entries.first();
    QCOMPARE(send.action, Action::checkIn);
    QVERIFY(send.route);
    // The fixture opens sms and web links as well, but an e-mail address is all Ana has, so the
    // route must be mailto.
    QCOMPARE(send.route->url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(send.person->id, std::optional<qint64>(m_ana));
    QVERIFY(send.message.contains(QStringLiteral("Ana")));
    // Copy Message hands on the same line the route sends.
    QCOMPARE(menu->entries.at(1).message, send.message);

    // A row that is not on the board has no menu, nor does one of a kind without actions.
    QVERIFY(!KeepWarmMenu::make(KeepWarmItem::cold(m_ana + 100), f->outreach(m_board), std::nullopt));
    QVERIFY(!KeepWarmMenu::make(KeepWarmItem::found(1), f->outreach(m_board), std::nullopt));
}

// The row of someone going cold whose board knows what they were doing sends the page's question
// about it, as a follow-up; a line the user wrote on the page goes instead, whichever it is.
void TestKeepWarmMenu::aColdRowSendsTheLineItsPageShows()
{
    const KeepWarmItem item = KeepWarmItem::cold(m_ana);
    // A copy, so m_board keeps its plain cold row without a follow-up.
    KeepWarmBoard board = m_board;
    board.allCold = board.cold;
    board.coldFollowUp.insert(m_ana, board.followUps.first());
    // The expected line comes from the page's own model rather than a literal, so the test holds
    // the row and the page together even if the wording changes.
    const std::optional<ColdPageModel> page = ColdPageModel::find(board, m_ana, {});
    QVERIFY(page && page->followUp);
    QVERIFY(page->message.contains(QStringLiteral("the launch")));
    // Builds a new menu on each call, so the second use below sees the line that is put into the
    // workspace in between.
    const auto sent = [&] {
        const auto menu = KeepWarmMenu::make(item, f->outreach(board), std::nullopt);
        return menu ? menu->entries.first().message : QStringLiteral("(no menu)");
    };
    QCOMPARE(sent(), page->message);

    // Sent, it is the follow-up the page would send: asked about, at the row's own place.
    const auto menu = KeepWarmMenu::make(item, f->outreach(board), std::nullopt);
    // Takes person, route and message from the first entry, just as choosing it would hand them
    // on. The subject checked below shows it was recorded as a follow-up and not as a plain
    // check-in.
    QVERIFY(f->outreach(board).reachOutCold(
        *menu->entries.first().person, *menu->entries.first().route, menu->entries.first().message));
    const std::optional<Handoffs::Handoff> waiting = f->handoffs.pendingAt(Handoffs::Place::keepWarm(item));
    QVERIFY(waiting);
    QCOMPARE(waiting->subject, QStringLiteral("Asking how the launch is going"));

    // The line is kept under checkIn although this row now sends a follow-up, and it still
    // replaces the page's message.
    f->workspace.setKeepWarmLine(item,
        KeepWarmLine { 0, QStringLiteral("checkIn"), page->message, QStringLiteral("Ana! Lunch soon?") });
    QCOMPARE(sent(), QStringLiteral("Ana! Lunch soon?"));
}

// No widgets are made here, so a main without a GUI is enough.
VELKA_TEST_GUILESS_MAIN(TestKeepWarmMenu)
} // namespace tst_keepwarmmenu
#include "tst_keepwarmmenu.moc"
