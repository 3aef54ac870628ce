/*
 * Counts a widget as placed while the watched bus name has an owner. Each change of owner is
 * passed on as placementChanged without saying which way it went; hasPlacedWidgets asks the bus
 * afresh each time, since no answer is kept here.
 */
#include "surfaces/widgethost.h"

#include "surfaces/widgetsbus.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

DBusWidgetHost::DBusWidgetHost(const QDBusConnection &bus, const QString &name, QObject *parent)
    : WidgetHost(parent)
    , m_bus(bus)
    , m_name(name)
    , m_watcher(new QDBusServiceWatcher(name, bus, QDBusServiceWatcher::WatchForOwnerChange, this))
{
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this, &WidgetHost::placementChanged);
}

DBusWidgetHost *DBusWidgetHost::session(QObject *parent)
{
    return new DBusWidgetHost(QDBusConnection::sessionBus(), QString::fromLatin1(widgetsBusName), parent);
}

bool DBusWidgetHost::hasPlacedWidgets() const
{
    if (!m_bus.isConnected())
        return false;
    QDBusConnectionInterface *bus = m_bus.interface();
    if (!bus)
        return false;
    // This call waits for the bus to reply; a failed one leaves an invalid reply.
    const QDBusReply<bool> owned = bus->isServiceRegistered(m_name);
    return owned.isValid() && owned.value();
}

#include "moc_widgethost.cpp"
