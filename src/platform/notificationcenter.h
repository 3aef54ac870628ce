#pragma once

#include "platform/notifications.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

class Defaults;
class SystemEvents;

// A notification to deliver at a date: what the desktop's notifications can't keep for us.
struct NotificationRequest
{
    QString id;
    QDateTime date;
    QString title;
    QString body;
    QList<NotificationAction> actions;
    // Handed back with a response: texts and whole numbers.
    QVariantMap userInfo;
    // A request whose date passed unseen (Velka was not running, the computer slept) is delivered
    // late until this moment, and then dropped. Invalid: until the end of the day of its date.
    QDateTime relevantUntil;
    friend bool operator==(const NotificationRequest &, const NotificationRequest &) = default;
};

// What the user did with a delivered request.
struct NotificationResponse
{
    QString requestId;
    QString actionKey;
    QVariantMap userInfo;
};

// Keeps the pending notification requests and delivers each at its date.
//
// Requests are kept by identifier (a new one replaces the pending one of the same identifier) and
// saved in the defaults, so they outlive a quit: at start, a request whose date passed while Velka
// was not running is delivered once if it is still relevant. Each delivery is remembered (identifier
// and date) in the defaults, so no request is delivered twice, across restarts too.
//
// One timer waits for the earliest date, reading the time from Clock::now(); it is set again when
// the day changes, the computer wakes or the clock jumps (from SystemEvents, when given one).
// At most maxPending requests are kept; the latest beyond that are dropped.
// Main thread.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxPending = 64;
    // The longest the timer waits before looking at the clock again.
    static constexpr qint64 longestWait = 60 * 60 * 1000;

    // Reads the requests saved by the last run; nothing is delivered before start().
    NotificationCenter(Notifications &notifications, Defaults &defaults, SystemEvents *events = nullptr,
        const QTimeZone &zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    // Delivers what is due, the requests missed while Velka was not running included, and arms the timer.
    void start();

    QList<NotificationRequest> pending() const { return m_pending; }
    QStringList pendingIdentifiers() const;
    void add(const NotificationRequest &request);
    // Removes pending requests; delivered notifications stay.
    void remove(const QStringList &ids);

    // Delivers every pending request whose date has come (once, while relevant) and re-arms the timer.
    void deliverDue();
    // How long the timer waits now; -1 when nothing is pending.
    qint64 msecsToNextDelivery() const;

    Notifications &notifications() const { return m_notifications; }

Q_SIGNALS:
    void delivered(const NotificationRequest &request);
    void responded(const NotificationResponse &response);

private:
    void onActionInvoked(const QString &id, const QString &actionKey);
    QDateTime relevantUntil(const NotificationRequest &request) const;
    bool wasDelivered(const NotificationRequest &request) const;
    void rememberDelivery(const NotificationRequest &request);
    void load();
    void save() const;
    void arm();

    Notifications &m_notifications;
    Defaults &m_defaults;
    QTimeZone m_zone;
    QTimer m_timer;
    bool m_started = false;
    // By date, earliest first; equal dates in the order they were added.
    QList<NotificationRequest> m_pending;
    // Delivered and still on the screen, by identifier, for the responses.
    QHash<QString, NotificationRequest> m_shown;
};
