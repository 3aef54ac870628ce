// The touch composer without its widgets: what a save writes and when, what a failed save keeps,
// its undo step, the hand-offs it settles, the new-idea notice and the log requests it takes.

#include "historytesting.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include "history/handoffs.h"
#include "history/logcomposer.h"
#include "ideas/ideas.h"
#include "platform/clock.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>

namespace tst_logcomposer {

using namespace std::chrono_literals;
using Kind = Interaction::Kind;

namespace {

// The noon of a day, local time, as the store keeps it.
QDateTime localNoon(const QDate &day)
{
    // Reads 12:00 in the computer's time zone and turns it into UTC, using the offset in force on
    // that day. Two hours ahead of UTC, for example, the result is 10:00 UTC on the same date.
    return QDateTime(day, QTime(12, 0), Qt::LocalTime).toUTC();
}

} // namespace

// Tests of LogComposer through its setters, signals and the store, without widgets. A typical test
// sets the person and the fields, calls save(), waits for the logged signal or the stored touch,
// and then checks what the composer kept or cleared. save() returns before the write is done, so
// each test that needs the result waits through HistoryFixture::settle. Undo steps, hand-offs and
// timers are passed in from outside, and tests leave out the ones they do not need.
class TestLogComposer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void savesTheTouchAndClears_data();
    void savesTheTouchAndClears();
    void laterDaysAreNotTaken();
    void failedSaveKeepsTheNoteAndSaysWhy();
    void typingDuringTheWriteIsKept();
    void undoAndRedoAlternateUnderOneName();
    void settlesOnlyThePersonsHandoffs();
    void personNotStoredSavesNothing();
    void anotherPersonStartsAfresh();
    void requests_data();
    void requests();
    void requestedIntroLogsUnderItsName();
    void newIdeasShowAndClearAfterEightSeconds();
    void saveWithoutNewIdeasTakesTheNoticeAway();
    void transcript_data();
    void transcript();
    void texts();
};

// Each row gives how many days back the touch is, the text typed, the text expected in the store,
// and the kind. Zero days expects the exact moment of saving, other values expect noon of that
// day. The last two rows show that a note with nothing in it is still logged, as an empty string.
void TestLogComposer::savesTheTouchAndClears_data()
{
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Kind>("kind");
    QTest::newRow("today: the moment of saving") << 0 << "  Talked about Lisbon\n"
                                                 << "Talked about Lisbon" << Kind::meeting;
    QTest::newRow("yesterday: noon, local time") << 1 << "Coffee"
                                                 << "Coffee" << Kind::call;
    QTest::newRow("an empty note") << 3 << ""
                                   << "" << Kind::text;
    QTest::newRow("only white space") << 0 << " \n\t "
                                      << "" << Kind::other;
}

// Follows one successful save from start to finish: the fields are untouched while the write runs,
// the stored record is right, and afterwards the note is empty and the day is today again, while
// the kind stays for the next touch.
void TestLogComposer::savesTheTouchAndClears()
{
    QFETCH(int, daysBack);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(Kind, kind);
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    // Holds the time still, one hour behind the real one. The stored date can then be compared
    // exactly, and a save that read the system clock would be an hour off.
    FixedClock clock(QDateTime::currentDateTimeUtc().addSecs(-3600));
    // Today is taken from the fixed clock and not from the system, because in the first hour after
    // local midnight the two give different dates.
    const QDate today = clock.now().toLocalTime().date();

    Handoffs handoffs;
    LogComposer composer(f.store.get(), &handoffs);
    composer.setRegisterUndo(f.registerUndo());
    // The person comes before the other fields, since setting a different person empties the note
    // and puts the kind back to call.
    composer.setContact(ada);
    composer.setKind(kind);
    composer.setDay(today.addDays(-daysBack));
    composer.setNote(typed);
    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    // The saving state must be on as soon as save() returns, since that is what lets a second
    // press be ignored while the first is writing.
    QVERIFY(composer.isSaving());
    // Nothing is cleared before the write has gone.
    QCOMPARE(composer.note(), typed);
    // The signal and the store's history are awaited separately, because the checks below read
    // from both.
    QVERIFY(HistoryFixture::settle([&] { return !logged.isEmpty(); }));
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));

    const Interaction touch = f.historyOf(*ada.id).first();
    QCOMPARE(touch.kind, kind);
    QCOMPARE(touch.note, stored);
    QVERIFY(touch.link.isEmpty());
    QVERIFY(touch.source.isEmpty());
    // With 0 days back the touch has the moment of saving. With 3 it has local noon three days
    // ago, since only the day was chosen and not an hour.
    QCOMPARE(touch.date, daysBack == 0 ? clock.now() : localNoon(today.addDays(-daysBack)));
    // The signal's second argument is the id of the stored touch, so a listener can find the very
    // record that was written.
    QCOMPARE(logged.first().at(1).toLongLong(), *touch.id);

    QVERIFY(composer.note().isEmpty());
    QCOMPARE(composer.day(), today);
    QCOMPARE(composer.kind(), kind);
    QVERIFY(!composer.isSaving());
    QCOMPARE(composer.notice(), QStringLiteral("Logged. Ctrl+Z undoes."));
    QVERIFY(!composer.noticeIsWarning());
    // One save leaves one undo step, named after the kind's label: a meeting, labelled "Met up",
    // gives "Log Met up".
    QCOMPARE(f.undo.count(), 1);
    QCOMPARE(f.undo.undoText(), QStringLiteral("Log ") + Interaction::label(kind));
}

