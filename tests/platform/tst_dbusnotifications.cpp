/*
 * Drives DBusNotifications against a fake server over a real but private bus. The client and the
 * server sit in one process on separate connections, so messages move only while the event loop
 * runs, which is what the QTRY macros provide. One daemon serves the whole run, while the client
 * connection is opened and closed around each test and each test makes the server it needs. Calls
 * travel from show() to the server's lists; clicks and closings travel back as signals, translated
 * from the server's number to our identifier.
 */
#include "fakenotificationserver.h"
#include "platform/dbusnotifications.h"
#include "privatebus.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace tst_dbusnotifications {

// The desktop notifications over D-Bus, against a notification server of our own on a private bus.
class TestDBusNotifications : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void notifyCarriesTitleBodyAndActions_data();
    void notifyCarriesTitleBodyAndActions();
    void actionsComeBackUnderOurIdentifier();
    void showingAgainReplaces();
    void withdrawClosesTheNotification();
    void withdrawnBeforeTheServerAnswered();
    void closedByTheServer();
    void noServerIsNotAllowed();
    void aServerThatAppearsLaterIsUsed();
    void noServerIsSaidOnce();

private:
    // Looks up the connection by name, so it is usable only between init() and cleanup().
    QDBusConnection clientBus() const { return QDBusConnection(QStringLiteral("client")); }
    Notification sample(const QString &id) const;

    // Created once in initTestCase() and kept for all tests, since starting a daemon is the slow
    // part.
    std::unique_ptr<PrivateBus> m_bus;
};

void TestDBusNotifications::initTestCase()
{
    m_bus = std::make_unique<PrivateBus>();
    // Skipping here skips every test in the class, so a machine without dbus-daemon reports no
    // failures.
    if (m_bus->address().isEmpty())
        QSKIP("dbus-daemon could not be started");
}

void TestDBusNotifications::init()
{
    // Runs before each test and each data row, giving every one a fresh connection under the same
    // name.
    QVERIFY(QDBusConnection::connectToBus(m_bus->address(), QStringLiteral("client")).isConnected());
}

void TestDBusNotifications::cleanup()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

// Only the identifier varies, so tests that need a different title or body change the copy they
// get. The actions are pairs of key and label, and the key is what comes back on a click.
Notification TestDBusNotifications::sample(const QString &id) const
{
    return { id, QStringLiteral("Ada is going cold"),
        QStringLiteral("Ada Lovelace (12d) — past their stay-in-touch target. A quick note keeps it warm."),
        { { QStringLiteral("default"), QStringLiteral("Open") },
            { QStringLiteral("act"), QStringLiteral("Text Ada") },
            { QStringLiteral("later"), QStringLiteral("Remind Me in an Hour") } },
        { { QStringLiteral("category"), QStringLiteral("im") } } };
}

void TestDBusNotifications::notifyCarriesTitleBodyAndActions_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expectedBody");
    QTest::addColumn<QStringList>("expectedActions");
    // On the bus the pairs become one flat list, key then label, so three actions make six
    // strings.
    const QStringList actions { "default", "Open", "act", "Text Ada", "later", "Remind Me in an Hour" };
    QTest::newRow("plain body, actions") << QStringList { "actions", "body" } << "Tom & <b>Jerry</b>"
                                         << "Tom & <b>Jerry</b>" << actions;
    // Escaping depends on what the server announces: with "body-markup" the "&" turns into "&amp;"
    // and the tags into plain text, while the row above sends the same body untouched.
    QTest::newRow("a server that reads markup gets the text escaped")
        << QStringList { "actions", "body", "body-markup" } << "Tom & <b>Jerry</b>"
        << "Tom &amp; &lt;b&gt;Jerry&lt;/b&gt;" << actions;
    QTest::newRow("a server without actions gets no buttons") << QStringList { "body" } << "Hello"
                                                              << "Hello" << QStringList {};
}

