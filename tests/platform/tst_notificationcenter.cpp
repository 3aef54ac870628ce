/*
 * Tests the scheduling of notification requests with hand-moved clocks and a recorder in place of
 * real notifications. A request goes into the center, is kept in Defaults, and is shown once the
 * wall clock reaches its date, whether the center's own timer, a direct deliverDue() or a look,
 * wake or jump from SystemEvents brings it to check. Tests about restarts build several centers
 * over the same Defaults, each standing for one run of the program. Clocks, recorder and Defaults
 * are declared before the objects that use them, so they outlive them.
 */
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/notificationcenter.h"
#include "platform/systemevents.h"
#include "privatebus.h"
#include "support/testmain.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_notificationcenter {

namespace {

// A fixed zone keeps midnights and dates the same whatever zone the test machine is set to.
const QTimeZone berlin("Europe/Berlin");

// Reads the text as a Berlin wall-clock time. Parsing alone would give a time in the machine's own
// zone, so only the date and time parts are kept and joined with the Berlin zone.
QDateTime local(const QString &text)
{
    return QDateTime(QDateTime::fromString(text, Qt::ISODate).date(),
        QDateTime::fromString(text, Qt::ISODate).time(), berlin);
}

// Builds a request with two actions, "default" and "act", and a title derived from the id so that
// a mix-up between requests shows. Tests that need relevantUntil set it afterwards.
NotificationRequest request(const QString &id, const QDateTime &date, const QVariantMap &info = {})
{
    return { id, date, QStringLiteral("Title of ") + id, QStringLiteral("Body"),
        { { QStringLiteral("default"), QStringLiteral("Open") },
            { QStringLiteral("act"), QStringLiteral("Act") } },
        info, {} };
}

// Ids in the order shown, repeats included, so comparing with a one-element list also catches a
// double delivery.
QStringList shownIds(const RecordingNotifications &notifications)
{
    QStringList ids;
    for (const Notification &notification : notifications.shown)
        ids.append(notification.id);
    return ids;
}

// A steady clock the test moves by hand.
struct SteadyTime
{
    qint64 milliseconds = 1000000;
    // The returned function points back at this object, which must therefore outlive the
    // SystemEvents it is given to.
    SystemEvents::SteadyClock clock()
    {
        return [this] { return milliseconds; };
    }
};

} // namespace

// The scheduler of notification requests: timers on the injectable clock, days, wakes, clock jumps,
// and requests missed while Velka was not running.
class TestNotificationCenter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firesAtItsDate();
    void keepsOneRequestPerIdentifierInDateOrder();
    void responsesCarryTheRequestsInfo();
    void acrossMidnight();
    void afterAWake();
    void whenTheClockJumps();
    void missedWhileNotRunning_data();
    void missedWhileNotRunning();
    void aMissedRequestIsDeliveredOnce();
    void savedRequestsKeepTheirInfoExactly();
    void thousandsOfRequestsAreCapped();
};

