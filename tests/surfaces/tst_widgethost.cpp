/*
 * Follows a DBusWidgetHost while a second connection takes and gives up the watched name on a
 * private bus. Each connection plays one program, so changes of ownership reach the host over the
 * bus and not by a direct call. The spy's count is a running total: take, release, take and
 * disconnect bring it to 1, 2, 3 and 4.
 */
#include "surfaces/widgethost.h"

#include "../platform/privatebus.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

namespace tst_widgethost {

const QString widgetsName = QStringLiteral("com.tavemoor.velka.widgets");

// Whether a widget is placed, told by the widget program's name on a private session bus.
class TestWidgetHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheWidgetProgramsName()
    {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        QDBusConnection velka = QDBusConnection::connectToBus(bus.address(), QStringLiteral("velka"));
        DBusWidgetHost host(velka, widgetsName);
        QSignalSpy changed(&host, &WidgetHost::placementChanged);
        QVERIFY(!host.hasPlacedWidgets());

        {
            QDBusConnection widgets = QDBusConnection::connectToBus(bus.address(), QStringLiteral("widgets"));
            QVERIFY(widgets.registerService(widgetsName));
            QVERIFY(settle([&] { return changed.size() == 1; }));
            QVERIFY(host.hasPlacedWidgets());

            QVERIFY(widgets.unregisterService(widgetsName));
            QVERIFY(settle([&] { return changed.size() == 2; }));
            QVERIFY(!host.hasPlacedWidgets());

            // Taken again, then the program ends without a word: its name goes with its connection.
            QVERIFY(widgets.registerService(widgetsName));
            QVERIFY(settle([&] { return changed.size() == 3; }));
        }
        // disconnectFromBus() closes the connection only once no QDBusConnection object refers to
        // it, which is why widgets lives in the inner block and is already gone here.
        QDBusConnection::disconnectFromBus(QStringLiteral("widgets"));
        QVERIFY(settle([&] { return changed.size() == 4; }));
        QVERIFY(!host.hasPlacedWidgets());

        // Another name on the bus is not a widget.
        QDBusConnection other = QDBusConnection::connectToBus(bus.address(), QStringLiteral("other"));
        // The host already says no, so only a wrongly matched name could change the answer.
        QVERIFY(other.registerService(QStringLiteral("com.tavemoor.velka.other")));
        flush();
        QVERIFY(!host.hasPlacedWidgets());
        QDBusConnection::disconnectFromBus(QStringLiteral("other"));
        QDBusConnection::disconnectFromBus(QStringLiteral("velka"));
    }

    void withoutABusNoWidgetIsPlaced()
    {
        // Naming a connection that was never opened gives a disconnected QDBusConnection, so the
        // host has no bus to ask.
        DBusWidgetHost host(QDBusConnection(QStringLiteral("nowhere")), widgetsName);
        QVERIFY(!host.hasPlacedWidgets());
    }
};

VELKA_TEST_GUILESS_MAIN(TestWidgetHost)
} // namespace tst_widgethost
#include "tst_widgethost.moc"
