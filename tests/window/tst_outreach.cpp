// Reaching out from the Keep Warm board: lines handed off and logged once they went, logged touches
// with undo and redo, Yes and Not Yet, and what a failing store leaves behind.

#include "outreachtesting.h"
#include "support/testmain.h"

#include "people/routeopener.h"

#include <QSignalSpy>

namespace tst_outreach {

// Most tests follow one path. An Outreach made from a board hands a line to a route, the line
// waits in the handoffs under a place, and confirming or dropping it decides whether a touch is
// logged. Interactions and marks reach the store later and are polled with QTRY macros, while
// selection and waiting lines are often compared at once, which also pins down that they change
// without waiting.
class TestOutreach : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aCheckInWaitsAndIsLoggedOnYes();
    void theTouchFollowsTheChannel_data();
    void theTouchFollowsTheChannel();
    void aLinkThatDoesNotOpenLeavesNoLine_data();
    void aLinkThatDoesNotOpenLeavesNoLine();
    void aRouteNothingHereOpensLeavesNoLine();
    void theMessagesHistoryConfirmsWithoutMovingOn();
    void aFollowUpIsMarkedDoneAndUndoBringsItBack_data();
    void aFollowUpIsMarkedDoneAndUndoBringsItBack();
    void aFollowUpSaidOfThePersonKeepsTheirPronouns_data();
    void aFollowUpSaidOfThePersonKeepsTheirPronouns();
    void caughtUpDropsOnlyTheLinesItAnswers();
    void movedOnTheNoticeStaysOffTheNextPersonsPage();
    void theLastPersonGoingColdClearsTheBoard();
    void aFailingStoreLogsNothingAndLeavesTheLinesWaiting();
    void notYetDropsTheLineAndLogsNothing();
    void aSecondCheckInReplacesTheFirst();
    void withoutAnUndoStackTheTouchIsStillLogged();
    void theOpenerTemplate_data();
    void theOpenerTemplate();
    void congratulationsNameTheMoveOrTheTitle_data();
    void congratulationsNameTheMoveOrTheTitle();
    void theCongratulationDraftCarriesAFind();

private:
    // Made anew for each test, so stored people, waiting lines, notices and undo steps do not
    // carry over to the next one.
    std::unique_ptr<OutreachFixture> f;
    // The ids the store gave Sam and Ben in init; tests use them to fetch the stored person and to
    // build places and keys.
    qint64 sam = 0;
    qint64 ben = 0;
};

void TestOutreach::init()
{
    f = std::make_unique<OutreachFixture>();
    // The people can be added only once the fixture's store has loaded.
    QVERIFY(f->loaded());
    sam = f->add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    ben = f->add(person(QStringLiteral("Ben"), QStringLiteral("Roe")));
}

void TestOutreach::cleanup()
{
    f.reset();
}