void TestNotificationCenter::firesAtItsDate()
{
    FixedClock clock(local("2026-03-02T08:30:00"));
    RecordingNotifications notifications;
    Defaults defaults;
    NotificationCenter center(notifications, defaults, nullptr, berlin);
    center.start();
    // With nothing pending there is no delivery to wait for, which is reported as -1.
    QCOMPARE(center.msecsToNextDelivery(), -1);

    center.add(request(QStringLiteral("velka.goingCold"), local("2026-03-02T09:00:00")));
    QCOMPARE(center.msecsToNextDelivery(), 30 * 60 * 1000);
    // Far ahead: the timer looks again within the hour rather than trusting one long wait.
    center.add(request(QStringLiteral("velka.brief.1"), local("2026-03-04T09:00:00")));
    // The nearer request still decides the wait: 30 minutes, or 1800000 ms.
    QCOMPARE(center.msecsToNextDelivery(), 30 * 60 * 1000);

    clock.set(local("2026-03-02T08:59:59"));
    // One second early, so nothing may be shown and the request must stay pending.
    center.deliverDue();
    QVERIFY(notifications.shown.isEmpty());
    QCOMPARE(center.msecsToNextDelivery(), 1000);

    clock.set(local("2026-03-02T09:00:00"));
    QSignalSpy delivered(&center, &NotificationCenter::delivered);
    center.deliverDue();
    // The second call finds the request already gone: one notification and one delivered signal,
    // not two.
    center.deliverDue();
    QCOMPARE(shownIds(notifications), QStringList { QStringLiteral("velka.goingCold") });
    const Notification &shown = notifications.shown.first();
    QCOMPARE(shown.title, QStringLiteral("Title of velka.goingCold"));
    QCOMPARE(shown.actions.size(), 2);
    QCOMPARE(delivered.size(), 1);
    QCOMPARE(center.pendingIdentifiers(), QStringList { QStringLiteral("velka.brief.1") });

    // The real timer: armed for a moment ahead, it finds the date come once the clock is there.
    center.add(request(QStringLiteral("velka.after.1"), clock.now().addMSecs(50)));
    // The date is still 50 ms ahead, so add() must not show it straight away.
    QCOMPARE(notifications.shown.size(), 1);
    // The fixed clock moves only by hand, while the timer runs in real time. The clock is put at
    // the date first, so that the timer finds the request due when it fires.
    clock.advanceMilliseconds(50);
    QTRY_COMPARE(notifications.shown.size(), 2);
    QCOMPARE(notifications.shown.last().id, QStringLiteral("velka.after.1"));
}

void TestNotificationCenter::keepsOneRequestPerIdentifierInDateOrder()
{
    FixedClock clock(local("2026-03-02T08:00:00"));
    RecordingNotifications notifications;
    Defaults defaults;
    NotificationCenter center(notifications, defaults, nullptr, berlin);
    center.start();
    center.add(request(QStringLiteral("velka.after.1"), local("2026-03-02T12:00:00")));
    center.add(request(QStringLiteral("velka.brief.1"), local("2026-03-02T10:00:00")));
    center.add(request(QStringLiteral("velka.goingCold"), local("2026-03-02T09:00:00")));
    center.add(request(QStringLiteral("velka.brief.1"), local("2026-03-02T11:00:00")));
    // The second velka.brief.1 replaced the first and took its new place in the order: 09:00,
    // 11:00, 12:00.
    QCOMPARE(
        center.pendingIdentifiers(), (QStringList { "velka.goingCold", "velka.brief.1", "velka.after.1" }));
    // An identifier that is not pending is ignored, and the others in the list are still removed.
    center.remove({ QStringLiteral("velka.goingCold"), QStringLiteral("velka.nothing") });
    QCOMPARE(center.pendingIdentifiers(), (QStringList { "velka.brief.1", "velka.after.1" }));
    // The next request is at 11:00, three hours away from 08:00, but the wait is capped at one
    // hour.
    QCOMPARE(center.msecsToNextDelivery(), 60 * 60 * 1000);
    center.remove(center.pendingIdentifiers());
    QCOMPARE(center.msecsToNextDelivery(), -1);
    // A request without a date is not kept.
    center.add(request(QStringLiteral("velka.goingCold"), QDateTime()));
    QVERIFY(center.pending().isEmpty());
}

