#include "../history/historytesting.h"
#include "../platform/fakenotificationserver.h"
#include "../platform/privatebus.h"
#include "history/handoffs.h"
#include "keepwarm/nudges.h"
#include "keepwarm/nudgesettings.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/notificationcenter.h"
#include "platform/urlopener.h"
#include "shell/nudgeservice.h"
#include "support/testmain.h"
#include "window/workspace.h"

#include <QTest>
#include <QUrlQuery>

namespace tst_nudgeservice {

namespace {

QDateTime local(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), QTimeZone::systemTimeZone());
}

// Monday 2 March 2026, before the morning nudge.
const QString monday = QStringLiteral("2026-03-02T08:00:00");

std::optional<NotificationRequest> pendingRequest(const NotificationCenter &center, const QString &id)
{
    for (const NotificationRequest &request : center.pending()) {
        if (request.id == id)
            return request;
    }
    return std::nullopt;
}

// The running application's nudges over a real store, on a private bus with a notification server
// that keeps a log, with links and the clipboard recorded and the main window counted.
struct Desk
{
    explicit Desk(const QSet<QString> &openingSchemes = { QStringLiteral("sms") })
        : clock(local(monday))
    {
        UrlOpener::setShared(opener);
        Clipboard::setShared(clipboard);
        Handoffs::shared().reset();
        if (bus.address().isEmpty())
            return;
        server = std::make_unique<FakeNotificationServer>(bus.address());
        app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));
        defaults.setBool(NudgeSettings::goingColdKey, true);

        // Ana is ten days past her monthly target and can be texted; text messages open here.
        Contact ana;
        ana.firstName = QStringLiteral("Ana");
        ana.lastName = QStringLiteral("Lima");
        ana.phone = QStringLiteral("+44 7700 900123");
        ana.cadenceDays = 30;
        anaId = await(history.store->addContact(ana));
        history.log(anaId, Interaction::Kind::call, QString(), local(monday).addDays(-40));

        NudgeService::Desktop desktop { app, app, std::make_shared<FixedSchemeHandlers>(openingSchemes) };
        service = std::make_unique<NudgeService>(*history.store, workspace, defaults, desktop);
        QObject::connect(service.get(), &NudgeService::mainWindowRequested, [this] { ++windowShown; });
        service->start();
    }

    ~Desk()
    {
        service.reset();
        server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
        Handoffs::shared().reset();
        UrlOpener::setShared(nullptr);
        Clipboard::setShared(nullptr);
    }

    Nudges &nudges() const { return service->nudges(); }
    NotificationCenter &center() const { return service->center(); }

    FixedClock clock;
    PrivateBus bus;
    std::unique_ptr<FakeNotificationServer> server;
    QDBusConnection app { QStringLiteral("none") };
    HistoryFixture history;
    Workspace workspace;
    Defaults defaults;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::unique_ptr<NudgeService> service;
    qint64 anaId = 0;
    int windowShown = 0;
};

} // namespace

// Listens on the bus the way a dock does, keeping the last count it was shown.
class Dock : public QObject
{
    Q_OBJECT

public:
    QList<QVariantMap> updates;

public Q_SLOTS:
    void onUpdate(const QString &, const QVariantMap &properties) { updates.append(properties); }
};

class TestNudgeService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void theMorningNudgeOnTheDesktop();
    void remindMeInAnHour();
    void settingsAndDataPlanAgain();
    void anActionForAPersonDeletedMeanwhile();
    void theLauncherCountsTheBoardsPeopleGoingCold();
    void theSampleNetworksMorningNudge();
    void noTextMessagesOnThisComputer();
    void aCheckInThatDoesNotOpenSaysSo();
    void aCheckInSendsTheLineThePageShows();
    void turningOnRemindersSaysWhenNothingShowsThem();
    void removingEverythingClosesWhatWasShown();
};

