#include "share/sharematches.h"
#include "support/testmain.h"

#include "sharetesting.h"

#include "history/handoffs.h"
#include "ideas/draftbook.h"
#include "people/routeopener.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "share/sharesession.h"

#include <QTest>

namespace tst_sharematches {

namespace {

// The people made below have "Loves kayak trips." in their notes, so this find matches each of
// them.
const QString findText = QStringLiteral("Kayak trips on the fjords https://example.com/kayak");

// The last field makes a send put the line on the clipboard first, since the address has no room
// for it.
SendRoute copyFirstRoute()
{
    return SendRoute { SendRoute::Channel::linkedIn,
        QUrl(QStringLiteral("https://www.linkedin.com/in/someone")), true };
}

// The address carries its own body, so a send over this route leaves the clipboard alone.
SendRoute messagesRoute()
{
    return SendRoute { SendRoute::Channel::messages, QUrl(QStringLiteral("sms:+15550100?body=hi")), false };
}

} // namespace

class TestShareMatches : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void rowCapAndSwitch_data();
    void rowCapAndSwitch();
    void newMatchKeyCollapses();
    void selectionFallsBackAndMoves();
    void selectionHiddenByTheCap();
    void keyboardRequestsFromTheSession();
    void notices();
    void sendLeavesThePersonWaiting();
    void aSendThatDoesNotOpenLeavesNothingWaiting();
    void markAsSentConfirmsTheWaitingHandoff();
    void notSentYet();
    void waitingElsewhere();
    void everyoneCovered_data();
    void everyoneCovered();
    void hoverInEitherOrder();
    void phrasingsAndHooks();
    void draftingWaitsForTheFindToSettle();

private:
    // `count` people who match the find, in ascending id order.
    QList<Contact> people(ShareFixture &fixture, int count);
    // The list listens to the session it is given, so a test declares the session first; it is
    // then destroyed after the list.
    std::unique_ptr<ShareMatches> matches(ShareFixture &fixture, ShareSession &session);

    // Shared by the lists of one test and emptied around each test, as a hand-off left over would
    // show up in the next one as waiting elsewhere.
    Handoffs m_handoffs;
    RecordingClipboard m_clipboard;
    RecordingUrlOpener m_opener;
    // Time passes only through advance(), which makes the checks on seconds exact.
    DrivenTimers m_timers;
};

// The scheme handlers decide which routes a row offers. Fixing them keeps the routes the same on a
// machine with no mail program or no app for text messages.
void TestShareMatches::init()
{
    // Web links, text messages and e-mail open here unless a test says otherwise.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> {
        QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    m_opener = RecordingUrlOpener();
    m_handoffs.reset();
    m_clipboard = RecordingClipboard();
    m_timers = DrivenTimers();
}

// The handlers are set for the whole process, so they are put back here; otherwise one test's
// choice would reach the next user of them.
void TestShareMatches::cleanup()
{
    SchemeHandlers::setShared(nullptr);
    m_handoffs.reset();
}

// People are added one at a time, each awaited before the next, so ids rise with the index and the
// list has the order the tests expect in the rows.
QList<Contact> TestShareMatches::people(ShareFixture &fixture, int count)
{
    QList<Contact> list;
    for (int i = 0; i < count; ++i) {
        Contact contact;
        contact.firstName = QStringLiteral("P%1").arg(i);
        contact.notes = QStringLiteral("Loves kayak trips.");
        contact.email = QStringLiteral("p%1@example.com").arg(i);
        const qint64 id = await(fixture.store->addContact(contact));
        contact.id = id;
        list.append(contact);
    }
    // The lookup below dereferences its result, which is valid only once the network holds all the
    // new people.
    mustSettle([&] { return fixture.store->network()->contacts.size() >= count; });
    // Replaces the hand-made records with the ones in the network, so later comparisons use what
    // was stored.
    for (Contact &contact : list)
        contact = *fixture.store->network()->contact(contact.id);
    return list;
}

std::unique_ptr<ShareMatches> TestShareMatches::matches(ShareFixture &fixture, ShareSession &session)
{
    auto list = std::make_unique<ShareMatches>(&session, fixture.context(&m_handoffs));
    list->setClipboard(&m_clipboard);
    list->setUrlOpener(&m_opener);
    list->setLater(m_timers.later());
    return list;
}

