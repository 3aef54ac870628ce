/*
 * Checks what marking a person as sent does to the session, the history, the undo stack, the
 * selection and the celebration. A send arrives in one of two ways: straight through
 * recordShareSent, or through a callback from shareHandoffLog that a hand-off holds until it is
 * confirmed. The session mark can be read right after the call, while the history row and the undo
 * step come later and are polled for with settle. The tests that need people build their own
 * ShareFixture and then fill m_people from it, so the ids fit that fixture's store.
 */
#include "share/sharesend.h"
#include "support/testmain.h"

#include "sharetesting.h"

#include "history/handoffs.h"
#include "platform/announcer.h"
#include "platform/graphemes.h"
#include "share/sharesession.h"

#include <QTest>

namespace tst_sharesends {

namespace {

// Ada's notes share three words with this text, Bo's two and Cleo's one, which sets them apart for
// the ranking. The word "bread" occurs only inside the link, and the link also lets the tests
// check the link of the logged row.
const QString findText = QStringLiteral("Sourdough notes for climbers https://example.com/bread");

} // namespace

class TestShareSends : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void markLogsAndUndoes();
    void celebrateOnlyForTheLast();
    void selectionMovesToTheNextToDo();
    void confirmedByMessages();
    void confirmedAfterANewFind();
    void confirmedAfterAnEditLogsTheEditedFind();
    void undoAfterANewFindLeavesTheMarks();
    void failedWriteTellsAndRegistersNothing();
    void noteCutAtCharacters();

private:
    // Ada, Bo and Cleo all match the find, in this order.
    void people(ShareFixture &fixture);
    QList<Contact> m_people;
    std::shared_ptr<RecordingAnnouncer> m_announcer;
};

// Qt Test calls this before each test function, so every test starts with an empty recorder. The
// exact list comparison in confirmedByMessages relies on that.
void TestShareSends::init()
{
    m_announcer = std::make_shared<RecordingAnnouncer>();
    Announcer::setShared(m_announcer);
}

// Goes through the store's real save path, so it has to run before breakWrites in a test that
// makes writes fail.
void TestShareSends::people(ShareFixture &fixture)
{
    // The test object outlives each fixture, so without this the list would still hold contacts,
    // and ids, from the store of the test before.
    m_people.clear();
    const QList<QPair<QString, QString>> rows { { QStringLiteral("Ada"),
                                                    QStringLiteral("sourdough climbers bread") },
        { QStringLiteral("Bo"), QStringLiteral("sourdough climbers") },
        { QStringLiteral("Cleo"), QStringLiteral("sourdough") } };
    for (const auto &row : rows) {
        Contact contact = fixture.add(row.first);
        contact.notes = row.second;
        await(fixture.store->saveContact(contact));
        // The save is awaited, but the published snapshot may trail it. Reading the contact before
        // its notes show up there could pick up the version without them, and then nobody would
        // match.
        QVERIFY(HistoryFixture::settle(
            [&] { return fixture.store->network()->contact(contact.id)->notes == row.second; }));
        m_people.append(*fixture.store->network()->contact(contact.id));
    }
}