// An earlier day is set first so that the last check means something: asking for tomorrow must
// give today, not leave the day from two days ago in place.
void TestLogComposer::laterDaysAreNotTaken()
{
    HistoryFixture f;
    LogComposer composer(f.store.get(), nullptr);
    const QDate today = Clock::now().toLocalTime().date();
    composer.setDay(today.addDays(-2));
    QCOMPARE(composer.day(), today.addDays(-2));
    composer.setDay(today.addDays(1));
    QCOMPARE(composer.day(), today);
}

// A refused write must change nothing but the notice: the note, the day, the undo stack and the
// pending hand-off stay as they were. The same composer then saves again with nothing typed anew.
void TestLogComposer::failedSaveKeepsTheNoteAndSaysWhy()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    Handoffs handoffs;
    // A hand-off to Ada's own page that a successful save would settle. It must still be pending
    // after the failure and gone after the second try.
    handoffs.add(QUuid::createUuid(), Handoffs::Place::contact(*ada.id), { *ada.id }, QStringLiteral("Ada"),
        QString(), QStringLiteral("their page"), QString(), QString(), QString(), false, Clock::now(), {});
    LogComposer composer(f.store.get(), &handoffs);
    composer.setRegisterUndo(f.registerUndo());
    composer.setContact(ada);
    // Four days back and not today, because a successful save resets the day to today and a wrong
    // reset would otherwise go unseen.
    const QDate earlier = Clock::now().toLocalTime().date().addDays(-4);
    composer.setDay(earlier);
    composer.setNote(QStringLiteral("Long walk along the canal"));
    f.breakWrites();

    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    // The logged signal does not come for a failed write, so the test waits for the saving state
    // to end.
    QVERIFY(HistoryFixture::settle([&] { return !composer.isSaving(); }));
    QCOMPARE(composer.note(), QStringLiteral("Long walk along the canal"));
    QCOMPARE(composer.day(), earlier);
    QCOMPARE(composer.notice(), QStringLiteral("The disk refused the change."));
    QVERIFY(composer.noticeIsWarning());
    QVERIFY(logged.isEmpty());
    QCOMPARE(f.undo.count(), 0);
    QCOMPARE(handoffs.pending().size(), 1);
    QVERIFY(composer.fresh().isEmpty());

    // Once writes go through again, the same text is saved and the warning gives way.
    f.mendWrites();
    // The text and the day are not set again; this save works from what the composer kept, which
    // is the point of keeping them.
    composer.save();
    QVERIFY(HistoryFixture::settle([&] { return !logged.isEmpty(); }));
    QCOMPARE(composer.notice(), QStringLiteral("Logged. Ctrl+Z undoes."));
    QVERIFY(composer.note().isEmpty());
    QVERIFY(handoffs.pending().isEmpty());
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));
    QCOMPARE(f.historyOf(*ada.id).first().note, QStringLiteral("Long walk along the canal"));
}