void TestNotificationCenter::responsesCarryTheRequestsInfo()
{
    FixedClock clock(local("2026-03-02T09:00:00"));
    RecordingNotifications notifications;
    Defaults defaults;
    NotificationCenter center(notifications, defaults, nullptr, berlin);
    center.start();
    QSignalSpy responded(&center, &NotificationCenter::responded);
    center.add(request(QStringLiteral("velka.goingCold"), clock.now(),
        { { "kind", "goingCold" }, { "contact", qint64(7) }, { "meeting", QString() } }));
    center.add(request(QStringLiteral("velka.brief.m1"), clock.now(),
        { { "kind", "brief" }, { "contact", qint64(9) }, { "meeting", "m1" } }));
    // Both requests were dated now, so add() delivered them at once, with no timer and no event
    // loop.
    QCOMPARE(notifications.shown.size(), 2);

    notifications.invoke(QStringLiteral("velka.brief.m1"), QStringLiteral("act"));
    // "later" is not among the request's actions. The key is passed on as it came, not checked
    // against them.
    notifications.invoke(QStringLiteral("velka.goingCold"), QStringLiteral("later"));
    // Not one of this run's notifications.
    notifications.invoke(QStringLiteral("velka.after.m1"), QStringLiteral("act"));
    // Three invocations but two responses: the one for velka.after.m1, which this center did not
    // deliver, is dropped.
    QCOMPARE(responded.size(), 2);
    const auto first = responded.at(0).at(0).value<NotificationResponse>();
    QCOMPARE(first.requestId, QStringLiteral("velka.brief.m1"));
    QCOMPARE(first.actionKey, QStringLiteral("act"));
    // The notification is invoked by id and action key only; the center adds the info from the
    // request it delivered.
    QCOMPARE(first.userInfo.value("meeting").toString(), QStringLiteral("m1"));
    QCOMPARE(first.userInfo.value("contact").toLongLong(), 9);
    const auto second = responded.at(1).at(0).value<NotificationResponse>();
    QCOMPARE(second.requestId, QStringLiteral("velka.goingCold"));
    QCOMPARE(second.actionKey, QStringLiteral("later"));

    // Closed: a late action on it answers nothing.
    notifications.close(QStringLiteral("velka.goingCold"));
    notifications.invoke(QStringLiteral("velka.goingCold"), QStringLiteral("act"));
    QCOMPARE(responded.size(), 2);
}

void TestNotificationCenter::acrossMidnight()
{
    FixedClock clock(local("2026-03-02T23:59:30"));
    SteadyTime steady;
    RecordingNotifications notifications;
    Defaults defaults;
    // The name belongs to no registered connection, so there is no bus to hear about sleep from,
    // and look() has to be called by hand.
    SystemEvents events(QDBusConnection(QStringLiteral("no system bus")), berlin, steady.clock());
    NotificationCenter center(notifications, defaults, &events, berlin);
    QSignalSpy dayChanged(&events, &SystemEvents::dayChanged);
    QSignalSpy jumped(&events, &SystemEvents::clockJumped);
    events.start();
    center.start();
    QVERIFY(!events.listensForSleep());
    QCOMPARE(events.today(), QDate(2026, 3, 2));
    // The next look is just past midnight, not a whole interval away.
    QCOMPARE(events.msecsToNextLook(), 30 * 1000 + 1);

    center.add(request(QStringLiteral("velka.goingCold"), local("2026-03-03T00:00:00")));
    clock.advanceMilliseconds(30 * 1000 + 1);
    // Both clocks must move by the same amount. If only the wall clock moved, the difference would
    // look like a jump.
    steady.milliseconds += 30 * 1000 + 1;
    // The look alone brings the delivery: the center was given these events and checks its
    // requests when they report the new day.
    events.look();
    QCOMPARE(dayChanged.size(), 1);
    QCOMPARE(jumped.size(), 0);
    QCOMPARE(events.today(), QDate(2026, 3, 3));
    QCOMPARE(shownIds(notifications), QStringList { QStringLiteral("velka.goingCold") });
    // Midnight is now almost a day away, so the regular interval is the shorter wait again.
    QCOMPARE(events.msecsToNextLook(), SystemEvents::lookInterval);

    // Later the same day: no second day change.
    clock.advanceSeconds(60);
    steady.milliseconds += 60 * 1000;
    events.look();
    QCOMPARE(dayChanged.size(), 1);

    // Weeks later, on the eve of a clock change, the steady clock having kept pace.
    const QDateTime before = clock.now();
    clock.set(local("2026-03-28T23:59:00"));
    // msecsTo() counts the time that really passed between the two moments, so the steady clock
    // gains the same and no jump is seen.
    steady.milliseconds += before.msecsTo(clock.now());
    events.look();
    // From 3 to 28 March 25 midnights went by, yet one look reports one change of day.
    QCOMPARE(dayChanged.size(), 2);
    QCOMPARE(events.msecsToNextLook(), SystemEvents::lookInterval);
    QCOMPARE(jumped.size(), 0);
}

