#pragma once

// Keeps people's "last talked" dates current without the user logging anything. From two sources on
// this computer, the Messages database and the calendar files, it works out the latest date the user
// texted or met each known person and stores those dates as observed touches through the Store, one
// set per source; the going-cold rule counts them beside the touches the user logs. The same runs
// keep the meetings coming up and the events under way now, and after each Messages run the replies
// to links the user shared are looked for.
//
// Each source is switched on or off on this computer ("history.messages", "history.calendar"). All
// state lives on the main thread; the reads run on the thread pool and only their results are
// applied here. Runs may overlap (an activation while the settings' run is in flight): each run of a
// source takes a generation, and only the newest one started for that source applies its results, so
// a late, older run never overwrites a newer one.

#include "history/calendarevent.h"
#include "history/messagesrow.h"
#include "history/observedmeeting.h"
#include "history/upcomingmeeting.h"
#include "ideas/whatlanded.h"
#include "store/contact.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class Defaults;
class QTimer;
class Store;

class AutomaticHistory : public QObject
{
    Q_OBJECT

public:
    // The state of one source. Two statuses are equal when they are the same kind with equal payloads.
    class Status
    {
    public:
        enum class Kind { updated, failed, off, needsAccess, working };

        // Off.
        Status() = default;

        // The last run finished: `people` whose observed touch from this source was written, `at`
        // when the run finished.
        static Status updated(int people, const QDateTime &at);
        // The run failed; the sentence to show.
        static Status failed(const QString &sentence);
        // Switched off, and the state before the first run.
        static Status off() { return Status(Kind::off); }
        // The Messages folder can't be listed by this account.
        static Status needsAccess() { return Status(Kind::needsAccess); }
        // A read is under way.
        static Status working() { return Status(Kind::working); }

        Kind kind() const { return m_kind; }
        int people() const { return m_people; }
        QDateTime at() const { return m_at; }
        QString sentence() const { return m_sentence; }

        friend bool operator==(const Status &, const Status &) = default;

    private:
        explicit Status(Kind kind)
            : m_kind(kind)
        { }
        Kind m_kind = Kind::off;
        int m_people = 0;
        QDateTime m_at;
        QString m_sentence;
    };

    // One message of a one-to-one chat: the other side's handle and when.
    using Message = MessagesHistory::Row;
    // The last message per one-to-one handle, or the status a failed read shows (needsAccess, or
    // failed with the reader's sentence).
    using MessagesRead = std::variant<QList<Message>, Status>;

    // The calendar files read and the user's own addresses, by which the invitations the user
    // declined are recognised.
    struct CalendarFiles
    {
        QStringList files;
        QStringList ownAddresses;
        friend bool operator==(const CalendarFiles &, const CalendarFiles &) = default;
    };
    // One read of the calendar: the past meetings (a year back), the meetings from 12 hours ago to
    // 7 days ahead, the events under way, and the sentence of a failure (empty when every file read).
    struct CalendarRead
    {
        QList<ObservedHistory::Meeting> past;
        QList<UpcomingMeeting> upcoming;
        QList<CalendarEvent> happening;
        QString failure;
    };

    // Where the reads come from and how what they found is matched to people. The reads and the
    // matching run off the main thread and must only use their arguments.
    struct Sources
    {
        std::function<MessagesRead()> lastMessages;
        // The incoming one-to-one messages after `since`; nothing when the read failed.
        std::function<std::optional<QList<Message>>(const QDateTime &since)> incoming;
        std::function<CalendarRead(const CalendarFiles &files, const QDateTime &now)> readCalendar;
        // The latest message date per person id (runs inside the store's write).
        std::function<QHash<qint64, QDateTime>(const QList<Message> &messages, const QList<Contact> &people)>
            latestMessages;
        // The latest meeting end per person id among past meetings (runs inside the store's write).
        std::function<QHash<qint64, QDateTime>(const QList<ObservedHistory::Meeting> &meetings,
            const QList<Contact> &people, const QDateTime &now)>
            latestMeetings;
        // The person a chat handle belongs to, among these people (runs inside the store's write).
        std::function<WhatLanded::HandleResolver(const QList<Contact> &people)> handleResolver;
        // Starts watching the files; `changed` runs on the main thread at each change. The watch ends
        // when the returned object is destroyed.
        std::function<std::unique_ptr<QObject>(const QStringList &files, std::function<void()> changed)>
            watchCalendar;
        // The calendar read whatever else the user adds (the desktop's own local calendar).
        QString defaultCalendarFile;
        // Where the chat database is; the settings show the Messages source only while it exists.
        QString messagesDatabase;