// Follows one check-in from start to end: handing off, waiting, Yes, the logged touch, and a
// repeated answer that must be ignored.
void TestOutreach::aCheckInWaitsAndIsLoggedOnYes()
{
    KeepWarmBoard before = f->board();
    before.cold = { status(f->stored(sam), 3), status(f->stored(ben), 2) };
    before.allCold = before.cold;
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(sam));

    QVERIFY(f->outreach(before).checkIn(
        f->stored(sam), route(SendRoute::Channel::messages), QStringLiteral("Hi")));
    QCOMPARE(f->opener.opened, QList<QUrl> { route(SendRoute::Channel::messages).url });
    // This route is not copy-first, so the clipboard has to stay untouched.
    QVERIFY(f->clipboard.copied.isEmpty());
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::cold(sam));
    const std::optional<Handoffs::Handoff> line = f->handoffs.pendingAt(place);
    QVERIFY(line);
    QCOMPARE(line->contactIds, QList<qint64> { sam });
    QCOMPARE(line->names, QStringLiteral("Sam"));
    QCOMPARE(line->subject, QStringLiteral("A check-in"));
    QCOMPARE(line->origin, QStringLiteral("Keep Warm"));
    QCOMPARE(line->status, QStringLiteral("In a text message"));
    // The selection follows the line: from Sam's cold entry to the entry for the line now waiting.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));
    // Handing a line off writes nothing.
    QVERIFY(f->catchUp());
    QVERIFY(f->history(sam).isEmpty());
    QCOMPARE(f->undo.count(), 0);

    // Yes on the board that shows the line: the selection moves on at once, and the log leaves it.
    KeepWarmBoard showing = f->board();
    // The board as it looks while the line waits: Sam has left cold, where the waiting entry takes
    // his place, but is still counted in allCold. Ben is the entry left to move on to.
    showing.waiting = { *line };
    showing.cold = { status(f->stored(ben), 2) };
    showing.allCold = { status(f->stored(sam), 3), status(f->stored(ben), 2) };
    f->currentBoard = [showing] { return showing; };
    f->outreach(showing).confirmWaiting(place);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(ben)));
    QVERIFY(!f->handoffs.pendingAt(place));
    // An answered line is no longer pending, but its outcome can still be looked up by its id.
    QCOMPARE(f->handoffs.outcome(line->id)->sent, true);
    // The undo step appears only after the touch is stored, so it is polled for, unlike the
    // selection above.
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Reach Out to Sam"));
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(ben)));
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().note, QStringLiteral("Reached out from keep-in-touch"));
    QCOMPARE(f->history(sam).first().kind, Interaction::Kind::text);

    // Yes again for a place with nothing waiting does nothing.
    f->outreach(showing).confirmWaiting(place);
    f->outreach(showing).notYet(place);
    // A touch that must not be logged cannot be polled for, so the test catches up first and then
    // compares with the counts left by the first Yes.
    QVERIFY(f->catchUp());
    QCOMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->undo.count(), 1);
}

// Each row pairs a channel with the kind of touch it must leave in the history. Messages, WhatsApp
// and Signal count as text, e-mail as email, and LinkedIn falls to other.
void TestOutreach::theTouchFollowsTheChannel_data()
{
    QTest::addColumn<SendRoute::Channel>("channel");
    QTest::addColumn<bool>("copyFirst");
    QTest::addColumn<Interaction::Kind>("kind");
    QTest::newRow("Messages") << SendRoute::Channel::messages << false << Interaction::Kind::text;
    QTest::newRow("e-mail") << SendRoute::Channel::email << false << Interaction::Kind::email;
    QTest::newRow("WhatsApp") << SendRoute::Channel::whatsApp << false << Interaction::Kind::text;
    QTest::newRow("Signal") << SendRoute::Channel::signal << true << Interaction::Kind::text;
    QTest::newRow("LinkedIn") << SendRoute::Channel::linkedIn << true << Interaction::Kind::other;
}

void TestOutreach::theTouchFollowsTheChannel()
{
    QFETCH(SendRoute::Channel, channel);
    QFETCH(bool, copyFirst);
    QFETCH(Interaction::Kind, kind);
    QVERIFY(
        f->outreach(f->board()).checkIn(f->stored(sam), route(channel, copyFirst), QStringLiteral("Hi Sam")));
    // A copy-first route has the line on the clipboard before its link opens; others leave it alone.
    QCOMPARE(f->opener.clipboardAtOpen.size(), 1);
    // The opener notes what was on the clipboard when the link opened, which proves the order;
    // looking at the clipboard afterwards could not tell copying before from copying after.
    QCOMPARE(f->opener.clipboardAtOpen.first(),
        copyFirst ? QStringList { QStringLiteral("Hi Sam") } : QStringList());
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::cold(sam)));
    QVERIFY(line);
    // Confirmed on the handoffs directly, not through the board. The false marks an ordinary
    // confirmation; with true the notice says that Messages shows the line went.
    f->handoffs.confirm(line->id, false);
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().kind, kind);
}

