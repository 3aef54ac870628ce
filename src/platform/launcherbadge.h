#pragma once

#include <QDBusConnection>
#include <QList>
#include <QString>

#include <optional>

// The count on Velka's launcher icon, where the desktop shows one.
class LauncherBadge
{
public:
    virtual ~LauncherBadge() = default;
    // Shows the count; none takes the badge away.
    virtual void setCount(std::optional<qint64> count) = 0;
};

// The com.canonical.Unity.LauncherEntry signal on the session bus: docks and panels that show
// counts (Dash to Dock, Plank, KDE's task manager) listen for it. Nothing answers, so a desktop
// that doesn't listen costs nothing. An unchanged count is not sent again.
class UnityLauncherBadge : public LauncherBadge
{
public:
    // `desktopId` names the application's desktop entry ("com.tavemoor.velka" for
    // com.tavemoor.velka.desktop).
    explicit UnityLauncherBadge(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        const QString &desktopId = QStringLiteral("com.tavemoor.velka"));

    void setCount(std::optional<qint64> count) override;
    QString appUri() const;

private:
    QDBusConnection m_bus;
    QString m_desktopId;
    bool m_sent = false;
    std::optional<qint64> m_count;
};

// A test double: keeps every count set, in order.
class RecordingLauncherBadge : public LauncherBadge
{
public:
    void setCount(std::optional<qint64> count) override { counts.append(count); }
    QList<std::optional<qint64>> counts;
};
