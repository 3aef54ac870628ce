/*
 * Drives the quick capture panel end to end against a real store, with doubles for clipboard, link
 * opener, timers, clock and name lookup. A test sets a find on the capture's session, calls the
 * panel as a key press or click would, and reads back state(), the notice, the pending hand-offs
 * and the stored history. init() rebuilds the shared doubles, and panel() wires them into a fresh
 * capture and panel. Store writes land later, so their results are awaited with settle(). Timed
 * behaviour moves only when a test advances the driven timers or the fixed clock.
 */
#include "capture/quick/capturepanel.h"
#include "support/testmain.h"

#include "../share/sharetesting.h"
#include "fetch/fetchtesting.h"
#include "quickcapturetesting.h"

#include "fetch/pagefetch.h"
#include "history/handoffs.h"
#include "ideas/ideaengine.h"
#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "people/routeopener.h"
#include "people/schemehandlers.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "share/linkpreviewloader.h"
#include "share/sharesession.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tst_capturepanel {

using namespace std::chrono_literals;

namespace {

// One text serves both sides of a find: "kayak" matches the notes that people() writes, and the
// address gives the link to preview and to log. It is 51 characters long, which the shortened
// history note in markSentLogsOneUndoableTouch() relies on.
const QString findText = QStringLiteral("Kayak trips on the fjords https://example.com/kayak");
// With a fixed start, the time between two sends is exactly what a test adds with
// advanceMilliseconds().
const QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

} // namespace

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included at the end of the same
// file. Without that include the class has no meta-object and the program does not link.
class TestCapturePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function, and around each data row of
    // one, so rows do not see each other's hand-offs, copies or requests.
    void init();
    void cleanup();
    // A slot ending in _data fills the table for the slot of the same name without the ending. Qt
    // Test pairs them by name, so both must be renamed together.
    void showsTheFirstFive_data();
    void showsTheFirstFive();
    void textsOfEachState_data();
    void textsOfEachState();
    void currentPersonAndKeys();
    void sendThenConfirmWithReturn();
    void sendWithoutARouteCopies();
    void copyFirstRoute();
    void aSendThatDoesNotOpenLeavesNothingWaiting();
    void markSentLogsOneUndoableTouch();
    void markSentMovesTheSelection();
    void aFindChangedBeforeTheConfirmation();
    void notYet();
    void newFindUndoes();
    void saveForLaterOnce();
    void copyCurrent();
    void noticesLastFourSeconds();
    void controllerStateShows();
    void rowTexts_data();
    void rowTexts();
    void previewFromThePageHead_data();
    void previewFromThePageHead();
    void previewSaysWhatIsGoingOn_data();
    void previewSaysWhatIsGoingOn();
    void previewReadsLikeTheSharePage();
    void pageTitleReachesTheRanking();
    void untitledPageRanksByItsAddress();
    void ranksWithTheStoresIndex();

private:
    // `count` people who match the find, in ascending id order; with `phone` they can get a text.
    QList<Contact> people(ShareFixture &fixture, int count, bool phone = false);
    // With `indexed`, the panel ranks with the ranking index of the store's ideas.
    std::unique_ptr<CapturePanel> panel(ShareFixture &fixture, QuickCapture &capture, bool indexed = false);

    // The capture and the panel's share context both get this one registry, so a hand-off made by
    // a send in the panel is the one a test finds in pending().
    Handoffs m_handoffs;
    RecordingClipboard m_clipboard;
    RecordingUrlOpener m_opener;
    // Both the capture and the panel schedule through these timers, so one advance() moves the tab
    // reading, the preview delay and the notice expiry together.
    DrivenTimers m_timers;
    // Separate from m_timers: advancing one does not advance the other. The one-second guard on
    // Return follows this clock, while notices and previews follow the timers.
    std::unique_ptr<FixedClock> m_clock;
    // Links are read from a real HTTP server on 127.0.0.1 ("pages.test"); "inside.test" resolves
    // to a private address and every other name to nothing, so no test reaches the network.
    QString link(const QString &host, const QString &path) const
    {
        return host == QLatin1String("pages.test")
            ? QStringLiteral("http://pages.test:%1%2").arg(m_server->port()).arg(path)
            : QStringLiteral("http://") + host + path;
    }
    // Members are destroyed in reverse order, so m_fetch goes first, then the resolver its guard
    // was built with, then the server. Keep the three in this order.
    std::unique_ptr<TestHttpServer> m_server;
    std::unique_ptr<FakeResolver> m_resolver;
    std::unique_ptr<PageFetch> m_fetch;
};

// Every double starts over here instead of at the end of a test, because a failed QCOMPARE or
// QVERIFY returns at once and skips whatever the test would have put back.
void TestCapturePanel::init()
{
    // Web links, text messages and e-mail open here unless a test says otherwise.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> {
        QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    m_handoffs.reset();
    m_clipboard = RecordingClipboard();
    m_opener.opened.clear();
    // aSendThatDoesNotOpenLeavesNothingWaiting() turns this off. If that test stops early, this
    // line keeps later tests from meeting an opener that refuses.
    m_opener.answer = true;
    m_timers = DrivenTimers();
    m_clock = std::make_unique<FixedClock>(start);
    m_server = std::make_unique<TestHttpServer>();
    // The same page under two addresses: "/kayak" already names the subject, while "/p/48213" says
    // nothing of it, so only the fetched title can make people match.
    for (const char *path : { "/kayak", "/p/48213" })
        m_server->route(path,
            TestHttpServer::page("<html><head><title>Kayak trips</title>"
                                 "<meta property=\"og:site_name\" content=\"Paddle Weekly\">"
                                 "<meta name=\"description\" content=\"Where to paddle this summer\">"
                                 "</head><body>x</body></html>"));
    // The reverse case: the page has no title, but the words in its address are enough to match
    // people.
    m_server->route("/2026/06/kayak-trips-for-beginners",
        TestHttpServer::page("<html><head></head><body>x</body></html>"));
    // Neither title nor description in the head. The preview test expects this page to be
    // requested twice and then shown under its host name.
    m_server->route("/bare", TestHttpServer::page("<html><head></head><body>Just words</body></html>"));
    // Never answers: the preview stays loading.
    m_server->route("/slow", [](QTcpSocket *) {});
    m_resolver = std::make_unique<FakeResolver>();
    m_resolver->set(QStringLiteral("pages.test"), { "127.0.0.1" });
    m_resolver->set(QStringLiteral("inside.test"), { "10.0.0.5" });
    // Built last, because the guard takes the resolver and the names should be in place before
    // anything can be fetched.
    m_fetch = std::make_unique<PageFetch>(loopbackGuard(*m_resolver, 3000ms));
}