// Two ways to fail. In the first row the link is tried once and the opener answers no. In the
// second the opener would answer yes, but the link is refused before it gets there, so it counts 0
// opened links.
void TestOutreach::aLinkThatDoesNotOpenLeavesNoLine_data()
{
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("opened");
    QTest::newRow("no app takes it") << route(SendRoute::Channel::signal).url << false << 1;
    QTest::newRow("a refused link") << QUrl(QStringLiteral("file:///etc/passwd")) << true << 0;
}

void TestOutreach::aLinkThatDoesNotOpenLeavesNoLine()
{
    QFETCH(QUrl, link);
    QFETCH(bool, answer);
    QFETCH(int, opened);
    f->opener.answer = answer;
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(sam));
    // Announced before the call that logs it. Qt Test also fails the test if the message never
    // comes, so the warning itself is checked.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("link")));
    // The route is copy-first in both rows, so the text is copied as soon as a link is tried. That
    // is why the opened count also serves as the expected number of copies at the end.
    const SendRoute signal { SendRoute::Channel::signal, link, true };
    QVERIFY(!f->outreach(f->board()).checkIn(f->stored(sam), signal, QStringLiteral("Hi")));
    QCOMPARE(f->opener.opened.size(), opened);
    QVERIFY(f->handoffs.all().isEmpty());
    // With no line waiting there is no entry to move to, so the selection stays on Sam.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(sam)));
    QCOMPARE(
        f->workspace.keepWarmNotice(), std::optional(RouteOpener::noHandlerNote(SendRoute::Channel::signal)));
    // A refused link does not even reach the clipboard.
    QCOMPARE(f->clipboard.copied.size(), opened);
}

// With no program for text messages, the line is never handed to xdg-open: nothing is copied,
// opened or left waiting, and the notice says why.
void TestOutreach::aRouteNothingHereOpensLeavesNoLine()
{
    // Put in place before the check-ins, so that neither the text message nor the e-mail finds a
    // program for its link.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>());
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(sam));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("link")));
    // Copy-first on purpose: the empty clipboard below then shows that the missing program is
    // noticed before anything is copied.
    QVERIFY(!f->outreach(f->board())
                 .checkIn(f->stored(sam), route(SendRoute::Channel::messages, true), QStringLiteral("Hi")));
    // Each ignoreMessage covers one message, so the second attempt needs its own.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("link")));
    QVERIFY(!f->outreach(f->board())
                 .checkIn(f->stored(sam), route(SendRoute::Channel::email), QStringLiteral("Hi")));
    QVERIFY(f->opener.opened.isEmpty());
    QVERIFY(f->clipboard.copied.isEmpty());
    QVERIFY(f->handoffs.all().isEmpty());
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(sam)));
    // The notice is about e-mail, the later of the two attempts, so it has replaced the one about
    // Messages.
    QCOMPARE(
        f->workspace.keepWarmNotice(), std::optional(RouteOpener::noHandlerNote(SendRoute::Channel::email)));
}

// A confirmation that comes from the Messages history, not from a press of Yes, logs the touch but
// must not move the selection under the user.
void TestOutreach::theMessagesHistoryConfirmsWithoutMovingOn()
{
    KeepWarmBoard board = f->board();
    // Ben is on the board as well, so there is somewhere to move on to and staying put means
    // something.
    board.cold = { status(f->stored(sam), 3), status(f->stored(ben), 2) };
    board.allCold = board.cold;
    QVERIFY(f->outreach(board).checkIn(
        f->stored(sam), route(SendRoute::Channel::messages), QStringLiteral("Hi")));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::cold(sam)));
    QVERIFY(line);
    // The true says the Messages history is the source, which changes the wording of the notice
    // below.
    f->handoffs.confirm(line->id, true);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Messages shows it went to Sam. Logged a touch. Ctrl+Z undoes.")));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));
}

// The mark held before the follow-up is what undo must restore, so one row starts without a mark
// and the other with one that would be easy to lose.
void TestOutreach::aFollowUpIsMarkedDoneAndUndoBringsItBack_data()
{
    QTest::addColumn<std::optional<IdeaMark::State>>("before");
    QTest::newRow("no mark before") << std::optional<IdeaMark::State>();
    QTest::newRow("dismissed before") << std::optional(IdeaMark::State::dismissed);
}