void TestNudgeService::initTestCase()
{
    // Saturday and Sunday are the weekend, and phone numbers read as British ones.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestNudgeService::theMorningNudgeOnTheDesktop()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    QVERIFY(desk.nudges().planWaiting());
    desk.nudges().planNow();
    const std::optional<NotificationRequest> planned
        = pendingRequest(desk.center(), QStringLiteral("velka.goingCold"));
    QVERIFY(planned);
    QCOMPARE(planned->date, local("2026-03-02T09:00:00"));
    QVERIFY(desk.server->received.isEmpty());

    // Nine o'clock: the nudge reaches the desktop.
    desk.clock.set(local("2026-03-02T09:00:00"));
    desk.center().deliverDue();
    QTRY_COMPARE(desk.server->received.size(), 1);
    const ReceivedNotification shown = desk.server->received.first();
    QCOMPARE(shown.summary, QStringLiteral("Ana is going cold"));
    QCOMPARE(shown.body,
        QStringLiteral("Ana Lima (10d) — past their stay-in-touch target. A quick note keeps it warm."));
    QCOMPARE(shown.actions,
        (QStringList { "default", "Open", "act", "Text Ana", "later", "Remind Me in an Hour" }));

    // "Text Ana": her messages open with the check-in line, and the line waits for the user's answer
    // on the Keep Warm board. Nothing is logged yet, and no window comes forward.
    const qsizetype touchesBefore = desk.history.historyOf(desk.anaId).size();
    desk.server->invoke(shown.id, QStringLiteral("act"));
    QTRY_COMPARE(desk.opener->opened.size(), 1);
    QCOMPARE(desk.opener->opened.first().scheme(), QStringLiteral("sms"));
    QVERIFY(desk.opener->opened.first().toString().contains(QStringLiteral("447700900123")));
    const QList<Handoffs::Handoff> waiting = Handoffs::shared().pending();
    QCOMPARE(waiting.size(), 1);
    QCOMPARE(waiting.first().contactIds, QList<qint64> { desk.anaId });
    QCOMPARE(waiting.first().origin, QStringLiteral("a notification"));
    QCOMPARE(waiting.first().subject, QStringLiteral("A check-in"));
    QCOMPARE(desk.workspace.keepWarmSelection(), std::optional(KeepWarmItem::waiting(waiting.first().id)));
    QCOMPARE(desk.windowShown, 0);
    QCOMPARE(desk.history.historyOf(desk.anaId).size(), touchesBefore);

    // The user says it went: now the touch is logged.
    Handoffs::shared().confirm(waiting.first().id, false);
    QVERIFY(HistoryFixture::settle(
        [&] { return desk.history.historyOf(desk.anaId).size() == touchesBefore + 1; }));

    // A click on the notification itself shows Keep Warm with nothing selected.
    desk.server->invoke(shown.id, Notifications::defaultActionKey());
    QTRY_COMPARE(desk.windowShown, 1);
    QCOMPARE(desk.workspace.destination(), std::optional(Destination::keepWarm()));
    QCOMPARE(desk.workspace.keepWarmSelection(), std::optional<KeepWarmItem>());

    qInfo().noquote() << "The notification server's log:\n" << desk.server->log.join(QLatin1Char('\n'));
    qInfo().noquote() << "Opened:" << desk.opener->opened.first().toString();
}

void TestNudgeService::remindMeInAnHour()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.nudges().planNow();
    desk.clock.set(local("2026-03-02T09:00:00"));
    desk.center().deliverDue();
    QTRY_COMPARE(desk.server->received.size(), 1);
    desk.clock.set(local("2026-03-02T09:15:00"));
    desk.server->invoke(desk.server->received.first().id, QStringLiteral("later"));
    QTRY_COMPARE(NudgeSettings::storedRemindAt(desk.defaults), std::optional(local("2026-03-02T10:15:00")));
    QVERIFY(desk.nudges().planWaiting());
    desk.nudges().planNow();
    const std::optional<NotificationRequest> later
        = pendingRequest(desk.center(), QStringLiteral("velka.goingCold.later"));
    QVERIFY(later);
    QCOMPARE(later->date, local("2026-03-02T10:15:00"));
    QCOMPARE(later->title, QStringLiteral("Ana is going cold"));
    // The morning nudge moved on to Tuesday.
    QCOMPARE(
        pendingRequest(desk.center(), QStringLiteral("velka.goingCold"))->date, local("2026-03-03T09:00:00"));
    QCOMPARE(desk.opener->opened.size(), 0);
}

