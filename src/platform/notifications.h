#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// One button of a notification: the key comes back when it is pressed, the title is what it reads.
struct NotificationAction
{
    QString key;
    QString title;
    friend bool operator==(const NotificationAction &, const NotificationAction &) = default;
};

// One notification to show now, under our own identifier ("velka.goingCold"). Showing another one
// under the same identifier replaces the first.
struct Notification
{
    QString id;
    QString title;
    QString body;
    // In order. The key "default" is the click on the notification itself; it has no button.
    QList<NotificationAction> actions;
    // Extra hints for the server ("urgency", "category"…), passed on as they are.
    QVariantMap hints;
    friend bool operator==(const Notification &, const Notification &) = default;
};

// The desktop's notifications: shows and withdraws them and reports what the user did with them.
// Main thread.
class Notifications : public QObject
{
    Q_OBJECT

public:
    // allowed: a notification server answers. notAllowed: none does (or it refused), so nothing we
    // show is seen. unknown: not asked yet.
    enum class Status { unknown, allowed, notAllowed };
    Q_ENUM(Status)

    // Why a notification went away, as servers report it.
    enum class CloseReason { expired = 1, dismissed = 2, withdrawn = 3, undefined = 4 };
    Q_ENUM(CloseReason)

    // The action key of a click on the notification itself.
    static QString defaultActionKey() { return QStringLiteral("default"); }

    using QObject::QObject;

    virtual void show(const Notification &notification) = 0;
    // Takes the notification with this identifier off the screen; nothing when none is shown.
    virtual void withdraw(const QString &id) = 0;
    // Takes every notification shown since start off the screen and out of the desktop's list of
    // past notifications, those whose banner has already gone included.
    virtual void withdrawAll() = 0;

    virtual Status status() const = 0;
    // What the server can do ("actions", "body", "body-markup"…), once it has answered.
    virtual QStringList capabilities() const = 0;
    // Asks again whether a server answers; statusChanged follows when the answer changes it, and
    // statusChecked follows every answer.
    virtual void checkStatus() = 0;

Q_SIGNALS:
    void actionInvoked(const QString &id, const QString &actionKey);
    void closed(const QString &id, Notifications::CloseReason reason);
    void statusChanged(Notifications::Status status);
    void statusChecked(Notifications::Status status);
};

// A test double: keeps what was shown and withdrawn; the test plays the user with invoke() and close().
class RecordingNotifications : public Notifications
{
    Q_OBJECT

public:
    using Notifications::Notifications;

    void show(const Notification &notification) override;
    void withdraw(const QString &id) override;
    void withdrawAll() override;
    Status status() const override { return m_status; }
    QStringList capabilities() const override { return m_capabilities; }
    void checkStatus() override;

    void setStatus(Status status);
    // Answers a check: the status, then statusChecked.
    void answerCheck(Status status);
    void setCapabilities(const QStringList &capabilities) { m_capabilities = capabilities; }
    // The user presses a button (or clicks the notification, with the default key).
    void invoke(const QString &id, const QString &actionKey);
    void close(const QString &id, CloseReason reason = CloseReason::dismissed);

    // Every notification shown, in order.
    QList<Notification> shown;
    // Every withdrawal asked for, in order.
    QStringList withdrawn;
    int statusChecks = 0;

private:
    Status m_status = Status::allowed;
    QStringList m_capabilities { QStringLiteral("actions"), QStringLiteral("body") };
};