void TestOutreach::aFollowUpIsMarkedDoneAndUndoBringsItBack()
{
    QFETCH(std::optional<IdeaMark::State>, before);
    FollowUp followUp;
    followUp.contact = f->stored(sam);
    followUp.phrase = QStringLiteral("launching a podcast");
    // The key is made from the person's id and the phrase. The same key names the entry on the
    // board, the place of the waiting line and the stored mark, which ties the three together.
    followUp.key = FollowUp::makeKey(sam, followUp.phrase);
    if (before)
        f->setMark(followUp.key, before);
    KeepWarmBoard board = f->board();
    board.followUps = { followUp };
    f->workspace.setKeepWarmSelection(KeepWarmItem::followUp(followUp.key));

    QVERIFY(f->outreach(board).followUp(followUp, route(SendRoute::Channel::email), QStringLiteral("Hey")));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::followUp(followUp.key)));
    QVERIFY(line);
    QCOMPARE(line->subject, QStringLiteral("Asking how launching a podcast is going"));
    f->outreach(board).confirmWaiting(line->place);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Follow Up with Sam"));
    // Confirming stores both a touch and a mark, and each is polled for on its own.
    QTRY_COMPARE(f->state(followUp.key), std::optional(IdeaMark::State::done));
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().note, QStringLiteral("Followed up: launching a podcast"));
    QCOMPARE(f->history(sam).first().kind, Interaction::Kind::email);
    // The only item on the board left it: nothing to select.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional<KeepWarmItem>());

    // Undo takes the touch back and puts the mark back as it was: the follow-up is offered again.
    f->undo.undo();
    QTRY_VERIFY(f->history(sam).isEmpty());
    QTRY_COMPARE(f->state(followUp.key), before);
    // The step is named "Follow Up with Sam" when first pushed, but once undone it offers its redo
    // as "Log a Touch with Sam", and it keeps that name after the redo.
    QCOMPARE(f->undo.redoText(), QStringLiteral("Log a Touch with Sam"));
    QTRY_COMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::followUp(followUp.key)));

    // Redo logs it again, with new ids, which the next undo takes back.
    f->workspace.setKeepWarmNotice(std::nullopt);
    // The notice was cleared just before, so the text awaited below can only come from the redo
    // and not from the first logging.
    f->undo.redo();
    QTRY_COMPARE(f->history(sam).size(), 1);
    QTRY_COMPARE(f->state(followUp.key), std::optional(IdeaMark::State::done));
    QCOMPARE(f->undo.undoText(), QStringLiteral("Log a Touch with Sam"));
    QTRY_COMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    f->undo.undo();
    QTRY_VERIFY(f->history(sam).isEmpty());
    // The second undo must reach the same earlier mark as the first, so the redo must not have
    // taken done as the state to go back to.
    QTRY_COMPARE(f->state(followUp.key), before);
}

// Mailing and copying go through different methods but must leave the same waiting line and the
// same history note.
void TestOutreach::aFollowUpSaidOfThePersonKeepsTheirPronouns_data()
{
    QTest::addColumn<bool>("copied");
    QTest::newRow("sent by mail") << false;
    QTest::newRow("copied") << true;
}

// Only the line to the person says "your trio"; what is shown and logged about them keeps "his".
void TestOutreach::aFollowUpSaidOfThePersonKeepsTheirPronouns()
{
    QFETCH(bool, copied);
    FollowUp followUp;
    followUp.contact = f->stored(sam);
    followUp.phrase = QStringLiteral("recording a new jazz album with your trio");
    // The phrase speaks to the person and about speaks of them. The key is made from the phrase,
    // while the subject and the note use about. Where other tests leave about empty, the phrase
    // appears in both.
    followUp.about = QStringLiteral("recording a new jazz album with his trio");
    followUp.key = FollowUp::makeKey(sam, followUp.phrase);
    KeepWarmBoard board = f->board();
    board.followUps = { followUp };
    const QString text = QStringLiteral("How is the album with your trio coming along?");
    if (copied)
        f->outreach(board).copyFollowUp(followUp, text);
    else
        QVERIFY(f->outreach(board).followUp(followUp, route(SendRoute::Channel::email), text));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::followUp(followUp.key)));
    QVERIFY(line);
    QCOMPARE(line->subject, QStringLiteral("Asking how recording a new jazz album with his trio is going"));
    f->outreach(board).confirmWaiting(line->place);
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().note,
        QStringLiteral("Followed up: recording a new jazz album with his trio"));
}

