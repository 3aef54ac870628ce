#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DBusNotifications;
class Defaults;
class KeepWarmBoardSource;
class NotificationCenter;
class Nudges;
class SchemeHandlers;
class Store;
class SystemEvents;
class UnityLauncherBadge;
class Workspace;
struct Contact;

// The nudges as the running application has them: the desktop's notification server, the scheduler
// that delivers at the planned dates, the computer's day, wake and clock events, the launcher count
// of the people going cold on the Keep Warm board, and Nudges over them, planning the morning
// going-cold nudge, the reminder an hour later and the meeting nudges, and planning again on every
// change of the store's network, ideas and feed fits, of the meetings coming up and of the
// hand-offs. Responses open what they ask for in the main window; "act" on a going-cold nudge
// hands the check-in line to the person's first way of being reached.
class NudgeService : public QObject
{
    Q_OBJECT

public:
    // Where the service meets the desktop; the defaults are this computer's.
    struct Desktop
    {
        // The session bus (notifications, the launcher count) and the system bus (wake).
        QDBusConnection sessionBus = QDBusConnection::sessionBus();
        QDBusConnection systemBus = QDBusConnection::systemBus();
        // Which link schemes some program here opens; none: the desktop's own answers.
        std::shared_ptr<const SchemeHandlers> schemeHandlers;
    };

    NudgeService(Store &store, Workspace &workspace, Defaults &defaults, QObject *parent = nullptr);
    NudgeService(
        Store &store, Workspace &workspace, Defaults &defaults, Desktop desktop, QObject *parent = nullptr);
    // Counts from the application's board (which must outlive the service) instead of one of its own;
    // none: the service makes its own.
    NudgeService(Store &store, Workspace &workspace, Defaults &defaults, KeepWarmBoardSource *board,
        QObject *parent = nullptr);
    NudgeService(Store &store, Workspace &workspace, Defaults &defaults, Desktop desktop,
        KeepWarmBoardSource *board, QObject *parent = nullptr);
    ~NudgeService() override;

    void start();
    Nudges &nudges() const { return *m_nudges; }

    // "Turn On" of the setup list's morning reminders: the going-cold nudge on; when no notification
    // server answers, the window says why the reminders can't show. `finished` runs once the answer
    // is in.
    void turnOnReminders(std::function<void()> finished);
    static QString noNotificationsSentence();
    NotificationCenter &center() const { return *m_center; }
    // Removing everything: nothing more is delivered, and what was shown goes from the desktop, since
    // the notifications name people.
    void stopForRemoval();

Q_SIGNALS:
    // A response asks for the main window in front.
    void mainWindowRequested();

private:
    // "act" on a going-cold nudge: the check-in line goes out through the person's first route, and
    // only once that route opened does a hand-off wait for the user's answer.
    void checkIn(const Contact &person);

    Store &m_store;
    Workspace &m_workspace;
    Desktop m_desktop;
    std::unique_ptr<DBusNotifications> m_notifications;
    std::unique_ptr<SystemEvents> m_events;
    std::unique_ptr<NotificationCenter> m_center;
    std::unique_ptr<UnityLauncherBadge> m_badge;
    std::unique_ptr<Nudges> m_nudges;
    // The board whose people going cold the launcher counts, built once per change.
    std::unique_ptr<KeepWarmBoardSource> m_ownBoard;
    KeepWarmBoardSource *m_board;
};
