#pragma once

// A notification server for tests: org.freedesktop.Notifications on a private session bus, keeping
// every call it gets. The test plays the user by emitting ActionInvoked and NotificationClosed.

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QStringList>
#include <QVariantMap>

struct ReceivedNotification
{
    QString appName;
    uint replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
    uint id = 0;
};

class FakeNotificationServer;

class FakeNotificationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotificationAdaptor(FakeNotificationServer *server);

public Q_SLOTS:
    QStringList GetCapabilities();
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
        const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout);
    void CloseNotification(uint id);

Q_SIGNALS:
    void ActionInvoked(uint id, const QString &actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    FakeNotificationServer *m_server;
};

class FakeNotificationServer : public QObject
{
    Q_OBJECT

public:
    // Registers the server on its own connection to the bus at `address`.
    explicit FakeNotificationServer(const QString &address,
        const QStringList &capabilities = { QStringLiteral("actions"), QStringLiteral("body") });
    ~FakeNotificationServer() override;

    bool isRegistered() const { return m_registered; }
    // The user's part goes into the log too.
    void invoke(uint id, const QString &actionKey)
    {
        log.append(QStringLiteral("ActionInvoked %1 %2").arg(id).arg(actionKey));
        Q_EMIT m_adaptor->ActionInvoked(id, actionKey);
    }
    void close(uint id, uint reason)
    {
        log.append(QStringLiteral("NotificationClosed %1 %2").arg(id).arg(reason));
        Q_EMIT m_adaptor->NotificationClosed(id, reason);
    }

    QStringList capabilities;
    QList<ReceivedNotification> received;
    QList<uint> closedIds;
    uint nextId = 1;
    // The log a person can read: one line per call.
    QStringList log;

private:
    FakeNotificationAdaptor *m_adaptor;
    QString m_connectionName;
    bool m_registered = false;
};
