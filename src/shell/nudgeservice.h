#pragma once

#include <QObject>

#include <memory>

class DBusNotifications;
class Defaults;
class NotificationCenter;
class Nudges;
class Store;
class SystemEvents;
class UnityLauncherBadge;
class Workspace;

// The nudges as the running application has them: the desktop's notification server, the scheduler
// that delivers at the planned dates, the computer's day, wake and clock events, the launcher count,
// and Nudges over them, re-planning on every change of the store's network, ideas and feed fits and
// of the hand-offs. Responses open what they ask for in the main window.
class NudgeService : public QObject
{
    Q_OBJECT

public:
    NudgeService(Store &store, Workspace &workspace, Defaults &defaults, QObject *parent = nullptr);
    ~NudgeService() override;

    void start();
    Nudges &nudges() const { return *m_nudges; }

private:
    std::unique_ptr<DBusNotifications> m_notifications;
    std::unique_ptr<SystemEvents> m_events;
    std::unique_ptr<NotificationCenter> m_center;
    std::unique_ptr<UnityLauncherBadge> m_badge;
    std::unique_ptr<Nudges> m_nudges;
};
