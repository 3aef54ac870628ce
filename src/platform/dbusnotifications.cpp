/*
 * Shows notifications through asynchronous D-Bus calls. show() sends at once when the server is
 * known to answer; otherwise it queues the notification and asks for the server's capabilities,
 * and that answer sends or drops the queue. Each Notify answer brings the server's number, kept in
 * two maps that mirror each other, so that replacements, withdrawals and signals find their match.
 * A withdrawal that overtakes an unanswered Notify is remembered and carried out when the answer
 * arrives.
 */
#include "platform/dbusnotifications.h"

#include "platform/platformlog.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// A server started on demand may take a moment to answer its first call.
constexpr int callTimeout = 5000;

QDBusMessage call(const QString &method)
{
    return QDBusMessage::createMethodCall(service, path, interface, method);
}

} // namespace

// For the whole process: the nudges, briefs and settings each ask through their own object.
bool DBusNotifications::s_toldNoServer = false;

DBusNotifications::DBusNotifications(const QDBusConnection &bus, const QString &desktopId, QObject *parent)
    : Notifications(parent)
    , m_bus(bus)
    , m_desktopId(desktopId)
{
    if (!m_bus.isConnected())
        return;
    // From whichever connection owns the name now: a server that restarts keeps its name, not its
    // unique address.
    m_bus.connect(QString(), path, interface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(QString(), path, interface, QStringLiteral("NotificationClosed"), this,
        SLOT(onNotificationClosed(uint, uint)));
}

void DBusNotifications::checkStatus()
{
    // One question at a time: a burst of show() calls shares the answer, which deals with the
    // whole queue.
    if (m_asking)
        return;
    if (!m_bus.isConnected()) {
        qCWarning(lcPlatform) << "No session bus, so notifications can't be shown";
        setStatus(Status::notAllowed);
        m_waiting.clear();
        // Sent even when the status stayed the same, so whoever asked for the check gets an
        // answer.
        Q_EMIT statusChecked(m_status);
        return;
    }
    m_asking = true;
    auto *watcher = new QDBusPendingCallWatcher(
        m_bus.asyncCall(call(QStringLiteral("GetCapabilities")), callTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &DBusNotifications::capabilitiesAnswered);
}

void DBusNotifications::capabilitiesAnswered(QDBusPendingCallWatcher *watcher)
{
    // Deleted later, not here, because the watcher is still emitting the signal that led to this
    // call.
    watcher->deleteLater();
    // Cleared before any signal goes out, so a slot that calls checkStatus() starts a new
    // question.
    m_asking = false;
    const QDBusPendingReply<QStringList> reply = *watcher;
    if (reply.isError()) {
        // Said once while none answers: every later check would only repeat it.
        if (!std::exchange(s_toldNoServer, true))
            qCWarning(lcPlatform) << "No notification server answers:" << reply.error().name()
                                  << reply.error().message();
        else
            qCDebug(lcPlatform) << "Still no notification server:" << reply.error().name();
        m_capabilities.clear();
        setStatus(Status::notAllowed);
        if (!m_waiting.isEmpty())
            qCWarning(lcPlatform) << "Dropped" << m_waiting.size() << "notifications nobody would see";
        m_waiting.clear();
        Q_EMIT statusChecked(m_status);
        return;
    }
    m_capabilities = reply.value();
    s_toldNoServer = false;
    setStatus(Status::allowed);
    // Taken out of the member first, so the loop walks a list that nothing else can alter.
    const QList<Notification> waiting = std::exchange(m_waiting, {});
    for (const Notification &notification : waiting)
        notify(notification);
    Q_EMIT statusChecked(m_status);
}

void DBusNotifications::show(const Notification &notification)
{
    // A new show overrides an earlier withdrawal of the same identifier: an answer still on its
    // way is then recorded, not closed.
    m_withdrawnEarly.remove(notification.id);
    if (m_status != Status::allowed) {
        // Not known yet, or asked before and refused: ask (again) and send once the server answers.
        m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                            [&](const Notification &waiting) { return waiting.id == notification.id; }),
            m_waiting.end());
        // An older entry with this identifier is gone by now, so the queue holds just the latest
        // one for each.
        m_waiting.append(notification);
        checkStatus();
        return;
    }
    notify(notification);
}

void DBusNotifications::notify(const Notification &notification)
{
    QStringList actions;
    if (m_capabilities.contains(QLatin1String("actions"))) {
        // Actions travel as a flat list, key then title: two actions make four strings.
        for (const NotificationAction &action : notification.actions)
            actions << action.key << action.title;
    }
    // A server that reads markup would take "<" or "&" in a name for markup.
    const QString body = m_capabilities.contains(QLatin1String("body-markup"))
        ? notification.body.toHtmlEscaped()
        : notification.body;
    QVariantMap hints { { QStringLiteral("desktop-entry"), m_desktopId },
        { QStringLiteral("urgency"), QVariant::fromValue(uchar(1)) } };
    // Inserted last, so a notification's own hint replaces a default of the same name, such as the
    // urgency.
    for (auto hint = notification.hints.constBegin(); hint != notification.hints.constEnd(); ++hint)
        hints.insert(hint.key(), hint.value());

    // The second argument is the number to replace: 0 asks for a new notification, a known number
    // updates that one. The closing -1 leaves the display time to the server.
    QDBusMessage message = call(QStringLiteral("Notify")); // untranslated: a D-Bus method
    // untranslated: the application's name
    message << QStringLiteral("Velka") << m_serverIds.value(notification.id, 0u) << QStringLiteral("velka")
            << notification.title << body << actions << hints << int(-1);
    ++m_unanswered[notification.id];
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, callTimeout), this);
    const QString id = notification.id;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, id](QDBusPendingCallWatcher *watcher) { notifyAnswered(id, watcher); });
}

