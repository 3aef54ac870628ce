#pragma once

#include "platform/notificationcenter.h"
#include "store/contact.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class Defaults;
class LauncherBadge;
struct Network;
class SystemEvents;

// What the user did with a delivered nudge, read back from its request.
struct NudgeResponse
{
    // "goingCold", "brief" or "afterMeeting"; none for anything else.
    std::optional<QString> kind;
    // "act", "later", or the default key for a click on the notification itself.
    QString action;
    std::optional<qint64> contactId;
    std::optional<QString> meetingId;

    // The user info is taken as the settings file or a peer might have left it: a kind that is not
    // one of the three, a person id that is not a whole number, a meeting that is not text read as
    // none.
    static NudgeResponse read(const NotificationResponse &response);

    // The person the nudge is about, as the network has them now: none without an id (-1 stands
    // for none), and none for a person deleted since the nudge was planned.
    std::optional<Contact> person(const Network &network) const;
};

// The service behind the nudges: keeps the pending notification requests in step with the data,
// answers what the user does with a delivered nudge, keeps the launcher count of people going cold
// and knows whether notifications can be seen at all.
//
// What to plan, how many people are going cold and what a response opens come from the layers that
// know the people, the meetings and the window (setPlanner, setColdCount, setResponder); "Remind Me
// in an Hour" is answered here. Every refresh updates the badge at once and plans 2 seconds after
// the last refresh of a burst. A new day, a wake, a clock jump and a nudge just
// shown refresh.
// Main thread.
class Nudges : public QObject
{
    Q_OBJECT

public:
    static constexpr int planDelay = 2000;
    static const QString actKey;
    static const QString laterKey;

    // The requests to be pending, in order, for a planning run started at `now`.
    using Planner = std::function<QList<NotificationRequest>(const QDateTime &now)>;
    // The number of people going cold on the board; none while there is no data to count.
    using ColdCount = std::function<std::optional<qint64>()>;
    using Responder = std::function<void(const NudgeResponse &response)>;

    Nudges(NotificationCenter &center, LauncherBadge &badge, Defaults &defaults, QObject *parent = nullptr);

    void setPlanner(Planner planner) { m_planner = std::move(planner); }
    void setColdCount(ColdCount count) { m_coldCount = std::move(count); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Refreshes when the day turns, the computer wakes or the clock jumps.
    void watch(SystemEvents &events);

    // Answers responses from now on, checks the permission and refreshes.
    void start();
    void refresh();
    // Plans 2 seconds after the last change of a burst, leaving the badge as it is: for changes the
    // badge hears of on its own (the Keep Warm board tells it once it is made again).
    void replan();
    // Whether a planning run is waiting for the end of a burst of refreshes.
    bool planWaiting() const { return m_planTimer.isActive(); }
    // Runs the waiting plan now, as the end of the wait does.
    void planNow();
    // Replaces every pending request of this system ("velka." identifiers) with these.
    void schedule(const QList<NotificationRequest> &requests);

    void setGoingCold(bool on);
    // Turns the going-cold nudge on as setGoingCold does, and calls `answered` once the notification
    // server's check has answered, with whether notifications can be seen.
    void turnOnGoingCold(std::function<void(bool shown)> answered);
    void setMeetings(bool on);
    void updateBadge();
    void checkPermission();
    void respond(const NudgeResponse &response);
    // The day turned or the computer woke: a new today, and a new plan.
    void dayTurned();

    bool notificationsBlocked() const { return m_notificationsBlocked; }
    QDateTime today() const { return m_today; }

    // The request of a planned nudge: its texts and date, the user info a response reads back, the
    // click on the notification, and when it has an action title, "act" with that title and (for
    // going-cold nudges) "later". A brief matters only until its meeting begins.
    static NotificationRequest request(const QString &kind, const QString &id, const QDateTime &date,
        const QString &title, const QString &body, std::optional<qint64> contactId,
        const std::optional<QString> &actionTitle, const std::optional<QString> &meetingId);

Q_SIGNALS:
    void notificationsBlockedChanged(bool blocked);
    void todayChanged(const QDateTime &today);

private:
    void setBlocked(bool blocked);
    void statusKnown();

    NotificationCenter &m_center;
    LauncherBadge &m_badge;
    Defaults &m_defaults;
    Planner m_planner;
    ColdCount m_coldCount;
    Responder m_responder;
    QTimer m_planTimer;
    bool m_notificationsBlocked = false;
    bool m_started = false;
    QDateTime m_today;
};
