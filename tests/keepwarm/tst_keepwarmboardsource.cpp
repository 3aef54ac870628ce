#include "keepwarm/board/keepwarmboardsource.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include "../history/historytesting.h"
#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "keepwarm/linkedinreminder.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/systemevents.h"
#include "sources/feedfitsrecompute.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_keepwarmboardsource {

namespace {

// Noon on a weekday, in the zone the test runs in, so local midnight is twelve hours away.
const QDateTime startTime = QDateTime(QDate(2026, 5, 12), QTime(12, 0), Qt::LocalTime).toUTC();

QList<qint64> idsOf(const TouchStatusList &statuses)
{
    QList<qint64> ids;
    for (const TouchStatus &status : statuses)
        ids.append(status.contact.id.value_or(-1));
    return ids;
}

} // namespace

class TestKeepWarmBoardSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_clock = std::make_unique<FixedClock>(startTime);
        m_fixture = std::make_unique<HistoryFixture>();
        m_defaults = std::make_unique<Defaults>();
        m_meetings = std::make_shared<QList<UpcomingMeeting>>();
        m_history
            = std::make_unique<AutomaticHistory>(*m_defaults, AutomaticHistory::Sources::quiet(m_meetings));
        m_handoffs = std::make_unique<Handoffs>();
        m_reminder = std::make_unique<LinkedInReminder>(*m_defaults);
        m_source
            = std::make_unique<KeepWarmBoardSource>(*m_fixture->store, *m_history, *m_handoffs, *m_reminder);
    }

    void cleanup()
    {
        m_source.reset();
        m_reminder.reset();
        m_handoffs.reset();
        m_history.reset();
        m_fixture.reset();
        m_clock.reset();
    }

    void readsWithoutAChangeBuildOnce()
    {
        const Contact ana = addPerson(QStringLiteral("Ana"), 30, 4);
        QCOMPARE(m_source->builds(), 0u);
        const KeepWarmBoard first = m_source->board();
        const KeepWarmBoard second = m_source->board();
        QCOMPARE(m_source->builds(), 1u);
        QCOMPARE(idsOf(first.cold), QList<qint64> { *ana.id });
        QCOMPARE(second.summary(), first.summary());
        // The same as a board made on the spot from the same objects.
        const KeepWarmBoard made
            = KeepWarmBoard::current(*m_fixture->store, *m_history, *m_handoffs, *m_reminder);
        QCOMPARE(made.summary(), first.summary());
        QCOMPARE(made.items(), first.items());
        // The time moving on within the board's validity builds nothing either.
        m_clock->advanceSeconds(3600);
        m_source->board();
        QCOMPARE(m_source->builds(), 1u);
    }

    void aNewSnapshotRebuildsOnce()
    {
        addPerson(QStringLiteral("Ana"), 30, 4);
        m_source->board();
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        const quint64 generation = m_source->generation();
        const Contact ben = addPerson(QStringLiteral("Ben"), 30, 9);
        QVERIFY(m_source->generation() > generation);
        QVERIFY(changed.count() > 0 || changed.wait(30000));
        QCoreApplication::processEvents();
        // However many of the store's signals came, readers are told once per turn.
        QVERIFY(quint64(changed.count()) <= m_source->generation() - generation);
        const KeepWarmBoard board = m_source->board();
        QCOMPARE(m_source->builds(), 2u);
        QCOMPARE(board.cold.first().contact.id, ben.id);
        m_source->board();
        QCOMPARE(m_source->builds(), 2u);
    }

    // Once read, the board is made again as soon as its inputs change, before readers are told, and
    // a read in the meantime keeps the board the reader had.
    void aChangeIsMadeBeforeReadersAreTold()
    {
        addPerson(QStringLiteral("Ana"), 30, 4);
        const KeepWarmBoard before = m_source->board();
        QCOMPARE(m_source->builds(), 1u);
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        const Contact ben = addPerson(QStringLiteral("Ben"), 30, 9);
        QVERIFY(changed.count() > 0 || changed.wait(30000));
        QVERIFY(m_source->builds() >= 2);
        const quint64 builds = m_source->builds();
        const KeepWarmBoard board = m_source->board();
        QCOMPARE(m_source->builds(), builds);
        QCOMPARE(board.cold.size(), 2);
        QCOMPARE(board.cold.first().contact.id, ben.id);
        // The board made ahead is the one made on the spot from the same objects.
        const KeepWarmBoard made
            = KeepWarmBoard::current(*m_fixture->store, *m_history, *m_handoffs, *m_reminder);
        QCOMPARE(made.items(), board.items());
        QCOMPARE(made.summary(), board.summary());
        QCOMPARE(before.cold.size(), 1);
    }

    // Views that draw again when told read the board handed over while a newer one is made.
    void theLatestBoardWaitsForNothing()
    {
        const Contact ana = addPerson(QStringLiteral("Ana"), 30, 4);
        QCOMPARE(m_source->latestBoard().cold.size(), 1);
        QCOMPARE(m_source->builds(), 1u);
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        m_handoffs->add(QUuid::createUuid(), Handoffs::Place::contact(*ana.id), { *ana.id }, ana.firstName,
            QString(), QStringLiteral("Keep Warm"), QString(), QString(), QString(), false, Clock::now(), {});
        // The change is in, its board not yet.
        QCOMPARE(m_source->latestBoard().cold.size(), 1);
        QCOMPARE(m_source->builds(), 1u);
        QVERIFY(changed.wait(30000));
        QCOMPARE(m_source->builds(), 2u);
        QVERIFY(m_source->latestBoard().cold.isEmpty());
        QCOMPARE(m_source->latestBoard().waiting.size(), 1);
        QCOMPARE(m_source->builds(), 2u);
    }

    void aHandoffRebuilds()
    {
        const Contact ana = addPerson(QStringLiteral("Ana"), 30, 4);
        QCOMPARE(m_source->board().cold.size(), 1);
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        m_handoffs->add(QUuid::createUuid(), Handoffs::Place::contact(*ana.id), { *ana.id }, ana.firstName,
            QString(), QStringLiteral("Keep Warm"), QString(), QString(), QString(), false, Clock::now(), {});
        QVERIFY(changed.wait(30000));
        const KeepWarmBoard board = m_source->board();
        QCOMPARE(m_source->builds(), 2u);
        QCOMPARE(board.waiting.size(), 1);
        QVERIFY(board.cold.isEmpty());
        QCOMPARE(board.summary(), QStringLiteral("0 going cold · 1 waiting on your Send"));

        // A day later the hand-off is no longer pending: the board is out of date without a signal.
        m_clock->advanceSeconds(Handoffs::lifetimeSeconds);
        QVERIFY(m_source->board().waiting.isEmpty());
        QCOMPARE(m_source->builds(), 3u);
    }

    void upcomingMeetingsRebuild()
    {
        Contact ana = addPerson(QStringLiteral("Ana"), 30, 4, QStringLiteral("ana@example.com"));
        QCOMPARE(m_source->board().cold.size(), 1);
        UpcomingMeeting meeting;
        meeting.id = QStringLiteral("sync@1");
        meeting.title = QStringLiteral("Sync");
        meeting.start = Clock::now().addSecs(1800);
        meeting.end = Clock::now().addSecs(3600);
        meeting.attendeeEmails = { QStringLiteral("ana@example.com") };
        *m_meetings = { meeting };
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        m_history->start(*m_fixture->store);
        await(m_history->setCalendar(true));
        QCOMPARE(m_history->upcoming().size(), 1);
        QVERIFY(changed.count() > 0 || changed.wait(30000));
        const KeepWarmBoard board = m_source->board();
        QCOMPARE(board.briefs.size(), 1);
        QVERIFY(board.cold.isEmpty());
        QCOMPARE(board.summary(), QStringLiteral("0 going cold · 1 you’re meeting soon"));
    }

    void theLinkedInSettingRebuilds()
    {
        QVERIFY(!m_source->board().linkedInDue);
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        m_reminder->setOn(true);
        QVERIFY(changed.wait(30000));
        QVERIFY(m_source->board().linkedInDue);
        QCOMPARE(m_source->builds(), 2u);
    }

    // The time passing a moment that moves someone rebuilds on the next read, and the reader is told.
    void timeMovesPeopleBetweenSections()
    {
        // Ana reaches her target exactly now: in good shape until a day has passed.
        const Contact ana = addPerson(QStringLiteral("Ana"), 30, 0);
        KeepWarmBoard board = m_source->board();
        QCOMPARE(idsOf(board.healthy), QList<qint64> { *ana.id });
        const QDateTime midnight
            = QDateTime(startTime.toLocalTime().date().addDays(1), QTime(0, 0), Qt::LocalTime).toUTC();
        QCOMPARE(m_source->validUntil(), std::optional(midnight));

        // Past local midnight: a new day, a new board.
        m_clock->set(midnight);
        m_source->board();
        QCOMPARE(m_source->builds(), 2u);

        m_clock->set(startTime.addSecs(86400));
        board = m_source->board();
        QCOMPARE(m_source->builds(), 3u);
        QCOMPARE(idsOf(board.cold), QList<qint64> { *ana.id });

        // A clock set back is no reason to trust the newer board.
        m_clock->set(startTime);
        board = m_source->board();
        QCOMPARE(m_source->builds(), 4u);
        QCOMPARE(idsOf(board.healthy), QList<qint64> { *ana.id });
    }

    // A clock set forward (or a wake, or a new day) tells readers at once that the board they
    // hold is out of date: its own timer counts steady time, which the jump didn't move. A jump
    // within the board's day tells nothing.
    void clockEventsTellReaders_data()
    {
        QTest::addColumn<qint64>("jump");
        QTest::addColumn<bool>("told");
        QTest::newRow("a day and a minute forward") << qint64(86460) << true;
        QTest::newRow("an hour forward") << qint64(3600) << false;
        QTest::newRow("a day back") << qint64(-86400) << true;
    }

    void clockEventsTellReaders()
    {
        QFETCH(qint64, jump);
        QFETCH(bool, told);
        // Ana is one day over her target; the steady clock stands still through the jump.
        const Contact ana = addPerson(QStringLiteral("Ana"), 30, 1);
        QCOMPARE(m_source->board().cold.first().overdueBy, 1);
        qint64 steady = 0;
        SystemEvents events(QDBusConnection(QStringLiteral("none")), QTimeZone::systemTimeZone(),
            [&steady] { return steady; });
        events.start();
        m_source->watch(events);
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        QSignalSpy jumped(&events, &SystemEvents::clockJumped);
        m_clock->advanceSeconds(jump);
        events.look();
        QCOMPARE(jumped.count(), 1);
        if (!told) {
            QCoreApplication::processEvents();
            QCOMPARE(changed.count(), 0);
            return;
        }
        QVERIFY(changed.wait(30000));
        const KeepWarmBoard board = m_source->board();
        QCOMPARE(m_source->builds(), 2u);
        if (jump > 0)
            QCOMPARE(board.cold.first().overdueBy, 2);
        else
            QCOMPARE(idsOf(board.healthy), QList<qint64> { *ana.id });
    }

    void validUntil_data()
    {
        QTest::addColumn<qint64>("healthyIn");
        QTest::addColumn<qint64>("handoffIn");
        QTest::addColumn<qint64>("meetingEndsIn");
        QTest::addColumn<qint64>("jobChangeLeavesIn");
        QTest::addColumn<qint64>("expected");
        // Seconds from noon; 0 leaves the thing out. Local midnight is 12 hours away.
        const qint64 midnight = 12 * 3600;
        QTest::newRow("nothing but midnight") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << midnight;
        QTest::newRow("someone goes cold first")
            << qint64(600) << qint64(900) << qint64(0) << qint64(0) << qint64(600);
        QTest::newRow("a hand-off turns a day old")
            << qint64(0) << qint64(900) << qint64(1200) << qint64(0) << qint64(900);
        QTest::newRow("a meeting ends")
            << qint64(0) << qint64(0) << qint64(1200) << qint64(3600) << qint64(1200);
        QTest::newRow("a job change leaves")
            << qint64(0) << qint64(0) << qint64(0) << qint64(3600) << qint64(3600);
        QTest::newRow("all after midnight")
            << qint64(50000) << qint64(60000) << qint64(70000) << qint64(80000) << midnight;
    }
    void validUntil()
    {
        QFETCH(qint64, healthyIn);
        QFETCH(qint64, handoffIn);
        QFETCH(qint64, meetingEndsIn);
        QFETCH(qint64, jobChangeLeavesIn);
        QFETCH(qint64, expected);
        const QDateTime now = QDateTime(QDate(2026, 5, 12), QTime(12, 0), Qt::LocalTime).toUTC();
        KeepWarmBoard board;
        QList<UpcomingMeeting> upcoming;
        if (healthyIn) {
            TouchStatus status;
            status.contact.id = 1;
            status.contact.cadenceDays = 30;
            status.lastTouch = now.addSecs(healthyIn - 31 * 86400);
            board.healthy.append(status);
        }
        if (handoffIn) {
            Handoffs::Handoff handoff;
            handoff.at = now.addSecs(handoffIn - Handoffs::lifetimeSeconds);
            board.waiting.append(handoff);
        }
        if (meetingEndsIn) {
            UpcomingMeeting meeting;
            meeting.start = now.addSecs(-600);
            meeting.end = now.addSecs(meetingEndsIn);
            upcoming.append(meeting);
        }
        if (jobChangeLeavesIn) {
            JobChangeIdea idea;
            idea.change.date = now.addSecs(jobChangeLeavesIn - JobChangeIdea::windowSeconds);
            board.jobChanges.append(idea);
        }
        QCOMPARE(keepWarmBoardValidUntil(board, upcoming, now), now.addSecs(expected));
    }

    void findsForSomeoneGoingColdAreListed()
    {
        // The store works out the feed fits in its background run; the board lists the item that
        // fits someone past their target, and lists it again after the fits change.
        m_fixture->store->setRecompute(FeedFitsRecompute::around({}));
        Contact ana = addPerson(QStringLiteral("Ana"), 7, 5);
        ana.notes = QStringLiteral("quantum telescope vineyard");
        await(m_fixture->store->saveContact(ana));
        ParsedFeed parsed;
        parsed.entries.append({ QStringLiteral("g1"), QStringLiteral("Quantum telescope vineyard tour"),
            QString(), QStringLiteral("https://news.example/tour"), Clock::now().addSecs(-3600) });
        FeedSource source;
        source.feedURL = QStringLiteral("https://news.example/feed");
        QSignalSpy changed(m_source.get(), &KeepWarmBoardSource::boardChanged);
        QVERIFY(await(m_fixture->store->addSource(source, Clock::now(), parsed)));
        QVERIFY(EncryptedStore::settle([this] { return m_source->board().found.size() == 1; }));
        const FeedFit fit = m_source->board().found.first();
        QCOMPARE(fit.item.title, QStringLiteral("Quantum telescope vineyard tour"));
        QCOMPARE(fit.matches.first().contact.id, ana.id);
        QVERIFY(changed.count() > 0);
    }

private:
    // A person with a stay-in-touch target, past it by `overdueBy` whole days now.
    Contact addPerson(const QString &first, qint64 cadence, qint64 overdueBy, const QString &email = {})
    {
        Contact contact;
        contact.firstName = first;
        contact.email = email;
        contact.cadenceDays = cadence;
        contact.createdAt = Clock::now().addDays(-(cadence + overdueBy));
        // Waits for the snapshot that holds them and delivers the change the board source queued
        // for it, so a test counts only the changes that come after.
        return storePerson(*m_fixture->store, contact);
    }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<HistoryFixture> m_fixture;
    std::unique_ptr<Defaults> m_defaults;
    std::shared_ptr<QList<UpcomingMeeting>> m_meetings;
    std::unique_ptr<AutomaticHistory> m_history;
    std::unique_ptr<Handoffs> m_handoffs;
    std::unique_ptr<LinkedInReminder> m_reminder;
    std::unique_ptr<KeepWarmBoardSource> m_source;
};

VELKA_TEST_GUILESS_MAIN(TestKeepWarmBoardSource)
} // namespace tst_keepwarmboardsource
#include "tst_keepwarmboardsource.moc"