// Takes down what a test could leave running or installed for the whole process.
void TestCapturePanel::cleanup()
{
    // The handlers are shared by the process and not owned by this object, so they would otherwise
    // outlast the test that set them.
    SchemeHandlers::setShared(nullptr);
    m_handoffs.reset();
    m_clock.reset();
    // The fetch goes before the server, since a request may still be open: "/slow" is never
    // answered. m_resolver stays until init() replaces it, and by then the fetch that used it is
    // gone.
    m_fetch.reset();
    m_server.reset();
}

// Adds the people one after another, waiting for each id, then returns them as the store holds
// them. Index i in the result is the person "Pi", which the tests use to tell who is on which row.
QList<Contact> TestCapturePanel::people(ShareFixture &fixture, int count, bool phone)
{
    QList<Contact> list;
    for (int i = 0; i < count; ++i) {
        Contact contact;
        contact.firstName = QStringLiteral("P%1").arg(i);
        contact.lastName = QStringLiteral("Example");
        contact.notes = QStringLiteral("Loves kayak trips.");
        // Everyone gets an e-mail address, so each person has at least one route. With a phone
        // number as well, the text message becomes the first route, as the send tests expect.
        contact.email = QStringLiteral("p%1@example.com").arg(i);
        if (phone)
            contact.phone = QStringLiteral("+1555010%1").arg(i);
        contact.id = await(fixture.store->addContact(contact));
        list.append(contact);
    }
    // The id can arrive before the snapshot that network() returns holds the person. The loop
    // below dereferences the lookup, so it must not run until everyone is there.
    HistoryFixture::settle([&] { return fixture.store->network()->contacts.size() >= count; });
    // Reads each person back, so that the list carries the stored form and not the one typed in
    // above.
    for (Contact &contact : list)
        contact = *fixture.store->network()->contact(contact.id);
    return list;
}

// Starts the capture on the fixture's store and builds a panel around it with the test doubles.
// The panel gets plain pointers to the capture and to members of this class, so a test declares
// the fixture first, then the capture, then the panel, and they are destroyed in the opposite
// order.
std::unique_ptr<CapturePanel> TestCapturePanel::panel(
    ShareFixture &fixture, QuickCapture &capture, bool indexed)
{
    capture.setHandoffs(&m_handoffs);
    // The same timers as the panel gets below. Without them the capture's delayed reading would
    // not follow advance().
    capture.setLater(m_timers.later());
    capture.start(fixture.store.get());
    ShareContext context = fixture.context(&m_handoffs);
    // Without an index the people are ranked from the contact list. ranksWithTheStoresIndex()
    // checks that both ways give the same result.
    if (indexed)
        context.index = ShareContext::rankingOf(fixture.store.get());
    auto made = std::make_unique<CapturePanel>(&capture, context);
    made->setClipboard(&m_clipboard);
    made->setUrlOpener(&m_opener);
    made->setLater(m_timers.later());
    made->setRegion(QStringLiteral("US"));
    made->setFetch(m_fetch.get());
    return made;
}

void TestCapturePanel::showsTheFirstFive_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("covered");
    // One person takes the singular "touch", two or more the plural.
    QTest::newRow("one") << 1 << 1 << "1 thoughtful touch sent — your network just got warmer.";
    QTest::newRow("two") << 2 << 2 << "2 thoughtful touches sent — your network just got warmer.";
    QTest::newRow("five") << 5 << 5 << "5 thoughtful touches sent — your network just got warmer.";
    // Two of the seven never get a row, so the closing sentence counts 5 and not 7.
    QTest::newRow("seven, five shown")
        << 7 << 5 << "5 thoughtful touches sent — your network just got warmer.";
}

// Checks the limit of five rows, then marks each shown person as sent and follows the celebration:
// raised once the last is marked, and not raised again by a repeat.
void TestCapturePanel::showsTheFirstFive()
{
    QFETCH(int, people);
    QFETCH(int, rows);
    QFETCH(QString, covered);
    ShareFixture fixture;
    // The fetched column is also called people and hides the method, hence the explicit this.
    this->people(fixture, people);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    CapturePanel::State state = list->state();
    QCOMPARE(state.rows.size(), rows);
    QVERIFY(!state.everyoneCovered);
    for (int i = 0; i < rows; ++i) {
        const ShareRows::Row row = state.rows.at(i);
        QVERIFY(!row.message.isEmpty());
        // These people have no phone number, so e-mail comes first. value(0) gives a default route
        // when the list is empty, which fails the comparison instead of stopping the program.
        QCOMPARE(row.routes.value(0).channel, SendRoute::Channel::email);
    }
    // Marking everyone shown celebrates once; the count is of the people shown.
    for (const ShareRows::Row &row : std::as_const(state.rows))
        list->markAsSent(row.match, row.hook);
    QVERIFY(capture.session()->celebrate());
    state = list->state();
    QVERIFY(state.everyoneCovered);
    QCOMPARE(state.coveredTitle, QStringLiteral("Everyone’s covered."));
    QCOMPARE(state.coveredDetail, covered);
    // With everyone sent and nobody chosen, the first is current.
    capture.session()->setSelectedId(std::nullopt);
    QCOMPARE(list->state().current, state.rows.first().id());
    // The flag stays up until someone lowers it. Lowered here, it must stay down when a person
    // already sent is marked a second time.
    capture.session()->setCelebrate(false);
    list->markAsSent(state.rows.first().match, std::nullopt);
    QVERIFY(!capture.session()->celebrate());
    // The marks above started store writes that no settle() waited for, so they are drained before
    // the fixture goes away.
    fixture.drain();
}

