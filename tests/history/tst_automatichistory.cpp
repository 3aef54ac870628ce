/*
 * Runs AutomaticHistory against a real encrypted store, a clock that moves when a test moves it,
 * and fake message and calendar sources, and checks its statuses, signals, watches and what it
 * stores. A test sets the switches in the defaults and the answers in FakeState, then calls
 * start(), because init() leaves the history built but not started. Reads run on the global thread
 * pool and take their answers from the shared FakeState; their results come back as a status and
 * as writes to the store. Tests therefore wait with settle() or await() before they compare the
 * status or the store's network() snapshot. A few cases swap in the quiet sources or this
 * computer's own, the latter with HOME pointed at a temporary folder.
 */
#include "chatdatabase.h"
#include "history/automatichistory.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QDir>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <memory>

// How a status reads in a failed comparison.
char *toString(const AutomaticHistory::Status &status)
{
    // Indexed by the enum's integer value, so the strings must keep the order of Status::Kind. A
    // kind added there needs its string here too, or the lookup runs past the end of the array.
    static const char *const kinds[] = { "updated", "failed", "off", "needsAccess", "working" };
    QString text = QString::fromLatin1(kinds[int(status.kind())]);
    // The date is printed with milliseconds so that two statuses that differ by less than a second
    // don't look alike in a failure message.
    if (status.kind() == AutomaticHistory::Status::Kind::updated)
        text += QStringLiteral("(%1, %2)").arg(status.people()).arg(status.at().toString(Qt::ISODateWithMs));
    if (status.kind() == AutomaticHistory::Status::Kind::failed)
        text += QStringLiteral("(%1)").arg(status.sentence());
    // Qt Test frees the returned text with delete[], so it has to be a heap copy; a pointer into
    // the temporary byte array would dangle as soon as this returns.
    return qstrdup(text.toUtf8().constData());
}