// Covers what can happen between save() and the end of its write: a second press, which must not
// log another touch, and more typing, which the finished save must not clear.
void TestLogComposer::typingDuringTheWriteIsKept()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    LogComposer composer(f.store.get(), nullptr);
    composer.setContact(ada);
    composer.setNote(QStringLiteral("First"));
    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    // A second press while the first is writing would log the same touch twice.
    composer.save();
    // The note now differs from the text being written. On success the composer may clear only
    // what it has saved, so this longer text has to survive.
    composer.setNote(QStringLiteral("First, and then"));
    QVERIFY(HistoryFixture::settle([&] { return !logged.isEmpty(); }));
    // Draining before counting gives a second write time to show itself, so a count of 1 means
    // that the second press was ignored and not merely late.
    f.drain();
    QCOMPARE(logged.size(), 1);
    QCOMPARE(composer.note(), QStringLiteral("First, and then"));
    // Without an undo step the line does not promise one.
    QCOMPARE(composer.notice(), QStringLiteral("Logged."));
}

// Goes through undo and redo twice, because the second undo has to work on the record that the
// first redo put back. The step keeps its name on both sides.
void TestLogComposer::undoAndRedoAlternateUnderOneName()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    LogComposer composer(f.store.get(), nullptr);
    composer.setRegisterUndo(f.registerUndo());
    composer.setContact(ada);
    composer.setKind(Kind::meeting);
    composer.setNote(QStringLiteral("Dinner"));
    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));
    // Kept from before the first undo, so that each restored record can be compared whole. A redo
    // that logged a fresh touch would have another id and fail.
    const Interaction written = f.historyOf(*ada.id).first();

    for (int round = 0; round < 2; ++round) {
        f.undoStep();
        QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).isEmpty(); }));
        QCOMPARE(f.undo.redoText(), QStringLiteral("Log Met up"));
        f.redoStep();
        QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));
        // The same record comes back, with its id.
        QCOMPARE(f.historyOf(*ada.id).first(), written);
        QCOMPARE(f.undo.undoText(), QStringLiteral("Log Met up"));
    }
}

// Sets up three pending hand-offs, to Ada, to Bob and to both together, and logs a touch with Ada.
// Only the one that is hers alone may be settled; a touch with her says nothing about Bob, so the
// joint one stays.
void TestLogComposer::settlesOnlyThePersonsHandoffs()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Contact bob = f.add(QStringLiteral("Bob"));
    Handoffs handoffs;
    // Fills in the arguments that do not matter here, so the calls below differ only in place and
    // people, and returns the id by which each hand-off is looked up afterwards.
    const auto add = [&](const Handoffs::Place &place, const QList<qint64> &ids) {
        const QUuid id = QUuid::createUuid();
        handoffs.add(id, place, ids, QString(), QString(), QStringLiteral("Keep Warm"), QString(), QString(),
            QString(), false, Clock::now(), {});
        return id;
    };
    const QUuid adas = add(Handoffs::Place::contact(*ada.id), { *ada.id });
    const QUuid bobs = add(Handoffs::Place::contact(*bob.id), { *bob.id });
    const QUuid both = add(Handoffs::Place::fit(QStringLiteral("ask:1:2")), { *ada.id, *bob.id });

    LogComposer composer(f.store.get(), &handoffs);
    composer.setContact(ada);
    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    QVERIFY(HistoryFixture::settle([&] { return !logged.isEmpty(); }));
    QVERIFY(!handoffs.pendingWithId(adas));
    // The hand-off has left the pending list with an outcome on record, and that outcome does not
    // count it as sent.
    QVERIFY(handoffs.outcome(adas) && !handoffs.outcome(adas)->sent);
    QVERIFY(handoffs.pendingWithId(bobs));
    QVERIFY(handoffs.pendingWithId(both));
}

// The draft has a name but no id, because it was never added to the store, so there is nobody to
// log a touch for. save() must not start at all and the typed text must stay.
void TestLogComposer::personNotStoredSavesNothing()
{
    HistoryFixture f;
    Contact draft;
    draft.firstName = QStringLiteral("Ada");
    LogComposer composer(f.store.get(), nullptr);
    composer.setContact(draft);
    composer.setNote(QStringLiteral("Kept"));
    composer.save();
    QVERIFY(!composer.isSaving());
    f.drain();
    QCOMPARE(composer.note(), QStringLiteral("Kept"));
    // Without an id there is no person to look up, so the test checks that the store holds no
    // history for anyone.
    QVERIFY(f.store->network()->historyByContact.isEmpty());
}