void TestCapturePanel::textsOfEachState_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("emptyText");
    QTest::addColumn<QString>("keyHint");
    QTest::addColumn<bool>("canCopy");
    QTest::addColumn<bool>("newFind");
    QTest::addColumn<bool>("saveForLater");
    QTest::addColumn<QString>("preview");
    // Two spaces count as no find at all: nothing to copy, clear or save.
    QTest::newRow("blank") << "  " << CapturePanel::blankText() << "Esc to close" << false << false << false
                           << "";
    // A find that matches nobody can still be cleared and saved for later; only copying needs a
    // person, since the line copied is that person's.
    QTest::newRow("nobody fits") << "quantum chromodynamics" << CapturePanel::nobodyText() << "Esc to close"
                                 << false << true << true << "";
    QTest::newRow("people") << findText << ""
                            << "↩ Send  ·  ↑↓ Choose  ·  Esc Close" << true << true << true
                            << "https://example.com/kayak";
    QTest::newRow("two links preview the first")
        << "kayak https://example.com/a and https://example.com/b"
        << ""
        << "↩ Send  ·  ↑↓ Choose  ·  Esc Close" << true << true << true << "https://example.com/a";
}

// Checks what the panel offers for each kind of find. The two people exist in each row of the
// table, so an empty list comes from the find and not from an empty store.
void TestCapturePanel::textsOfEachState()
{
    QFETCH(QString, content);
    QFETCH(QString, emptyText);
    QFETCH(QString, keyHint);
    QFETCH(bool, canCopy);
    QFETCH(bool, newFind);
    QFETCH(bool, saveForLater);
    QFETCH(QString, preview);
    ShareFixture fixture;
    people(fixture, 2);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(content);
    const CapturePanel::State state = list->state();
    QCOMPARE(state.emptyText, emptyText);
    // The explaining text and the rows exclude each other: a text is expected exactly when there
    // are no rows.
    QCOMPARE(state.rows.isEmpty(), !emptyText.isEmpty());
    QCOMPARE(state.keyHint, keyHint);
    QCOMPARE(state.canCopy, canCopy);
    QCOMPARE(state.showsNewFind, newFind);
    QCOMPARE(state.showsSaveForLater, saveForLater);
    QCOMPARE(state.previewLink.value_or(QString()), preview);
    QCOMPARE(state.placeholder, QStringLiteral("Paste a link, or describe what you found"));
}

// Covers the three ways to point at a person: arrow keys, a click through select(), and hover,
// which is kept apart from the selection.
void TestCapturePanel::currentPersonAndKeys()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 3);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    // Nobody shown: the arrows change nothing.
    list->moveSelection(1);
    QVERIFY(!capture.session()->selectedId());

    capture.session()->setContent(findText);
    QCOMPARE(list->state().current, all.at(0).id);
    QVERIFY(list->state().rows.at(0).isSelected);
    // Up on the first row does not wrap to the last. It stays there, and the session now names
    // that person as selected.
    list->moveSelection(-1);
    QCOMPARE(capture.session()->selectedId(), all.at(0).id);
    // Three steps down over three people: row 0 to 1, 1 to 2, then no further, so the selection
    // rests on the last.
    list->moveSelection(1);
    list->moveSelection(1);
    list->moveSelection(1);
    QCOMPARE(capture.session()->selectedId(), all.at(2).id);
    // The move holds the line the user is looking at.
    QVERIFY(capture.session()->holds().contains(*all.at(2).id));
    list->select(*all.at(1).id, std::nullopt);
    QCOMPARE(list->state().current, all.at(1).id);

    // Hover: leaving a row already left for another keeps the other.
    list->hover(*all.at(0).id, std::nullopt, true);
    // The pointer can enter the next row before the first reports that it was left, so a late
    // leave must clear the hover only if it names the row still hovered.
    list->hover(*all.at(1).id, std::nullopt, true);
    list->hover(*all.at(0).id, std::nullopt, false);
    QCOMPARE(list->hovered(), all.at(1).id);
    QVERIFY(list->state().rows.at(1).isHovered);
    list->hover(*all.at(1).id, std::nullopt, false);
    QVERIFY(!list->hovered());
}

// The same call stands for Return twice: first it opens the text message and records a hand-off,
// later it confirms that hand-off. Only the confirmation writes to the history.
void TestCapturePanel::sendThenConfirmWithReturn()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2, true);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    const QString line = list->state().rows.at(0).message;

    list->sendCurrent();
    QCOMPARE(m_opener.opened.size(), 1);
    QCOMPARE(m_opener.opened.first().scheme(), QStringLiteral("sms"));
    QCOMPARE(capture.sendTarget(), std::optional<QString>(QStringLiteral("sms")));
    QCOMPARE(list->noticeText(),
        std::optional<QString>(
            QStringLiteral("Written in a text message for P0. Press Send there, then ↩ here.")));
    QCOMPARE(m_handoffs.pending().size(), 1);
    QCOMPARE(m_handoffs.pending().first().origin, QStringLiteral("Quick Capture"));
    CapturePanel::State state = list->state();
    QVERIFY(state.rows.at(0).waiting);
    QVERIFY(!state.rows.at(0).isSent);
    QCOMPARE(state.keyHint, QStringLiteral("↩ Yes  ·  ↑↓ Choose  ·  Esc Close"));

    // The Return that sent it, or a repeat within a second, does not confirm it.
    m_clock->advanceMilliseconds(999);
    list->sendCurrent();
    QCOMPARE(m_opener.opened.size(), 1);
    QVERIFY(list->state().rows.at(0).waiting);
    m_clock->advanceMilliseconds(1);
    list->sendCurrent();
    QVERIFY(m_handoffs.pending().isEmpty());
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Logged for P0. Ctrl+Z undoes.")));
    // The notice and the cleared hand-off are there at once, but the touch is written by the
    // store, so the history has to be awaited.
    QVERIFY(fixture.settle([&] { return fixture.historyOf(*all.at(0).id).size() == 1; }));
    const Interaction touch = fixture.historyOf(*all.at(0).id).first();
    QCOMPARE(touch.kind, Interaction::Kind::sharedLink);
    QCOMPARE(touch.note, QStringLiteral("Shared: ") + findText);
    QCOMPARE(touch.link, QStringLiteral("https://example.com/kayak"));
    state = list->state();
    QVERIFY(state.rows.at(0).isSent);
    // The selection moved on to the next person still to do.
    QCOMPARE(state.current, all.at(1).id);
    QCOMPARE(state.keyHint, QStringLiteral("↩ Send  ·  ↑↓ Choose  ·  Esc Close"));
    QVERIFY(!line.isEmpty());
}