void DBusNotifications::notifyAnswered(const QString &id, QDBusPendingCallWatcher *watcher)
{
    watcher->deleteLater();
    // Counted down on errors too. The entry goes at zero, so contains() means that an answer is
    // still due.
    if (--m_unanswered[id] <= 0)
        m_unanswered.remove(id);
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
        qCWarning(lcPlatform) << "The notification server did not take" << id << ':' << reply.error().name()
                              << reply.error().message();
        // Only a missing or silent server changes the status, which makes the next show() ask
        // again; other errors concern this one notification.
        if (reply.error().type() == QDBusError::ServiceUnknown || reply.error().type() == QDBusError::NoReply)
            setStatus(Status::notAllowed);
        return;
    }
    const uint serverId = reply.value();
    // The mark stays until the last answer due: with two Notify calls pending, both notifications
    // are closed and the second answer removes the mark.
    if (m_withdrawnEarly.contains(id)) {
        // Withdrawn while the server was still putting it up.
        if (!m_unanswered.contains(id))
            m_withdrawnEarly.remove(id);
        QDBusMessage close = call(QStringLiteral("CloseNotification"));
        close << serverId;
        m_bus.asyncCall(close, callTimeout);
        return;
    }
    m_given.insert(serverId);
    const uint previous = m_serverIds.value(id, 0u);
    // A server may answer with a new number even when asked to replace one. The old reverse entry
    // goes, so signals for the old number no longer reach this identifier.
    if (previous != 0 && previous != serverId)
        m_ids.remove(previous);
    m_serverIds.insert(id, serverId);
    m_ids.insert(serverId, id);
}

void DBusNotifications::withdraw(const QString &id)
{
    m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                        [&](const Notification &waiting) { return waiting.id == id; }),
        m_waiting.end());
    // The number isn't known yet, so this close waits for notifyAnswered(); an earlier showing
    // with a known number is still closed below.
    if (m_unanswered.contains(id))
        m_withdrawnEarly.insert(id);
    const uint serverId = m_serverIds.value(id, 0u);
    if (serverId == 0)
        return;
    QDBusMessage close = call(QStringLiteral("CloseNotification"));
    close << serverId;
    m_bus.asyncCall(close, callTimeout);
    // Forgotten without waiting for the server's NotificationClosed, which then finds no
    // identifier, so a withdrawal emits no closed().
    forget(id);
}

void DBusNotifications::withdrawAll()
{
    m_waiting.clear();
    for (auto it = m_unanswered.constBegin(); it != m_unanswered.constEnd(); ++it)
        m_withdrawnEarly.insert(it.key());
    // Goes through the numbers given, not just those still mapped: if an identifier moved from 4
    // to 7, both are closed.
    for (const uint serverId : std::as_const(m_given)) {
        QDBusMessage close = call(QStringLiteral("CloseNotification"));
        close << serverId;
        m_bus.asyncCall(close, callTimeout);
    }
    m_given.clear();
    m_serverIds.clear();
    m_ids.clear();
}

void DBusNotifications::onActionInvoked(uint serverId, const QString &actionKey)
{
    // Other programs' notifications come on the same signal; only ours have an identifier here.
    const QString id = m_ids.value(serverId);
    if (id.isEmpty())
        return;
    Q_EMIT actionInvoked(id, actionKey);
}

void DBusNotifications::onNotificationClosed(uint serverId, uint reason)
{
    const QString id = m_ids.value(serverId);
    if (id.isEmpty())
        return;
    // Forgotten before the signal, so a slot that shows the same identifier again asks for a new
    // notification, not a replacement of the closed one.
    forget(id);
    // Reasons outside 1 to 4, such as 0 or 9, become undefined instead of an enum value with no
    // name.
    const CloseReason why = reason >= 1 && reason <= 4 ? CloseReason(reason) : CloseReason::undefined;
    Q_EMIT closed(id, why);
}

// Clears both directions together but leaves m_given alone, so withdrawAll() can still close the
// number later.
void DBusNotifications::forget(const QString &id)
{
    const uint serverId = m_serverIds.take(id);
    if (serverId != 0)
        m_ids.remove(serverId);
}

void DBusNotifications::setStatus(Status status)
{
    if (status == m_status)
        return;
    // Stored before the signal, so slots that call status() read the new one.
    m_status = status;
    Q_EMIT statusChanged(status);
}

#include "moc_dbusnotifications.cpp"