// What is typed belongs to a person and not to a particular copy of their record: a changed copy
// with the same id keeps it, another id clears it.
void TestLogComposer::anotherPersonStartsAfresh()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Contact bob = f.add(QStringLiteral("Bob"));
    LogComposer composer(f.store.get(), nullptr);
    composer.setContact(ada);
    composer.setKind(Kind::email);
    composer.setNote(QStringLiteral("For Ada only"));
    // A new snapshot of the same person keeps what is typed.
    Contact renamed = ada;
    renamed.lastName = QStringLiteral("Lovelace");
    composer.setContact(renamed);
    QCOMPARE(composer.note(), QStringLiteral("For Ada only"));
    composer.setContact(bob);
    QVERIFY(composer.note().isEmpty());
    // The kind had been set to email for Ada. It goes back to call for Bob, so one person's choice
    // does not carry over to the next.
    QCOMPARE(composer.kind(), Kind::call);
}

// The chosen column is the kind expected afterwards. requests() starts from email, so email here
// means that the kind was left alone, either because the request was not taken or because it named
// no kind.
void TestLogComposer::requests_data()
{
    QTest::addColumn<bool>("forThisPerson");
    QTest::addColumn<std::optional<Kind>>("kind");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<Kind>("chosen");
    QTest::newRow("another person's request stays")
        << false << std::optional<Kind>(Kind::text) << false << Kind::email;
    QTest::newRow("with a kind") << true << std::optional<Kind>(Kind::text) << true << Kind::text;
    QTest::newRow("a kind the picker does not offer")
        << true << std::optional<Kind>(Kind::intro) << true << Kind::intro;
    QTest::newRow("without a kind") << true << std::optional<Kind>() << true << Kind::email;
}

// A request that is taken sets the kind if it has one, moves the day back to today and asks for
// the focus once. One for another person changes none of these. The half-written note stays in
// both cases.
void TestLogComposer::requests()
{
    QFETCH(bool, forThisPerson);
    QFETCH(std::optional<Kind>, kind);
    QFETCH(bool, taken);
    QFETCH(Kind, chosen);
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    const Contact bob = f.add(QStringLiteral("Bob"));
    LogComposer composer(f.store.get(), nullptr);
    composer.setContact(ada);
    composer.setKind(Kind::email);
    const QDate today = Clock::now().toLocalTime().date();
    composer.setDay(today.addDays(-5));
    composer.setNote(QStringLiteral("Half a thought"));
    QSignalSpy focus(&composer, &LogComposer::focusNoteRequested);

    // No request at all is also answered with false. The focus spy already exists here, so a focus
    // wrongly asked for by this call would spoil the count checked below.
    QVERIFY(!composer.takeRequest(std::nullopt));
    const LogComposer::Request request { forThisPerson ? *ada.id : *bob.id, kind };
    QCOMPARE(composer.takeRequest(request), taken);
    QCOMPARE(composer.kind(), chosen);
    QCOMPARE(composer.day(), taken ? today : today.addDays(-5));
    QCOMPARE(focus.size(), taken ? 1 : 0);
    QCOMPARE(composer.note(), QStringLiteral("Half a thought"));
}