        // The sources of this computer.
        static Sources system();
        // Sources that find nothing and watch nothing, for a history that must keep still (tests,
        // benchmarks); each calendar read gives the meetings in `upcoming` as they are then.
        static Sources quiet(std::shared_ptr<const QList<UpcomingMeeting>> upcoming = nullptr);
    };

    // The settings that switch each source on ("history.messages", "history.calendar").
    static QString messagesKey();
    static QString calendarKey();

    // How long after the last run an activation starts another.
    static constexpr qint64 activationQuietSeconds = 900;
    // Calendar changes are acted on this long after the last one.
    static constexpr qint64 calendarSettleMilliseconds = 2000;
    // Shared links younger than this are searched for replies.
    static constexpr qint64 replyWindowSeconds = 31536000;

    AutomaticHistory(Defaults &defaults, Sources sources, QObject *parent = nullptr);
    ~AutomaticHistory() override;

    // The application's instance (installed by the application entry; outside it, one made on first
    // use with this computer's sources).
    static AutomaticHistory &shared();

    Status messages() const { return m_messages; }
    Status calendar() const { return m_calendar; }
    // Meetings from 12 hours ago to 7 days ahead, as of the last calendar read.
    QList<UpcomingMeeting> upcoming() const { return m_upcoming; }
    // Events under way at the last calendar read.
    QList<CalendarEvent> happening() const { return m_happening; }
    // When the last refresh() began.
    std::optional<QDateTime> lastRun() const { return m_lastRun; }

    // The calendar files in use: the default file, then those the user added ("history.calendarFiles"),
    // each once; and the user's own addresses ("history.ownAddresses").
    CalendarFiles calendarFiles() const;
    QString defaultCalendarFile() const { return m_sources.defaultCalendarFile; }
    QString messagesDatabase() const { return m_sources.messagesDatabase; }
    // Whether the calendar files are being watched (exactly while "history.calendar" is on, once
    // started).
    bool isWatchingCalendar() const { return bool(m_calendarWatch); }

    // Attaches the store, watches the calendar when its source is on, and starts a first run. The
    // application entry calls it once, after the data opened.
    void start(Store &store);
    // One run of both sources as far as their settings allow: Messages first, then the calendar.
    // Finishes when both are done.
    QFuture<void> refresh();
    // The settings' and the setup list's switches: store the setting, then read the source (on) or
    // remove what it found (off).
    QFuture<void> setMessages(bool on);
    QFuture<void> setCalendar(bool on);
    // refresh() on the shared instance.
    static QFuture<void> refreshShared();

public Q_SLOTS:
    // The application became active: a run unless the last one began at most 900 seconds ago.
    void applicationActivated();
    // A calendar file changed: the calendar is read again 2 seconds after the last change.
    void calendarFilesChanged();

Q_SIGNALS:
    void messagesChanged();
    void calendarChanged();
    void upcomingChanged();
    void happeningChanged();

private:
    QFuture<void> refreshMessages();
    QFuture<void> refreshCalendar();
    QFuture<void> refreshReplies(quint64 run);
    void watchCalendar(bool on);
    void calendarChangeDue();
    void settingChanged(const QString &key);
    void setMessagesStatus(const Status &status);
    void setCalendarStatus(const Status &status);
    void setUpcoming(const QList<UpcomingMeeting> &upcoming);
    void setHappening(const QList<CalendarEvent> &happening);
    bool messagesOn() const;
    bool calendarOn() const;

    Defaults &m_defaults;
    Sources m_sources;
    Status m_messages = Status::off();
    Status m_calendar = Status::off();
    QList<UpcomingMeeting> m_upcoming;
    QList<CalendarEvent> m_happening;
    QPointer<Store> m_store;
    std::optional<QDateTime> m_lastRun;
    std::unique_ptr<QObject> m_calendarWatch;
    QStringList m_watchedFiles;
    // The delayed calendar re-read: the clock decides when it is due, the timer only wakes it.
    QTimer *m_calendarChange = nullptr;
    std::optional<QDateTime> m_calendarDueAt;
    // The newest run started per source; a run applies its results only while it is the newest.
    quint64 m_messagesRun = 0;
    quint64 m_calendarRun = 0;
};