// The cap is 12 rows. Twelve people need no switch; 20 give 20 − 12 = 8 more. The switch names the
// hidden rows, while the count follows the rows shown.
void TestShareMatches::rowCapAndSwitch_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("switchText");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("switchAfter");
    QTest::newRow("12") << 12 << 12 << QString() << 12 << QString();
    QTest::newRow("13") << 13 << 12 << "Show 1 More" << 13 << "Show Fewer";
    QTest::newRow("20") << 20 << 12 << "Show 8 More" << 20 << "Show Fewer";
}

void TestShareMatches::rowCapAndSwitch()
{
    QFETCH(int, people);
    QFETCH(int, rows);
    QFETCH(QString, switchText);
    QFETCH(int, rowsAfter);
    QFETCH(QString, switchAfter);
    ShareFixture fixture;
    // The local value fetched above hides the method of the same name, hence "this".
    this->people(fixture, people);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    ShareMatches::State state = list->state();
    QCOMPARE(state.rows.size(), rows);
    QCOMPARE(state.count, rows);
    // No switch reads as an empty text, the value used in the row for 12 people.
    QCOMPARE(state.showSwitch.value_or(QString()), switchText);
    QVERIFY(state.ranked);
    list->toggleShowAll();
    state = list->state();
    QCOMPARE(state.rows.size(), rowsAfter);
    QCOMPARE(state.count, rowsAfter);
    QCOMPARE(state.showSwitch.value_or(QString()), switchAfter);
}

void TestShareMatches::newMatchKeyCollapses()
{
    ShareFixture fixture;
    people(fixture, 14);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    list->setShowAll(true);
    QCOMPARE(list->state().rows.size(), 14);
    // The chosen tags are part of what is matched, so changing them counts as a new find and
    // closes the list to 12 rows again.
    session.setSelectedTags({ QStringLiteral("outdoors") });
    QVERIFY(!list->showAll());
    QCOMPARE(list->state().rows.size(), 12);
    // Moving the selection is no new find: the switch stays.
    list->setShowAll(true);
    // Row 3 is visible with or without the switch, so only a wrong collapse could turn it off
    // here.
    session.setSelectedId(list->state().rows.at(3).id());
    QVERIFY(list->showAll());
}

// With nothing chosen the state still marks the first row as selected, but the session stays
// empty. A move is what writes a choice to it.
void TestShareMatches::selectionFallsBackAndMoves()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 3);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    QCOMPARE(list->state().selection, all.at(0).id);
    QVERIFY(list->state().rows.at(0).isSelected);
    QVERIFY(!session.selectedId());
    // There is no row above the first, so the selection stays there and is now stored.
    list->moveSelection(-1);
    QCOMPARE(session.selectedId(), all.at(0).id);
    list->moveSelection(1);
    QCOMPARE(session.selectedId(), all.at(1).id);
    // Two moves from the second of three rows: the first reaches the last row and the second stays
    // on it, without wrapping round.
    list->moveSelection(1);
    list->moveSelection(1);
    QCOMPARE(session.selectedId(), all.at(2).id);
    // A move holds the hook of the row it lands on.
    QVERIFY(session.holds().contains(*all.at(2).id));
}

void TestShareMatches::selectionHiddenByTheCap()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 16);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    list->setShowAll(true);
    // Index 14 lies beyond the 12 rows of the closed list, so closing it hides the selected
    // person.
    list->select(*all.at(14).id, std::nullopt);
    QVERIFY(list->listFocused());
    list->setShowAll(false);
    QCOMPARE(list->state().selection, all.at(0).id);
    // The move starts from the row shown as selected, 0, and gives 1. Counted from the hidden
    // person it would land elsewhere.
    list->moveSelection(1);
    QCOMPARE(session.selectedId(), all.at(1).id);
}

// The session passes requests as values, so each one has to differ from the last to be noticed.
// That is what the rising numbers are for.
void TestShareMatches::keyboardRequestsFromTheSession()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 3);
    ShareSession session;
    auto list = matches(fixture, session);
    // No rows: the focus request changes nothing.
    session.setFocusMatches(1);
    QVERIFY(!list->listFocused());
    session.setContent(findText);
    // The request made while the list was empty is spent; a new number is needed now that there
    // are rows.
    session.setFocusMatches(2);
    QVERIFY(list->listFocused());
    // The first number is the step and the second tells requests apart. Nothing is selected yet,
    // so the step starts at the first row and reaches the second.
    session.setNudge(ShareSession::Nudge { 1, 1 });
    QCOMPARE(session.selectedId(), all.at(1).id);
    // The same move again is a new request.
    session.setNudge(ShareSession::Nudge { 1, 2 });
    QCOMPARE(session.selectedId(), all.at(2).id);
    session.setNudge(ShareSession::Nudge { -1, 3 });
    QCOMPARE(session.selectedId(), all.at(1).id);
}

