/*
 * Keeps the dates of contact seen in Messages and in the calendar up to date in the store, and
 * publishes each source's state and the current meetings through signals. Reads run on worker
 * threads and return through whenFinished; each source has a run number, and a result whose number
 * is out of date is dropped. refresh() handles Messages, then the replies to shared links, then
 * the calendar. start() must supply the store first, as without one the reads end at once.
 * Failures reach the status or the log, not the returned futures.
 */
#include "history/automatichistory.h"

#include "history/historylog.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"
#include "store/failuresentence.h"
#include "store/network.h"
#include "store/store.h"

#include <QPromise>
#include <QTimer>
#include <QtConcurrent>

namespace {

// Both keys hold string lists, which calendarFiles() reads. A change to either reaches
// settingChanged().
const QString calendarFilesKey = QStringLiteral("history.calendarFiles");
const QString ownAddressesKey = QStringLiteral("history.ownAddresses");

using Promise = std::shared_ptr<QPromise<void>>;

// Shared because QPromise can't be copied, while std::function needs copyable lambdas. If the last
// owner goes without calling finish(), as when a callback is dropped with its context, QPromise
// cancels the future, so a waiter isn't left hanging.
Promise startedPromise()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    return promise;
}

// An already finished future, for the paths that have nothing to wait for.
QFuture<void> finished()
{
    Promise promise = startedPromise();
    promise->finish();
    return promise->future();
}

// Runs `then` once `future` has finished, whatever its outcome, while `context` lives.
template <typename T> void afterwards(const QFuture<T> &future, QObject *context, std::function<void()> then)
{
    whenFinished(future, context, [then = std::move(then)](const QFuture<T> &) { then(); });
}

// How many rows a store write reports, or 0 when it failed (the failure is logged).
int writtenCount(const QFuture<int> &write, const char *what)
{
    // result() rethrows what the write threw. Callers pass a future that has already finished, so
    // this doesn't block.
    try {
        return write.result();
    } catch (...) {
        qCWarning(lcHistory).noquote() << what << "failed:" << failureSentence(std::current_exception());
        return 0;
    }
}

// Waits out a write whose failure changes nothing but the log.
template <typename T> void logFailure(QFuture<T> write, const char *what)
{
    // waitForFinished() rethrows a stored exception as well. The future is taken by value because
    // the callers' references are const.
    try {
        write.waitForFinished();
    } catch (...) {
        qCWarning(lcHistory).noquote() << what << "failed:" << failureSentence(std::current_exception());
    }
}

} // namespace

AutomaticHistory::Status AutomaticHistory::Status::updated(int people, const QDateTime &at)
{
    Status status(Kind::updated);
    status.m_people = people;
    status.m_at = at;
    return status;
}

AutomaticHistory::Status AutomaticHistory::Status::failed(const QString &sentence)
{
    Status status(Kind::failed);
    status.m_sentence = sentence;
    return status;
}