// Needed by QTest::addColumn and QFETCH for the data-driven cases below. The macro specialises a
// Qt template, so it has to stand at global scope, outside the test's namespace.
Q_DECLARE_METATYPE(AutomaticHistory::Status)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace tst_automatichistory {

using Status = AutomaticHistory::Status;
using Message = AutomaticHistory::Message;

namespace {

// The moment the fixed clock starts at. Dates in the fake answers and logged touches are offsets
// from it, so expected values such as Status::updated(1, startTime) hold exactly, whatever the
// real time is.
const QDateTime startTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
// Compared word for word with what the system sources report when the chat database is absent, so
// it has to change together with that sentence.
const QString noHistory = QStringLiteral("There’s no Messages history on this computer.");

// What the fake sources answer and how often they were asked. Reads can be held at a gate, one per
// call, so a test decides in which order overlapping runs finish.
struct FakeState
{
    // Guards the answers and the recorded arguments, which pool threads use while the test's
    // thread is running.
    QMutex mutex;
    // The answer lists must never be empty: answer() falls back to the last element. The default
    // is one successful read that found no messages.
    QList<AutomaticHistory::MessagesRead> messageAnswers { QList<Message>() };
    std::optional<QList<Message>> incomingAnswer = QList<Message>();
    QList<AutomaticHistory::CalendarRead> calendarAnswers { AutomaticHistory::CalendarRead() };
    QList<QDateTime> incomingSince;
    QList<AutomaticHistory::CalendarFiles> calendarFiles;
    // Counts calls and numbers them at once: the value before the increment picks the gate and the
    // answer. It goes up before answer() can block, so a test can wait for a count of 1 and know
    // that the first read has begun, even while that read is held.
    std::atomic<int> messageReads = 0;
    std::atomic<int> incomingReads = 0;
    std::atomic<int> calendarReads = 0;
    bool gated = false;
    // Picked by call number, not by source: the first message read and the first calendar read
    // both wait at gates[0]. With gating on, a source may be read at most eight times, since the
    // index isn't checked.
    QSemaphore gates[8];

    // Waits at the call's gate when gated, then gives the call's answer (the last one repeats).
    template <typename T> T answer(const QList<T> &answers, int call)
    {
        // The gate is passed before the mutex is taken. The other way round, a held read would
        // keep the mutex and block the reads that are meant to overtake it.
        if (gated)
            gates[call].acquire();
        const QMutexLocker lock(&mutex);
        // With two answers, call 0 gets the first, call 1 the second, and calls 2, 3 and so on the
        // second again.
        return answers.at(qMin(call, int(answers.size()) - 1));
    }

    // The calendar watches alive, the files of the newest and what it reports changes to.
    int watches = 0;
    // These belong to watchCalendar and aren't covered by the mutex, unlike the recorded reads
    // above. `changed` stays set after its watch is gone, so a late report can be played through
    // it.
    QStringList watchedFiles;
    std::function<void()> changed;
};

// Stands in for a file watch and does nothing but count itself. The count shows whether the
// history dropped the old watch when it made a new one or was switched off.
struct FakeWatch : QObject
{
    explicit FakeWatch(std::shared_ptr<FakeState> state)
        : state(std::move(state))
    {
        // `this->` matters here: plain `state` names the constructor's parameter, which the
        // initialiser has just moved from and left null.
        ++this->state->watches;
    }
    ~FakeWatch() override { --state->watches; }
    std::shared_ptr<FakeState> state;
};

// A handle is a person's phone number as typed; an attendee is "mailto:" and an e-mail address.
AutomaticHistory::Sources fakeSources(const std::shared_ptr<FakeState> &state)
{
    // The lambdas that record or answer hold the state by shared pointer, so a read still on the
    // pool keeps it alive even if the history that started it has been replaced.
    AutomaticHistory::Sources sources;
    sources.lastMessages = [state] { return state->answer(state->messageAnswers, state->messageReads++); };
    sources.incoming = [state](const QDateTime &since) {
        const QMutexLocker lock(&state->mutex);
        // The date is recorded before the count goes up, so a test that has seen incomingReads
        // reach 1 finds the matching entry in incomingSince.
        state->incomingSince.append(since);
        ++state->incomingReads;
        return state->incomingAnswer;
    };
    sources.readCalendar = [state](const AutomaticHistory::CalendarFiles &files, const QDateTime &) {
        {
            // Locked in a scope of its own because answer() takes the same mutex, which isn't
            // recursive: still holding it there would deadlock. Recording before the gate also
            // means that the files of a held read can already be seen.
            const QMutexLocker lock(&state->mutex);
            state->calendarFiles.append(files);
        }
        return state->answer(state->calendarAnswers, state->calendarReads++);
    };
    // Keeps the newest message date for each person whose phone equals the handle character for
    // character. A person not yet in the hash yields an invalid date, which counts as earlier than
    // a valid one, so the first match is taken. Messages three and five days old for Ann leave the
    // one three days old; a handle nobody has adds no entry.
    sources.latestMessages = [](const QList<Message> &messages, const QList<Contact> &people) {
        QHash<qint64, QDateTime> latest;
        for (const Contact &person : people) {
            for (const Message &message : messages) {
                if (person.id && !person.phone.isEmpty() && message.handle == person.phone
                    && message.date > latest.value(*person.id))
                    latest.insert(*person.id, message.date);
            }
        }
        return latest;
    };
    // Same search by e-mail, for meetings that are over: one ending exactly at `now` counts, one
    // ending a second later doesn't. People without an e-mail address are skipped.
    sources.latestMeetings = [](const QList<ObservedHistory::Meeting> &meetings, const QList<Contact> &people,
                                 const QDateTime &now) {
        QHash<qint64, QDateTime> latest;
        for (const Contact &person : people) {
            for (const ObservedHistory::Meeting &meeting : meetings) {
                if (person.id && !person.email.isEmpty() && meeting.end <= now
                    && meeting.attendeeEmails.contains(QStringLiteral("mailto:") + person.email)
                    && meeting.end > latest.value(*person.id))
                    latest.insert(*person.id, meeting.end);
            }
        }
        return latest;
    };
    sources.handleResolver = [](const QList<Contact> &people) -> WhatLanded::HandleResolver {
        // The list of people is captured by value because the resolver is returned and used after
        // this call, when the reference may no longer be valid.
        return [people](const QString &handle) -> std::optional<qint64> {
            for (const Contact &person : people) {
                if (!person.phone.isEmpty() && person.phone == handle)
                    return person.id;
            }
            return std::nullopt;
        };
    };
    // Overwrites the files and the callback of any earlier watch, so the state describes the
    // newest one, while `watches` tells how many are alive.
    sources.watchCalendar = [state](const QStringList &files, std::function<void()> changed) {
        state->watchedFiles = files;
        state->changed = std::move(changed);
        return std::make_unique<FakeWatch>(state);
    };
    // The same path as in calendarFilesAndOwnAddresses(), which lists it a second time in the
    // defaults to see the duplicate dropped.
    sources.defaultCalendarFile
        = QStringLiteral("/home/me/.local/share/evolution/calendar/system/calendar.ics");
    return sources;
}

} // namespace

class TestAutomaticHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Two reads may wait at their gates while a third runs.
        QThreadPool::globalInstance()->setMaxThreadCount(
            qMax(4, QThreadPool::globalInstance()->maxThreadCount()));
    }

    // Gives each case a new store, new defaults and new answers, so nothing a test breaks or
    // switches on reaches the next one.
    void init()
    {
        m_clock = std::make_unique<FixedClock>(startTime);
        m_data = std::make_unique<EncryptedStore>();
        QVERIFY(m_data->dir.isValid());
        m_store = m_data->store.get();
        // The store loads in the background; the tests read its network() snapshot directly, so
        // they have to wait for it here.
        QVERIFY(settle([this] { return m_store->isLoaded(); }));
        m_defaults = std::make_unique<Defaults>();
        m_state = std::make_shared<FakeState>();
        // Not started yet, and start() is itself a run. Tests that want a source on set its switch
        // and its answers first.
        m_history = std::make_unique<AutomaticHistory>(*m_defaults, fakeSources(m_state));
    }

    void cleanup()
    {
        // Let gated reads go so no pool thread waits past the test.
        for (QSemaphore &gate : m_state->gates)
            gate.release(4);
        QThreadPool::globalInstance()->waitForDone();
        // Taken down from the top: the history works on the store and the defaults, so it goes
        // first, once no read is left on the pool. m_store merely points into m_data and is
        // cleared before its owner is destroyed.
        m_history.reset();
        m_store = nullptr;
        m_data.reset();
        m_defaults.reset();
        m_clock.reset();
    }

    // With both sources off, start() still counts as a run and sets lastRun, but neither source is
    // read. An empty list staying empty must not be announced either, hence the count of 0 for
    // upcomingChanged.
    void bothOffFirstRunLeavesBothOff()
    {
        QSignalSpy upcoming(m_history.get(), &AutomaticHistory::upcomingChanged);
        m_history->start(*m_store);
        QCOMPARE(m_history->messages(), Status::off());
        QCOMPARE(m_history->calendar(), Status::off());
        QVERIFY(m_history->upcoming().isEmpty());
        QVERIFY(m_history->happening().isEmpty());
        QVERIFY(!m_history->isWatchingCalendar());
        QCOMPARE(m_history->lastRun(), startTime);
        await(m_history->refresh());
        QCOMPARE(m_state->messageReads, 0);
        QCOMPARE(m_state->calendarReads, 0);
        QCOMPARE(upcoming.count(), 0);
    }

    void quietSourcesFindNothingButTheMeetingsGiven()
    {
        // Both sources on: the quiet ones read and watch nothing, change nobody's dates and give the
        // meetings as the list holds them at each read.
        const qint64 ann
            = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"), QStringLiteral("ann@x.org"));
        // Shared with the quiet sources, so a meeting appended after start() is picked up by the
        // next read without building the history again.
        auto meetings = std::make_shared<QList<UpcomingMeeting>>();
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history
            = std::make_unique<AutomaticHistory>(*m_defaults, AutomaticHistory::Sources::quiet(meetings));
        m_history->start(*m_store);
        QVERIFY(settle([this] {
            return m_history->messages().kind() == Status::Kind::updated
                && m_history->calendar().kind() == Status::Kind::updated;
        }));
        QCOMPARE(m_history->messages(), Status::updated(0, startTime));
        QCOMPARE(m_history->calendar(), Status::updated(0, startTime));
        QVERIFY(m_history->isWatchingCalendar());
        QVERIFY(m_history->upcoming().isEmpty());

        // Takes just the upcoming half of the fake read; the past meeting with Ann is left out.
        // The last check then shows that a listed meeting ahead doesn't give her an observed date.
        meetings->append(calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4)).upcoming);
        await(m_history->refresh());
        QCOMPARE(m_history->upcoming(), *meetings);
        QVERIFY(m_store->network()->observedByContact.value(ann).isEmpty());
    }

    void statusEquality_data()
    {
        QTest::addColumn<Status>("a");
        QTest::addColumn<Status>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same count and date")
            << Status::updated(3, startTime) << Status::updated(3, startTime) << true;
        QTest::newRow("other count") << Status::updated(3, startTime) << Status::updated(2, startTime)
                                     << false;
        QTest::newRow("other date") << Status::updated(3, startTime)
                                    << Status::updated(3, startTime.addSecs(1)) << false;
        QTest::newRow("same sentence") << Status::failed(noHistory) << Status::failed(noHistory) << true;
        QTest::newRow("other sentence")
            << Status::failed(noHistory) << Status::failed(QStringLiteral("x")) << false;
        QTest::newRow("other kinds") << Status::off() << Status::needsAccess() << false;
        QTest::newRow("working") << Status::working() << Status::working() << true;
    }

    void statusEquality()
    {
        QFETCH(Status, a);
        QFETCH(Status, b);
        QFETCH(bool, equal);
        // Compares the result of == with the expected bool rather than `a` with `b`, so the rows
        // with unequal statuses are tested as well.
        QCOMPARE(a == b, equal);
    }

    void activationRunsAtMostEvery900Seconds_data()
    {
        // No value stands for an instance that has never run. The other rows sit on both sides of
        // the limit: at exactly 900 seconds an activation is still ignored, at 901 it runs.
        QTest::addColumn<std::optional<qint64>>("afterLastRun");
        QTest::addColumn<bool>("runs");
        QTest::newRow("before any run") << std::optional<qint64>() << true;
        QTest::newRow("at once") << std::optional<qint64>(0) << false;
        QTest::newRow("900 s after") << std::optional<qint64>(900) << false;
        QTest::newRow("901 s after") << std::optional<qint64>(901) << true;
    }

    void activationRunsAtMostEvery900Seconds()
    {
        QFETCH(std::optional<qint64>, afterLastRun);
        QFETCH(bool, runs);
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        if (afterLastRun) {
            m_history->start(*m_store);
            QVERIFY(settle([this] { return m_history->messages().kind() == Status::Kind::updated; }));
            m_clock->advanceSeconds(*afterLastRun);
        } else {
            m_history->start(*m_store);
            // start() is itself a run: forget it by a fresh instance that has the store but never ran.
            QVERIFY(settle([this] { return m_history->messages().kind() == Status::Kind::updated; }));
            m_history = std::make_unique<AutomaticHistory>(*m_defaults, fakeSources(m_state));
            QVERIFY(!m_history->lastRun());
        }
        // start() has already read once, so the checks below compare with this count rather than
        // with 0.
        const int readsBefore = m_state->messageReads;
        m_history->applicationActivated();
        if (runs) {
            QCOMPARE(m_history->lastRun(), m_clock->now());
            // A read is awaited just for the instance that was started. The fresh one wasn't
            // started in this test, so for that row the new lastRun is the whole check.
            if (afterLastRun) {
                QVERIFY(settle([&] { return m_state->messageReads == readsBefore + 1; }));
            }
        } else {
            QCOMPARE(m_history->lastRun(), startTime);
            QCOMPARE(m_history->messages().kind(), Status::Kind::updated);
            // An unwanted read would run on the pool and might not have been counted yet, so the
            // pool is flushed before the count is compared.
            flushPool();
            QCOMPARE(m_state->messageReads, readsBefore);
        }
    }

    void calendarBurstLeadsToOneRead()
    {
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(m_history->isWatchingCalendar());
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_state->calendarReads, 1);

        // The changes come at 0, 500, 1000, 1500 and 2000 ms. Counted from the first change, the
        // re-read would be due at 2000 ms; that it isn't shows each change starting the two
        // seconds afresh. The last one makes it due at 4000 ms.
        for (int change = 0; change < 5; ++change) {
            if (change > 0)
                m_clock->advanceMilliseconds(500);
            m_state->changed();
            // Woken early, the re-read is not due yet.
            QVERIFY(wakeCalendarChange());
            QVERIFY(m_history->calendar().kind() != Status::Kind::working);
        }
        m_clock->advanceMilliseconds(1999);
        // Now at 3999 ms. The last wake stopped the timer and no change has come since, so this
        // succeeds only if the history armed the timer again on finding the re-read not yet due.
        QVERIFY(wakeCalendarChange());
        QVERIFY(m_history->calendar().kind() != Status::Kind::working);
        m_clock->advanceMilliseconds(1);
        QVERIFY(wakeCalendarChange());
        // At 4000 ms the read starts inside the wake itself. No event has run since, so the status
        // is still working here, even if the read has already finished on the pool.
        QCOMPARE(m_history->calendar(), Status::working());
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_state->calendarReads, 2);
        QVERIFY(!calendarTimer()->isActive());
        // Messages is not read on calendar changes.
        QCOMPARE(m_state->messageReads, 0);
    }

    void calendarChangeAfterSwitchingOffReadsNothing()
    {
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_state->watches, 1);
        // A copy of the old watch's callback, kept to call it after the watch is gone.
        const std::function<void()> changed = m_state->changed;
        // Leaves a re-read pending at the moment the calendar is switched off, the first of the
        // two ways a late change could lead to a read.
        changed();
        await(m_history->setCalendar(false));
        QVERIFY(!m_history->isWatchingCalendar());
        QCOMPARE(m_state->watches, 0);
        // A change that still arrives from the old watch.
        changed();
        // Past the two-second delay, so a re-read still pending would now be due. Whether the
        // timer is left running isn't prescribed; if it is, waking it must not read.
        m_clock->advanceSeconds(3);
        if (calendarTimer()->isActive())
            QVERIFY(wakeCalendarChange());
        QCOMPARE(m_history->calendar(), Status::off());
        flushPool();
        QCOMPARE(m_state->calendarReads, 1);
    }

    void missingDatabaseFailsWithoutReplySearch()
    {
        const qint64 ann = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"));
        // A link shared two days ago would normally lead to a search for replies, so an empty
        // incomingSince below is due to the failed read and not to there being nothing to search
        // for.
        addTouch(ann, startTime.addDays(-2), Interaction::Kind::sharedLink);
        m_state->messageAnswers = { Status::failed(noHistory) };
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->messages().kind() == Status::Kind::failed; }));
        QCOMPARE(m_history->messages(), Status::failed(noHistory));
        // The second run gets the same failure, since the last answer repeats. Waiting for it to
        // end also gives the first run's follow-ups time to show up as an unwanted search.
        await(m_history->refresh());
        QVERIFY(m_state->incomingSince.isEmpty());
    }

    void switchingMessagesOnWithoutAccessNeedsAccess()
    {
        const qint64 ann = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"));
        m_history->start(*m_store);
        // Set after start(), which is fine while messages are off, as nothing has been read yet.
        // The first read succeeds and the second reports the lost access.
        m_state->messageAnswers = { QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-1) } },
            Status::needsAccess() };
        await(m_history->setMessages(true));
        QVERIFY(m_defaults->boolValue(QStringLiteral("history.messages")));
        QCOMPARE(m_history->messages(), Status::updated(1, startTime));
        QVERIFY(settle([&] { return observed(ann, ObservedTouch::Source::messages).isValid(); }));
        // Access lost: the status says so and the dates of the last good run stay.
        await(m_history->refresh());
        QCOMPARE(m_history->messages(), Status::needsAccess());
        // A wrong removal of the date would be a write still under way, so the writes are let
        // through before the date is compared.
        drain();
        QCOMPARE(observed(ann, ObservedTouch::Source::messages), startTime.addDays(-1));
    }

    void messagesRunStoresDatesAndReplies()
    {
        const qint64 ann = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"));
        const qint64 bo = addPerson(QStringLiteral("Bo"), QStringLiteral("555 0200"));
        // The reply below comes nine days before startTime, one day after this link, and from
        // Ann's number. Bo's link gets no reply but is the oldest inside the window, so it sets
        // where the search begins.
        const qint64 shared = addTouch(ann, startTime.addDays(-10), Interaction::Kind::sharedLink);
        addTouch(bo, startTime.addDays(-20), Interaction::Kind::sharedLink);
        // Older than a year: not searched.
        addTouch(bo, startTime.addSecs(-AutomaticHistory::replyWindowSeconds), Interaction::Kind::sharedLink);
        // Three messages but one person: Ann's two give the one from three days ago, and the
        // unknown handle matches nobody. Hence updated(1) below, which counts people and not
        // messages.
        m_state->messageAnswers = { QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-3) },
            { QStringLiteral("555 0100"), startTime.addDays(-5) },
            { QStringLiteral("unknown"), startTime } } };
        m_state->incomingAnswer = QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-9) } };
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_state->incomingReads == 1; }));
        QCOMPARE(m_history->messages(), Status::updated(1, startTime));
        // One search covers the shared links, from the oldest one inside the window. The link
        // exactly replyWindowSeconds old is already outside; were it included, this date would be
        // about a year back.
        QCOMPARE(m_state->incomingSince, QList<QDateTime> { startTime.addDays(-20) });
        QVERIFY(settle([&] { return m_store->network()->outcomes.contains(shared); }));
        QCOMPARE(m_store->network()->outcomes.value(shared).source, ShareOutcome::Source::messages);
        QCOMPARE(m_store->network()->outcomes.value(shared).date, startTime.addDays(-9));
        QCOMPARE(observed(ann, ObservedTouch::Source::messages), startTime.addDays(-3));
        QVERIFY(!observed(bo, ObservedTouch::Source::messages).isValid());
    }

    void noRecentSharedLinkReadsNoIncoming()
    {
        // Neither touch qualifies, each for one reason: the link is exactly as old as the window,
        // and the recent touch is a text, although addTouch() gives it a link as well.
        const qint64 ann = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"));
        addTouch(
            ann, startTime.addSecs(-AutomaticHistory::replyWindowSeconds), Interaction::Kind::sharedLink);
        addTouch(ann, startTime.addDays(-1), Interaction::Kind::text);
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_history->start(*m_store);
        await(m_history->refresh());
        QCOMPARE(m_history->messages().kind(), Status::Kind::updated);
        QVERIFY(m_state->incomingSince.isEmpty());
    }

    void failingStoreWriteReadsAsUpdatedWithNone()
    {
        const qint64 ann
            = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"), QStringLiteral("ann@x.org"));
        m_state->messageAnswers
            = { QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-3) } } };
        m_state->calendarAnswers = { calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4)) };
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        // Called after the person is added and before start(), so the refused writes are those of
        // the run itself.
        breakObservedWrites();
        m_history->start(*m_store);
        // Waits for the calendar alone and then expects the messages to be done too, so the test
        // relies on a run finishing messages first.
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        // Both sources found a date for Ann, so with working writes each would read updated(1).
        // The count is of people whose dates were stored, and a refused write stores none.
        QCOMPARE(m_history->messages(), Status::updated(0, startTime));
        QCOMPARE(m_history->calendar(), Status::updated(0, startTime));
        // The meetings ahead are kept whether or not the write went through.
        QCOMPARE(m_history->upcoming().size(), 1);
        QVERIFY(!observed(ann, ObservedTouch::Source::messages).isValid());
    }

    void beforeStartASourceThatIsOnStaysUnchanged()
    {
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_defaults->setBool(QStringLiteral("history.calendar"), false);
        // Watches for a status that changes and changes back, which comparing the final status
        // alone would miss.
        QSignalSpy messages(m_history.get(), &AutomaticHistory::messagesChanged);
        await(m_history->refresh());
        QCOMPARE(messages.count(), 0);
        QCOMPARE(m_history->messages(), Status::off());
        QCOMPARE(m_history->calendar(), Status::off());
        // Switching on before start() stores the choice, but there is no store to write to, so the
        // status stays off and nothing is read.
        await(m_history->setCalendar(true));
        QCOMPARE(m_history->calendar(), Status::off());
        QCOMPARE(m_state->messageReads, 0);
        QCOMPARE(m_state->calendarReads, 0);
        // Once started, the same run reads.
        m_history->start(*m_store);
        // Checked without waiting: start() sets the status before it returns, and the read's
        // result needs a turn of the event loop to arrive.
        QCOMPARE(m_history->messages(), Status::working());
    }

    void switchingMessagesOffRemovesWhatItFound()
    {
        const qint64 ann
            = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"), QStringLiteral("ann@x.org"));
        // Three touches with different fates: this link gets its reply from messages and loses it
        // again, the next is marked as answered by hand and keeps that, and the call is plain
        // history that must stay.
        const qint64 shared = addTouch(ann, startTime.addDays(-10), Interaction::Kind::sharedLink);
        const qint64 marked = addTouch(ann, startTime.addDays(-30), Interaction::Kind::sharedLink);
        const qint64 logged = addTouch(ann, startTime.addDays(-1), Interaction::Kind::call);
        await(m_store->write<int>([marked](db::Connection &c) {
            HistoryWrites::setReplied(c, marked, std::nullopt, ShareOutcome::Source::marked, startTime);
            return 0;
        }));
        m_state->messageAnswers
            = { QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-3) } } };
        m_state->incomingAnswer = QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-9) } };
        m_state->calendarAnswers = { calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4)) };
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QVERIFY(settle([&] { return m_store->network()->outcomes.contains(shared); }));

        await(m_history->setMessages(false));
        // Asked with a default of true, so a missing key would read as on. The check passes only
        // if the switch was really stored as off.
        QVERIFY(!m_defaults->boolValue(QStringLiteral("history.messages"), true));
        QCOMPARE(m_history->messages(), Status::off());
        QVERIFY(settle([&] { return !observed(ann, ObservedTouch::Source::messages).isValid(); }));
        QVERIFY(settle([&] { return !m_store->network()->outcomes.contains(shared); }));
        // One snapshot for the remaining checks, so they describe the same state even if the store
        // publishes another meanwhile.
        const std::shared_ptr<const Network> network = m_store->network();
        QCOMPARE(network->outcomes.value(marked).source, ShareOutcome::Source::marked);
        QCOMPARE(observed(ann, ObservedTouch::Source::calendar), startTime.addDays(-4));
        const QList<Interaction> history = network->historyByContact.value(ann);
        QVERIFY(std::any_of(
            history.cbegin(), history.cend(), [logged](const Interaction &i) { return i.id == logged; }));
        QCOMPARE(history.size(), 3);
    }

    void switchingCalendarOffEmptiesItsListsAtOnce()
    {
        const qint64 ann
            = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"), QStringLiteral("ann@x.org"));
        AutomaticHistory::CalendarRead read
            = calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4));
        // Begins ten minutes before startTime and ends ten minutes after it, so it is under way
        // during the read.
        read.happening = { CalendarEvent { QStringLiteral("e@1"), QStringLiteral("Offsite"),
            startTime.addSecs(-600), startTime.addSecs(600), false, true } };
        m_state->calendarAnswers = { read };
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_history->calendar(), Status::updated(1, startTime));
        QCOMPARE(m_history->happening(), read.happening);
        QCOMPARE(m_history->upcoming(), read.upcoming);
        QVERIFY(settle([&] { return observed(ann, ObservedTouch::Source::calendar).isValid(); }));

        QSignalSpy upcoming(m_history.get(), &AutomaticHistory::upcomingChanged);
        QSignalSpy happening(m_history.get(), &AutomaticHistory::happeningChanged);
        // The future is kept and not awaited yet, so the checks that follow see what setCalendar()
        // did before returning. Removing the stored dates takes a write and is awaited afterwards.
        const QFuture<void> off = m_history->setCalendar(false);
        QCOMPARE(m_history->calendar(), Status::off());
        QVERIFY(m_history->upcoming().isEmpty());
        QVERIFY(m_history->happening().isEmpty());
        QCOMPARE(upcoming.count(), 1);
        QCOMPARE(happening.count(), 1);
        await(off);
        QVERIFY(settle([&] { return !observed(ann, ObservedTouch::Source::calendar).isValid(); }));
    }

    void signalsOnlyWhenTheValueChanges()
    {
        // Nobody in the store has this address, the one answer repeats and the clock stands still,
        // so the second run ends on the same values as the first.
        m_state->calendarAnswers = { calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4)) };
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QSignalSpy upcoming(m_history.get(), &AutomaticHistory::upcomingChanged);
        QSignalSpy happening(m_history.get(), &AutomaticHistory::happeningChanged);
        QSignalSpy messages(m_history.get(), &AutomaticHistory::messagesChanged);
        QSignalSpy calendar(m_history.get(), &AutomaticHistory::calendarChanged);
        await(m_history->refresh());
        QCOMPARE(upcoming.count(), 0);
        QCOMPARE(happening.count(), 0);
        QCOMPARE(messages.count(), 0); // off, and off again
        // working, then updated at the same time and count: the status did change twice.
        QCOMPARE(calendar.count(), 2);
    }

    void calendarReadFailureShowsItsSentence()
    {
        const qint64 ann = addPerson(QStringLiteral("Ann"), QString(), QStringLiteral("ann@x.org"));
        // Carries a failure and no meetings. The one upcoming meeting found after the second run
        // must therefore come from the first: a failed read leaves the lists and the stored dates
        // as they were.
        AutomaticHistory::CalendarRead broken;
        broken.failure = QStringLiteral("The calendar file “work.ics” can’t be read.");
        m_state->calendarAnswers
            = { calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4)), broken };
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QVERIFY(settle([&] { return observed(ann, ObservedTouch::Source::calendar).isValid(); }));
        await(m_history->refresh());
        QCOMPARE(m_history->calendar(), Status::failed(broken.failure));
        QCOMPARE(m_history->upcoming().size(), 1);
        drain();
        QCOMPARE(observed(ann, ObservedTouch::Source::calendar), startTime.addDays(-4));
    }

    void calendarFilesAndOwnAddresses()
    {
        const QString evolution
            = QStringLiteral("/home/me/.local/share/evolution/calendar/system/calendar.ics");
        // The list repeats the default file and holds an empty entry. The result is the default
        // file first and then the added one, without the repeat and the blank.
        m_defaults->setStringList(QStringLiteral("history.calendarFiles"),
            { QStringLiteral("/data/work.ics"), evolution, QString() });
        // Trimmed, then freed of blanks and repeats: the three entries come down to one address.
        m_defaults->setStringList(QStringLiteral("history.ownAddresses"),
            { QStringLiteral(" me@x.org "), QString(), QStringLiteral("me@x.org") });
        const AutomaticHistory::CalendarFiles files = m_history->calendarFiles();
        QCOMPARE(files.files, (QStringList { evolution, QStringLiteral("/data/work.ics") }));
        QCOMPARE(files.ownAddresses, QStringList { QStringLiteral("me@x.org") });

        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_state->watchedFiles, files.files);
        QCOMPARE(m_state->calendarFiles.value(0), files);

        // Another file: watched at once, and read as a change.
        m_defaults->setStringList(
            QStringLiteral("history.calendarFiles"), { QStringLiteral("/data/home.ics") });
        // Checked straight after the setting changes, with no event loop in between. A count of 1
        // also shows that the old watch was destroyed and not kept beside the new one.
        QCOMPARE(m_state->watches, 1);
        QCOMPARE(m_state->watchedFiles, (QStringList { evolution, QStringLiteral("/data/home.ics") }));
        m_clock->advanceSeconds(2);
        QVERIFY(wakeCalendarChange());
        QVERIFY(settle([this] { return m_state->calendarReads == 2; }));
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_state->calendarFiles.value(1).files, m_state->watchedFiles);
    }

    // Overlapping runs: whichever finishes last, the newest started is the one that stays.
    void newestRunWins_data()
    {
        QTest::addColumn<bool>("newerFinishesFirst");
        QTest::newRow("newer finishes first") << true;
        QTest::newRow("older finishes first") << false;
    }

    void newestRunWins()
    {
        QFETCH(bool, newerFinishesFirst);
        const qint64 ann = addPerson(QStringLiteral("Ann"), QStringLiteral("555 0100"));
        m_history->start(*m_store);
        // The first call gets the message from eight days ago, the second the one from yesterday.
        // The date stored at the end thus tells which run won.
        m_state->messageAnswers = { QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-8) } },
            QList<Message> { { QStringLiteral("555 0100"), startTime.addDays(-1) } } };
        m_state->gated = true;
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        const QFuture<void> older = m_history->refresh();
        // Waiting for the count before starting the next run fixes the call numbers: the older run
        // holds gate 0 and the newer one gate 1.
        QVERIFY(settle([this] { return m_state->messageReads == 1; }));
        m_clock->advanceSeconds(60);
        const QFuture<void> newer = m_history->refresh();
        QVERIFY(settle([this] { return m_state->messageReads == 2; }));
        m_clock->advanceSeconds(60);

        m_state->gates[newerFinishesFirst ? 1 : 0].release();
        await(newerFinishesFirst ? newer : older);
        m_clock->advanceSeconds(60);
        m_state->gates[newerFinishesFirst ? 0 : 1].release();
        await(newerFinishesFirst ? older : newer);
        drain();
        // The runs start at 0 and 60 s, the first gate opens at 120 s and the second at 180 s. A
        // status carries the time its run finished, so the newer run shows 120 when it is let go
        // first and 180 when it is let go last. The older run's result is dropped in both cases.
        QCOMPARE(
            m_history->messages(), Status::updated(1, startTime.addSecs(newerFinishesFirst ? 120 : 180)));
        QCOMPARE(observed(ann, ObservedTouch::Source::messages), startTime.addDays(-1));
    }

    void switchingOffOutranksARunInFlight()
    {
        addPerson(QStringLiteral("Ann"), QString(), QStringLiteral("ann@x.org"));
        m_state->calendarAnswers = { calendarWith(QStringLiteral("ann@x.org"), startTime.addDays(-4)) };
        m_state->gated = true;
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_state->calendarReads == 1; }));
        // Has to complete while the read is still held, as the gate opens only afterwards.
        // Switching off therefore can't wait for a run in flight; it has to make that run's result
        // void.
        await(m_history->setCalendar(false));
        m_state->gates[0].release();
        // Lets the held read finish and its result come back, so the checks below see what happens
        // to it rather than a state from before it arrived.
        QThreadPool::globalInstance()->waitForDone();
        drain();
        QCOMPARE(m_history->calendar(), Status::off());
        QVERIFY(m_history->upcoming().isEmpty());
        QVERIFY(m_store->network()->observedByContact.isEmpty());
    }

    // This computer's sources: the chat database under the home folder, matched by phone key.
    void systemSourcesReadTheChatDatabase_data()
    {
        QTest::addColumn<bool>("withDatabase");
        QTest::newRow("a chat database") << true;
        QTest::newRow("no chat database") << false;
    }

    void systemSourcesReadTheChatDatabase()
    {
        QFETCH(bool, withDatabase);
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        // Restores HOME on each way out, including the early return for the row without a database
        // and a failing QVERIFY, which returns from the function.
        const auto restore = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
        const QString path = home.filePath(QStringLiteral("Library/Messages/chat.db"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        std::unique_ptr<ChatDatabase> chat;
        if (withDatabase) {
            chat = std::make_unique<ChatDatabase>(path);
            // The numbers are written differently here and on the people below: "+1 (555)
            // 010-0100" has to match "555-010-0100". The exact comparison of the fake sources
            // would miss it.
            chat->addMessage(QStringLiteral("+1 (555) 010-0100"), startTime.addDays(-3), true);
            chat->addMessage(QStringLiteral("+15550100200"), startTime.addDays(-9), false);
            chat->close();
        }
        const qint64 ann = addPerson(QStringLiteral("Ann"), QStringLiteral("555-010-0100"));
        const qint64 bo = addPerson(QStringLiteral("Bo"), QStringLiteral("(555) 010-0200"));
        // Shared a day before Bo's message, which is why that message is expected as its reply.
        const qint64 shared = addTouch(bo, startTime.addDays(-10), Interaction::Kind::sharedLink);

        // Built after HOME has changed, so that its database path lies in the temporary folder, as
        // the next line checks.
        m_history = std::make_unique<AutomaticHistory>(*m_defaults, AutomaticHistory::Sources::system());
        QCOMPARE(m_history->messagesDatabase(), path);
        m_defaults->setBool(QStringLiteral("history.messages"), true);
        m_history->start(*m_store);
        // Waits for the run to end in either way, as one row ends in updated and the other in
        // failed.
        QVERIFY(settle([this] { return m_history->messages().kind() != Status::Kind::working; }));
        if (!withDatabase) {
            QCOMPARE(m_history->messages(), Status::failed(noHistory));
            return;
        }
        QCOMPARE(m_history->messages(), Status::updated(2, startTime));
        QVERIFY(settle([&] { return m_store->network()->outcomes.contains(shared); }));
        QCOMPARE(m_store->network()->outcomes.value(shared).date, startTime.addDays(-9));
        QCOMPARE(observed(ann, ObservedTouch::Source::messages), startTime.addDays(-3));
        QCOMPARE(observed(bo, ObservedTouch::Source::messages), startTime.addDays(-9));
    }

    // This computer's calendar: Evolution's file under the home folder, watched for changes; an added
    // file that can't be read fails the source with its sentence.
    void systemSourcesReadTheCalendarFiles()
    {
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        const auto restore = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
        const QString path
            = home.filePath(QStringLiteral(".local/share/evolution/calendar/system/calendar.ics"));
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        // Writes the whole calendar anew to the same path, so a second call reaches the watch as a
        // change to a file it already knows. The lambda returns nothing because QVERIFY needs a
        // function it can leave with a plain return.
        const auto writeCalendar = [&path](const QString &events) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velka tests//EN\r\n%1"
                                      "END:VCALENDAR\r\n")
                           .arg(events)
                           .toUtf8());
        };
        const auto event = [](const QString &uid, const QString &start, const QString &end) {
            return QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTART:%2\r\nDTEND:%3\r\nSUMMARY:Lunch\r\n"
                                  "ATTENDEE:mailto:me@x.org\r\nATTENDEE:mailto:ann@x.org\r\nEND:VEVENT\r\n")
                .arg(uid, start, end);
        };
        // Around startTime, 2 March at 10:00 UTC: the first event ended on 20 February and becomes
        // Ann's observed date, the second begins on 3 March at 12:00 and goes into the upcoming
        // list.
        writeCalendar(event(QStringLiteral("past"), QStringLiteral("20260220T120000Z"),
                          QStringLiteral("20260220T130000Z"))
            + event(QStringLiteral("ahead"), QStringLiteral("20260303T120000Z"),
                QStringLiteral("20260303T130000Z")));
        const qint64 ann = addPerson(QStringLiteral("Ann"), QString(), QStringLiteral("ann@x.org"));
        m_defaults->setStringList(QStringLiteral("history.ownAddresses"), { QStringLiteral("me@x.org") });

        m_history = std::make_unique<AutomaticHistory>(*m_defaults, AutomaticHistory::Sources::system());
        QCOMPARE(m_history->calendarFiles().files, QStringList { path });
        m_defaults->setBool(QStringLiteral("history.calendar"), true);
        m_history->start(*m_store);
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QCOMPARE(m_history->calendar(), Status::updated(1, startTime));
        QVERIFY(settle([&] { return observed(ann, ObservedTouch::Source::calendar).isValid(); }));
        QCOMPARE(observed(ann, ObservedTouch::Source::calendar),
            QDateTime(QDate(2026, 2, 20), QTime(13, 0), Qt::UTC));
        QCOMPARE(m_history->upcoming().size(), 1);
        QCOMPARE(m_history->upcoming().first().start, QDateTime(QDate(2026, 3, 3), QTime(12, 0), Qt::UTC));

        // The file changes: the re-read is due two seconds later.
        writeCalendar(event(
            QStringLiteral("past"), QStringLiteral("20260220T120000Z"), QStringLiteral("20260220T130000Z")));
        // The change comes from a real file watch this time, so the test waits for the running
        // timer as the sign that it has arrived.
        QVERIFY(settle([this] { return calendarTimer()->isActive(); }));
        m_clock->advanceSeconds(2);
        QVERIFY(wakeCalendarChange());
        // The wake has already set the status to working if the read began, so this wait isn't met
        // by the updated status of the first run.
        QVERIFY(settle([this] { return m_history->calendar().kind() == Status::Kind::updated; }));
        QVERIFY(m_history->upcoming().isEmpty());

        // A file added that isn't there fails the source.
        m_defaults->setStringList(
            QStringLiteral("history.calendarFiles"), { home.filePath(QStringLiteral("gone.ics")) });
        // Refreshes directly instead of waiting out the two seconds that follow a change of files.
        await(m_history->refresh());
        QCOMPARE(m_history->calendar().kind(), Status::Kind::failed);
        QVERIFY(!m_history->calendar().sentence().isEmpty());
    }