// Follows one send through undo, redo and a second undo, checking the mark and the history row at
// each stage.
void TestShareSends::markLogsAndUndoes()
{
    ShareFixture fixture;
    people(fixture);
    const Contact ada = m_people.at(0);
    ShareSession session;
    session.setContent(findText);
    QCOMPARE(session.matches(*fixture.store->network()).size(), 3);

    recordShareSent(
        false, ShareSend::of(session, ada, QStringLiteral("your starter")), &session, fixture.context());
    QVERIFY(session.sent().contains(*ada.id));
    // The hook given to ShareSend::of ends up as the person's held value in the session.
    QCOMPARE(session.holds().value(*ada.id), std::optional<QString>(QStringLiteral("your starter")));
    QVERIFY(HistoryFixture::settle([&] { return fixture.undo.count() == 1; }));
    // The step is registered once the write committed; the snapshot with the row comes after.
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*ada.id).size() == 1; }));
    // This copy is kept past the undo, because the id of its row is compared with the id of the
    // row that the redo writes.
    QList<Interaction> history = fixture.historyOf(*ada.id);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().kind, Interaction::Kind::sharedLink);
    QCOMPARE(history.first().note, QStringLiteral("Shared: ") + findText);
    QCOMPARE(history.first().link, QStringLiteral("https://example.com/bread"));
    QCOMPARE(history.first().source, QString());
    QCOMPARE(fixture.undo.undoText(), QStringLiteral("Send to Ada"));

    fixture.undoStep();
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*ada.id).isEmpty(); }));
    QVERIFY(!session.sent().contains(*ada.id));
    // One step carries two names: it is "Send to Ada" while it can be undone and "Mark Ada as
    // Sent" while it can be redone.
    QCOMPARE(fixture.undo.redoText(), QStringLiteral("Mark Ada as Sent"));

    fixture.redoStep();
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*ada.id).size() == 1; }));
    QVERIFY(session.sent().contains(*ada.id));
    const qint64 second = *fixture.historyOf(*ada.id).first().id;
    // The redo logs a new row instead of bringing the old one back, so the id differs.
    QVERIFY(second != *history.first().id);

    // The second undo has to remove the row with the new id. A step that remembered only the id of
    // its first write would leave this row in the history.
    fixture.undoStep();
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*ada.id).isEmpty(); }));
    QVERIFY(fixture.failures.isEmpty());
}

void TestShareSends::celebrateOnlyForTheLast()
{
    ShareFixture fixture;
    people(fixture);
    ShareSession session;
    session.setContent(findText);
    const ShareContext context = fixture.context();
    recordShareSent(false, ShareSend::of(session, m_people.at(0), {}), &session, context);
    recordShareSent(false, ShareSend::of(session, m_people.at(1), {}), &session, context);
    // Two of the three matches are marked here, so Cleo is still open and nothing is celebrated
    // yet.
    QVERIFY(!session.celebrate());
    recordShareSent(false, ShareSend::of(session, m_people.at(2), {}), &session, context);
    QVERIFY(session.celebrate());
    // The flag is lowered by hand, so the next check can tell whether the repeated send raises it
    // again.
    session.setCelebrate(false);
    // Everyone was sent already: no second celebration.
    recordShareSent(false, ShareSend::of(session, m_people.at(2), {}), &session, context);
    QVERIFY(!session.celebrate());
    // A find that ranks nobody never celebrates.
    ShareSession nobody;
    // The word is in nobody's notes, so the find has no matches. Marking Ada must not make an
    // empty list count as finished.
    nobody.setContent(QStringLiteral("stamps"));
    recordShareSent(false, ShareSend::of(nobody, m_people.at(0), {}), &nobody, context);
    QVERIFY(!nobody.celebrate());
    fixture.drain();
}

void TestShareSends::selectionMovesToTheNextToDo()
{
    ShareFixture fixture;
    people(fixture);
    Handoffs handoffs;
    // The hand-offs go into the context so that the send can see who is already waiting on one.
    const ShareContext context = fixture.context(&handoffs);
    ShareSession session;
    session.setContent(findText);
    // Ada waits on a hand-off; marking Cleo, who is selected, skips Ada and selects Bo.
    handoffs.record(QUuid::createUuid(),
        Handoffs::Place::share(session.identity(), session.findKey(), *m_people.at(0).id),
        { *m_people.at(0).id }, QStringLiteral("Ada"), QString(), QStringLiteral("Share"), findText,
        Handoffs::Route { Handoffs::Channel::email, false }, Clock::now(), [](bool) {});
    // Cleo ranks last, so the next person to do is above her. Going up from the top of the list,
    // Ada is passed over and Bo is the first one open.
    session.setSelectedId(m_people.at(2).id);
    recordShareSent(false, ShareSend::of(session, m_people.at(2), {}), &session, context);
    QCOMPARE(session.selectedId(), m_people.at(1).id);
    // Marking Ada while Bo is selected leaves the selection.
    recordShareSent(false, ShareSend::of(session, m_people.at(0), {}), &session, context);
    QCOMPARE(session.selectedId(), m_people.at(1).id);
    // Nobody left to do: the selection stays.
    recordShareSent(false, ShareSend::of(session, m_people.at(1), {}), &session, context);
    QCOMPARE(session.selectedId(), m_people.at(1).id);
    fixture.drain();
}