// With neither phone number nor e-mail address the person has no route. Return then copies the
// line and leaves no hand-off, so there is nothing to confirm afterwards.
void TestCapturePanel::sendWithoutARouteCopies()
{
    ShareFixture fixture;
    Contact contact;
    contact.firstName = QStringLiteral("Noroute");
    contact.notes = QStringLiteral("Loves kayak trips.");
    const qint64 id = await(fixture.store->addContact(contact));
    HistoryFixture::settle([&] { return bool(fixture.store->network()->contact(id)); });
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    const CapturePanel::State state = list->state();
    QCOMPARE(state.rows.size(), 1);
    QVERIFY(state.rows.first().routes.isEmpty());
    list->sendCurrent();
    QCOMPARE(m_clipboard.copied, QStringList { state.rows.first().message });
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Copied.")));
    QVERIFY(m_opener.opened.isEmpty());
    QVERIFY(m_handoffs.pending().isEmpty());
}

// Text messages with no program here: Return takes the next route that opens; with none left, the
// line is copied. An opener that gives up leaves nothing waiting and says so.
void TestCapturePanel::aSendThatDoesNotOpenLeavesNothingWaiting()
{
    ShareFixture fixture;
    people(fixture, 1, true);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    // Taken while text messages still have a program. The row keeps that route after the handlers
    // change below, which lets the test send through a route the panel would no longer offer.
    const ShareRows::Row row = list->state().rows.first();
    QCOMPARE(row.routes.first().channel, SendRoute::Channel::messages);

    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("https") }));
    // The handlers are consulted each time the state is built: with only https left, the sms and
    // mailto routes are gone from the very same person.
    const QList<SendRoute> left = list->state().rows.first().routes;
    QVERIFY(!left.isEmpty());
    for (const SendRoute &route : left)
        QVERIFY(route.url.scheme() == QLatin1String("https"));
    // Qt Test also fails a test when an ignored message never comes, so this line doubles as a
    // check that the warning is given.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not open")));
    list->send(row.match, row.routes.first(), row.message, row.hook);
    QVERIFY(m_opener.opened.isEmpty());
    QVERIFY(m_handoffs.pending().isEmpty());
    QCOMPARE(list->noticeText(), std::optional(RouteOpener::noHandlerNote(SendRoute::Channel::messages)));

    // Now a program for sms exists but the opener reports failure. The address is recorded as
    // tried, so opened grows to 1, yet no hand-off may stay pending.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("sms") }));
    m_opener.answer = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not open")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not open")));
    list->send(row.match, row.routes.first(), row.message, row.hook);
    QCOMPARE(m_opener.opened.size(), 1);
    QVERIFY(m_handoffs.pending().isEmpty());
    QVERIFY(!list->state().rows.first().waiting);
    m_opener.answer = true;
}

// Some routes cannot carry the text, so the line goes to the clipboard before the page opens.
// people() sets no LinkedIn address, so the route is made by hand and passed to send() directly.
void TestCapturePanel::copyFirstRoute()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 1);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    const ShareRows::Row row = list->state().rows.first();
    const SendRoute linkedIn { SendRoute::Channel::linkedIn,
        QUrl(QStringLiteral("https://www.linkedin.com/in/p0")), true };
    list->send(row.match, linkedIn, row.message, row.hook);
    QCOMPARE(m_clipboard.copied, QStringList { row.message });
    QCOMPARE(list->noticeText(), linkedIn.copiedNote());
    // Copying and opening is not yet sending: the row waits for a confirmation, as after a text
    // message.
    QVERIFY(list->state().rows.first().waiting);
    QVERIFY(!list->state().rows.first().isSent);
}

void TestCapturePanel::markSentLogsOneUndoableTouch()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    // Makes a find of 252 characters: 51, a space and 200 times x. The history note keeps the
    // first 120 of them, that is the whole of findText, the space and 68 x, after the prefix
    // "Shared: ".
    const QString longFind = findText + QStringLiteral(" ") + QString(200, u'x');
    capture.session()->setContent(longFind);
    const ShareRows::Row row = list->state().rows.first();
    list->markAsSent(row.match, row.hook);
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Logged for P0. Ctrl+Z undoes.")));
    // The undo step is registered only after the write, so it has to be awaited too.
    QVERIFY(fixture.settle([&] { return fixture.undo.count() == 1; }));
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Send to P0"));
    // The snapshot with the touch may come a moment after the write that registered the step.
    QVERIFY(fixture.settle([&] { return fixture.historyOf(*all.at(0).id).size() == 1; }));
    const QList<Interaction> history = fixture.historyOf(*all.at(0).id);
    QCOMPARE(history.first().note, QStringLiteral("Shared: ") + longFind.left(120));

    fixture.undoStep();
    QVERIFY(fixture.settle([&] { return fixture.historyOf(*all.at(0).id).isEmpty(); }));
    QVERIFY(!list->state().rows.first().isSent);
    // The step reads differently in each direction: undo speaks of the send, redo of marking the
    // person as sent.
    QCOMPARE(fixture.undo.redoText(), QStringLiteral("Mark P0 as Sent"));
    fixture.redoStep();
    QVERIFY(fixture.settle([&] { return fixture.historyOf(*all.at(0).id).size() == 1; }));
    QVERIFY(list->state().rows.first().isSent);
    // The undo after a redo deletes the row the redo wrote.
    fixture.undoStep();
    QVERIFY(fixture.settle([&] { return fixture.historyOf(*all.at(0).id).isEmpty(); }));
}