private:
    // Found by object name among the history's children, so the name must match the one the
    // history gives its timer.
    QTimer *calendarTimer() const { return m_history->findChild<QTimer *>(QStringLiteral("calendarChange")); }

    // Fires the pending calendar re-read's timer now; the clock decides whether it is due. The
    // timeout is emitted here rather than waited for, so no event runs after it: a read it starts
    // is still working when this returns, however fast the pool is.
    bool wakeCalendarChange()
    {
        // False means that no re-read is pending. Tests wrap the call in QVERIFY, so a timer that
        // was never armed fails them instead of passing as a re-read that isn't due.
        QTimer *timer = calendarTimer();
        if (!timer || !timer->isActive())
            return false;
        // Stopped as a single-shot timer would be after firing, so if it is active afterwards, the
        // history has armed it again.
        timer->stop();
        // QTimer's timeout is a private signal that can't be emitted from outside, so it is
        // invoked by name. The direct connection runs the history's handler before this returns.
        return QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
    }

    qint64 addPerson(const QString &name, const QString &phone, const QString &email = QString())
    {
        Contact contact;
        contact.firstName = name;
        contact.phone = phone;
        contact.email = email;
        const qint64 id = await(m_store->addContact(contact));
        // The write being done doesn't mean that the snapshot shows it. The history matches
        // against the people in the store, so the person has to be visible before a test goes on.
        mustSettle([&] { return bool(m_store->network()->contact(id)); });
        return id;
    }

    qint64 addTouch(qint64 contactId, const QDateTime &date, Interaction::Kind kind)
    {
        // The arguments are copied into the lambda because the store runs it later, away from this
        // call. Note and link are the same for each kind, so it is the kind alone that makes a
        // touch a shared link.
        const qint64 id = await(m_store->write<qint64>([=](db::Connection &c) {
            return HistoryWrites::insertInteraction(c, contactId, date, kind,
                QStringLiteral("Shared: a page"), QStringLiteral("https://example.org/a"), QString());
        }));
        mustSettle([&] { return m_store->network()->historyByContact.value(contactId).size() > 0; });
        return id;
    }

    // From now on, every write of observed touches fails with SQLite's error.
    void breakObservedWrites()
    {
        // SQLite triggers fire per row, so a DELETE that matches no rows still passes, and reading
        // isn't affected. Nothing removes the triggers again; the next test gets a new store from
        // init().
        await(m_store->write<int>([](db::Connection &c) {
            for (const char *event : { "INSERT", "DELETE" }) {
                c.execute(QStringLiteral(
                    "CREATE TRIGGER \"refuse_observed_%1\" BEFORE %1 ON \"observedTouch\" BEGIN "
                    "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                              .arg(QLatin1String(event)));
            }
            return 0;
        }));
    }

    // Lets the writes started so far commit and the snapshot follow.
    void drain() { drainWrites(*m_store); }

    // Gives an invalid date when the source has stored nothing for the contact, so tests use
    // isValid() to ask whether a date is there.
    QDateTime observed(qint64 contactId, ObservedTouch::Source source) const
    {
        for (const ObservedTouch &touch : m_store->network()->observedByContact.value(contactId)) {
            if (touch.source == source)
                return touch.date;
        }
        return QDateTime();
    }

    // Pairs one past meeting that ends at `end` with one an hour long that begins a day after
    // startTime, both with the same attendee. `end` has to be no later than the clock's time to
    // count as met; `happening` stays empty for the tests that need it to fill.
    static AutomaticHistory::CalendarRead calendarWith(const QString &email, const QDateTime &end)
    {
        AutomaticHistory::CalendarRead read;
        read.past = { ObservedHistory::Meeting {
            end, { QStringLiteral("mailto:") + email }, QStringLiteral("Lunch") } };
        read.upcoming
            = { UpcomingMeeting { QStringLiteral("m@1"), QStringLiteral("Review"), startTime.addDays(1),
                startTime.addDays(1).addSecs(3600), { QStringLiteral("mailto:") + email } } };
        return read;
    }

    // Declared in the order they depend on each other. Members are destroyed in reverse, so the
    // history would go before the store and the clock even without cleanup().
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_data;
    Store *m_store = nullptr;
    std::unique_ptr<Defaults> m_defaults;
    std::shared_ptr<FakeState> m_state;
    std::unique_ptr<AutomaticHistory> m_history;
};

VELKA_TEST_GUI_MAIN(TestAutomaticHistory)
} // namespace tst_automatichistory
#include "tst_automatichistory.moc"