void TestNotificationCenter::afterAWake()
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("dbus-daemon could not be started");
    // The private bus stands in for the system bus; a second connection plays logind.
    QDBusConnection system = QDBusConnection::connectToBus(bus.address(), QStringLiteral("system"));
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), QStringLiteral("logind"));
    // The name is claimed before events.start(), so that it has an owner when the listening
    // begins.
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));

    FixedClock clock(local("2026-03-02T22:00:00"));
    SteadyTime steady;
    RecordingNotifications notifications;
    Defaults defaults;
    SystemEvents events(system, berlin, steady.clock());
    NotificationCenter center(notifications, defaults, &events, berlin);
    QSignalSpy woke(&events, &SystemEvents::wokeUp);
    QSignalSpy dayChanged(&events, &SystemEvents::dayChanged);
    QSignalSpy jumped(&events, &SystemEvents::clockJumped);
    events.start();
    center.start();
    QVERIFY(events.listensForSleep());
    center.add(request(QStringLiteral("velka.goingCold"), local("2026-03-03T09:00:00")));

    // Sends the signal logind gives around a sleep, from the connection that owns its name: true
    // as the sleep begins, false after the wake.
    const auto prepareForSleep = [&](bool starting) {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << starting;
        QVERIFY(logind.send(signal));
    };
    prepareForSleep(true);
    // Asleep through the night: the wall clock moves, the steady clock does not.
    clock.set(local("2026-03-03T09:30:00"));
    prepareForSleep(false);
    // The signals reach their receivers once the event loop runs, which this waiting check does.
    // The checks below rely on it having handled the wake.
    QTRY_COMPARE(woke.size(), 1);
    // The sleep crossed midnight, so the wake has to report the new day as well.
    QCOMPARE(dayChanged.size(), 1);
    // The sleep is a wake, not also a jump of the clock.
    QCOMPARE(jumped.size(), 0);
    // The request was due at 09:00, during the sleep, and it is 09:30 now: the wake delivers it
    // without waiting for a timer.
    QCOMPARE(shownIds(notifications), QStringList { QStringLiteral("velka.goingCold") });

    // The names are shared by the whole process, so both connections are removed from Qt's list at
    // the end.
    QDBusConnection::disconnectFromBus(QStringLiteral("system"));
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
}

void TestNotificationCenter::whenTheClockJumps()
{
    FixedClock clock(local("2026-03-02T08:00:00"));
    SteadyTime steady;
    RecordingNotifications notifications;
    Defaults defaults;
    SystemEvents events(QDBusConnection(QStringLiteral("no system bus")), berlin, steady.clock());
    NotificationCenter center(notifications, defaults, &events, berlin);
    QSignalSpy jumped(&events, &SystemEvents::clockJumped);
    events.start();
    center.start();
    center.add(request(QStringLiteral("velka.goingCold"), local("2026-03-02T09:00:00")));
    QCOMPARE(center.msecsToNextDelivery(), 60 * 60 * 1000);

    // A minute passes and the clock drifts by ten seconds: no jump.
    clock.advanceSeconds(70);
    steady.milliseconds += 60 * 1000;
    // 70 seconds on the wall clock against 60 on the steady one: a difference of 10 seconds is
    // tolerated.
    events.look();
    QCOMPARE(jumped.size(), 0);

    // Set an hour forward: the request's time has come, though its timer still had an hour to go.
    clock.advanceSeconds(60 * 60 + 60);
    steady.milliseconds += 60 * 1000;
    events.look();
    // The wall clock moved 3660 seconds and the steady clock 60, which leaves an hour unexplained.
    // It is now 09:02:10, past the request's 09:00.
    QCOMPARE(jumped.size(), 1);
    QCOMPARE(shownIds(notifications), QStringList { QStringLiteral("velka.goingCold") });

    // Set back: the timer waits the longer way.
    center.add(request(QStringLiteral("velka.brief.1"), local("2026-03-02T10:00:00")));
    clock.set(local("2026-03-02T09:30:00"));
    steady.milliseconds += 60 * 1000;
    events.look();
    // The wall clock went from 09:02:10 to 09:30:00 while the steady clock gained one minute. The
    // remaining 26 minutes 50 seconds count as a second jump.
    QCOMPARE(jumped.size(), 2);
    // The wait is worked out anew from the changed clock: 10:00 less 09:30 is 30 minutes, and the
    // request itself stays unshown.
    QCOMPARE(center.msecsToNextDelivery(), 30 * 60 * 1000);
    QCOMPARE(notifications.shown.size(), 1);
}