// After a mark the selection goes to the next person still to do, but only when the marked person
// was the selected one.
void TestCapturePanel::markSentMovesTheSelection()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 3, true);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    CapturePanel::State state = list->state();
    // The second person waits on a hand-off: the selection skips them.
    list->send(
        state.rows.at(1).match, state.rows.at(1).routes.first(), state.rows.at(1).message, std::nullopt);
    capture.session()->setSelectedId(all.at(0).id);
    // Row 0 is marked while selected. Row 1 waits on its hand-off, so the selection lands on row
    // 2.
    list->markAsSent(state.rows.at(0).match, std::nullopt);
    QCOMPARE(capture.session()->selectedId(), all.at(2).id);
    // Marking a person while another is selected leaves the selection alone.
    capture.session()->setSelectedId(all.at(0).id);
    list->markAsSent(state.rows.at(2).match, std::nullopt);
    QCOMPARE(capture.session()->selectedId(), all.at(0).id);
    fixture.drain();
}

// A hand-off keeps the find it was sent with. Confirming it after the session has moved on must
// not log the new link or mark anyone as sent in the new find.
void TestCapturePanel::aFindChangedBeforeTheConfirmation()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 1, true);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    const ShareRows::Row row = list->state().rows.first();
    list->send(row.match, row.routes.first(), row.message, row.hook);
    // Taken now, because the hand-off is confirmed by id once the session shows something else.
    const QUuid handoff = m_handoffs.pending().first().id;
    capture.session()->setContent(QStringLiteral("Sailing https://example.org/sailing"));
    m_handoffs.confirm(handoff, false);
    // The session shows another find: only the touch is written, of the find as it was sent.
    QVERIFY(fixture.settle([&] { return fixture.historyOf(*all.at(0).id).size() == 1; }));
    QCOMPARE(fixture.historyOf(*all.at(0).id).first().link, QStringLiteral("https://example.com/kayak"));
    QVERIFY(capture.session()->sent().isEmpty());
}

// Answering "not yet" drops the hand-off and its notice without logging anything, and puts the row
// back to where it was before the send.
void TestCapturePanel::notYet()
{
    ShareFixture fixture;
    people(fixture, 1, true);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(findText);
    const ShareRows::Row row = list->state().rows.first();
    list->sendCurrent();
    QVERIFY(list->noticeText());
    list->notSentYet(*row.id());
    QVERIFY(!list->noticeText());
    QVERIFY(m_handoffs.pending().isEmpty());
    QVERIFY(!list->state().rows.first().isSent);
    QVERIFY(!list->state().rows.first().waiting);
    // Return sends again through the first route.
    list->sendCurrent();
    QCOMPARE(m_opener.opened.size(), 2);
}

// Clearing the find is one undo step that brings back the content, the comment and the selected
// person together.
void TestCapturePanel::newFindUndoes()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    QSignalSpy focus(list.get(), &CapturePanel::focusField);
    // Not started: cleared without a step.
    list->newFind();
    QCOMPARE(fixture.undo.count(), 0);
    QCOMPARE(focus.size(), 1);

    capture.session()->setContent(findText);
    capture.session()->setComment(QStringLiteral("for the summer"));
    capture.session()->setSelectedId(all.at(1).id);
    list->newFind();
    QCOMPARE(capture.session()->content(), QString());
    QCOMPARE(focus.size(), 2);
    QCOMPARE(fixture.undo.count(), 1);
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("New Find"));
    fixture.undoStep();
    QCOMPARE(capture.session()->content(), findText);
    QCOMPARE(capture.session()->comment(), QStringLiteral("for the summer"));
    QCOMPARE(capture.session()->selectedId(), all.at(1).id);
    QCOMPARE(fixture.undo.redoText(), QStringLiteral("New Find"));
    fixture.redoStep();
    QCOMPARE(capture.session()->content(), QString());
}

// Saving the same find twice confirms it to the user both times but keeps a single entry, stored
// without the leading spaces.
void TestCapturePanel::saveForLaterOnce()
{
    ShareFixture fixture;
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(QStringLiteral("  ") + findText);
    list->saveForLater();
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Saved for later, in Recent Finds.")));
    QVERIFY(fixture.settle([&] { return fixture.store->network()->savedFinds.size() == 1; }));
    list->notSentYet(0);
    list->saveForLater();
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Saved for later, in Recent Finds.")));
    // Waiting for a size of 1 would succeed at once and could miss a second entry written later,
    // so pending work is drained before counting.
    fixture.drain();
    QCOMPARE(fixture.store->network()->savedFinds.size(), 1);
    QCOMPARE(fixture.store->network()->savedFinds.first().content, findText);
}

// With no person shown, copying does nothing and says nothing.
void TestCapturePanel::copyCurrent()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    list->copyCurrent();
    QVERIFY(m_clipboard.copied.isEmpty());
    QVERIFY(!list->noticeText());

    capture.session()->setContent(findText);
    // Nobody was chosen yet, but the first row already counts as current, so one step down leads
    // to the second person.
    list->moveSelection(1);
    const QString line = list->state().rows.at(1).message;
    list->copyCurrent();
    QCOMPARE(m_clipboard.copied, QStringList { line });
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Copied.")));
    QVERIFY(capture.session()->holds().contains(*all.at(1).id));
}

