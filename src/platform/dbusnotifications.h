#pragma once

#include "platform/notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QSet>

class QDBusPendingCallWatcher;

// The desktop's notification server, org.freedesktop.Notifications on the session bus.
//
// The server numbers notifications itself; this class keeps our identifiers and its numbers side by
// side, so a second show replaces the first and the server's answers come back under our identifier.
// Nothing is sent before the server's capabilities are known: a server that reads markup in the body
// gets the text escaped (names and titles are plain text), one without actions gets no buttons. When
// no server answers, the status is notAllowed and what was to be shown is dropped.
class DBusNotifications : public Notifications
{
    Q_OBJECT

public:
    // `desktopId` names the application's desktop entry ("com.tavemoor.velka"), by which the server
    // groups the notifications; the icon is Velka's own ("velka").
    explicit DBusNotifications(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        const QString &desktopId = QStringLiteral("com.tavemoor.velka"), QObject *parent = nullptr);

    void show(const Notification &notification) override;
    void withdraw(const QString &id) override;
    void withdrawAll() override;
    Status status() const override { return m_status; }
    QStringList capabilities() const override { return m_capabilities; }
    void checkStatus() override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    void capabilitiesAnswered(QDBusPendingCallWatcher *watcher);
    void notify(const Notification &notification);
    void notifyAnswered(const QString &id, QDBusPendingCallWatcher *watcher);
    void setStatus(Status status);
    void forget(const QString &id);

    QDBusConnection m_bus;
    static bool s_toldNoServer;
    QString m_desktopId;
    Status m_status = Status::unknown;
    QStringList m_capabilities;
    bool m_asking = false;
    // Shown before the capabilities were known; sent once they are.
    QList<Notification> m_waiting;
    QHash<QString, uint> m_serverIds;
    QHash<uint, QString> m_ids;
    // Notify calls still unanswered, per identifier, and the identifiers withdrawn meanwhile.
    QHash<QString, int> m_unanswered;
    QSet<QString> m_withdrawnEarly;
    // Every number the server gave us: a notification the server has closed may still be in the
    // desktop's list of past ones.
    QSet<uint> m_given;
};
