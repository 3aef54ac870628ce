/*
 * Records what was shown and withdrawn in lists, and turns calls from a test into the signals a
 * listener expects. checkStatus() only counts: no answer comes until answerCheck() is called.
 */
#include "platform/notifications.h"

void RecordingNotifications::show(const Notification &notification)
{
    shown.append(notification);
}

void RecordingNotifications::withdraw(const QString &id)
{
    withdrawn.append(id);
}

void RecordingNotifications::withdrawAll()
{
    // Adds each identifier only if it isn't listed yet: showing a, b, a after b was withdrawn
    // leaves b, a.
    for (const Notification &notification : std::as_const(shown)) {
        if (!withdrawn.contains(notification.id))
            withdrawn.append(notification.id);
    }
}

void RecordingNotifications::checkStatus()
{
    ++statusChecks;
}

void RecordingNotifications::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

void RecordingNotifications::answerCheck(Status status)
{
    setStatus(status);
    Q_EMIT statusChecked(status);
}

void RecordingNotifications::invoke(const QString &id, const QString &actionKey)
{
    Q_EMIT actionInvoked(id, actionKey);
}

void RecordingNotifications::close(const QString &id, CloseReason reason)
{
    Q_EMIT closed(id, reason);
}

#include "moc_notifications.cpp"