void TestDBusNotifications::notifyCarriesTitleBodyAndActions()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QString, body);
    QFETCH(QString, expectedBody);
    QFETCH(QStringList, expectedActions);
    FakeNotificationServer server(m_bus->address(), capabilities);
    QVERIFY(server.isRegistered());
    DBusNotifications notifications(clientBus());
    // The spy must exist before show(), which is what sets off the change of status counted at the
    // end.
    QSignalSpy status(&notifications, &Notifications::statusChanged);

    Notification notification = sample(QStringLiteral("velka.goingCold"));
    notification.body = body;
    notifications.show(notification);
    QTRY_COMPARE(server.received.size(), 1);
    const ReceivedNotification &received = server.received.first();
    QCOMPARE(received.appName, QStringLiteral("Velka"));
    // Zero asks the server for a new notification instead of replacing one.
    QCOMPARE(received.replacesId, 0u);
    QCOMPARE(received.appIcon, QStringLiteral("velka"));
    QCOMPARE(received.summary, QStringLiteral("Ada is going cold"));
    QCOMPARE(received.body, expectedBody);
    QCOMPARE(received.actions, expectedActions);
    // Grouped by the desktop entry's name, the AppStream id; the icon is Velka's.
    QCOMPARE(received.hints.value(QStringLiteral("desktop-entry")).toString(),
        QStringLiteral("com.tavemoor.velka"));
    QCOMPARE(received.hints.value(QStringLiteral("category")).toString(), QStringLiteral("im"));
    QCOMPARE(received.hints.value(QStringLiteral("urgency")).toInt(), 1);
    // A timeout of -1 leaves the display time to the server.
    QCOMPARE(received.timeout, -1);
    QCOMPARE(notifications.status(), Notifications::Status::allowed);
    QCOMPARE(notifications.capabilities(), capabilities);
    // The status moves from unknown to allowed in one step, announced once.
    QCOMPARE(status.size(), 1);
}

void TestDBusNotifications::actionsComeBackUnderOurIdentifier()
{
    FakeNotificationServer server(m_bus->address());
    DBusNotifications notifications(clientBus());
    QSignalSpy invoked(&notifications, &Notifications::actionInvoked);
    notifications.show(sample(QStringLiteral("velka.goingCold")));
    notifications.show(sample(QStringLiteral("velka.brief.42")));
    QTRY_COMPARE(server.received.size(), 2);
    // The server has both calls, but the client may still be handling answers, so wait for its
    // side too.
    QTRY_VERIFY(notifications.capabilities().contains(QStringLiteral("actions")));

    // Another program's notification, then each of ours.
    server.invoke(999, QStringLiteral("default"));
    // Clicked in the opposite order to showing, so the identifier has to be found by the server's
    // number and not taken from the latest notification. The numbers here are 1 and 2, which is
    // why 999 belongs to neither.
    server.invoke(server.received.at(1).id, QStringLiteral("act"));
    server.invoke(server.received.at(0).id, QStringLiteral("later"));
    QTRY_COMPARE(invoked.size(), 2);
    QCOMPARE(invoked.at(0), (QVariantList { QStringLiteral("velka.brief.42"), QStringLiteral("act") }));
    QCOMPARE(invoked.at(1), (QVariantList { QStringLiteral("velka.goingCold"), QStringLiteral("later") }));
}

void TestDBusNotifications::showingAgainReplaces()
{
    FakeNotificationServer server(m_bus->address());
    DBusNotifications notifications(clientBus());
    QSignalSpy invoked(&notifications, &Notifications::actionInvoked);
    notifications.show(sample(QStringLiteral("velka.goingCold")));
    QTRY_COMPARE(server.received.size(), 1);
    // A click comes back once the server's number is known.
    server.invoke(server.received.first().id, QStringLiteral("default"));
    QTRY_COMPARE(invoked.size(), 1);

    Notification again = sample(QStringLiteral("velka.goingCold"));
    again.title = QStringLiteral("2 people are going cold");
    notifications.show(again);
    QTRY_COMPARE(server.received.size(), 2);
    // The same identifier is shown twice, so the number from the first answer goes out as
    // replacesId: the first notification got 1, and the second call asks to replace 1.
    QCOMPARE(server.received.at(1).replacesId, server.received.at(0).id);
    QCOMPARE(server.received.at(1).summary, QStringLiteral("2 people are going cold"));
}