void TestNotificationCenter::missedWhileNotRunning_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QDateTime>("relevantUntil");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<bool>("delivered");
    const QDateTime nine = local("2026-03-02T09:00:00");
    // Without a relevantUntil, a missed request is still worth showing on its own day; the next
    // row starts a day later and must show nothing.
    QTest::newRow("the morning nudge, started in the afternoon")
        << nine << QDateTime() << local("2026-03-02T14:00:00") << true;
    QTest::newRow("the morning nudge, started the next day")
        << nine << QDateTime() << local("2026-03-03T08:00:00") << false;
    // With a relevantUntil of 10:00 that time is the limit: a start at 09:55 still shows the
    // brief, one at 10:01 in the next row does not.
    QTest::newRow("a brief, started before the meeting")
        << local("2026-03-02T09:45:00") << local("2026-03-02T10:00:00") << local("2026-03-02T09:55:00")
        << true;
    QTest::newRow("a brief, started after the meeting began")
        << local("2026-03-02T09:45:00") << local("2026-03-02T10:00:00") << local("2026-03-02T10:01:00")
        << false;
    // Not delivered for another reason than the rows above: at 08:00 the 09:00 request lies ahead,
    // so it must also stay pending.
    QTest::newRow("not yet due") << nine << QDateTime() << local("2026-03-02T08:00:00") << false;
}

void TestNotificationCenter::missedWhileNotRunning()
{
    QFETCH(QDateTime, date);
    QFETCH(QDateTime, relevantUntil);
    QFETCH(QDateTime, start);
    QFETCH(bool, delivered);
    // Outlives both centers below, and is all that carries the request from the first run to the
    // second.
    Defaults defaults;
    {
        // The first run takes place at 07:00, before the dates of the table, so it saves the
        // request without showing it.
        FixedClock clock(local("2026-03-02T07:00:00"));
        RecordingNotifications notifications;
        NotificationCenter center(notifications, defaults, nullptr, berlin);
        center.start();
        NotificationRequest missed = request(QStringLiteral("velka.x"), date);
        missed.relevantUntil = relevantUntil;
        center.add(missed);
        QVERIFY(notifications.shown.isEmpty());
    }
    FixedClock clock(start);
    RecordingNotifications notifications;
    NotificationCenter center(notifications, defaults, nullptr, berlin);
    // The saved requests are read by the constructor. Nothing is delivered until start().
    QCOMPARE(center.pendingIdentifiers(), QStringList { QStringLiteral("velka.x") });
    center.start();
    QCOMPARE(notifications.shown.size(), delivered ? 1 : 0);
    // A request whose date has come leaves the list whether it was shown or judged too late. Only
    // the row started at 08:00 keeps it.
    QCOMPARE(center.pending().isEmpty(), start >= date);
}

void TestNotificationCenter::aMissedRequestIsDeliveredOnce()
{
    Defaults defaults;
    const QDateTime nine = local("2026-03-02T09:00:00");
    {
        FixedClock clock(local("2026-03-02T07:00:00"));
        RecordingNotifications notifications;
        NotificationCenter center(notifications, defaults, nullptr, berlin);
        center.start();
        center.add(request(QStringLiteral("velka.goingCold"), nine));
    }
    // One clock serves the second and third runs, so both take place at 14:00 on the same day.
    FixedClock clock(local("2026-03-02T14:00:00"));
    {
        RecordingNotifications notifications;
        NotificationCenter center(notifications, defaults, nullptr, berlin);
        center.start();
        QCOMPARE(shownIds(notifications), QStringList { QStringLiteral("velka.goingCold") });
    }
    {
        // The next start has nothing left to deliver, even when the same request comes again.
        RecordingNotifications notifications;
        NotificationCenter center(notifications, defaults, nullptr, berlin);
        center.start();
        // Same identifier and same date as the one delivered by the run before. That delivery is
        // remembered across the restart, so the request is neither shown nor kept.
        center.add(request(QStringLiteral("velka.goingCold"), nine));
        QVERIFY(notifications.shown.isEmpty());
        QVERIFY(center.pending().isEmpty());
        // Tomorrow's is another delivery.
        clock.set(local("2026-03-03T09:00:00"));
        // The identifier is the same but the date is new, and that makes it a separate delivery.
        // The date is also now, so it is shown at once.
        center.add(request(QStringLiteral("velka.goingCold"), local("2026-03-03T09:00:00")));
        QCOMPARE(shownIds(notifications), QStringList { QStringLiteral("velka.goingCold") });
    }
}