// Follows the four seconds of a notice across three cases: alone, replaced by another text, and
// repeated with the same text.
void TestCapturePanel::noticesLastFourSeconds()
{
    ShareFixture fixture;
    QuickCapture capture;
    auto list = panel(fixture, capture);
    list->showNotice(QStringLiteral("Copied."));
    m_timers.advance(std::chrono::milliseconds(3999));
    QCOMPARE(list->state().notice, std::optional<QString>(QStringLiteral("Copied.")));
    m_timers.advance(std::chrono::milliseconds(1));
    QVERIFY(!list->state().notice);
    QCOMPARE(list->state().keyHint, QStringLiteral("Esc to close"));

    // A different notice two seconds later stays its own four seconds.
    list->showNotice(QStringLiteral("Copied."));
    m_timers.advance(std::chrono::milliseconds(2000));
    list->showNotice(QStringLiteral("Saved for later, in Recent Finds."));
    // Four seconds after the first notice its time is up, but another text is showing by then and
    // must stay. That one started at 2000 ms, so it goes at 6000.
    m_timers.advance(std::chrono::milliseconds(2000));
    QCOMPARE(list->noticeText(), std::optional<QString>(QStringLiteral("Saved for later, in Recent Finds.")));
    m_timers.advance(std::chrono::milliseconds(2000));
    QVERIFY(!list->noticeText());

    // The same text twice goes four seconds after the first.
    list->showNotice(QStringLiteral("Copied."));
    m_timers.advance(std::chrono::milliseconds(2000));
    list->showNotice(QStringLiteral("Copied."));
    m_timers.advance(std::chrono::milliseconds(2000));
    QVERIFY(!list->noticeText());
}

// Runs the path from the shortcut to the panel: show() reads the front browser window after a
// delay, and the title, link and source arrive in the panel's state.
void TestCapturePanel::controllerStateShows()
{
    ShareFixture fixture;
    FrontStage stage;
    // Declared before the capture because the maker below hands out its address; it has to outlive
    // the capture that uses it.
    RecordingPanel window;
    QuickCapture capture;
    capture.setFrontTabReader(&stage.reader);
    // The reader and the maker are in place before panel() calls start() on the capture.
    capture.setPanelMaker([&window] { return &window; });
    auto list = panel(fixture, capture);
    QSignalSpy focus(list.get(), &CapturePanel::focusField);
    stage.browser(QStringLiteral("Kayak trips — Mozilla Firefox"));
    stage.copy(QStringLiteral("https://example.com/kayak"));
    capture.show();
    QCOMPARE(focus.size(), 1);
    QCOMPARE(list->state().placeholder, QStringLiteral("Reading Firefox…"));
    // Until the delay has passed, the placeholder says which browser is being read. Afterwards the
    // usual placeholder returns and the find is filled in.
    m_timers.advance(QuickCapture::readDelay);
    CapturePanel::State state = list->state();
    QCOMPARE(state.placeholder, QStringLiteral("Paste a link, or describe what you found"));
    QCOMPARE(state.sourceLabel, std::optional<QString>(QStringLiteral("from Firefox")));
    QCOMPARE(state.previewLink, std::optional<QString>(QStringLiteral("https://example.com/kayak")));
    // The browser's own name is cut from the window title: "Kayak trips — Mozilla Firefox" leaves
    // "Kayak trips".
    QCOMPARE(state.linkTitle->title, QStringLiteral("Kayak trips"));
    list->hide();
    QVERIFY(!window.shown);
}

void TestCapturePanel::rowTexts_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<bool>("personal");
    QTest::addColumn<QString>("state"); // "", "sent", "waiting"
    QTest::addColumn<QString>("reasonsText");
    QTest::addColumn<QString>("label");
    // The rows pin one limit exactly: 13 is a good match and 14 a strong one. The others are
    // looser: 0 and below is "in circle", 5 is "worth a shot", and 8 is already good.
    QTest::newRow("in circle") << 0 << QStringList() << false << ""
                               << ""
                               << "Ada Lovelace, in circle";
    QTest::newRow("below zero") << -3 << QStringList() << false << ""
                                << ""
                                << "Ada Lovelace, in circle";
    QTest::newRow("weak") << 5 << QStringList { "kayaks" } << false << ""
                          << "kayaks"
                          << "Ada Lovelace, worth a shot";
    // The reasons are joined with semicolons, and the remark about the user's notes comes last.
    QTest::newRow("good, personal") << 8 << QStringList { "kayaks", "met at a fjord" } << true << ""
                                    << "kayaks; met at a fjord; line from your notes"
                                    << "Ada Lovelace, good match";
    QTest::newRow("personal without reasons") << 13 << QStringList() << true << ""
                                              << "line from your notes"
                                              << "Ada Lovelace, good match";
    QTest::newRow("strong and sent") << 15 << QStringList() << false << "sent"
                                     << ""
                                     << "Ada Lovelace, strong match, sent";
    QTest::newRow("waiting") << 14 << QStringList() << false << "waiting"
                             << ""
                             << "Ada Lovelace, strong match, waiting: In Messages";
}

// Both texts are computed from the row alone, so the row is filled by hand and neither store nor
// panel is needed.
void TestCapturePanel::rowTexts()
{
    QFETCH(int, score);
    QFETCH(QStringList, reasons);
    QFETCH(bool, personal);
    QFETCH(QString, state);
    QFETCH(QString, reasonsText);
    QFETCH(QString, label);
    ShareRows::Row row;
    row.match.contact.firstName = QStringLiteral("Ada");
    row.match.contact.lastName = QStringLiteral("Lovelace");
    row.match.score = score;
    row.match.reasons = reasons;
    row.isPersonal = personal;
    row.isSent = state == QLatin1String("sent");
    // A waiting row carries the hand-off itself, because the label repeats its status after
    // "waiting:".
    if (state == QLatin1String("waiting")) {
        Handoffs::Handoff waiting;
        waiting.status = QStringLiteral("In Messages");
        row.waiting = waiting;
    }
    QCOMPARE(CapturePanel::reasonsText(row), reasonsText);
    QCOMPARE(CapturePanel::accessibleLabel(row), label);
}