// All five lines involve Sam, but only the check-in on his cold entry asks what Caught Up answers.
// The hello, the ask, the follow-up and the introduction shared with Ben are separate matters and
// must go on waiting.
void TestOutreach::caughtUpDropsOnlyTheLinesItAnswers()
{
    const Handoffs::Handoff checkIn = f->waiting({ sam }, Handoffs::Place::keepWarm(KeepWarmItem::cold(sam)));
    const Handoffs::Handoff hello = f->waiting({ sam }, Handoffs::Place::contact(sam));
    const Handoffs::Handoff ask
        = f->waiting({ sam }, Handoffs::Place::fit(QStringLiteral("ask:4:%1").arg(sam)));
    const Handoffs::Handoff followUp
        = f->waiting({ sam }, Handoffs::Place::keepWarm(KeepWarmItem::followUp(QStringLiteral("loop:1:2"))));
    const Handoffs::Handoff both = f->waiting(
        { sam, ben }, Handoffs::Place::keepWarm(KeepWarmItem::intro(QStringLiteral("intro:1-2"))));

    f->outreach(f->board()).caughtUp(f->stored(sam));
    // Waited for first, because the lines are answered only once the touch is stored; a failing
    // store leaves them waiting.
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Caught Up with Sam"));
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().kind, Interaction::Kind::other);
    QCOMPARE(f->history(sam).first().note, QStringLiteral("Already caught up"));
    // The waiting check-in is answered and dropped as not sent; the person's other lines still wait.
    QVERIFY(!f->handoffs.pendingWithId(checkIn.id));
    // Dropped as not sent, so the check-in does not add a second touch beside the one Caught Up
    // logged.
    QCOMPARE(f->handoffs.outcome(checkIn.id)->sent, false);
    for (const Handoffs::Handoff &other : { hello, ask, followUp, both })
        QVERIFY2(f->handoffs.pendingWithId(other.id), qPrintable(other.place.text()));
}

// Caught up with Sam, the selection moves on to Ben: what was done for Sam is said at the foot of
// the window, not over Ben's page.
void TestOutreach::movedOnTheNoticeStaysOffTheNextPersonsPage()
{
    KeepWarmBoard board = f->board();
    board.cold = { status(f->stored(sam), 3), status(f->stored(ben), 2) };
    board.allCold = board.cold;
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(sam));
    f->outreach(board).caughtUp(f->stored(sam));
    QTRY_COMPARE(
        f->workspace.doneNotice(), std::optional(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(ben)));
    QVERIFY(!f->workspace.keepWarmNotice());

    // Caught up with Ben while Sam is selected: the notice stays over Sam's page.
    f->undo.undo();
    // Undo puts the selection back on Sam, which the second half depends on: Ben is then caught up
    // with while another person's page is showing.
    QTRY_COMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(sam)));
    f->outreach(board).caughtUp(f->stored(ben));
    QTRY_COMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Ben. Ctrl+Z undoes.")));
}

// With nobody left to select, the selection becomes empty and the workspace reports the board as
// cleared.
void TestOutreach::theLastPersonGoingColdClearsTheBoard()
{
    KeepWarmBoard board = f->board();
    // Sam is alone in cold and in allCold, so catching up with him empties both.
    board.cold = { status(f->stored(sam), 3) };
    board.allCold = board.cold;
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(sam));
    f->outreach(board).caughtUp(f->stored(sam));
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional<KeepWarmItem>());
    QVERIFY(f->workspace.warmCleared());
    QVERIFY(f->workspace.warmPulse());
    f->undo.undo();
    // Undo makes Sam cold again, so the cleared state has to go and his entry has to be selected
    // once more.
    QTRY_VERIFY(!f->workspace.warmCleared());
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(sam)));
    QTRY_VERIFY(f->history(sam).isEmpty());
}