// One notice exists at a time, and it lasts 4 s from when it was first shown. The timer of a
// notice that was replaced must not clear its successor.
void TestShareMatches::notices()
{
    using namespace std::chrono_literals;
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    const qint64 a = *all.at(0).id;
    const qint64 b = *all.at(1).id;

    list->copyLine(a, QStringLiteral("line a"), std::nullopt);
    QCOMPARE(m_clipboard.text(), QStringLiteral("line a"));
    QCOMPARE(list->state().rows.at(0).notice, std::optional<QString>(QStringLiteral("Copied.")));
    QVERIFY(!list->state().rows.at(1).notice);
    // Another row 2 s later: only its notice shows, for its own full 4 s.
    m_timers.advance(2s);
    list->copyLine(b, QStringLiteral("line b"), std::nullopt);
    QVERIFY(!list->state().rows.at(0).notice);
    // Now 4 s after the first copy and 2 s after the second. The first timer has run out, and the
    // second row's notice must still stand.
    m_timers.advance(2s);
    QCOMPARE(list->notice(), std::optional<ShareMatches::Notice>({ b, QStringLiteral("Copied.") }));
    m_timers.advance(2s);
    QVERIFY(!list->notice());
    // The same row twice, 2 s apart: gone 4 s after the first.
    list->copyLine(a, QStringLiteral("line a"), std::nullopt);
    m_timers.advance(2s);
    // The same row and text make an equal notice, so the clock is not started again.
    list->copyLine(a, QStringLiteral("line a"), std::nullopt);
    m_timers.advance(2s);
    QVERIFY(!list->notice());
    // Copy holds the hook of the line.
    QVERIFY(session.holds().contains(a));
}

// Opening a route proves only that the other program came up, not that the message went out. So
// the row waits for an answer, while selection, hook and the find's lock are set at once.
void TestShareMatches::sendLeavesThePersonWaiting()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    const MatchResult first = list->state().rows.at(0).match;
    const QString line = list->state().rows.at(0).message;
    QVERIFY(line.contains(QLatin1String("https://example.com/kayak")));
    // These people have an e-mail address and no other contact detail, so mail comes first. The
    // routes sent with below are made by hand instead.
    QCOMPARE(list->state().rows.at(0).routes.first().channel, SendRoute::Channel::email);

    list->send(first, copyFirstRoute(), line, QStringLiteral("your paddle"));
    QCOMPARE(m_clipboard.text(), line);
    QCOMPARE(m_opener.opened, QList<QUrl> { copyFirstRoute().url });
    QCOMPARE(session.selectedId(), first.contact.id);
    // The lock fixes the rotation from here on, even though the send is not confirmed yet.
    QVERIFY(session.locked().has_value());
    QCOMPARE(session.holds().value(*first.contact.id), std::optional<QString>(QStringLiteral("your paddle")));
    QCOMPARE(list->notice()->text, QStringLiteral("Message copied — paste it in LinkedIn."));
    ShareMatches::State state = list->state();
    QVERIFY(state.rows.at(0).waiting.has_value());
    QCOMPARE(state.rows.at(0).waiting->names, QStringLiteral("P0"));
    QCOMPARE(state.rows.at(0).waiting->origin, QStringLiteral("Share"));
    QCOMPARE(state.rows.at(0).waiting->subject, session.findTitle());
    QVERIFY(!state.rows.at(0).isSent);
    QVERIFY(!state.everyoneCovered);

    // A route that carries the line shows no notice and copies nothing.
    m_clipboard.setText(QString());
    // Clears the first row's notice and hand-off, so that the missing notice below speaks for the
    // second send alone.
    list->notSentYet(*first.contact.id);
    list->send(state.rows.at(1).match, messagesRoute(), state.rows.at(1).message, std::nullopt);
    QCOMPARE(m_clipboard.text(), QString());
    QVERIFY(!list->notice());
    // Lets late writes land before history is read; neither send was confirmed, so there must be
    // none.
    fixture.drain();
    QVERIFY(fixture.historyOf(*first.contact.id).isEmpty());
}