void TestNudgeService::settingsAndDataPlanAgain()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.nudges().planNow();
    QVERIFY(pendingRequest(desk.center(), QStringLiteral("velka.goingCold")));

    // Turned off in the settings: the next run takes the nudge away.
    desk.defaults.setBool(NudgeSettings::goingColdKey, false);
    QVERIFY(desk.nudges().planWaiting());
    desk.nudges().planNow();
    QVERIFY(desk.center().pendingIdentifiers().isEmpty());

    // On again, a new person past their target joins the plan once the store has them.
    desk.defaults.setBool(NudgeSettings::goingColdKey, true);
    desk.nudges().planNow();
    Contact ben;
    ben.firstName = QStringLiteral("Ben");
    ben.lastName = QStringLiteral("Okafor");
    ben.cadenceDays = 7;
    const qint64 benId = await(desk.history.store->addContact(ben));
    desk.history.log(benId, Interaction::Kind::call, QString(), local(monday).addDays(-60));
    QVERIFY(desk.nudges().planWaiting());
    desk.nudges().planNow();
    QCOMPARE(pendingRequest(desk.center(), QStringLiteral("velka.goingCold"))->title,
        QStringLiteral("2 people are going cold"));

    // The hour from an edited file outside the day's hours: the last hour of the day.
    desk.defaults.setInt(NudgeSettings::hourKey, 99);
    QVERIFY(desk.nudges().planWaiting());
    desk.nudges().planNow();
    QCOMPARE(
        pendingRequest(desk.center(), QStringLiteral("velka.goingCold"))->date, local("2026-03-02T23:00:00"));
}

void TestNudgeService::anActionForAPersonDeletedMeanwhile()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.nudges().planNow();
    desk.clock.set(local("2026-03-02T09:00:00"));
    desk.center().deliverDue();
    QTRY_COMPARE(desk.server->received.size(), 1);
    await(desk.history.store->removeContact(desk.anaId));
    QVERIFY(HistoryFixture::settle([&] { return !desk.history.store->network()->contact(desk.anaId); }));

    const uint id = desk.server->received.first().id;
    desk.server->invoke(id, QStringLiteral("act"));
    desk.server->invoke(id, Notifications::defaultActionKey());
    // The click comes through; the action before it opened nothing and left nothing waiting.
    QTRY_COMPARE(desk.windowShown, 1);
    QCOMPARE(desk.opener->opened.size(), 0);
    QVERIFY(desk.clipboard->copied.isEmpty());
    QVERIFY(Handoffs::shared().pending().isEmpty());

    // An after-meeting prompt for them brings the window forward and changes nothing else.
    const std::optional<Destination> before = desk.workspace.destination();
    NudgeResponse response;
    response.kind = QStringLiteral("afterMeeting");
    response.action = QStringLiteral("act");
    response.contactId = desk.anaId;
    response.meetingId = QStringLiteral("m1@1772456400");
    desk.nudges().respond(response);
    QCOMPARE(desk.windowShown, 2);
    QCOMPARE(desk.workspace.destination(), before);
    QVERIFY(!desk.workspace.logRequest());
}