void TestDBusNotifications::withdrawClosesTheNotification()
{
    FakeNotificationServer server(m_bus->address());
    DBusNotifications notifications(clientBus());
    QSignalSpy invoked(&notifications, &Notifications::actionInvoked);
    notifications.show(sample(QStringLiteral("velka.after.7")));
    QTRY_COMPARE(server.received.size(), 1);
    // Once the server's number is known, a withdrawal closes exactly that notification.
    server.invoke(server.received.first().id, QStringLiteral("default"));
    QTRY_COMPARE(invoked.size(), 1);
    notifications.withdraw(QStringLiteral("velka.after.7"));
    // Comparing the whole list shows that this number was closed and no other.
    QTRY_COMPARE(server.closedIds, QList<uint> { server.received.first().id });
    // Nothing of it is ours any more: a late click on it is not reported.
    server.invoke(server.received.first().id, QStringLiteral("act"));
    // A second withdrawal of the same identifier has nothing left to close; the count of closed
    // numbers at the end must still be 1.
    notifications.withdraw(QStringLiteral("velka.after.7"));
    // One more notification and a click on it, after those on the same connections: once that
    // click is reported, the bus has delivered everything before it.
    notifications.show(sample(QStringLiteral("velka.after.8")));
    QTRY_COMPARE(server.received.size(), 2);
    server.invoke(server.received.at(1).id, QStringLiteral("default"));
    QTRY_COMPARE(invoked.size(), 2);
    invoked.removeLast();
    QCOMPARE(invoked.size(), 1);
    QCOMPARE(server.closedIds.size(), 1);
}

void TestDBusNotifications::withdrawnBeforeTheServerAnswered()
{
    FakeNotificationServer server(m_bus->address());
    DBusNotifications notifications(clientBus());
    notifications.show(sample(QStringLiteral("velka.goingCold")));
    // Still waiting for the capabilities: nothing goes out at all.
    notifications.withdraw(QStringLiteral("velka.goingCold"));
    notifications.show(sample(QStringLiteral("velka.brief.1")));
    QTRY_COMPARE(server.received.size(), 1);
    QCOMPARE(server.received.first().summary, QStringLiteral("Ada is going cold"));
    // With the status known, the next show() no longer has to wait for the capabilities and sends
    // its call directly.
    QTRY_COMPARE(notifications.status(), Notifications::Status::allowed);

    // Sent, but not answered yet: closed as soon as the server's number arrives.
    notifications.show(sample(QStringLiteral("velka.after.3")));
    // No event loop runs between these two calls, so the answer with the number cannot have been
    // handled yet.
    notifications.withdraw(QStringLiteral("velka.after.3"));
    // The second entry must have arrived before at(1) is read below.
    QTRY_COMPARE(server.received.size(), 2);
    QTRY_COMPARE(server.closedIds, QList<uint> { server.received.at(1).id });
}

void TestDBusNotifications::closedByTheServer()
{
    FakeNotificationServer server(m_bus->address());
    DBusNotifications notifications(clientBus());
    QSignalSpy closed(&notifications, &Notifications::closed);
    QSignalSpy invoked(&notifications, &Notifications::actionInvoked);
    notifications.show(sample(QStringLiteral("velka.goingCold")));
    QTRY_COMPARE(server.received.size(), 1);
    // The click coming back proves that the client has linked the number to its identifier, which
    // the closing below relies on.
    server.invoke(server.received.first().id, QStringLiteral("default"));
    QTRY_COMPARE(invoked.size(), 1);
    // Reason 2 on the bus is expected to come out as CloseReason::dismissed, together with our
    // identifier instead of the number.
    server.close(server.received.first().id, 2);
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(closed.first().at(0).toString(), QStringLiteral("velka.goingCold"));
    QCOMPARE(closed.first().at(1).value<Notifications::CloseReason>(), Notifications::CloseReason::dismissed);
    // Gone from the screen: withdrawing it asks the server for nothing.
    notifications.withdraw(QStringLiteral("velka.goingCold"));
    // A notification shown after it reaches the server after anything the withdrawal sent.
    notifications.show(sample(QStringLiteral("velka.brief.1")));
    QTRY_COMPARE(server.received.size(), 2);
    QVERIFY(server.closedIds.isEmpty());
}