// Intro is not among LogComposer::kinds(), so it can get here only through a request. It must be
// stored as intro and name the undo step, not fall back to a kind that the picker offers.
void TestLogComposer::requestedIntroLogsUnderItsName()
{
    HistoryFixture f;
    const Contact ada = f.add(QStringLiteral("Ada"));
    LogComposer composer(f.store.get(), nullptr);
    composer.setRegisterUndo(f.registerUndo());
    composer.setContact(ada);
    QVERIFY(composer.takeRequest(LogComposer::Request { *ada.id, Kind::intro }));
    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    QVERIFY(HistoryFixture::settle([&] { return !logged.isEmpty(); }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Log Intro"));
    QVERIFY(HistoryFixture::settle([&] { return f.historyOf(*ada.id).size() == 1; }));
    QCOMPARE(f.historyOf(*ada.id).first().kind, Kind::intro);
}

namespace {

// An idea engine that finds one introduction per touch logged with a person ("intro:" and the
// count), or, while `growing` is off, the same one every time.
struct CountingIdeas
{
    // Read by the recompute function, which may run on a pool thread, and changed by the test;
    // hence atomic. It is shared so that the function can go on using it even if this struct is
    // gone.
    std::shared_ptr<std::atomic_bool> growing = std::make_shared<std::atomic_bool>(true);

    void install(Store &store)
    {
        // A local copy of the pointer is captured, so the stored function holds the flag itself
        // and not a pointer to this struct.
        auto grows = growing;
        store.setRecompute([grows](std::shared_ptr<const Network> network, const Derived &,
                               const std::atomic_bool &) {
            // The count travels as the length of a list of blank contacts under the person's id:
            // two logged touches give a list of two. With growing off the list is empty whatever
            // the history holds.
            auto ideas = std::make_shared<Ideas>();
            for (auto it = network->historyByContact.cbegin(); it != network->historyByContact.cend(); ++it)
                ideas->invited.insert(it.key(), QList<Contact>(grows->load() ? it->size() : 0));
            return Derived { ideas, nullptr };
        });
        // Makes one line from that length, with the number in its key. Two touches give "intro:2",
        // so each save brings a key that was not there before; with growing off the key stays
        // "intro:0" and nothing looks new.
        store.setPersonLines([](const Ideas &ideas, qint64 contactId) {
            QMap<QString, QString> lines;
            const qsizetype count = ideas.invited.value(contactId).size();
            lines.insert(QStringLiteral("intro:%1").arg(count), QStringLiteral("Meet number %1").arg(count));
            return lines;
        });
    }
};

// Saves and returns once the idea lines have had time to arrive. A failed QVERIFY in here leaves
// only this helper, not the test that called it, so callers still check the result for themselves.
void saveAndWait(HistoryFixture &f, LogComposer &composer)
{
    QSignalSpy changed(&composer, &LogComposer::changed);
    QSignalSpy logged(&composer, &LogComposer::logged);
    composer.save();
    QVERIFY(HistoryFixture::settle([&] { return !logged.isEmpty(); }));
    // The idea lines are worked out on the pool after the write; they have arrived once it is done.
    f.drain();
    // The order matters: the first drain lets the write's follow-up work reach the pool, this
    // waits for the pool to finish it, and the last drain delivers the results back to this
    // thread.
    flushPool();
    f.drain();
}

} // namespace

// Runs the notice against hand-driven time. The first save is at 0 s and the second at 5 s, so the
// first timer falls due at 8 s and the second at 13 s. The lines must outlast the first timer and
// go exactly with the second.
void TestLogComposer::newIdeasShowAndClearAfterEightSeconds()
{
    HistoryFixture f;
    CountingIdeas engine;
    engine.install(*f.store);
    const Contact ada = f.add(QStringLiteral("Ada"));
    // Waits until ideas exist before anything is saved, so that there is an earlier state, without
    // any touches, for the first save's lines to be new against.
    QVERIFY(HistoryFixture::settle([&] { return bool(f.store->ideas()); }));
    DrivenTimers timers;
    LogComposer composer(f.store.get(), nullptr);
    // Replaces the composer's way of running something later, so eight seconds pass through
    // advance() and not by waiting.
    composer.setLater(timers.later());
    composer.setContact(ada);

    saveAndWait(f, composer);
    QVERIFY(HistoryFixture::settle([&] { return !composer.fresh().isEmpty(); }));
    QCOMPARE(composer.fresh(),
        (QList<Store::IdeaLine> { { QStringLiteral("intro:1"), QStringLiteral("Meet number 1") } }));
    QVERIFY(composer.newIdeaNotice());
    QCOMPARE(composer.newIdeaNotice()->text, QStringLiteral("New idea: Meet number 1."));
    // An introduction has a place to be shown, so the notice has a target; NewIdeaNoticeView shows
    // its button for such a notice.
    QVERIFY(composer.newIdeaNotice()->target);

    // A second save five seconds later brings other lines; the first save's timer leaves them.
    QVERIFY(HistoryFixture::settle(
        [&] { return f.store->ideas() && f.store->ideas()->invited.value(*ada.id).size() == 1; }));
    // The store's ideas have caught up with the first touch by now, so the second save is compared
    // with "intro:1" and finds "intro:2" new.
    timers.advance(5s);
    saveAndWait(f, composer);
    QVERIFY(
        HistoryFixture::settle([&] { return composer.fresh().value(0).key == QStringLiteral("intro:2"); }));
    // This reaches 8 s, when the first save's timer runs. It must see that its lines have been
    // replaced and leave the current ones.
    timers.advance(3s);
    QCOMPARE(composer.fresh().value(0).key, QStringLiteral("intro:2"));
    // Stops at 12.999 s, one millisecond short of eight seconds after the second save; the next
    // step crosses the limit.
    timers.advance(4999ms);
    QVERIFY(!composer.fresh().isEmpty());
    timers.advance(1ms);
    QVERIFY(composer.fresh().isEmpty());
    QVERIFY(!composer.newIdeaNotice());
}

// The first save shows a new idea; the second finds none and must take the old notice away at
// once. The timers are never advanced here, so the eight-second timer cannot be what clears it.
void TestLogComposer::saveWithoutNewIdeasTakesTheNoticeAway()
{
    HistoryFixture f;
    CountingIdeas engine;
    engine.install(*f.store);
    const Contact ada = f.add(QStringLiteral("Ada"));
    QVERIFY(HistoryFixture::settle([&] { return bool(f.store->ideas()); }));
    DrivenTimers timers;
    LogComposer composer(f.store.get(), nullptr);
    composer.setLater(timers.later());
    composer.setContact(ada);
    saveAndWait(f, composer);
    QVERIFY(HistoryFixture::settle([&] { return !composer.fresh().isEmpty(); }));

    engine.growing->store(false);
    // Installing the engine again works the current snapshot out afresh, to the steady answer.
    engine.install(*f.store);
    // The steady answer must be in place before the second save. The lines before and after it are
    // then both "intro:0"; with the old ideas still there, "intro:0" would itself have looked new.
    QVERIFY(HistoryFixture::settle(
        [&] { return f.store->ideas() && f.store->ideas()->invited.value(*ada.id).isEmpty(); }));
    saveAndWait(f, composer);
    QVERIFY(HistoryFixture::settle([&] { return composer.fresh().isEmpty(); }));
}

// White space alone counts as an empty note and is replaced by the transcript, while real words
// are kept and followed by one space and the transcript.
void TestLogComposer::transcript_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("after");
    QTest::newRow("into an empty note") << ""
                                        << "We talked about boats";
    QTest::newRow("into white space") << "  \n "
                                      << "We talked about boats";
    QTest::newRow("after words") << "Lunch."
                                 << "Lunch. We talked about boats";
}

void TestLogComposer::transcript()
{
    QFETCH(QString, note);
    QFETCH(QString, after);
    // Neither a store nor hand-offs are needed, because adding a transcript changes only the note
    // in memory and saves nothing.
    LogComposer composer(nullptr, nullptr);
    composer.setNote(note);
    QSignalSpy focus(&composer, &LogComposer::focusNoteRequested);
    composer.insertTranscript(QStringLiteral("We talked about boats"));
    QCOMPARE(composer.note(), after);
    // Each transcript asks for the focus once, so the writer can go on from the spoken text.
    QCOMPARE(focus.size(), 1);
}

void TestLogComposer::texts()
{
    // The order matters as well as the content: the picker lists the kinds in this order, and
    // requestedKindShowsInThePicker relies on index 2 being text.
    QCOMPARE(LogComposer::kinds(),
        (QList<Kind> { Kind::call, Kind::meeting, Kind::text, Kind::email, Kind::other }));
    LogComposer composer(nullptr, nullptr);
    Contact someone;
    // With no person set the hint has no name to use and says "them". A first name is enough to
    // change it, even for someone who is not stored.
    QCOMPARE(composer.saveHint(), QStringLiteral("Notes feed matching, so the right finds reach them."));
    someone.firstName = QStringLiteral("Ada");
    composer.setContact(someone);
    QCOMPARE(composer.saveHint(), QStringLiteral("Notes feed matching, so the right finds reach Ada."));
    // The shortcut's text is passed in, so the help can show the keys in whatever form the caller
    // uses for them.
    QCOMPARE(LogComposer::saveHelp(QStringLiteral("Ctrl+Return")),
        QStringLiteral("Save to history (Ctrl+Return while writing)"));
}

VELKA_TEST_GUILESS_MAIN(TestLogComposer)
} // namespace tst_logcomposer
#include "tst_logcomposer.moc"