void TestNudgeService::theLauncherCountsTheBoardsPeopleGoingCold()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    QDBusConnection dockBus = QDBusConnection::connectToBus(desk.bus.address(), QStringLiteral("dock"));
    Dock dock;
    QVERIFY(dockBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &dock, SLOT(onUpdate(QString, QVariantMap))));

    // Turned on in the settings: Ana is going cold.
    desk.defaults.setBool(NudgeSettings::dockBadgeKey, true);
    QTRY_COMPARE(dock.updates.size(), 1);
    QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 1);
    QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), true);

    // Her check-in waits for the user's answer: the board no longer offers her, and nobody else is
    // going cold, so the count goes away rather than reading 0.
    NudgeResponse act;
    act.kind = QStringLiteral("goingCold");
    act.action = QStringLiteral("act");
    act.contactId = desk.anaId;
    desk.nudges().respond(act);
    QCOMPARE(Handoffs::shared().pending().size(), 1);
    QTRY_COMPARE(dock.updates.size(), 2);
    QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), false);

    // Someone new going cold is counted once the board is made again with them.
    Contact bo;
    bo.firstName = QStringLiteral("Bo");
    bo.cadenceDays = 7;
    bo.createdAt = Clock::now().addDays(-30);
    await(desk.history.store->addContact(bo));
    QTRY_COMPARE(dock.updates.size(), 3);
    QCOMPARE(dock.updates.last().value(QStringLiteral("count")).toLongLong(), 1);
    QCOMPARE(dock.updates.last().value(QStringLiteral("count-visible")).toBool(), true);

    QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
}

void TestNudgeService::theSampleNetworksMorningNudge()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    await(desk.history.store->loadSampleNetwork());
    QVERIFY(HistoryFixture::settle([&] { return desk.history.store->network()->sampleCount() > 0; }));
    desk.nudges().planNow();
    const std::optional<NotificationRequest> planned
        = pendingRequest(desk.center(), QStringLiteral("velka.goingCold"));
    QVERIFY(planned);
    desk.clock.set(planned->date);
    desk.center().deliverDue();
    QTRY_COMPARE(desk.server->received.size(), 1);
    const ReceivedNotification shown = desk.server->received.first();
    QCOMPARE(shown.summary, planned->title);

    // The person the nudge is about is the one its action reaches.
    const std::optional<Contact> first
        = desk.history.store->network()->contact(planned->userInfo.value("contact").toLongLong());
    QVERIFY(first);
    desk.server->invoke(shown.id, QStringLiteral("act"));
    if (shown.actions.contains(QStringLiteral("act"))) {
        QTRY_COMPARE(Handoffs::shared().pending().size(), 1);
        QCOMPARE(Handoffs::shared().pending().first().contactIds, QList<qint64> { *first->id });
    }
    qInfo().noquote() << "The notification server's log:\n" << desk.server->log.join(QLatin1Char('\n'));
    qInfo().noquote() << "Opened:"
                      << (desk.opener->opened.isEmpty() ? QString() : desk.opener->opened.first().toString());
}

void TestNudgeService::noTextMessagesOnThisComputer()
{
    // Nothing here opens text messages: the button offers the next way of reaching Ana that opens
    // (the browser's), and that is the way its action takes.
    Desk desk(QSet<QString> { QStringLiteral("https") });
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.nudges().planNow();
    desk.clock.set(local("2026-03-02T09:00:00"));
    desk.center().deliverDue();
    QTRY_COMPARE(desk.server->received.size(), 1);
    const ReceivedNotification shown = desk.server->received.first();
    QCOMPARE(shown.actions.size(), 6);
    QVERIFY(shown.actions.at(3) != QStringLiteral("Text Ana"));
    desk.server->invoke(shown.id, QStringLiteral("act"));
    QTRY_COMPARE(desk.opener->opened.size(), 1);
    QVERIFY(desk.opener->opened.first().scheme() != QStringLiteral("sms"));
    QCOMPARE(Handoffs::shared().pending().size(), 1);
    qInfo().noquote() << shown.actions.at(3) << "opens" << desk.opener->opened.first().toString();
}

