/*
 * Plays the desktop's notification service for tests. D-Bus calls reach the adaptor, which stores
 * them in the server's public lists and log, where the test reads them. The server owns its bus
 * connection under a unique name, so it can live in the same process as the client under test.
 */
#include "fakenotificationserver.h"

#include <QUuid>

FakeNotificationAdaptor::FakeNotificationAdaptor(FakeNotificationServer *server)
    : QDBusAbstractAdaptor(server)
    , m_server(server)
{ }

QStringList FakeNotificationAdaptor::GetCapabilities()
{
    m_server->log.append(QStringLiteral("GetCapabilities"));
    return m_server->capabilities;
}

uint FakeNotificationAdaptor::Notify(const QString &appName, uint replacesId, const QString &appIcon,
    const QString &summary, const QString &body, const QStringList &actions, const QVariantMap &hints,
    int timeout)
{
    // A replacement keeps its number; otherwise the counter gives 1, 2, 3 and so on, so 0 stays
    // free to mean "replaces nothing".
    const uint id = replacesId != 0 ? replacesId : m_server->nextId++;
    m_server->received.append({ appName, replacesId, appIcon, summary, body, actions, hints, timeout, id });
    // The three texts go in with one arg() call, so a "%1" inside a title or body is not filled in
    // by a later one.
    m_server->log.append(QStringLiteral("Notify %1 \"%2\" \"%3\" [%4]")
                             .arg(id)
                             .arg(summary, body, actions.join(QLatin1Char(','))));
    return id;
}

void FakeNotificationAdaptor::CloseNotification(uint id)
{
    // Only recorded: a test that wants NotificationClosed sent must call close() itself.
    m_server->closedIds.append(id);
    m_server->log.append(QStringLiteral("CloseNotification %1").arg(id));
}

FakeNotificationServer::FakeNotificationServer(const QString &address, const QStringList &capabilities)
    : capabilities(capabilities)
    , m_adaptor(new FakeNotificationAdaptor(this))
    , m_connectionName(QStringLiteral("notification-server-") + QUuid::createUuid().toString(QUuid::Id128))
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_connectionName);
    // The object comes first, so whoever sees the service name can already call it.
    m_registered = bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this)
        && bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

FakeNotificationServer::~FakeNotificationServer()
{
    QDBusConnection bus(m_connectionName);
    bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    QDBusConnection::disconnectFromBus(m_connectionName);
}