void TestDBusNotifications::noServerIsNotAllowed()
{
    DBusNotifications notifications(clientBus());
    QSignalSpy status(&notifications, &Notifications::statusChanged);
    // Nothing is known until somebody asks; constructing the object does not settle the status.
    QCOMPARE(notifications.status(), Notifications::Status::unknown);
    notifications.checkStatus();
    QTRY_COMPARE(notifications.status(), Notifications::Status::notAllowed);
    QCOMPARE(status.size(), 1);
    // Showing with nobody to show it drops it quietly.
    notifications.show(sample(QStringLiteral("velka.goingCold")));
    QTRY_COMPARE(status.size(), 1);
    QCOMPARE(notifications.status(), Notifications::Status::notAllowed);

    // Without any session bus at all.
    DBusNotifications unconnected(QDBusConnection(QStringLiteral("no such connection")));
    unconnected.checkStatus();
    QCOMPARE(unconnected.status(), Notifications::Status::notAllowed);
}

void TestDBusNotifications::aServerThatAppearsLaterIsUsed()
{
    DBusNotifications notifications(clientBus());
    notifications.checkStatus();
    QTRY_COMPARE(notifications.status(), Notifications::Status::notAllowed);
    // A failed check is not final: show() has to try again and find the server that has registered
    // since.
    FakeNotificationServer server(m_bus->address());
    notifications.show(sample(QStringLiteral("velka.goingCold")));
    QTRY_COMPARE(server.received.size(), 1);
    // No waiting is needed, because the capabilities were answered before the notification was
    // sent.
    QCOMPARE(notifications.status(), Notifications::Status::allowed);
}

namespace {
// A Qt message handler is a plain function without an object, so its counter and the handler it
// replaced live at namespace level.
int noServerWarnings = 0;
QtMessageHandler previousHandler = nullptr;
void countNoServer(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("No notification server answers")))
        ++noServerWarnings;
    // Every message is passed on, counted or not, so the test's usual output stays complete.
    previousHandler(type, context, message);
}
} // namespace

// Each part that shows notifications asks on its own; with no server the warning is written once,
// and again only after a server answered and went away.
void TestDBusNotifications::noServerIsSaidOnce()
{
    // The counter outlives a single run of the test, so it starts from zero here.
    noServerWarnings = 0;
    previousHandler = qInstallMessageHandler(countNoServer);
    {
        DBusNotifications nudges(clientBus());
        DBusNotifications briefs(clientBus());
        nudges.checkStatus();
        briefs.checkStatus();
        QTRY_COMPARE(nudges.status(), Notifications::Status::notAllowed);
        QTRY_COMPARE(briefs.status(), Notifications::Status::notAllowed);
        // Two objects found no server but only one warning was written, so the memory of having
        // warned is shared between them.
        QCOMPARE(noServerWarnings, 1);
        {
            // The inner block ends the server's life: its destructor gives up the service name,
            // and the object made afterwards finds nobody again.
            FakeNotificationServer server(m_bus->address());
            nudges.show(sample(QStringLiteral("velka.goingCold")));
            // The server must really have answered before it goes, since that is what allows a new
            // warning.
            QTRY_COMPARE(server.received.size(), 1);
        }
        DBusNotifications later(clientBus());
        later.checkStatus();
        QTRY_COMPARE(later.status(), Notifications::Status::notAllowed);
        // One warning from before the server appeared and one from after it left.
        QCOMPARE(noServerWarnings, 2);
    }
    // The block above has ended, so all three notification objects are gone before the counting
    // handler is removed.
    qInstallMessageHandler(previousHandler);
}

VELKA_TEST_GUILESS_MAIN(TestDBusNotifications)
} // namespace tst_dbusnotifications
#include "tst_dbusnotifications.moc"
