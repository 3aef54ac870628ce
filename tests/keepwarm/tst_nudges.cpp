/*
 * Drives the nudges through a notification center, with a recording layer in place of the desktop
 * and a clock the tests move by hand. Requests are built with Nudges::request, reach the center
 * through a plan or directly, and an action invoked on a shown one travels back to the responder.
 * Planning is delayed, so tests that need a plan at once call planNow, and planWaiting tells
 * whether one is still owed. The last test takes the same path over D-Bus, against a fake
 * notification server on a private bus.
 */
#include "../platform/fakenotificationserver.h"
#include "../platform/privatebus.h"
#include "keepwarm/nudges.h"
#include "keepwarm/nudgesettings.h"
#include "platform/clock.h"
#include "platform/dbusnotifications.h"
#include "platform/defaults.h"
#include "platform/launcherbadge.h"
#include "platform/systemevents.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_nudges {

namespace {

// A fixed zone keeps the expected instants independent of the computer's own zone. On 2 March
// Berlin is one hour ahead of UTC, so 09:00 here is 08:00 UTC.
const QTimeZone berlin("Europe/Berlin");

QDateTime local(const QString &text)
{
    // Without an offset in the text the parsed value is in the computer's zone, so only its date
    // and clock time are kept and read again as Berlin time.
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), berlin);
}

// Each request made here has the same identifier, so tests tell two of them apart by date or
// contact. The last argument is the meeting, which a going-cold nudge does not have.
NotificationRequest goingCold(const QDateTime &date, qint64 contact = 42)
{
    return Nudges::request(QStringLiteral("goingCold"), QStringLiteral("velka.goingCold"), date,
        QStringLiteral("Ada is going cold"),
        QStringLiteral("Ada Lovelace (12d) — past their stay-in-touch target. A quick note keeps it warm."),
        contact, QStringLiteral("Text Ada"), std::nullopt);
}

// The nudges over a recording notification layer, a scratch settings store and a fixed clock.
struct Fixture
{
    // Only the center is started here. Tests call nudges.start() themselves where they need it, so
    // they can first set the status or the store that it will meet.
    explicit Fixture(const QDateTime &now)
        : clock(now)
        , center(notifications, defaults, nullptr, berlin)
        , nudges(center, badge, defaults)
    {
        center.start();
        // Both callbacks capture this, so a fixture has to stay where it was built. The planner
        // returns plan as it stands at the time of the call, so a test may fill it in after
        // construction.
        nudges.setPlanner([this](const QDateTime &at) {
            plannedAt.append(at);
            return plan;
        });
        nudges.setResponder([this](const NudgeResponse &response) { responses.append(response); });
    }

    // Members are built in the order they are declared: center takes notifications and defaults,
    // and nudges takes center, badge and defaults, so those have to stay above them.
    FixedClock clock;
    RecordingNotifications notifications;
    Defaults defaults;
    RecordingLauncherBadge badge;
    NotificationCenter center;
    Nudges nudges;
    QList<NotificationRequest> plan;
    // The time handed to the planner on each call; its size is the number of plans made.
    QList<QDateTime> plannedAt;
    QList<NudgeResponse> responses;
};

} // namespace

// Each test builds its own objects, so no settings, pending requests or responses carry over from
// one to the next.
class TestNudges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsOfPlannedNudges();
    void schedulingReplacesOnlyOurRequests();
    void aBurstOfRefreshesPlansOnce();
    void responsesReachTheirPerson();
    void remindMeInAnHour();
    void theResponsesPerson();
    void responsesThatAnswerNothing_data();
    void responsesThatAnswerNothing();
    void notificationsBlocked();
    void launcherCount_data();
    void launcherCount();
    void aNewDayPlansAgain();
    void theMorningNudgeOnARealServer();
};