// With no mail program, a person reached only by e-mail is offered no route; a send that still
// fails to open (a route offered earlier, an opener that gives up) says so and leaves nothing waiting.
void TestShareMatches::aSendThatDoesNotOpenLeavesNothingWaiting()
{
    ShareFixture fixture;
    people(fixture, 2);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    // Taken while mail still had a handler. Its routes stay in this copy after the handler goes,
    // which is how the test comes by an outdated route.
    const ShareRows::Row row = list->state().rows.at(0);
    QCOMPARE(row.routes.first().channel, SendRoute::Channel::email);

    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("sms") }));
    // The routes are worked out anew for each state, so the change of handlers shows without any
    // signal.
    QVERIFY(list->state().rows.at(0).routes.isEmpty());
    // Has to stand before the send: QTest matches a message only after it was announced, and fails
    // the test if the message does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not open")));
    list->send(row.match, row.routes.first(), row.message, std::nullopt);
    // Without a handler the send stops before it reaches the opener.
    QVERIFY(m_opener.opened.isEmpty());

    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("mailto") }));
    // The second way to fail: the scheme has a handler, but the opener reports no success. Its own
    // warning comes in addition to that of the send, so two are announced.
    m_opener.answer = false;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not open")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not open")));
    list->send(row.match, row.routes.first(), row.message, std::nullopt);
    // The address was tried once, which tells this case from the one before, where the opener was
    // not asked.
    QCOMPARE(m_opener.opened.size(), 1);
    QVERIFY(m_handoffs.pending().isEmpty());
    QVERIFY(!list->state().rows.at(0).waiting.has_value());
    // A send that failed must not fix the rotation, as nobody has seen the line.
    QVERIFY(!session.locked().has_value());
    QCOMPARE(list->notice()->text, RouteOpener::noHandlerNote(SendRoute::Channel::email));
    fixture.drain();
    QVERIFY(fixture.historyOf(*row.match.contact.id).isEmpty());
}

// Marking a person answers the hand-off waiting for them instead of logging beside it. With both,
// one message would stand in the history twice, which the size of 1 rules out.
void TestShareMatches::markAsSentConfirmsTheWaitingHandoff()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    const ShareRows::Row row = list->state().rows.at(0);
    list->send(row.match, messagesRoute(), row.message, std::nullopt);
    QCOMPARE(m_handoffs.pending().size(), 1);
    // The id is kept because confirming takes the hand-off out of the pending list; its outcome
    // can still be asked for afterwards.
    const QUuid handoff = m_handoffs.pending().first().id;
    list->markAsSent(row.match, std::nullopt);
    QVERIFY(m_handoffs.pending().isEmpty());
    QVERIFY(m_handoffs.outcome(handoff)->sent);
    QVERIFY(session.sent().contains(*row.id()));
    QCOMPARE(list->notice()->text, QStringLiteral("Logged. Ctrl+Z undoes."));
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*row.id()).size() == 1; }));
    // The undo step is waited for on its own, as history and undo stack need not change at the
    // same moment.
    QVERIFY(HistoryFixture::settle([&] { return fixture.undo.count() == 1; }));
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Send to P0"));

    // Without a hand-off, marking logs straight away.
    const ShareRows::Row second = list->state().rows.at(1);
    list->markAsSent(second.match, std::nullopt);
    QVERIFY(session.sent().contains(*second.id()));
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*second.id()).size() == 1; }));
    // Both people are marked now, the first through a hand-off and the second directly, and the
    // two ways count alike.
    QVERIFY(list->state().everyoneCovered);
    QVERIFY(session.celebrate());
}

void TestShareMatches::notSentYet()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    const ShareRows::Row row = list->state().rows.at(0);
    list->send(row.match, messagesRoute(), row.message, std::nullopt);
    // Puts the notice on the other row, so the check below shows that the answer clears it
    // wherever it stands.
    list->copyLine(*all.at(1).id, QStringLiteral("x"), std::nullopt);
    list->notSentYet(*row.id());
    QVERIFY(m_handoffs.pending().isEmpty());
    QVERIFY(!list->notice());
    QVERIFY(!list->state().rows.at(0).waiting);
    QVERIFY(!session.sent().contains(*row.id()));
    // Without a waiting hand-off it only clears the notice.
    list->copyLine(*all.at(1).id, QStringLiteral("x"), std::nullopt);
    // The hand-off is gone already, so this second answer has nothing to withdraw and must not
    // fail.
    list->notSentYet(*row.id());
    QVERIFY(!list->notice());
}