// Here the confirmation comes with true, for a hand-off by Messages. The touch is logged and
// announced without the user marking anything.
void TestShareSends::confirmedByMessages()
{
    ShareFixture fixture;
    people(fixture);
    Handoffs handoffs;
    const ShareContext context = fixture.context(&handoffs);
    ShareSession session;
    session.setContent(findText);
    session.setSelectedId(m_people.at(0).id);
    const Contact ada = m_people.at(0);
    // The place ties the hand-off to this session, this find and this person. The log callback is
    // built now, from the send as it stands, but runs only on confirmation.
    const Handoffs::Handoff handoff = handoffs.record(QUuid::createUuid(),
        Handoffs::Place::share(session.identity(), session.findKey(), *ada.id), { *ada.id }, ada.firstName,
        session.findTitle(), QStringLiteral("Share"), session.content(),
        Handoffs::Route { Handoffs::Channel::messages, false }, Clock::now(),
        shareHandoffLog(ShareSend::of(session, ada, {}), &session, context));
    handoffs.confirm(handoff.id, true);
    QVERIFY(session.sent().contains(*ada.id));
    // Bo and Cleo are still open, yet the selection stays on Ada. A direct send of the selected
    // person would have moved it on, as selectionMovesToTheNextToDo shows.
    QCOMPARE(session.selectedId(), ada.id);
    QCOMPARE(
        m_announcer->announced, QStringList { QStringLiteral("Messages shows it went to Ada. Logged.") });
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*ada.id).size() == 1; }));
    handoffs.reset();
}

// When the session has moved on to another find, the confirmation still logs the text and link
// that were handed off, not what the session holds now.
void TestShareSends::confirmedAfterANewFind()
{
    ShareFixture fixture;
    people(fixture);
    Handoffs handoffs;
    const ShareContext context = fixture.context(&handoffs);
    ShareSession session;
    session.setContent(findText);
    const Contact bo = m_people.at(1);
    const Handoffs::Handoff handoff = handoffs.record(QUuid::createUuid(),
        Handoffs::Place::share(session.identity(), session.findKey(), *bo.id), { *bo.id }, bo.firstName,
        session.findTitle(), QStringLiteral("Share"), session.content(),
        Handoffs::Route { Handoffs::Channel::email, false }, Clock::now(),
        shareHandoffLog(ShareSend::of(session, bo, {}), &session, context));
    // The link is a different one, which makes this a different find and not an edit of the first.
    session.setContent(QStringLiteral("Sourdough climbers, part two https://example.com/bread-2"));
    handoffs.confirm(handoff.id, false);
    // Bo was sent the old find, so he must not appear as sent under the new one.
    QVERIFY(session.sent().isEmpty());
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*bo.id).size() == 1; }));
    QCOMPARE(fixture.historyOf(*bo.id).first().note, QStringLiteral("Shared: ") + findText);
    QCOMPARE(fixture.historyOf(*bo.id).first().link, QStringLiteral("https://example.com/bread"));
    handoffs.reset();
}

// The counterpart of confirmedAfterANewFind: an edit that stays within the same find is what gets
// logged, in place of the text recorded with the hand-off.
void TestShareSends::confirmedAfterAnEditLogsTheEditedFind()
{
    ShareFixture fixture;
    people(fixture);
    Handoffs handoffs;
    const ShareContext context = fixture.context(&handoffs);
    const Contact bo = m_people.at(1);
    // With a link, both wordings share that link. Without one, nothing but the session's own
    // history of the edit connects them, so both cases are run.
    for (const bool withLink : { true, false }) {
        ShareSession session;
        session.setContent(withLink ? findText : QStringLiteral("Sourdough notes for climbers"));
        const Handoffs::Handoff handoff = handoffs.record(QUuid::createUuid(),
            Handoffs::Place::share(session.identity(), session.findKey(), *bo.id), { *bo.id }, bo.firstName,
            session.findTitle(), QStringLiteral("Share"), session.content(),
            Handoffs::Route { Handoffs::Channel::email, false }, Clock::now(),
            shareHandoffLog(ShareSend::of(session, bo, {}), &session, context));
        // The user fixes the words of the same find before saying it went.
        const QString edited = withLink
            ? QStringLiteral("Sourdough notes for bouldering climbers https://example.com/bread")
            : QStringLiteral("Sourdough notes for bouldering climbers");
        session.setContent(edited);
        // Checked before confirming: the hand-off was recorded for the old wording and must still
        // be found for the edited one.
        QVERIFY(session.handoff(bo.id, handoffs).has_value());
        // Both rounds log to the same Bo in the same store, so the rows are counted from here and
        // not from zero.
        const qsizetype before = fixture.historyOf(*bo.id).size();
        handoffs.confirm(handoff.id, false);
        QVERIFY(session.sent().contains(*bo.id));
        QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*bo.id).size() == before + 1; }));
        QCOMPARE(fixture.historyOf(*bo.id).first().note, QStringLiteral("Shared: ") + edited);
        // Its undo takes the mark of the edited find back.
        QVERIFY(HistoryFixture::settle([&] { return fixture.undo.count() > 0; }));
        fixture.undoStep();
        QVERIFY(!session.sent().contains(*bo.id));
        QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*bo.id).size() == before; }));
        // An undone step stays on the stack for redo and still counts. Without clearing, the next
        // round's wait for count() > 0 would pass before its own step was registered.
        fixture.undo.clear();
    }
    handoffs.reset();
}

