/*
 * Checks the launcher badge from the receiving side: one bus connection sends the badge's signals,
 * and a second one, playing the dock, records them for the test to compare. Signals arrive only
 * while the event loop runs, so the test waits with QTRY macros before it reads the list. When
 * dbus-daemon can't be started the bus test is skipped; the other test needs no bus.
 */
#include "platform/launcherbadge.h"
#include "privatebus.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>
#include <QVariantMap>

namespace tst_launcherbadge {

// Listens on the bus the way a dock does.
class Dock : public QObject
{
    Q_OBJECT

public:
    struct Update
    {
        QString appUri;
        QVariantMap properties;
    };
    QList<Update> updates;

public Q_SLOTS:
    // The parameter types must stay in step with the SLOT() string in updatesReachTheDock(), since
    // Qt matches the slot by that text at run time.
    void onUpdate(const QString &appUri, const QVariantMap &properties)
    {
        updates.append({ appUri, properties });
    }
};

// The launcher count, seen on a private session bus.
class TestLauncherBadge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updatesReachTheDock();
    void withoutABusNothingHappens();
};

void TestLauncherBadge::updatesReachTheDock()
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("dbus-daemon could not be started");
    QDBusConnection app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));
    QDBusConnection dockBus = QDBusConnection::connectToBus(bus.address(), QStringLiteral("dock"));
    Dock dock;
    // The empty service and path match signals from whatever sender and path, which also lets the
    // closing "/last" signal through.
    QVERIFY(dockBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &dock, SLOT(onUpdate(QString, QVariantMap))));

    UnityLauncherBadge badge(app);
    QCOMPARE(badge.appUri(), QStringLiteral("application://com.tavemoor.velka.desktop"));
    badge.setCount(3);
    QTRY_COMPARE(dock.updates.size(), 1);
    QCOMPARE(dock.updates.first().appUri, QStringLiteral("application://com.tavemoor.velka.desktop"));
    // The type matters as well as the value: a 64-bit integer is sent as a different D-Bus type
    // than a 32-bit one.
    QCOMPARE(dock.updates.first().properties.value(QStringLiteral("count")).typeId(), QMetaType::LongLong);
    QCOMPARE(dock.updates.first().properties.value(QStringLiteral("count")).toLongLong(), 3);
    QCOMPARE(dock.updates.first().properties.value(QStringLiteral("count-visible")).toBool(), true);

    // The same count again is not sent; a new one and the badge taken away are.
    badge.setCount(3);
    badge.setCount(12);
    badge.setCount(std::nullopt);
    badge.setCount(std::nullopt);
    // One update from before, then 12, then the badge taken away: three in total, although
    // setCount() has been called five times.
    QTRY_COMPARE(dock.updates.size(), 3);
    QCOMPARE(dock.updates.at(1).properties.value(QStringLiteral("count")).toLongLong(), 12);
    QCOMPARE(dock.updates.at(2).properties.value(QStringLiteral("count-visible")).toBool(), false);
    // A last signal on the same connection: the bus delivers in order, so once it has arrived,
    // anything sent before it has too.
    QDBusMessage last = QDBusMessage::createSignal(QStringLiteral("/last"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    last << QStringLiteral("application://last.desktop") << QVariantMap();
    QVERIFY(app.send(last));
    QTRY_VERIFY_WITH_TIMEOUT(!dock.updates.isEmpty()
            && dock.updates.constLast().appUri == QStringLiteral("application://last.desktop"),
        int(settleBound.count()));
    // With the marker gone, exactly three must remain; a repeated count that had been sent would
    // show up here as a fourth.
    dock.updates.removeLast();
    QCOMPARE(dock.updates.size(), 3);

    // Connections are registered by name for the whole process, so they are dropped here to free
    // the names.
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("dock"));
}

void TestLauncherBadge::withoutABusNothingHappens()
{
    // No connection was registered under this name, so the object is a disconnected one. The test
    // passes if both calls return without crashing.
    UnityLauncherBadge badge(QDBusConnection(QStringLiteral("not connected")));
    badge.setCount(5);
    badge.setCount(std::nullopt);
}

VELKA_TEST_GUILESS_MAIN(TestLauncherBadge)
} // namespace tst_launcherbadge
#include "tst_launcherbadge.moc"