void TestCapturePanel::previewFromThePageHead_data()
{
    // Host and path are separate columns because this function runs before init(), when there is
    // no server and so no port. The test body joins them with link().
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("linkTitle");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArrayList>("requests");
    using Status = CapturePanel::Preview::Status;
    QTest::newRow("the page's head") << "pages.test"
                                     << "/kayak"
                                     << "" << int(Status::loaded) << "Kayak trips"
                                     << "Paddle Weekly · pages.test" << QByteArrayList { "/kayak" };
    QTest::newRow("the page's head over the tab's title")
        << "pages.test"
        << "/kayak"
        << "From the tab" << int(Status::loaded) << "Kayak trips"
        << "Paddle Weekly · pages.test" << QByteArrayList { "/kayak" };
    // Two requests are expected for one page: the head gave no title, so the page is read again in
    // full. When that gives none either, the host name stands in as title.
    QTest::newRow("a head without a title, read again in full")
        << "pages.test"
        << "/bare"
        << "" << int(Status::loaded) << "pages.test"
        << "pages.test" << QByteArrayList { "/bare", "/bare" };
    QTest::newRow("refused by the guard") << "inside.test"
                                          << "/kayak"
                                          << "" << int(Status::failed) << ""
                                          << "inside.test" << QByteArrayList {};
    QTest::newRow("refused, the tab's title stays") << "inside.test"
                                                    << "/kayak"
                                                    << "From the tab" << int(Status::failed) << "From the tab"
                                                    << "inside.test" << QByteArrayList {};
    QTest::newRow("still loading") << "pages.test"
                                   << "/slow"
                                   << "From the tab" << int(Status::loading) << "From the tab"
                                   << "pages.test" << QByteArrayList { "/slow" };
}

// Follows one link from typing to the finished preview, counting the server's requests at each
// stage.
void TestCapturePanel::previewFromThePageHead()
{
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, linkTitle);
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QString, site);
    QFETCH(QByteArrayList, requests);
    const QString address = link(host, path);
    ShareFixture fixture;
    QuickCapture capture;
    auto list = panel(fixture, capture);
    // Typing the link asks for nothing until it rests.
    capture.session()->setContent(address.chopped(1));
    m_timers.advance(std::chrono::milliseconds(100));
    capture.session()->setContent(address);
    // Set after the content, as the title belongs to the link now shown. It stands in until the
    // page's own title arrives, and remains if that never comes.
    if (!linkTitle.isEmpty())
        capture.session()->setLinkTitle(ShareSession::LinkTitle { address, linkTitle, QString() });
    // The preview says it is loading from the start, before anything has been requested.
    QCOMPARE(list->state().preview->status, CapturePanel::Preview::Status::loading);
    m_timers.advance(CapturePanel::previewDelay);
    // Both halves are needed. For a refused address the request list matches from the start, so
    // the status does the waiting; for "/slow" the status never changes, so the arrival of the
    // request does.
    QVERIFY(fixture.settle([&] {
        return m_server->requests() == requests
            && (list->state().preview->status != CapturePanel::Preview::Status::loading
                || status == int(CapturePanel::Preview::Status::loading));
    }));
    const CapturePanel::Preview preview = *list->state().preview;
    QCOMPARE(int(preview.status), status);
    QCOMPARE(preview.title, title);
    QCOMPARE(preview.site, site);
    // The answer is kept for the run: the same link again asks nothing.
    capture.session()->setContent(QStringLiteral("kayaks"));
    // The text differs but the link in it is the same, which is what the kept answer is looked up
    // by.
    capture.session()->setContent(address + QStringLiteral(" again"));
    m_timers.advance(CapturePanel::previewDelay);
    flush();
    // (A page that never answers is given up at the fetch's deadline and read again in full.)
    if (preview.status != CapturePanel::Preview::Status::loading) {
        QCOMPARE(m_server->requests(), requests);
        QCOMPARE(list->state().preview->status, preview.status);
    }
}

// The share page's sentences, from the share page's own loader.
void TestCapturePanel::previewSaysWhatIsGoingOn_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("fetched");
    QTest::newRow("loading") << "pages.test"
                             << "/slow" << LinkPreviewLoader::loadingText() << true;
    QTest::newRow("a page the server doesn't have") << "pages.test"
                                                    << "/gone" << LinkPreviewLoader::noPreviewText() << true;
    QTest::newRow("refused by the guard") << "inside.test"
                                          << "/kayak" << LinkPreviewLoader::refusedText() << false;
    QTest::newRow("a name that gives no answer: couldn't connect")
        << "nowhere.test"
        << "/kayak" << LinkPreviewLoader::unreachableText() << false;
    QTest::newRow("LinkedIn is never read") << "www.linkedin.com"
                                            << "/in/ada" << LinkPreviewLoader::linkedInText() << false;
}

// Compares the panel's sentence with the one the loader offers for the same case, and checks
// whether the server was asked at all.
void TestCapturePanel::previewSaysWhatIsGoingOn()
{
    QFETCH(QString, host);
    QFETCH(QString, path);
    QFETCH(QString, sentence);
    QFETCH(bool, fetched);
    const QString address = link(host, path);
    ShareFixture fixture;
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(address);
    QCOMPARE(list->state().preview->sentence, LinkPreviewLoader::loadingText());
    m_timers.advance(CapturePanel::previewDelay);
    // True in the fetched column demands at least one request, false demands none. The loading row
    // shows its sentence from the start, so there the request is what is waited for.
    QVERIFY(fixture.settle([&] {
        return list->state().preview->sentence == sentence && m_server->requests().isEmpty() != fetched;
    }));
    // No page title: the find keeps no name it did not get.
    QVERIFY(!capture.session()->linkTitle());
}

