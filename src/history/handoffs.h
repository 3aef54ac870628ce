#pragma once

// Lines handed to another app (Messages, Mail, WhatsApp, Signal, LinkedIn) that wait for the user
// to say whether they went. Only a confirmed hand-off logs its touch; the rest are dropped by
// "Not Yet", by a newer line at the same place, by a touch logged by hand, or after a day. How each
// ended is remembered so a page can still tell a sent line from an unsent one. Everything lives in
// memory on the main thread; nothing of it is stored.
//
// A line handed to Messages can also be confirmed by the Messages history: while such a line younger
// than half an hour waits, the watch reads the user's last sent message per chat every 30 seconds
// (and once, two seconds after the application comes forward) and confirms the line once each of its
// people shows one. It reads nothing while automatic history from Messages is off.

#include "history/messagesrow.h"
#include "store/contact.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class Defaults;
struct SendRoute;
class QTimer;
class Store;

class Handoffs : public QObject
{
    Q_OBJECT

public:
    // Where a hand-off started; two places are equal when they are the same kind with equal payloads.
    class Place
    {
    public:
        enum class Kind { share, keepWarm, fit, introAsk, contact };

        // A line for one person of a find: the share in progress (its session's identity), the
        // find's key and the person.
        static Place share(quint64 session, const QString &find, qint64 contact);
        // A Keep Warm board entry, carried by its parts (kind, text, id and hand-off id), so two
        // places of equal entries are equal.
        template <typename Item> static Place keepWarm(const Item &item)
        {
            return keepWarmParts(int(item.kind()), item.text(), item.number(), item.uuid());
        }
        static Place keepWarmParts(int itemKind, const QString &text, qint64 number, const QUuid &uuid);
        // Asking someone to help with a project (the project fit's key).
        static Place fit(const QString &key);
        // Asking one side of an introduction (the introduction's key and the person asked).
        static Place introAsk(const QString &key, qint64 contact);
        // The person's page.
        static Place contact(qint64 contact);

        Kind kind() const { return m_kind; }
        // share: the session's identity; keepWarm: the item's kind number.
        quint64 session() const { return m_session; }
        // share: the find key; keepWarm: the item's text; fit and introAsk: the key.
        QString text() const { return m_text; }
        // share, introAsk, contact: the person's id; keepWarm: the item's id.
        qint64 number() const { return m_number; }
        QUuid uuid() const { return m_uuid; }

        friend bool operator==(const Place &, const Place &) = default;

    private:
        Place(Kind kind)
            : m_kind(kind)
        { }
        Kind m_kind;
        quint64 m_session = 0;
        QString m_text;
        qint64 m_number = 0;
        QUuid m_uuid;
    };

    // The app a line was handed to, and whether it was copied to paste there.
    enum class Channel { messages, email, whatsApp, signal, linkedIn };
    struct Route
    {
        Channel channel = Channel::messages;
        bool copyFirst = false;

        // The app and the copying of a send route.
        static Route of(const SendRoute &route);
    };

    struct Handoff
    {
        QUuid id;
        Place place = Place::contact(0);
        QList<qint64> contactIds;
        QString names;
        QString subject;
        // "Keep Warm", "the menu bar", "a notification", "Quick Capture", "Share", "their page".
        QString origin;
        QString find;
        QString status;
        QString detail;
        bool viaMessages = false;
        QDateTime at;
        // Logs the touch the line stands for; called once, on confirmation, with true when the
        // Messages history confirmed it.
        std::function<void(bool)> log;

        bool matches(const Place &other) const { return place == other; }
    };

    struct Outcome
    {
        Place place;
        bool sent = false;
    };

    // A hand-off stops being pending this long after it was handed off.
    static constexpr qint64 lifetimeSeconds = 86400;
    // How long the confirmation by the Messages history stays on show.
    static constexpr qint64 historyQuietMilliseconds = 3000;
    // The Messages history is watched for a line to Messages this long after it was handed off.
    static constexpr qint64 watchWindowSeconds = 1800;
    // A sent message this much older than the hand-off still counts as its line.
    static constexpr qint64 sentAllowanceSeconds = 2;

    // How often the watch looks, and how long after the application comes forward it looks once.
    struct WatchTimings
    {
        int pollMilliseconds = 30000;
        int activationDelayMilliseconds = 2000;
    };

    explicit Handoffs(QObject *parent = nullptr);
    ~Handoffs() override;

    // The one instance of the application.
    static Handoffs &shared();