void TestNudges::requestsOfPlannedNudges()
{
    const QDateTime nine = local("2026-03-02T09:00:00");
    const NotificationRequest cold = goingCold(nine);
    QCOMPARE(cold.id, QStringLiteral("velka.goingCold"));
    QCOMPARE(cold.date, nine);
    // "later" is offered for a going-cold nudge with someone to reach; the brief and the
    // after-meeting nudge below get only "default" and "act".
    QCOMPARE(cold.actions,
        (QList<NotificationAction> {
            { "default", "Open" }, { "act", "Text Ada" }, { "later", "Remind Me in an Hour" } }));
    // A missing meeting is written as an empty string rather than left out, which is why a
    // response to this nudge later reports an empty meeting id instead of none.
    QCOMPARE(cold.userInfo,
        (QVariantMap { { "kind", "goingCold" }, { "contact", qint64(42) }, { "meeting", QString() } }));
    QVERIFY(!cold.relevantUntil.isValid());

    // Nobody to reach: only the click on the notification.
    const NotificationRequest unreachable = Nudges::request(QStringLiteral("goingCold"),
        QStringLiteral("velka.goingCold.later"), nine, "t", "b", 7, std::nullopt, std::nullopt);
    QCOMPARE(unreachable.actions, (QList<NotificationAction> { { "default", "Open" } }));

    // Dated 09:00, the brief stops being relevant 900 seconds later, at 09:15.
    const NotificationRequest brief
        = Nudges::request(QStringLiteral("brief"), QStringLiteral("velka.brief.m1"), nine,
            "Standup in 15 minutes", "b", 7, QStringLiteral("Open Brief"), QStringLiteral("m1"));
    QCOMPARE(brief.actions, (QList<NotificationAction> { { "default", "Open" }, { "act", "Open Brief" } }));
    QCOMPARE(
        brief.userInfo, (QVariantMap { { "kind", "brief" }, { "contact", qint64(7) }, { "meeting", "m1" } }));
    // Late, a brief is worth having only until its meeting begins.
    QCOMPARE(brief.relevantUntil, nine.addSecs(900));

    const NotificationRequest after
        = Nudges::request(QStringLiteral("afterMeeting"), QStringLiteral("velka.after.m1"), nine,
            "How did it go with Ada?", "b", std::nullopt, "Log Notes", "m1");
    QCOMPARE(after.actions, (QList<NotificationAction> { { "default", "Open" }, { "act", "Log Notes" } }));
    // No person is written as -1. A missing key would convert to 0 here, so this also shows that
    // the key is present.
    QCOMPARE(after.userInfo.value("contact").toLongLong(), -1);
}

void TestNudges::schedulingReplacesOnlyOurRequests()
{
    // At 07:00 all the dates below are still ahead, so the requests stay pending instead of being
    // shown when added.
    Fixture f(local("2026-03-02T07:00:00"));
    f.center.add({ QStringLiteral("other.reminder"), local("2026-03-02T10:00:00"), "t", "b", {}, {}, {} });
    f.center.add(goingCold(local("2026-03-02T08:00:00")));
    f.center.add(Nudges::request(QStringLiteral("brief"), QStringLiteral("velka.brief.old"),
        local("2026-03-02T08:30:00"), "t", "b", 1, "Open Brief", "old"));
    // The plan names neither the old brief nor the other reminder. The brief has to go all the
    // same and the reminder has to stay, so replacing requests by equal identifier would not be
    // enough.
    f.nudges.schedule({ goingCold(local("2026-03-02T09:00:00")) });
    // The other reminder was added first but is listed last: the list follows the dates, 09:00
    // before 10:00, not the order of adding.
    QCOMPARE(f.center.pendingIdentifiers(), (QStringList { "velka.goingCold", "other.reminder" }));
    QCOMPARE(f.center.pending().first().date, local("2026-03-02T09:00:00").toUTC());
    // An empty plan (both nudges off, or no data yet) leaves nothing of ours.
    f.nudges.schedule({});
    QCOMPARE(f.center.pendingIdentifiers(), QStringList { "other.reminder" });
}

void TestNudges::aBurstOfRefreshesPlansOnce()
{
    Fixture f(local("2026-03-02T07:00:00"));
    f.plan = { goingCold(local("2026-03-02T09:00:00")) };
    // The ten refreshes cover one second of the fixed clock and hardly any real time, so they all
    // fall within one wait.
    for (int i = 0; i < 10; ++i) {
        f.clock.advanceMilliseconds(100);
        f.nudges.refresh();
    }
    QVERIFY(f.nudges.planWaiting());
    QVERIFY(f.plannedAt.isEmpty());
    // Moves the clock on so that the planner's time can be told from that of the refreshes:
    // 07:00:01 after the loop, 07:00:03 once the two seconds have passed.
    f.clock.advanceMilliseconds(Nudges::planDelay);
    // What the end of the two-second wait runs.
    f.nudges.planNow();
    // A single entry means one plan for ten refreshes, and it carries the time of planning, not of
    // the first refresh.
    QCOMPARE(f.plannedAt, QList<QDateTime> { f.clock.now() });
    QVERIFY(!f.nudges.planWaiting());
    QCOMPARE(f.center.pendingIdentifiers(), QStringList { "velka.goingCold" });

    // The wait itself, on the real timer.
    f.nudges.refresh();
    // The second call is the timer's, the first was planNow above. The macro runs the event loop,
    // which the timer needs, and three times the delay leaves room for a slow computer.
    QTRY_COMPARE_WITH_TIMEOUT(f.plannedAt.size(), 2, 3 * Nudges::planDelay);
}

