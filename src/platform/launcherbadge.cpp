/*
 * Sends the launcher count as a D-Bus signal, and remembers the last count that went out so that a
 * repeated one is dropped.
 */
#include "platform/launcherbadge.h"

#include "platform/platformlog.h"

#include <QDBusMessage>
#include <QVariantMap>

UnityLauncherBadge::UnityLauncherBadge(const QDBusConnection &bus, const QString &desktopId)
    : m_bus(bus)
    , m_desktopId(desktopId)
{ }

QString UnityLauncherBadge::appUri() const
{
    return QStringLiteral("application://") + m_desktopId + QStringLiteral(".desktop");
}

void UnityLauncherBadge::setCount(std::optional<qint64> count)
{
    // Without m_sent, a first call with no count would equal the empty m_count and never go out.
    if (m_sent && count == m_count)
        return;
    // Returning before m_count is set means the same count is tried again on the next call.
    if (!m_bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/tavemoor/velka/LauncherEntry"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update")); // untranslated: D-Bus
    const QVariantMap properties { { QStringLiteral("count"), qint64(count.value_or(0)) },
        { QStringLiteral("count-visible"), count.has_value() } };
    update << appUri() << properties;
    if (!m_bus.send(update)) {
        qCWarning(lcPlatform) << "The launcher count could not be sent:" << m_bus.lastError().message();
        return;
    }
    m_sent = true;
    m_count = count;
}