// The store refuses twice, first for Caught Up and then for a confirmed line. Both times there
// must be no undo step and no notice of success.
void TestOutreach::aFailingStoreLogsNothingAndLeavesTheLinesWaiting()
{
    KeepWarmBoard board = f->board();
    board.cold = { status(f->stored(sam), 3), status(f->stored(ben), 2) };
    board.allCold = board.cold;
    const Handoffs::Handoff checkIn = f->waiting({ sam }, Handoffs::Place::keepWarm(KeepWarmItem::cold(sam)));
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(sam));
    // Only inserts into the interaction table are refused, so reading people and handing off lines
    // still work.
    f->refuse(QStringLiteral("interaction"), QStringLiteral("INSERT"));
    // Counts the failure notices, so the second failure can be told from the first even though the
    // notice is already set by then.
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Caught Up with Sam failed:.*The disk said no")));
    f->outreach(board).caughtUp(f->stored(sam));
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(f->workspace.failureNotice()->contains(QStringLiteral("The disk said no.")));
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->undo.count(), 0);
    // Ben is on the board to move on to, so this shows that a failed touch leaves the user on the
    // person it was for.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(sam)));
    // Nothing was logged, so the line it would have answered still waits.
    QVERIFY(f->handoffs.pendingWithId(checkIn.id));

    // A confirmed line whose touch cannot be stored: the same, and its follow-up mark stays off.
    FollowUp followUp;
    followUp.contact = f->stored(ben);
    followUp.phrase = QStringLiteral("moving house");
    followUp.key = FollowUp::makeKey(ben, followUp.phrase);
    // Handing off succeeds although the store refuses touches, since nothing is logged before the
    // line is confirmed.
    QVERIFY(
        f->outreach(board).followUp(followUp, route(SendRoute::Channel::messages), QStringLiteral("Hey")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Follow Up with Ben failed:")));
    f->outreach(board).confirmWaiting(Handoffs::Place::keepWarm(KeepWarmItem::followUp(followUp.key)));
    QTRY_COMPARE(failures.count(), 2);
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->undo.count(), 0);
    // The mark goes with the touch: without a stored touch the follow-up must not count as done,
    // or it would vanish from the board with nothing in the history.
    QVERIFY(!f->mark(followUp.key));
    QVERIFY(f->history(ben).isEmpty());
}

// Not Yet answers the line without logging: the line goes, its outcome reads not sent, and
// history, mark and undo stack stay as they were.
void TestOutreach::notYetDropsTheLineAndLogsNothing()
{
    FollowUp followUp;
    followUp.contact = f->stored(sam);
    followUp.phrase = QStringLiteral("training for a marathon");
    followUp.key = FollowUp::makeKey(sam, followUp.phrase);
    QVERIFY(f->outreach(f->board())
                .followUp(followUp, route(SendRoute::Channel::whatsApp), QStringLiteral("Hey")));
    const Handoffs::Place place = Handoffs::Place::keepWarm(KeepWarmItem::followUp(followUp.key));
    const auto line = f->handoffs.pendingAt(place);
    QVERIFY(line);
    // The selection goes to the waiting line even though nothing was selected beforehand.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(line->id)));
    KeepWarmBoard showing = f->board();
    // The board is built again with the line in it, as the user would see it when pressing Not
    // Yet.
    showing.waiting = { *line };
    f->outreach(showing).notYet(place);
    QVERIFY(!f->handoffs.pendingAt(place));
    QCOMPARE(f->handoffs.outcome(line->id)->sent, false);
    // Back to the entry the line was for.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::followUp(followUp.key)));
    QVERIFY(f->catchUp());
    QVERIFY(f->history(sam).isEmpty());
    QVERIFY(!f->mark(followUp.key));
    QCOMPARE(f->undo.count(), 0);
}