void TestNudges::responsesReachTheirPerson()
{
    Fixture f(local("2026-03-02T09:00:00"));
    f.nudges.start();
    // Clears any plan still owed, so that the next planWaiting check shows the effect of the
    // request added below. The fixture's plan is empty, so this schedules nothing.
    f.nudges.planNow();
    QVERIFY(!f.nudges.planWaiting());
    // A request dated now is already due, so the center shows it during add.
    f.center.add(goingCold(f.clock.now(), 42));
    // Shown: the morning nudge moves on to its next date.
    QVERIFY(f.nudges.planWaiting());
    f.center.add(
        Nudges::request(QStringLiteral("afterMeeting"), QStringLiteral("velka.after.m1"), f.clock.now(),
            "How did it go with Grace?", "b", 7, QStringLiteral("Log Notes"), QStringLiteral("m1")));
    QCOMPARE(f.notifications.shown.size(), 2);

    // Invoked in another order than they were shown, so the answers have to be matched by
    // identifier and not by position.
    f.notifications.invoke(QStringLiteral("velka.after.m1"), QStringLiteral("act"));
    f.notifications.invoke(QStringLiteral("velka.goingCold"), QStringLiteral("default"));
    f.notifications.invoke(QStringLiteral("velka.goingCold"), QStringLiteral("act"));
    QCOMPARE(f.responses.size(), 3);
    QCOMPARE(f.responses.at(0).kind, std::optional<QString>("afterMeeting"));
    QCOMPARE(f.responses.at(0).contactId, std::optional<qint64>(7));
    QCOMPARE(f.responses.at(0).meetingId, std::optional<QString>("m1"));
    QCOMPARE(f.responses.at(0).action, QStringLiteral("act"));
    QCOMPARE(f.responses.at(1).kind, std::optional<QString>("goingCold"));
    QCOMPARE(f.responses.at(1).action, QStringLiteral("default"));
    QCOMPARE(f.responses.at(2).contactId, std::optional<qint64>(42));
    QCOMPARE(f.responses.at(2).meetingId, std::optional<QString>(QString()));
    // Every response plans again.
    QVERIFY(f.nudges.planWaiting());
}

void TestNudges::remindMeInAnHour()
{
    Fixture f(local("2026-03-02T10:15:00"));
    f.nudges.start();
    f.center.add(goingCold(f.clock.now()));
    f.notifications.invoke(QStringLiteral("velka.goingCold"), QStringLiteral("later"));
    QVERIFY(f.responses.isEmpty());
    // "later" is handled by the nudges themselves: they store a time one hour after the clock,
    // 10:15 to 11:15, and ask for a new plan, and the responder hears nothing.
    QCOMPARE(
        NudgeSettings::storedRemindAt(f.defaults), std::optional<QDateTime>(local("2026-03-02T11:15:00")));
    QVERIFY(f.nudges.planWaiting());
}

void TestNudges::theResponsesPerson()
{
    Network network;
    Contact grace;
    grace.id = 7;
    grace.firstName = QStringLiteral("Grace");
    network.contacts = { grace };
    // Only the id varies. The lookup goes by the network passed in at that moment, not by anything
    // kept from the time of planning.
    const auto person = [&](std::optional<qint64> id) {
        return NudgeResponse { QStringLiteral("afterMeeting"), QStringLiteral("act"), id,
            QStringLiteral("m1") }
            .person(network);
    };
    QCOMPARE(person(7)->firstName, QStringLiteral("Grace"));
    // Deleted since the nudge was planned, never there, or no person at all.
    QVERIFY(!person(42));
    QVERIFY(!person(-1));
    QVERIFY(!person(std::nullopt));
}