// A hand-off belongs to the find it was sent under. After a change of find it moves from the rows
// to a separate list, which shows three of the four here, beginning with the one sent first.
void TestShareMatches::waitingElsewhere()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 4);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    const ShareMatches::State state = list->state();
    // Runs over a copy of the state, because each send changes the list's own.
    for (const ShareRows::Row &row : state.rows)
        list->send(row.match, messagesRoute(), row.message, std::nullopt);
    QVERIFY(list->state().waitingElsewhere.isEmpty());
    session.setContent(QStringLiteral("Kayak maps https://example.com/maps"));
    const ShareMatches::State moved = list->state();
    QCOMPARE(moved.waitingElsewhere.size(), 3);
    QCOMPARE(moved.waitingElsewhere.first().contactIds, QList<qint64> { *state.rows.at(0).id() });
    // The new find matches the same people, and still none of their rows may show the earlier
    // hand-off as its own.
    for (const ShareRows::Row &row : moved.rows)
        QVERIFY(!row.waiting);
    // Answering one of them logs it under the earlier find and marks nobody here.
    m_handoffs.confirm(moved.waitingElsewhere.first().id, false);
    // The session holds the new find by now, so a mark here would claim that the person had
    // received something they had not.
    QVERIFY(session.sent().isEmpty());
    const qint64 first = *state.rows.at(0).id();
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(first).size() == 1; }));
    // The note is built from the text of the hand-off's own find, not from the session's present
    // content.
    QCOMPARE(fixture.historyOf(first).first().note, QStringLiteral("Shared: ") + findText);
}

// One person gives the singular "touch". With fourteen, two lie beyond the cap of 12 and the sum
// still counts them.
void TestShareMatches::everyoneCovered_data()
{
    QTest::addColumn<int>("people");
    QTest::addColumn<QString>("detail");
    QTest::newRow("one") << 1 << "1 thoughtful touch sent — your network just got warmer.";
    QTest::newRow("three") << 3 << "3 thoughtful touches sent — your network just got warmer.";
    QTest::newRow("fourteen, two hidden")
        << 14 << "14 thoughtful touches sent — your network just got warmer.";
}

void TestShareMatches::everyoneCovered()
{
    QFETCH(int, people);
    QFETCH(QString, detail);
    ShareFixture fixture;
    const QList<Contact> all = this->people(fixture, people);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    // Marks everybody but the last. With one person the loop does not run, and the check below is
    // made with nobody marked.
    for (int i = 0; i + 1 < people; ++i)
        session.markSent(*all.at(i).id);
    // With fourteen people all 12 visible rows are marked at this point, yet a hidden person is
    // still open. Judged by the visible rows alone, this would be true too early.
    QVERIFY(!list->state().everyoneCovered);
    session.markSent(*all.last().id);
    const ShareMatches::State state = list->state();
    QVERIFY(state.everyoneCovered);
    QCOMPARE(state.coveredTitle, QStringLiteral("Everyone’s covered."));
    QCOMPARE(state.coveredDetail, detail);

    // An empty list has nobody left to send to, but that must not pass for everyone being covered.
    ShareSession nobody;
    nobody.setContent(QStringLiteral("stamps"));
    auto empty = matches(fixture, nobody);
    QVERIFY(empty->state().isEmpty());
    QVERIFY(!empty->state().everyoneCovered);
    QCOMPARE(ShareMatches::emptyTitle(), QStringLiteral("Nobody fits this yet"));
}

// Moving from one row to the next can report the new row before the old one is left. A leave
// counts only for the row that is hovered now: with a entered, b entered and a left, b stays.
void TestShareMatches::hoverInEitherOrder()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 2);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    const qint64 a = *all.at(0).id;
    const qint64 b = *all.at(1).id;
    list->hover(a, std::nullopt, true);
    list->hover(b, std::nullopt, true);
    list->hover(a, std::nullopt, false);
    QCOMPARE(list->hovered(), b);
    // The other order: a is left before b is entered, so for a moment nothing is hovered.
    list->hover(a, std::nullopt, true);
    list->hover(a, std::nullopt, false);
    list->hover(b, std::nullopt, true);
    QCOMPARE(list->hovered(), b);
    QVERIFY(list->state().rows.at(1).isHovered);
    // Hovering without a drafted hook still makes an entry, so a hook that arrives later does not
    // change the line under the pointer.
    QVERIFY(session.holds().contains(a));
}