// One place holds one waiting line. A second check-in with the same person takes the place of the
// first, which is settled as not sent.
void TestOutreach::aSecondCheckInReplacesTheFirst()
{
    const Outreach outreach = f->outreach(f->board());
    QVERIFY(outreach.checkIn(f->stored(sam), route(SendRoute::Channel::messages), QStringLiteral("Hi")));
    // Copied out before the second check-in, since its id is still needed once the line is gone
    // from the list.
    const Handoffs::Handoff first = f->handoffs.all().first();
    QVERIFY(outreach.checkIn(f->stored(sam), route(SendRoute::Channel::email), QStringLiteral("Hi")));
    QCOMPARE(f->handoffs.all().size(), 1);
    QCOMPARE(f->handoffs.outcome(first.id)->sent, false);
    f->handoffs.confirm(first.id, false); // gone: nothing to log
    f->handoffs.confirm(f->handoffs.all().first().id, false);
    // Exactly one touch, and of kind email, shows that it came from the second line and that
    // confirming the first had no effect.
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().kind, Interaction::Kind::email);
}

void TestOutreach::withoutAnUndoStackTheTouchIsStillLogged()
{
    // Set before the Outreach is made. The fixture's own stack still exists, and its count of 0 at
    // the end shows that the touch was logged without it.
    f->withUndo = false;
    f->outreach(f->board()).caughtUp(f->stored(sam));
    QTRY_COMPARE(f->history(sam).size(), 1);
    QTRY_COMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    QCOMPARE(f->undo.count(), 0);
}

// The wording depends on the place on the board and the shift together: 0 and 0 in the first row,
// 2 and 3 in the second, 1 and 6 in the last, which runs past the end of the templates and must
// still give a line. A position of -1 stands for a follow-up that is not on the board.
void TestOutreach::theOpenerTemplate_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<QString>("line");
    QTest::newRow("first, no shift") << 0 << qint64(0)
                                     << QStringLiteral(
                                            "Hey Sam! Last I heard you were off to Lisbon. How’s it going?");
    QTest::newRow("third, shifted by 3")
        << 2 << qint64(3)
        << QStringLiteral("Hi Sam, you were off to Lisbon last time we caught up. Any news?");
    QTest::newRow("not on the board")
        << -1 << qint64(2)
        << QStringLiteral("Sam! You were off to Lisbon last time we talked. How did it turn out?");
    QTest::newRow("shifted past the end")
        << 1 << qint64(6)
        << QStringLiteral(
               "Hey Sam, hope all’s well! You were off to Lisbon when we last talked. How’s that going?");
}

void TestOutreach::theOpenerTemplate()
{
    QFETCH(int, position);
    QFETCH(qint64, shift);
    QFETCH(QString, line);
    FollowUp followUp;
    followUp.contact = f->stored(sam);
    followUp.phrase = QStringLiteral("off to Lisbon");
    followUp.key = FollowUp::makeKey(sam, followUp.phrase);
    KeepWarmBoard board = f->board();
    // Fills the board with three entries and puts the follow-up under test at the given position.
    // The others get Ben's keys, so they cannot be taken for it. With -1 no index matches, and the
    // board holds only the others.
    for (int i = 0; i < 3; ++i) {
        FollowUp other = followUp;
        other.key = FollowUp::makeKey(ben, QString::number(i));
        board.followUps.append(i == position ? followUp : other);
    }
    QCOMPARE(f->outreach(board).followUpOpener(followUp, shift), line);

    // The name goes in before the phrase, and each slot is filled once.
    followUp.phrase = QStringLiteral("naming a cat {first}");
    QCOMPARE(f->outreach(f->board()).followUpOpener(followUp, 0),
        QStringLiteral("Hey Sam! Last I heard you were naming a cat {first}. How’s it going?"));
}