void TestNudges::responsesThatAnswerNothing_data()
{
    QTest::addColumn<QVariantMap>("userInfo");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("hasContact");
    QTest::newRow("a kind of ours") << QVariantMap { { "kind", "brief" }, { "contact", qint64(1) } } << true
                                    << true;
    QTest::newRow("no kind") << QVariantMap { { "contact", qint64(1) } } << false << true;
    // Kinds are compared with case, so "Brief" is not "brief".
    QTest::newRow("another kind") << QVariantMap { { "kind", "Brief" }, { "contact", qint64(1) } } << false
                                  << true;
    QTest::newRow("a kind that is not text") << QVariantMap { { "kind", qint64(1) } } << false << false;
    // The id is not converted from text: "12" gives no contact, but the kind is known, so the
    // response is still passed on.
    QTest::newRow("a person id that is text")
        << QVariantMap { { "kind", "afterMeeting" }, { "contact", "12" } } << true << false;
}

void TestNudges::responsesThatAnswerNothing()
{
    QFETCH(QVariantMap, userInfo);
    QFETCH(bool, answered);
    QFETCH(bool, hasContact);
    const NudgeResponse read
        = NudgeResponse::read({ QStringLiteral("velka.x"), QStringLiteral("act"), userInfo });
    // The contact is read independently of the kind, so a response that is not answered can still
    // have one.
    QCOMPARE(read.contactId.has_value(), hasContact);
    QCOMPARE(read.meetingId.has_value(), false);

    Fixture f(local("2026-03-02T10:00:00"));
    f.nudges.respond(read);
    QCOMPARE(f.responses.size(), answered ? 1 : 0);

    // Before the people and the window are there, nothing is answered, "later" included.
    Fixture early(local("2026-03-02T10:00:00"));
    // An empty function replaces the fixture's responder, the state of nudges that nobody has
    // connected yet.
    early.nudges.setResponder({});
    early.nudges.respond(read);
    early.nudges.respond({ QStringLiteral("goingCold"), QStringLiteral("later"), 1, std::nullopt });
    QVERIFY(!NudgeSettings::storedRemindAt(early.defaults));
    // A response asks for a new plan even when there is no one to pass it to.
    QVERIFY(early.nudges.planWaiting());
}

void TestNudges::notificationsBlocked()
{
    Fixture f(local("2026-03-02T07:00:00"));
    // Connected before start(), so that a change announced during the start would be counted as
    // well.
    QSignalSpy changed(&f.nudges, &Nudges::notificationsBlockedChanged);
    f.notifications.setStatus(Notifications::Status::notAllowed);
    f.nudges.start();
    // Refused, but no nudge is on: nothing to warn about.
    QVERIFY(!f.nudges.notificationsBlocked());
    QCOMPARE(f.notifications.statusChecks, 1);

    f.plan = { goingCold(local("2026-03-02T09:00:00")) };
    // The setter checks permission at once when a nudge is turned on, so the flag rises without a
    // call to checkPermission.
    f.nudges.setGoingCold(true);
    QVERIFY(f.nudges.notificationsBlocked());
    QCOMPARE(changed.size(), 1);
    // The plan still goes to the scheduler.
    f.nudges.planNow();
    QCOMPARE(f.center.pendingIdentifiers(), QStringList { "velka.goingCold" });

    // Turned off: the flag stays until the next check, which clears it.
    f.nudges.setGoingCold(false);
    QVERIFY(f.nudges.notificationsBlocked());
    f.nudges.checkPermission();
    QVERIFY(!f.nudges.notificationsBlocked());
    QCOMPARE(changed.size(), 2);

    // The settings window writes the switch itself: the same check follows.
    f.defaults.setBool(NudgeSettings::meetingsKey, false);
    f.nudges.checkPermission();
    QVERIFY(!f.nudges.notificationsBlocked());
    // Writing the store directly raises the flag too, with no setter and no checkPermission in
    // between.
    f.defaults.setBool(NudgeSettings::goingColdKey, true);
    QVERIFY(f.nudges.notificationsBlocked());
    f.defaults.setBool(NudgeSettings::goingColdKey, false);
    f.nudges.checkPermission();

    // A server that starts answering clears it as soon as it is seen.
    f.nudges.setMeetings(true);
    QVERIFY(f.nudges.notificationsBlocked());
    // The change of status reaches the nudges by itself; no check is asked for here.
    f.notifications.setStatus(Notifications::Status::allowed);
    QVERIFY(!f.nudges.notificationsBlocked());
}