void TestShareMatches::phrasingsAndHooks()
{
    ShareFixture fixture;
    const QList<Contact> all = people(fixture, 3);
    ShareSession session;
    session.setContent(findText);
    auto list = matches(fixture, session);
    // Held hooks make rows personal with the built-in phrasings.
    session.holdHook(*all.at(1).id, QStringLiteral("your canoe"));
    ShareMatches::State state = list->state();
    QVERIFY(state.builtInPhrasings);
    QVERIFY(state.rows.at(1).isPersonal);
    QVERIFY(state.rows.at(1).message.contains(QLatin1String("your canoe")));
    QVERIFY(!state.rows.at(0).isPersonal);
    // Replaces the held hook by "no hook", and the row goes back to its plain phrasing.
    list->useUsualLine(*all.at(1).id);
    QVERIFY(!list->state().rows.at(1).isPersonal);

    // Held before the template changes, to show that the user's own phrasings leave a held hook
    // unused: no row is personal afterwards.
    session.holdHook(*all.at(2).id, QStringLiteral("your canoe"));
    await(fixture.store->setSetting(
        QStringLiteral("shareTemplate"), QStringLiteral("A {first_name} {link}\nB {link}")));
    // The finished setting write does not mean the list has read it yet, so the test waits for the
    // state to turn.
    QVERIFY(HistoryFixture::settle([&] { return !list->state().builtInPhrasings; }));
    state = list->state();
    for (const ShareRows::Row &row : state.rows) {
        QVERIFY(!row.isPersonal);
        QVERIFY(row.canReword);
    }
    // Rewording moves the line to the phrasing the other rows do not show.
    const QString before = state.rows.at(0).message;
    // Two phrasings leave one other line, so a step of one is enough to change the text.
    list->rewordLine(*all.at(0).id, std::nullopt);
    QVERIFY(list->state().rows.at(0).message != before);

    // With one phrasing there is no other line to move to, so rewording is not offered.
    await(fixture.store->setSetting(QStringLiteral("shareTemplate"), QStringLiteral("Only {link}")));
    QVERIFY(HistoryFixture::settle([&] { return list->state().phrasings.size() == 1; }));
    QVERIFY(!list->state().rows.at(0).canReword);
}

// Each change of the find starts the wait again. The second text comes at 500 ms; at 1000 ms it is
// 500 ms old and nothing is asked, although the first change is a full second back. At 1200 ms it
// is 700 ms old and drafting has begun.
void TestShareMatches::draftingWaitsForTheFindToSettle()
{
    using namespace std::chrono_literals;
    ShareFixture fixture;
    people(fixture, 14);
    ShareSession session;
    auto list = matches(fixture, session);
    Defaults defaults;
    DraftBook book(&defaults);
    book.setIsAvailable([] { return true; });
    book.setEnabled([] { return true; });
    QList<QString> asked;
    // Notes who is asked for and answers at once with no hook, so a request counts as made even
    // though no draft results.
    book.setWriter([&](const DraftWriter::Context &context) {
        asked.append(context.firstName);
        return QtFuture::makeReadyFuture(std::optional<QString>());
    });
    list->setDraftBook(&book);
    session.setContent(QStringLiteral("Kayak"));
    m_timers.advance(500ms);
    session.setContent(findText);
    m_timers.advance(500ms);
    QVERIFY(book.waiting().isEmpty() && asked.isEmpty());
    m_timers.advance(200ms);
    // A request is either still waiting or already with the writer, so only the sum of the two is
    // steady.
    QVERIFY(HistoryFixture::settle([&] { return asked.size() + book.waiting().size() >= 12; }));
    // Drafts are asked for the 12 rows shown, not for all 14 people who match.
    QCOMPARE(book.waiting().size() + asked.size(), 12);
}

VELKA_TEST_GUI_MAIN(TestShareMatches)
} // namespace tst_sharematches
#include "tst_sharematches.moc"