// A move is named only if the company really changed. With no earlier company there is nothing to
// have moved from, and "Beta Inc." counts as the same company as "Beta", so both of those rows
// speak of the title.
void TestOutreach::congratulationsNameTheMoveOrTheTitle_data()
{
    QTest::addColumn<QString>("oldCompany");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("a move") << QStringLiteral("Acme") << QStringLiteral("the move to Beta");
    QTest::newRow("no company before") << QString() << QStringLiteral("the new title");
    QTest::newRow("the same company") << QStringLiteral("Beta Inc.") << QStringLiteral("the new title");
}

void TestOutreach::congratulationsNameTheMoveOrTheTitle()
{
    QFETCH(QString, oldCompany);
    QFETCH(QString, phrase);
    JobChangeIdea idea;
    // The change's id makes the key: 42 becomes "job:42", which names both the waiting line's
    // place and the mark read further down.
    idea.change.id = 42;
    idea.change.contactId = sam;
    idea.change.oldCompany = oldCompany;
    idea.change.newCompany = QStringLiteral("Beta");
    idea.change.newRole = QStringLiteral("CTO");
    idea.contact = f->stored(sam);
    QVERIFY(f->outreach(f->board())
                .congratulate(idea, route(SendRoute::Channel::linkedIn, true), QStringLiteral("Congrats")));
    const auto line
        = f->handoffs.pendingAt(Handoffs::Place::keepWarm(KeepWarmItem::jobChange(QStringLiteral("job:42"))));
    QVERIFY(line);
    QCOMPARE(line->subject, QStringLiteral("Congratulations on ") + phrase);
    // The LinkedIn route is copy-first here, so the congratulation has to be on the clipboard.
    QCOMPARE(f->clipboard.copied, QStringList { QStringLiteral("Congrats") });
    f->handoffs.confirm(line->id, false);
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().note, QStringLiteral("Congratulated on ") + phrase);
    QCOMPARE(f->history(sam).first().kind, Interaction::Kind::other);
    // As with a follow-up, confirming stores the touch and marks the idea as done, so it is not
    // offered again.
    QTRY_COMPARE(f->state(QStringLiteral("job:42")), std::optional(IdeaMark::State::done));
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Congratulate Sam"));
}

void TestOutreach::theCongratulationDraftCarriesAFind()
{
    JobChangeIdea idea;
    idea.change.id = 7;
    idea.change.contactId = sam;
    idea.change.oldCompany = QStringLiteral("Acme");
    idea.change.newCompany = QStringLiteral("Beta");
    idea.contact = f->stored(sam);
    JobChangeIdea other = idea;
    // Differs from idea only in its id, so finding the right position on the board depends on the
    // id and not on the person or the companies.
    other.change.id = 8;
    KeepWarmBoard board = f->board();
    // The idea is put second, at position 1, so that its place on the board adds to the shift: 1 +
    // 2 = 3.
    board.jobChanges = { other, idea };
    RecentFind find;
    find.link = QStringLiteral("https://example.com/article");
    // Finds are kept by the person's id, not by the job change.
    board.jobFinds.insert(sam, find);
    const Outreach outreach = f->outreach(board);
    // Second on the board, shifted by 2: the fourth company template.
    QCOMPARE(outreach.congratulationDraft(idea, 2, false), idea.draft(3));
    QCOMPARE(outreach.congratulationDraft(idea, 2, true), idea.draft(3, find.link));
    QVERIFY(outreach.congratulationDraft(idea, 2, true)
                .endsWith(QStringLiteral("thought of you: https://example.com/article")));
    // Not on the board: position 0; no find for the person: none mentioned.
    board.jobChanges.clear();
    board.jobFinds.clear();
    // A new Outreach is made from the changed board. Position 0 and shift 1 give draft 1, and
    // asking for a find when there is none gives the same text as not asking.
    QCOMPARE(f->outreach(board).congratulationDraft(idea, 1, true), idea.draft(1));
}

VELKA_TEST_GUI_MAIN(TestOutreach)
} // namespace tst_outreach
#include "tst_outreach.moc"