    // Records a line handed over through a route; status, detail and viaMessages follow from it.
    Handoff record(const QUuid &id, const Place &place, const QList<qint64> &contactIds, const QString &names,
        const QString &subject, const QString &origin, const QString &find, const Route &route,
        const QDateTime &at, const std::function<void(bool)> &log);
    // Records a line whose status and detail the caller words itself.
    Handoff add(const QUuid &id, const Place &place, const QList<qint64> &contactIds, const QString &names,
        const QString &subject, const QString &origin, const QString &find, const QString &status,
        const QString &detail, bool viaMessages, const QDateTime &at, const std::function<void(bool)> &log);

    // Every hand-off that has not ended, oldest first (day-old ones until the next pruning).
    QList<Handoff> all() const { return m_all; }
    // Those handed off less than a day ago, oldest first.
    QList<Handoff> pending() const;
    std::optional<Handoff> pendingAt(const Place &place) const;
    std::optional<Handoff> pendingWithId(const QUuid &id) const;

    // The line went: remembers it as sent, and then runs its log. Unknown ids change nothing.
    void confirm(const QUuid &id, bool byMessages);
    // Drops every hand-off that passes the test, remembering each with the sent value given.
    void remove(const std::function<bool(const Handoff &)> &test, bool sent);
    // Drops the hand-offs whose people all lie in the set (a touch with them was just logged).
    void settle(const QSet<qint64> &contactIds, bool sent);
    // How a hand-off that left the list ended; nothing for one never ended or forgotten.
    std::optional<Outcome> outcome(const QUuid &id) const;
    // Forgets every hand-off and outcome and stops watching the Messages history.
    void reset();

    // On from a confirmation by the Messages history until three seconds later.
    bool historyJustConfirmed() const;
    void setHistoryJustConfirmed(bool on);

    // Attaches the store whose people the Messages history is matched to (a later call replaces
    // it). Called once at start-up.
    void start(Store &store);
    // The Messages database the watch reads, and the settings that say whether it may
    // ("history.messages"); the user's own unless a test points elsewhere.
    void setMessagesDatabase(const QString &path) { m_messagesDatabase = path; }
    void setDefaults(Defaults *defaults) { m_defaults = defaults; }
    void setWatchTimings(const WatchTimings &timings) { m_timings = timings; }
    WatchTimings watchTimings() const { return m_timings; }

    // Whether a line to Messages asked the Messages history to be watched for it.
    bool isWatchingMessages() const { return m_watching; }
    // Watches the Messages history for the next half hour: a look every 30 seconds while a line to
    // Messages younger than that waits. Watching already, it only moves the end.
    void watchMessages();
    // Ends the watch (its window ran out or nothing waits on Messages any more).
    void stopWatchingMessages();
    // Some pending line to Messages is younger than the watch window.
    bool awaitsMessages() const;
    // One look at the Messages history: reads the user's sent messages off the GUI thread and
    // confirms every waiting line to Messages whose people all show a message sent no earlier than
    // two seconds before it. `done` learns whether to keep watching.
    void checkMessages(std::function<void(bool keepWatching)> done = {});

public Q_SLOTS:
    // The application came forward: with a line to Messages pending, look once, a moment later.
    void applicationActivated();
    void applicationStateChanged(Qt::ApplicationState state);

Q_SIGNALS:
    void allChanged();
    void historyJustConfirmedChanged(bool on);
    // A line to Messages was handed over: the watch of the Messages history should run.
    void watchMessagesRequested();
    void watchingMessagesChanged(bool watching);
    // A look at the Messages history ended (read or not): whether it says to keep watching.
    void messagesChecked(bool keepWatching);

private:
    Handoff append(Handoff handoff);
    void prune(const Place &place);
    void quietHistoryIfDue();
    void setWatching(bool watching);
    void pollMessages();
    void confirmSent(const QList<Contact> &people, const QList<MessagesHistory::Row> &rows);

    QList<Handoff> m_all;
    QHash<QUuid, Outcome> m_gone;
    bool m_historyFlag = false;
    // When the confirmation by the Messages history goes off again; the clock decides, so the
    // flag is right whenever it is read and the timer only tells observers.
    std::optional<QDateTime> m_historyQuietAt;
    QTimer *m_historyQuiet = nullptr;
    bool m_watching = false;

    QPointer<Store> m_store;
    QString m_messagesDatabase;
    Defaults *m_defaults = nullptr;
    WatchTimings m_timings;
    QDateTime m_watchUntil;
    QTimer *m_watchTimer = nullptr;
    // Counts watches, so a look that was under way when its watch ended doesn't carry it on.
    quint64 m_watchGeneration = 0;
};

size_t qHash(const Handoffs::Place &place, size_t seed = 0);

Q_DECLARE_METATYPE(Handoffs::Place)