void TestNudges::launcherCount_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<std::optional<qint64>>("cold");
    // What the badge receives from one update. An entry without a value clears the count, while an
    // empty list means that the badge is not touched at all.
    QTest::addColumn<QList<std::optional<qint64>>>("counts");
    QTest::newRow("on, three going cold")
        << true << std::optional<qint64>(3) << QList<std::optional<qint64>> { 3 };
    QTest::newRow("on, nobody going cold: no \"0\"")
        << true << std::optional<qint64>(0) << QList<std::optional<qint64>> { std::nullopt };
    QTest::newRow("off") << false << std::optional<qint64>(3)
                         << QList<std::optional<qint64>> { std::nullopt };
    QTest::newRow("no data yet: left as it is")
        << true << std::optional<qint64>() << QList<std::optional<qint64>> {};
}

void TestNudges::launcherCount()
{
    QFETCH(bool, on);
    QFETCH(std::optional<qint64>, cold);
    QFETCH(QList<std::optional<qint64>>, counts);
    Fixture f(local("2026-03-02T07:00:00"));
    f.defaults.setBool(NudgeSettings::dockBadgeKey, on);
    f.nudges.setColdCount([cold] { return cold; });
    f.nudges.updateBadge();
    QCOMPARE(f.badge.counts, counts);
    // Each refresh counts again at once.
    f.nudges.refresh();
    // The refresh repeats what updateBadge did: one entry becomes two, and without data none stays
    // none.
    QCOMPARE(f.badge.counts.size(), counts.size() * 2);
}

void TestNudges::aNewDayPlansAgain()
{
    Fixture f(local("2026-03-02T23:59:30"));
    // No connection was opened under this name, so it is not connected and no system signal can
    // arrive; the look() below is what notices the change.
    SystemEvents events(QDBusConnection(QStringLiteral("no system bus")), berlin, [] { return qint64(0); });
    f.nudges.watch(events);
    events.start();
    QSignalSpy today(&f.nudges, &Nudges::todayChanged);
    f.clock.set(local("2026-03-03T00:00:00.001"));
    // Thirty seconds of wall time, none of steady time: a jump as well as a new day.
    events.look();
    // The jump and the new day may each announce themselves, so the exact number is left open.
    QVERIFY(today.size() >= 1);
    // The instant of the look is kept, not midnight: in UTC it is 23:00:00.001 on 2 March.
    QCOMPARE(f.nudges.today(), local("2026-03-03T00:00:00.001").toUTC());
    QVERIFY(f.nudges.planWaiting());
}

void TestNudges::theMorningNudgeOnARealServer()
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("dbus-daemon could not be started");
    FakeNotificationServer server(bus.address());
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));
    {
        FixedClock clock(local("2026-03-02T08:59:00"));
        DBusNotifications notifications(app);
        Defaults defaults;
        RecordingLauncherBadge badge;
        NotificationCenter center(notifications, defaults, nullptr, berlin);
        Nudges nudges(center, badge, defaults);
        QList<NudgeResponse> responses;
        nudges.setResponder([&](const NudgeResponse &response) { responses.append(response); });
        nudges.setPlanner(
            [](const QDateTime &) { return QList { goingCold(local("2026-03-02T09:00:00"), 42) }; });
        center.start();
        nudges.start();
        nudges.planNow();
        // The answer about permission comes back over the bus, so it has to be waited for.
        QTRY_COMPARE(notifications.status(), Notifications::Status::allowed);
        QVERIFY(server.received.isEmpty());

        clock.set(local("2026-03-02T09:00:00"));
        // Moving the fixed clock fires nothing by itself, so the due requests are delivered by
        // hand.
        center.deliverDue();
        QTRY_COMPARE(server.received.size(), 1);
        QCOMPARE(server.received.first().summary, QStringLiteral("Ada is going cold"));
        // On the bus the actions are one flat list in which each key is followed by its label.
        QCOMPARE(server.received.first().actions,
            (QStringList { "default", "Open", "act", "Text Ada", "later", "Remind Me in an Hour" }));

        // The server knows the notification by its own id, which has to be traced back to our
        // request before the response can name contact 42.
        server.invoke(server.received.first().id, QStringLiteral("act"));
        QTRY_COMPARE(responses.size(), 1);
        QCOMPARE(responses.first().contactId, std::optional<qint64>(42));
        QCOMPARE(responses.first().action, QStringLiteral("act"));
        qInfo().noquote() << "The notification server's log:\n" << server.log.join(QLatin1Char('\n'));
    }
    // The block above has ended, so the notifications and nudges that used this connection are
    // gone before its name is given up.
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}

VELKA_TEST_GUILESS_MAIN(TestNudges)
} // namespace tst_nudges
#include "tst_nudges.moc"