// The desktop could not open the text message: the board says so, and nothing waits or is logged.
void TestNudgeService::aCheckInThatDoesNotOpenSaysSo()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.opener->answer = false;
    const qsizetype touchesBefore = desk.history.historyOf(desk.anaId).size();
    NudgeResponse act;
    act.kind = QStringLiteral("goingCold");
    act.action = QStringLiteral("act");
    act.contactId = desk.anaId;
    desk.nudges().respond(act);
    QTRY_COMPARE(desk.opener->opened.size(), 1);
    QCOMPARE(desk.workspace.keepWarmNotice(),
        std::optional<QString>(QStringLiteral("No app on this computer opens text messages.")));
    QVERIFY(Handoffs::shared().pending().isEmpty());
    QCOMPARE(desk.workspace.keepWarmSelection(), std::optional<KeepWarmItem>());
    desk.history.drain();
    QCOMPARE(desk.history.historyOf(desk.anaId).size(), touchesBefore);
}

// Reaching out from the notification sends the line the user wrote on the person's Keep Warm page.
void TestNudgeService::aCheckInSendsTheLineThePageShows()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.workspace.setKeepWarmLine(KeepWarmItem::cold(desk.anaId),
        KeepWarmLine {
            0, QStringLiteral("checkIn"), QStringLiteral("Hey Ana!"), QStringLiteral("Ana! Tea & cake?") });
    NudgeResponse act;
    act.kind = QStringLiteral("goingCold");
    act.action = QStringLiteral("act");
    act.contactId = desk.anaId;
    desk.nudges().respond(act);
    QTRY_COMPARE(desk.opener->opened.size(), 1);
    QCOMPARE(
        QUrlQuery(desk.opener->opened.first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Ana! Tea & cake?"));
    Handoffs::shared().reset();
}

// "Turn On" for morning reminders: with a notification server the step turns done without a word;
// with none on the bus, the window says why the reminders can't show, once the check has answered.
void TestNudgeService::turningOnRemindersSaysWhenNothingShowsThem()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.defaults.setBool(NudgeSettings::goingColdKey, false);
    int finished = 0;
    desk.service->turnOnReminders([&finished] { ++finished; });
    QTRY_COMPARE(finished, 1);
    QVERIFY(desk.defaults.boolValue(NudgeSettings::goingColdKey, false));
    QVERIFY(!desk.nudges().notificationsBlocked());
    QCOMPARE(desk.workspace.failureNotice(), std::nullopt);

    desk.defaults.setBool(NudgeSettings::goingColdKey, false);
    desk.server.reset();
    desk.service->turnOnReminders([&finished] { ++finished; });
    QTRY_COMPARE(finished, 2);
    QVERIFY(desk.defaults.boolValue(NudgeSettings::goingColdKey, false));
    QVERIFY(desk.nudges().notificationsBlocked());
    QCOMPARE(desk.workspace.failureNotice(), std::optional<QString>(NudgeService::noNotificationsSentence()));
    QCOMPARE(NudgeService::noNotificationsSentence(),
        QStringLiteral(
            "Velka can’t show morning reminders: no notification service is running on this desktop."));
}

// Removing everything: the nudges shown this run leave the desktop, the one whose banner already
// went (still in the desktop's list) included, and nothing more is planned to come.
void TestNudgeService::removingEverythingClosesWhatWasShown()
{
    Desk desk;
    if (!desk.server)
        QSKIP("dbus-daemon could not be started");
    desk.nudges().planNow();
    desk.clock.set(local("2026-03-02T09:00:00"));
    desk.center().deliverDue();
    QTRY_COMPARE(desk.server->received.size(), 1);
    const uint morning = desk.server->received.first().id;
    desk.server->close(morning, 1);
    desk.clock.set(local("2026-03-02T10:00:00"));
    desk.center().deliverDue();
    desk.nudges().planNow();
    QVERIFY(!desk.center().pending().isEmpty());

    desk.service->stopForRemoval();
    QVERIFY(desk.center().pending().isEmpty());
    QTRY_VERIFY(desk.server->closedIds.contains(morning));
}

VELKA_TEST_WIDGETS_MAIN(TestNudgeService)
} // namespace tst_nudgeservice
#include "tst_nudgeservice.moc"