// A port on 127.0.0.1 that refuses the connection: the share page's card and the panel say the same.
void TestCapturePanel::previewReadsLikeTheSharePage()
{
    // Listening without naming a port gets a free one from the system. Once closed, nothing
    // answers there, so the connection is refused rather than left to time out.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString address = QStringLiteral("http://pages.test:%1/kayak").arg(port);

    ShareSession page;
    // The card and the panel read through the same fetch, so a difference between their sentences
    // can only come from how they treat the result.
    LinkPreviewLoader card(&page);
    card.setFetch(m_fetch.get());
    card.setUrl(address);

    ShareFixture fixture;
    QuickCapture capture;
    auto list = panel(fixture, capture);
    capture.session()->setContent(address);
    m_timers.advance(CapturePanel::previewDelay);
    QVERIFY(fixture.settle([&] {
        return card.phase() != LinkPreviewLoader::Phase::loading
            && list->state().preview->status != CapturePanel::Preview::Status::loading;
    }));
    // The name resolved and only the connection failed. This reads as "no preview", unlike a name
    // without any address, which gets the sentence for an unreachable page.
    QCOMPARE(card.phase(), LinkPreviewLoader::Phase::unavailable);
    QCOMPARE(list->state().preview->status, CapturePanel::Preview::Status::failed);
    QCOMPARE(list->state().preview->sentence, card.sentence());
    QCOMPARE(card.sentence(), LinkPreviewLoader::noPreviewText());
}

// The fetched title and description go into the session as the find's link title, and people are
// then matched on them. The list fills without the user typing anything more.
void TestCapturePanel::pageTitleReachesTheRanking()
{
    ShareFixture fixture;
    people(fixture, 2);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    const QString address = link(QStringLiteral("pages.test"), QStringLiteral("/p/48213"));
    capture.session()->setContent(address);
    // The address alone says nothing of kayaks.
    QVERIFY(list->state().rows.isEmpty());
    m_timers.advance(CapturePanel::previewDelay);
    QVERIFY(fixture.settle(
        [&] { return list->state().preview->status == CapturePanel::Preview::Status::loaded; }));
    QCOMPARE(capture.session()->linkTitle(),
        std::optional(ShareSession::LinkTitle {
            address, QStringLiteral("Kayak trips"), QStringLiteral("Where to paddle this summer") }));
    QVERIFY(list->state().preview->sentence.isEmpty());
    // Awaited separately, since the preview may be loaded before the rows have been ranked again.
    QVERIFY(fixture.settle([&] { return list->state().rows.size() == 2; }));
}

// A page that gives no title leaves its address to say what the find is about.
void TestCapturePanel::untitledPageRanksByItsAddress()
{
    ShareFixture fixture;
    people(fixture, 2);
    QuickCapture capture;
    auto list = panel(fixture, capture);
    const QString address
        = link(QStringLiteral("pages.test"), QStringLiteral("/2026/06/kayak-trips-for-beginners"));
    capture.session()->setContent(address);
    // Already before the delay has passed and anything is fetched, the words in
    // "kayak-trips-for-beginners" bring up both people.
    QVERIFY(fixture.settle([&] { return list->state().rows.size() == 2; }));
    m_timers.advance(CapturePanel::previewDelay);
    QVERIFY(fixture.settle(
        [&] { return list->state().preview->status != CapturePanel::Preview::Status::loading; }));
    // Either no link title is set or it has an empty one. A made-up title here could push aside
    // the words of the address and empty the list.
    QVERIFY(!capture.session()->linkTitle() || capture.session()->linkTitle()->title.isEmpty());
    QCOMPARE(list->state().rows.size(), 2);
}

// The panel must show the same people in the same order whether it ranks with the store's index or
// from the contact list, also after the index has been replaced.
void TestCapturePanel::ranksWithTheStoresIndex()
{
    ShareFixture fixture;
    // Set before any person is added, so that the changes that follow produce the ideas and the
    // index inside them.
    fixture.store->setRecompute(IdeaEngine::storeRecompute());
    // Ideas may not exist yet, or exist without a ranking, so both are checked. Comparing the size
    // tells whether the index has caught up with the number of people.
    const auto indexed = [&](qsizetype people) {
        const std::shared_ptr<const Ideas> ideas = fixture.store->ideas();
        return ideas && ideas->ranking && ideas->ranking->size() == people;
    };
    // The reference result: a fresh session without an index, ranking the current contacts
    // directly.
    const auto byList = [&]() {
        ShareSession listed;
        listed.setContent(findText);
        return listed.matches(*fixture.store->network());
    };
    const auto shown = [](const CapturePanel::State &state) {
        QList<MatchResult> matches;
        for (const ShareRows::Row &row : state.rows)
            matches.append(row.match);
        return matches;
    };
    people(fixture, 2);
    QVERIFY(fixture.settle([&] { return indexed(2); }));
    QuickCapture capture;
    auto list = panel(fixture, capture, true);
    capture.session()->setContent(findText);
    QCOMPARE(shown(list->state()), byList());

    // The panel tells of the ideas of a snapshot with one more person, so a shown list redraws.
    bool toldOfNewIndex = false;
    // The panel may signal several times before the new index is ready. The flag goes up when a
    // signal comes while the index already covers three people, and then stays up.
    connect(list.get(), &CapturePanel::changed, this, [&] { toldOfNewIndex = toldOfNewIndex || indexed(3); });
    Contact third;
    third.firstName = QStringLiteral("P9");
    third.notes = QStringLiteral("Loves kayak trips.");
    await(fixture.store->addContact(third));
    // Lets the event loop run until the signal arrives; checking at once would come before the
    // store had recomputed.
    QTRY_VERIFY(toldOfNewIndex);
    QCOMPARE(list->state().rows.size(), 3);
    QCOMPARE(shown(list->state()), byList());
}

VELKA_TEST_GUILESS_MAIN(TestCapturePanel)
} // namespace tst_capturepanel
#include "tst_capturepanel.moc"