void TestNotificationCenter::savedRequestsKeepTheirInfoExactly()
{
    Defaults defaults;
    FixedClock clock(local("2026-03-02T07:00:00"));
    // 9007199254740993 is the first whole number a double cannot hold. Saved as a plain JSON
    // number and read back as a double, it would come back as 9007199254740992.
    const qint64 bigId = (qint64(1) << 53) + 1;
    // The quotation mark in the id and in the info must survive being written as JSON, and the
    // .250 checks that milliseconds are kept.
    NotificationRequest saved = request(QStringLiteral("velka.brief.m\"1"), local("2026-03-02T09:00:00.250"),
        { { "kind", "brief" }, { "contact", bigId }, { "meeting", "m\"1" } });
    saved.relevantUntil = local("2026-03-02T09:15:00");
    {
        RecordingNotifications notifications;
        NotificationCenter center(notifications, defaults, nullptr, berlin);
        center.start();
        center.add(saved);
    }
    RecordingNotifications notifications;
    NotificationCenter center(notifications, defaults, nullptr, berlin);
    // This center is not started: loading is the constructor's work, and the clock still reads
    // 07:00.
    QCOMPARE(center.pending().size(), 1);
    const NotificationRequest loaded = center.pending().first();
    QCOMPARE(loaded.id, saved.id);
    // Dates come back in UTC, as the same moment: 09:00:00.250 in Berlin is 08:00:00.250 UTC in
    // winter.
    QCOMPARE(loaded.date, saved.date.toUTC());
    QCOMPARE(loaded.relevantUntil, saved.relevantUntil.toUTC());
    QCOMPARE(loaded.actions, saved.actions);
    // The number must return as a 64-bit integer and not as a double or text, so that the type
    // survives as well as the value.
    QCOMPARE(loaded.userInfo.value("contact").typeId(), QMetaType::LongLong);
    QCOMPARE(loaded.userInfo.value("contact").toLongLong(), bigId);
    QCOMPARE(loaded.userInfo.value("meeting").toString(), QStringLiteral("m\"1"));

    // A saved list edited by hand into something else is no requests at all.
    defaults.setString(QStringLiteral("notifications.pending"), QStringLiteral("{not json"));
    // Reads the damaged text while it is being built, and must come up with an empty list instead
    // of failing.
    NotificationCenter broken(notifications, defaults, nullptr, berlin);
    QVERIFY(broken.pending().isEmpty());
}

void TestNotificationCenter::thousandsOfRequestsAreCapped()
{
    FixedClock clock(local("2026-03-02T07:00:00"));
    RecordingNotifications notifications;
    Defaults defaults;
    NotificationCenter center(notifications, defaults, nullptr, berlin);
    center.start();
    // Added from the latest date to the earliest, so once the list is full each new request is
    // sooner than those already held. Simply refusing new ones would keep the wrong end.
    for (int i = 2000; i > 0; --i)
        center.add(request(QStringLiteral("velka.brief.%1").arg(i), clock.now().addSecs(60 * i)));
    // The soonest are kept: numbers 1 up to maxPending, in date order, with the later ones
    // dropped.
    QCOMPARE(center.pending().size(), NotificationCenter::maxPending);
    QCOMPARE(center.pending().first().id, QStringLiteral("velka.brief.1"));
    QCOMPARE(
        center.pending().last().id, QStringLiteral("velka.brief.%1").arg(NotificationCenter::maxPending));
}

VELKA_TEST_GUILESS_MAIN(TestNotificationCenter)
} // namespace tst_notificationcenter
#include "tst_notificationcenter.moc"