// Nothing is read or watched until start() or one of the switches. Setting changes that arrive
// earlier are ignored, because settingChanged() needs an existing watch.
AutomaticHistory::AutomaticHistory(Defaults &defaults, Sources sources, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_sources(std::move(sources))
{
    m_calendarChange = new QTimer(this);
    m_calendarChange->setObjectName(QStringLiteral("calendarChange"));
    m_calendarChange->setSingleShot(true);
    m_calendarChange->setTimerType(Qt::PreciseTimer);
    connect(m_calendarChange, &QTimer::timeout, this, &AutomaticHistory::calendarChangeDue);
    connect(&m_defaults, &Defaults::changed, this, &AutomaticHistory::settingChanged);
}

AutomaticHistory::~AutomaticHistory() = default;

// An installed instance is looked up on every call and so takes over even after the fallback has
// been created. The fallback is never destroyed, and has no store unless start() is called on it.
AutomaticHistory &AutomaticHistory::shared()
{
    if (AutomaticHistory *installed = SharedInstance<AutomaticHistory>::installed())
        return *installed;
    static auto *instance = new AutomaticHistory(Defaults::standard(), Sources::system()); // outside the app
    return *instance;
}

QFuture<void> AutomaticHistory::refreshShared()
{
    return shared().refresh();
}

// Off until the user has switched it on; the calendar works the same way.
bool AutomaticHistory::messagesOn() const
{
    return m_defaults.boolValue(messagesKey(), false);
}

bool AutomaticHistory::calendarOn() const
{
    return m_defaults.boolValue(calendarKey(), false);
}

// Put together anew on each call, so it reflects the current settings. The default file comes
// first, and empty entries and duplicates are dropped: default A with the list "", A, B gives A,
// B. Addresses are trimmed before they are compared.
AutomaticHistory::CalendarFiles AutomaticHistory::calendarFiles() const
{
    CalendarFiles files;
    if (!m_sources.defaultCalendarFile.isEmpty())
        files.files.append(m_sources.defaultCalendarFile);
    for (const QString &file : m_defaults.stringList(calendarFilesKey).value_or(QStringList())) {
        if (!file.isEmpty() && !files.files.contains(file))
            files.files.append(file);
    }
    for (const QString &address : m_defaults.stringList(ownAddressesKey).value_or(QStringList())) {
        const QString trimmed = address.trimmed();
        if (!trimmed.isEmpty() && !files.ownAddresses.contains(trimmed))
            files.ownAddresses.append(trimmed);
    }
    return files;
}

void AutomaticHistory::start(Store &store)
{
    // Has to come first: refresh() would otherwise find no store and finish without reading.
    m_store = &store;
    watchCalendar(calendarOn());
    refresh();
}

// The quiet time counts from the start of the last refresh(), which stamps m_lastRun. Switching a
// source on doesn't stamp it. Before any run there is nothing to wait for.
void AutomaticHistory::applicationActivated()
{
    // Exactly 900 seconds after the last run is still too soon.
    if (m_lastRun && m_lastRun->secsTo(Clock::now()) <= activationQuietSeconds)
        return;
    refresh();
}

// The returned future finishes after both sources are done, and also when one of them fails or is
// overtaken by a newer run.
QFuture<void> AutomaticHistory::refresh()
{
    m_lastRun = Clock::now();
    Promise promise = startedPromise();
    // The calendar starts only once the Messages source has finished.
    const auto calendarStep = [this, promise] {
        // Checked when the Messages step is over, not when refresh() was called, so a switch
        // changed in the meantime counts.
        if (calendarOn()) {
            afterwards(refreshCalendar(), this, [promise] { promise->finish(); });
            return;
        }
        // Raising the number makes a calendar read still under way drop its result, which would
        // otherwise bring back the meetings cleared here.
        ++m_calendarRun;
        setCalendarStatus(Status::off());
        setUpcoming({});
        setHappening({});
        promise->finish();
    };
    if (messagesOn()) {
        // afterwards() ignores the outcome, so a failure in Messages doesn't hold up the calendar.
        afterwards(refreshMessages(), this, calendarStep);
    } else {
        ++m_messagesRun;
        setMessagesStatus(Status::off());
        calendarStep();
    }
    return promise->future();
}

// Reads the messages on a worker, has the store replace the observed dates, then looks for
// replies. Starting a run outdates any earlier one. The promise must be finished on every path,
// since refresh() waits for it before turning to the calendar.
QFuture<void> AutomaticHistory::refreshMessages()
{
    if (!m_store)
        return finished();
    const quint64 run = ++m_messagesRun;
    setMessagesStatus(Status::working());
    Promise promise = startedPromise();
    // The worker gets its own copy of the function and doesn't touch this object, which may be
    // gone before the read ends.
    const auto read = m_sources.lastMessages;
    whenFinished(QtConcurrent::run([read]() -> MessagesRead { return read ? read() : QList<Message>(); }),
        this, [this, run, promise](const QFuture<MessagesRead> &done) {
            // A newer run, or switching the source off, has raised the number. The outdated run
            // writes nothing and leaves the status alone, but still finishes its promise.
            if (run != m_messagesRun || !m_store) {
                promise->finish();
                return;
            }
            // Holds either the messages or a status. A source can return a status itself to say
            // why it couldn't read; an exception is turned into one below, so both take the same
            // path.
            MessagesRead result;
            try {
                result = done.result();
            } catch (...) {
                const QString sentence = failureSentence(std::current_exception());
                qCWarning(lcHistory).noquote() << "Reading the Messages history failed:" << sentence;
                result = Status::failed(sentence);
            }
            if (const Status *failure = std::get_if<Status>(&result)) {
                // The observed touches of the last good run stay, and no replies are looked for.
                qCDebug(lcHistory).noquote() << "The Messages history wasn't read:" << failure->sentence();
                setMessagesStatus(*failure);
                promise->finish();
                return;
            }
            const QList<Message> messages = std::get<QList<Message>>(result);
            const auto latest = m_sources.latestMessages;
            // The store passes in the contacts, and the function returns the dates by contact. It
            // captures copies rather than this, so it doesn't depend on how long this object
            // lives.
            const QFuture<int> write = m_store->replaceObservedTouches(
                ObservedTouch::Source::messages, [latest, messages](const QList<Contact> &people) {
                    return latest ? latest(messages, people) : QHash<qint64, QDateTime>();
                });
            whenFinished(write, this, [this, run, promise](const QFuture<int> &written) {
                // A failed write is no failure of the source: nobody was written.
                const int people
                    = writtenCount(written, "Storing the Messages dates"); // untranslated: logged
                // Checked again because the source may have been switched off during the write;
                // "updated" must not replace "off".
                if (run != m_messagesRun) {
                    promise->finish();
                    return;
                }
                setMessagesStatus(Status::updated(people, Clock::now()));
                // The status already reads as updated while replies are still being looked for;
                // only the future waits for them.
                afterwards(refreshReplies(run), this, [promise] { promise->finish(); });
            });
        });
    return promise->future();
}

// Finds the oldest shared link still inside the reply window and reads incoming messages from that
// date on. With links 400, 200 and 10 days old, the read starts 200 days back. The run number is
// that of the calling Messages run, so whatever outdates that run outdates this too.
QFuture<void> AutomaticHistory::refreshReplies(quint64 run)
{
    if (!m_store)
        return finished();
    const QDateTime now = Clock::now();
    std::optional<QDateTime> since;
    // Holding the shared pointer keeps this snapshot of the network alive through the loops.
    const std::shared_ptr<const Network> network = m_store->network();
    for (const QList<Interaction> &history : network->historyByContact) {
        for (const Interaction &touch : history) {
            if (touch.kind != Interaction::Kind::sharedLink)
                continue;
            // Younger than a year; a touch dated ahead of now counts too.
            if (touch.date.msecsTo(now) >= replyWindowSeconds * 1000)
                continue;
            if (!since || touch.date < *since)
                since = touch.date;
        }
    }
    // With no recent shared link there can be no reply to find, so the messages aren't read.
    if (!since)
        return finished();
    Promise promise = startedPromise();
    const auto incoming = m_sources.incoming;
    const QDateTime from = *since;
    whenFinished(QtConcurrent::run([incoming, from]() -> std::optional<QList<Message>> {
        // No value means the messages weren't read, and the stored replies stay. An empty list is
        // a successful read and goes on to the store.
        return incoming ? incoming(from) : std::nullopt;
    }),
        this, [this, run, from, promise](const QFuture<std::optional<QList<Message>>> &done) {
            std::optional<QList<Message>> messages;
            try {
                messages = done.result();
            } catch (...) {
                // untranslated: logged
                qCWarning(lcHistory).noquote()
                    << "Reading the incoming messages failed:" << failureSentence(std::current_exception());
            }
            // A newer run looks for replies itself; a failed read leaves the replies as they were.
            if (!messages || run != m_messagesRun || !m_store) {
                promise->finish();
                return;
            }
            QList<WhatLanded::Incoming> received;
            received.reserve(messages->size());
            for (const Message &message : std::as_const(*messages))
                received.append(WhatLanded::Incoming { message.handle, message.date });
            const auto resolver = m_sources.handleResolver;
            const QFuture<int> write = m_store->refreshMessageReplies(
                from, [resolver, received](const QList<Contact> &people, const QList<Interaction> &links) {
                    // The resolver is built here because it needs the contacts, which are known
                    // only once the store calls this function. Without one no sender can be
                    // matched, so no replies are reported.
                    const WhatLanded::HandleResolver contactFor = resolver ? resolver(people) : nullptr;
                    if (!contactFor)
                        return QHash<qint64, QDateTime>();
                    return WhatLanded::messageReplies(
                        links, WhatLanded::incomingByContact(received, contactFor));
                });
            whenFinished(write, this, [promise](const QFuture<int> &written) {
                logFailure(written, "Storing the replies to shared links"); // untranslated: logged
                promise->finish();
            });
        });
    return promise->future();
}

// Runs like refreshMessages(), with its own run number, so the two sources don't outdate each
// other.
QFuture<void> AutomaticHistory::refreshCalendar()
{
    if (!m_store)
        return finished();
    // The calendar files need no permission on this system: a file that can't be read is a failure
    // of the read, with its sentence.
    const quint64 run = ++m_calendarRun;
    setCalendarStatus(Status::working());
    Promise promise = startedPromise();
    const auto read = m_sources.readCalendar;
    // Files, addresses and time are gathered before the worker starts, so it needs neither the
    // settings nor this object.
    const CalendarFiles files = calendarFiles();
    const QDateTime now = Clock::now();
    whenFinished(QtConcurrent::run([read, files, now]() -> CalendarRead {
        // Without a reader the result is empty and has no failure, so it counts as a successful
        // read of a calendar without meetings.
        return read ? read(files, now) : CalendarRead();
    }),
        this, [this, run, promise](const QFuture<CalendarRead> &done) {
            if (run != m_calendarRun || !m_store) {
                promise->finish();
                return;
            }
            CalendarRead calendar;
            try {
                calendar = done.result();
            } catch (...) {
                // An exception becomes a failure sentence, so it is handled below just like a
                // failure the reader reports itself.
                calendar.failure = failureSentence(std::current_exception());
            }
            if (!calendar.failure.isEmpty()) {
                // As with Messages: the dates of the last good run stay, and so do the meetings.
                qCWarning(lcHistory).noquote() << "Reading the calendar failed:" << calendar.failure;
                setCalendarStatus(Status::failed(calendar.failure));
                promise->finish();
                return;
            }
            // Published at once, since it doesn't depend on the store. The upcoming meetings
            // follow after the write, just before the status.
            setHappening(calendar.happening);
            const auto latest = m_sources.latestMeetings;
            const QList<ObservedHistory::Meeting> past = calendar.past;
            // Taken again because the read may have lasted a while.
            const QDateTime now = Clock::now();
            const QFuture<int> write = m_store->replaceObservedTouches(
                ObservedTouch::Source::calendar, [latest, past, now](const QList<Contact> &people) {
                    return latest ? latest(past, people, now) : QHash<qint64, QDateTime>();
                });
            const QList<UpcomingMeeting> upcoming = calendar.upcoming;
            whenFinished(write, this, [this, run, promise, upcoming](const QFuture<int> &written) {
                const int people
                    = writtenCount(written, "Storing the calendar dates"); // untranslated: logged
                // The calendar may have been switched off during the write; without this check the
                // cleared meetings would reappear. A failed write still counts as updated, with 0
                // people.
                if (run == m_calendarRun) {
                    setUpcoming(upcoming);
                    setCalendarStatus(Status::updated(people, Clock::now()));
                }
                promise->finish();
            });
        });
    return promise->future();
}

// Switching on reads Messages only and leaves the calendar alone. Switching off also deletes what
// was observed: first the dates, then the replies. A failure in the first step is logged and
// doesn't stop the second.
QFuture<void> AutomaticHistory::setMessages(bool on)
{
    m_defaults.setBool(messagesKey(), on);
    // Without access the status says so; there is no guide to open on this system, and the next
    // run (an activation, "Check Again") finds the access once it is there.
    if (on)
        return refreshMessages();
    // Must come before the deletion: a read still under way then finds its number outdated and
    // doesn't write its dates back.
    ++m_messagesRun;
    setMessagesStatus(Status::off());
    if (!m_store)
        return finished();
    Promise promise = startedPromise();
    // Replacing with an empty set removes all dates from this source.
    const QFuture<int> clear = m_store->replaceObservedTouches(
        ObservedTouch::Source::messages, [](const QList<Contact> &) { return QHash<qint64, QDateTime>(); });
    whenFinished(clear, this, [this, promise](const QFuture<int> &cleared) {
        logFailure(cleared, "Removing the Messages dates"); // untranslated: logged
        // Checked again, as the store may have gone while the first deletion ran.
        if (!m_store) {
            promise->finish();
            return;
        }
        whenFinished(m_store->clearMessageReplies(), this, [promise](const QFuture<int> &replies) {
            logFailure(replies, "Removing the replies seen in Messages"); // untranslated: logged
            promise->finish();
        });
    });
    return promise->future();
}

// The setting is saved before the watch and the read begin. Switching off ends the watch, outdates
// a running read, clears the meetings and deletes the observed dates.
QFuture<void> AutomaticHistory::setCalendar(bool on)
{
    m_defaults.setBool(calendarKey(), on);
    watchCalendar(on);
    if (on)
        return refreshCalendar();
    ++m_calendarRun;
    // Drops a read that was waiting for file changes to settle. With the due time cleared as well,
    // a late timeout does nothing.
    m_calendarChange->stop();
    m_calendarDueAt.reset();
    setCalendarStatus(Status::off());
    setUpcoming({});
    setHappening({});
    if (!m_store)
        return finished();
    Promise promise = startedPromise();
    const QFuture<int> clear = m_store->replaceObservedTouches(
        ObservedTouch::Source::calendar, [](const QList<Contact> &) { return QHash<qint64, QDateTime>(); });
    whenFinished(clear, this, [promise](const QFuture<int> &cleared) {
        logFailure(cleared, "Removing the calendar dates"); // untranslated: logged
        promise->finish();
    });
    return promise->future();
}

// A non-null m_calendarWatch also means that watching is on, which settingChanged() relies on.
// Calling this again with the same files keeps the present watch.
void AutomaticHistory::watchCalendar(bool on)
{
    if (!on) {
        m_calendarWatch.reset();
        m_watchedFiles.clear();
        return;
    }
    const QStringList files = calendarFiles().files;
    if (m_calendarWatch && files == m_watchedFiles)
        return;
    // The old watch is released before its replacement is created, so the two don't report the
    // same change.
    m_calendarWatch.reset();
    m_watchedFiles = files;
    // The watcher may hold on to this callback longer than this object lives; the QPointer then
    // turns it into a no-op.
    QPointer<AutomaticHistory> self(this);
    const auto changed = [self] {
        if (self)
            self->calendarFilesChanged();
    };
    m_calendarWatch = m_sources.watchCalendar ? m_sources.watchCalendar(files, changed) : nullptr;
    if (!m_calendarWatch)
        m_calendarWatch = std::make_unique<QObject>(); // nothing to watch with, but the watch is on
}

void AutomaticHistory::calendarFilesChanged()
{
    // A burst of changes leads to one read, two seconds after the last.
    m_calendarDueAt = Clock::now().addMSecs(calendarSettleMilliseconds);
    // Starting a running timer restarts it: changes at 0 s and 1.5 s lead to one read at 3.5 s.
    m_calendarChange->start(int(calendarSettleMilliseconds));
}

// Clock decides whether the read is due, and the timer is only the wake-up call. If Clock still
// shows 300 ms to go, the timer is started again for those 300 ms.
void AutomaticHistory::calendarChangeDue()
{
    if (!m_calendarDueAt)
        return;
    const qint64 left = Clock::now().msecsTo(*m_calendarDueAt);
    if (left > 0) {
        m_calendarChange->start(int(left));
        return;
    }
    m_calendarDueAt.reset();
    // The calendar may have been switched off in the settings since the change was noticed.
    if (calendarOn())
        refreshCalendar();
}

void AutomaticHistory::settingChanged(const QString &key)
{
    // Other files, or other own addresses, read as a change of the calendar.
    if ((key != calendarFilesKey && key != ownAddressesKey) || !m_calendarWatch)
        return;
    // Replaces the watch only if the list of files differs. New own addresses leave it as it is,
    // but still need the read requested next, which goes through the same delay so that several
    // edits lead to one read.
    watchCalendar(true);
    calendarFilesChanged();
}

// An equal status sends no signal. The new value is stored before the signal goes out, so a slot
// that asks for it gets the new one. The three setters below follow the same rule.
void AutomaticHistory::setMessagesStatus(const Status &status)
{
    if (status == m_messages)
        return;
    m_messages = status;
    Q_EMIT messagesChanged();
}

void AutomaticHistory::setCalendarStatus(const Status &status)
{
    if (status == m_calendar)
        return;
    m_calendar = status;
    Q_EMIT calendarChanged();
}

// The whole list is compared, so a refresh that finds the same meetings doesn't disturb the
// listeners.
void AutomaticHistory::setUpcoming(const QList<UpcomingMeeting> &upcoming)
{
    if (upcoming == m_upcoming)
        return;
    m_upcoming = upcoming;
    Q_EMIT upcomingChanged();
}

void AutomaticHistory::setHappening(const QList<CalendarEvent> &happening)
{
    if (happening == m_happening)
        return;
    m_happening = happening;
    Q_EMIT happeningChanged();
}

// The saved choice is stored under this name. With a different one, the lookup would miss it and
// the source would read as off.
QString AutomaticHistory::messagesKey()
{
    return QStringLiteral("history.messages");
}

QString AutomaticHistory::calendarKey()
{
    return QStringLiteral("history.calendar");
}

#include "moc_automatichistory.cpp"