// Ada is marked under two finds in turn. Undoing the first send removes its history row but must
// not touch the mark that belongs to the second find.
void TestShareSends::undoAfterANewFindLeavesTheMarks()
{
    ShareFixture fixture;
    people(fixture);
    const ShareContext context = fixture.context();
    ShareSession session;
    session.setContent(findText);
    const Contact ada = m_people.at(0);
    recordShareSent(false, ShareSend::of(session, ada, {}), &session, context);
    // The step is registered only after the write, so undoStep further down would have nothing to
    // undo without this wait.
    QVERIFY(HistoryFixture::settle([&] { return fixture.undo.count() == 1; }));
    session.setContent(QStringLiteral("https://example.com/other"));
    // This sets the mark directly on the session, so the step on the undo stack is still the one
    // from the first find.
    session.markSent(*ada.id);
    fixture.undoStep();
    QVERIFY(HistoryFixture::settle([&] { return fixture.historyOf(*ada.id).isEmpty(); }));
    QVERIFY(session.sent().contains(*ada.id));
}

void TestShareSends::failedWriteTellsAndRegistersNothing()
{
    ShareFixture fixture;
    people(fixture);
    // Comes after people(), whose own saves need a store that can write.
    fixture.breakWrites();
    ShareSession session;
    session.setContent(findText);
    const Contact ada = m_people.at(0);
    recordShareSent(false, ShareSend::of(session, ada, {}), &session, fixture.context());
    QVERIFY(HistoryFixture::settle([&] { return !fixture.failures.isEmpty(); }));
    QCOMPARE(fixture.failures, QStringList { QStringLiteral("The disk refused the change.") });
    fixture.drain();
    // The count is 0 from the start, so checking it right after the send would prove nothing. It
    // is read once the failure has been reported and the fixture drained.
    QCOMPARE(fixture.undo.count(), 0);
    QVERIFY(fixture.historyOf(*ada.id).isEmpty());
    // The mark stays: the line did go out.
    QVERIFY(session.sent().contains(*ada.id));
}

// The limit is 120 characters as a reader sees them, not UTF-16 units. The 119 letters and the
// marked "e" make 120 in 122 units; the flag would be number 121, so it is left out whole.
void TestShareSends::noteCutAtCharacters()
{
    // 119 letters, then a letter with two combining marks, then a flag (two code points, four units).
    const QString content
        = QString(119, u'a') + QStringLiteral("e\u0301\u0323") + QStringLiteral("\U0001F1F3\U0001F1F4 tail");
    const QString note = ShareSend::noteFor(content);
    QCOMPARE(note, QStringLiteral("Shared: ") + QString(119, u'a') + QStringLiteral("e\u0301\u0323"));
    // The prefix "Shared: " is eight units long, so mid(8) leaves just the shortened content. No
    // ellipsis is added to it.
    QCOMPARE(graphemeCount(note.mid(8)), 120);
    QCOMPARE(ShareSend::noteFor(QStringLiteral("short")), QStringLiteral("Shared: short"));
}

VELKA_TEST_GUI_MAIN(TestShareSends)
} // namespace tst_sharesends
#include "tst_sharesends.moc"
