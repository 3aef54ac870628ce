/*
 * Keeps the lines handed to other programs until it is known whether they were sent. record() and
 * add() put a hand-off on the list; it leaves through confirm(), which runs its log, or through
 * settle() or pruning, which do not, and its outcome is then kept by id. A hand-off through
 * Messages also starts a timed watch that reads the message history and confirms lines whose
 * recipients were all written to. That watch can confirm nothing until start() has supplied the
 * store.
 */
#include "history/handoffs.h"

#include "people/sendroute.h"

#include "history/messageshistory.h"
#include "history/observedhistory.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/sharedinstance.h"
#include "platform/whenfinished.h"
#include "store/network.h"
#include "store/store.h"

#include <QHashFunctions>
#include <QTimer>
#include <QtConcurrent>

Handoffs::Place Handoffs::Place::share(quint64 session, const QString &find, qint64 contact)
{
    Place place(Kind::share);
    place.m_session = session;
    place.m_text = find;
    place.m_number = contact;
    return place;
}

// The kinds share one set of fields, so their meaning depends on the kind: the session field holds
// the item kind here, but a sharing session in share().
Handoffs::Place Handoffs::Place::keepWarmParts(
    int itemKind, const QString &text, qint64 number, const QUuid &uuid)
{
    Place place(Kind::keepWarm);
    place.m_session = quint64(itemKind);
    place.m_text = text;
    place.m_number = number;
    place.m_uuid = uuid;
    return place;
}

Handoffs::Place Handoffs::Place::fit(const QString &key)
{
    Place place(Kind::fit);
    place.m_text = key;
    return place;
}

Handoffs::Place Handoffs::Place::introAsk(const QString &key, qint64 contact)
{
    Place place(Kind::introAsk);
    place.m_text = key;
    place.m_number = contact;
    return place;
}

Handoffs::Place Handoffs::Place::contact(qint64 contact)
{
    Place place(Kind::contact);
    place.m_number = contact;
    return place;
}

// Places that compare equal must hash alike, so a change to what equality compares has to be
// matched here.
size_t qHash(const Handoffs::Place &place, size_t seed)
{
    return qHashMulti(seed, int(place.kind()), place.session(), place.text(), place.number(), place.uuid());
}

Handoffs::Handoffs(QObject *parent)
    : QObject(parent)
{ }

Handoffs::~Handoffs() = default;

Handoffs &Handoffs::shared()
{
    // The installed instance is asked for on each call, so the fallback below serves only while
    // none is installed.
    if (Handoffs *installed = SharedInstance<Handoffs>::installed())
        return *installed;
    static Handoffs handoffs; // outside the application
    return handoffs;
}

namespace {

// The program or service a line went to, named as the send routes name it.
QString appName(Handoffs::Channel channel)
{
    switch (channel) {
    case Handoffs::Channel::messages:
        return SendRoute::appName(SendRoute::Channel::messages);
    case Handoffs::Channel::email:
        return SendRoute::appName(SendRoute::Channel::email);
    case Handoffs::Channel::whatsApp:
        return SendRoute::appName(SendRoute::Channel::whatsApp);
    case Handoffs::Channel::signal:
        return SendRoute::appName(SendRoute::Channel::signal);
    case Handoffs::Channel::linkedIn:
        return SendRoute::appName(SendRoute::Channel::linkedIn);
    }
    return QString();
}

bool isDayOld(const QDateTime &at, const QDateTime &now)
{
    // An age of exactly lifetimeSeconds already counts as old.
    return at.secsTo(now) >= Handoffs::lifetimeSeconds;
}

} // namespace

Handoffs::Route Handoffs::Route::of(const SendRoute &route)
{
    Channel channel = Channel::messages;
    // Mapped case by case, so the two enumerations need not keep the same order or values.
    switch (route.channel) {
    case SendRoute::Channel::messages:
        channel = Channel::messages;
        break;
    case SendRoute::Channel::email:
        channel = Channel::email;
        break;
    case SendRoute::Channel::whatsApp:
        channel = Channel::whatsApp;
        break;
    case SendRoute::Channel::signal:
        channel = Channel::signal;
        break;
    case SendRoute::Channel::linkedIn:
        channel = Channel::linkedIn;
        break;
    }
    return Route { channel, route.copyFirst };
}

Handoffs::Handoff Handoffs::record(const QUuid &id, const Place &place, const QList<qint64> &contactIds,
    const QString &names, const QString &subject, const QString &origin, const QString &find,
    const Route &route, const QDateTime &at, const std::function<void(bool)> &log)
{
    const QString app = appName(route.channel);
    const QString status = route.copyFirst ? tr("Copied for %1").arg(app) : tr("In %1").arg(app);
    const QString detail
        = route.copyFirst ? tr("Copied, to paste in %1.").arg(app) : tr("Written in %1.").arg(app);
    // Only the Messages channel is watched; hand-offs to the other programs wait for an answer
    // from outside the watch.
    return add(id, place, contactIds, names, subject, origin, find, status, detail,
        route.channel == Channel::messages, at, log);
}

Handoffs::Handoff Handoffs::add(const QUuid &id, const Place &place, const QList<qint64> &contactIds,
    const QString &names, const QString &subject, const QString &origin, const QString &find,
    const QString &status, const QString &detail, bool viaMessages, const QDateTime &at,
    const std::function<void(bool)> &log)
{
    // Pruning before appending means a new hand-off replaces the one at the same place. The
    // replaced one gets the outcome "not sent", and its log is not run.
    prune(place);
    return append(Handoff {
        id, place, contactIds, names, subject, origin, find, status, detail, viaMessages, at, log });
}

Handoffs::Handoff Handoffs::append(Handoff handoff)
{
    m_all.append(handoff);
    Q_EMIT allChanged();
    if (handoff.viaMessages) {
        Q_EMIT watchMessagesRequested();
        watchMessages();
    }
    // The caller gets its own copy, which stays valid whatever the receivers of the signals above
    // do to the list.
    return handoff;
}

void Handoffs::prune(const Place &place)
{
    // The time is read at each test, as a long list could straddle the day's end.
    remove([&place](const Handoff &h) { return h.place == place || isDayOld(h.at, Clock::now()); }, false);
}

// Old hand-offs are only hidden here; they stay in m_all until the next prune() drops them.
QList<Handoffs::Handoff> Handoffs::pending() const
{
    const QDateTime now = Clock::now();
    QList<Handoff> list;
    for (const Handoff &handoff : m_all) {
        if (!isDayOld(handoff.at, now))
            list.append(handoff);
    }
    return list;
}

std::optional<Handoffs::Handoff> Handoffs::pendingAt(const Place &place) const
{
    for (const Handoff &handoff : pending()) {
        if (handoff.place == place)
            return handoff;
    }
    return std::nullopt;
}

std::optional<Handoffs::Handoff> Handoffs::pendingWithId(const QUuid &id) const
{
    for (const Handoff &handoff : pending()) {
        if (handoff.id == id)
            return handoff;
    }
    return std::nullopt;
}

void Handoffs::confirm(const QUuid &id, bool byMessages)
{
    const auto found
        = std::find_if(m_all.cbegin(), m_all.cend(), [&id](const Handoff &h) { return h.id == id; });
    // An id that has already been confirmed or removed is ignored, so answering twice logs once.
    if (found == m_all.cend())
        return;
    // Copied because the entry leaves the list before its log runs.
    const Handoff handoff = *found;
    m_gone.insert(id, Outcome { handoff.place, true });
    if (byMessages) {
        // Read before the flag is set, so the signal goes out only on the change from off to on. A
        // further confirmation while it is on just moves the quiet time back.
        const bool wasOn = historyJustConfirmed();
        m_historyFlag = true;
        m_historyQuietAt = Clock::now().addMSecs(historyQuietMilliseconds);
        if (!m_historyQuiet) {
            m_historyQuiet = new QTimer(this);
            m_historyQuiet->setSingleShot(true);
            connect(m_historyQuiet, &QTimer::timeout, this, &Handoffs::quietHistoryIfDue);
        }
        m_historyQuiet->start(int(historyQuietMilliseconds));
        if (!wasOn)
            Q_EMIT historyJustConfirmedChanged(true);
    }
    m_all.removeAt(found - m_all.cbegin());
    Q_EMIT allChanged();
    // Last, so a log that records another hand-off sees the list without this one.
    if (handoff.log)
        handoff.log(byMessages);
}

// The list is rebuilt and then replaced in one go, so removing several hand-offs sends a single
// allChanged(), and removing none sends nothing.
void Handoffs::remove(const std::function<bool(const Handoff &)> &test, bool sent)
{
    QList<Handoff> kept;
    bool removed = false;
    for (const Handoff &handoff : std::as_const(m_all)) {
        if (test(handoff)) {
            m_gone.insert(handoff.id, Outcome { handoff.place, sent });
            removed = true;
        } else {
            kept.append(handoff);
        }
    }
    if (!removed)
        return;
    m_all = kept;
    Q_EMIT allChanged();
}

void Handoffs::settle(const QSet<qint64> &contactIds, bool sent)
{
    remove(
        [&contactIds](const Handoff &h) {
            // all_of() is true for an empty list, so without this test a hand-off naming nobody
            // would be settled by any call.
            if (h.contactIds.isEmpty())
                return false;
            // Everyone on the hand-off must be covered: one to contacts 3 and 5 stays when only 3
            // is settled, and goes when 3, 5 and 9 are.
            return std::all_of(h.contactIds.cbegin(), h.contactIds.cend(),
                [&contactIds](qint64 id) { return contactIds.contains(id); });
        },
        sent);
}

// Empty for a hand-off still on the list as well as for an id that is unknown or was cleared by
// reset().
std::optional<Handoffs::Outcome> Handoffs::outcome(const QUuid &id) const
{
    const auto found = m_gone.constFind(id);
    if (found == m_gone.cend())
        return std::nullopt;
    return *found;
}

void Handoffs::reset()
{
    m_all.clear();
    Q_EMIT allChanged();
    // Cleared after the signal, so its direct receivers can still ask for earlier outcomes.
    m_gone.clear();
    stopWatchingMessages();
}

bool Handoffs::historyJustConfirmed() const
{
    // The end time is checked here too, so the answer turns false on time even if the timer fires
    // late.
    return m_historyFlag && !(m_historyQuietAt && Clock::now() >= *m_historyQuietAt);
}

void Handoffs::setHistoryJustConfirmed(bool on)
{
    const bool was = historyJustConfirmed();
    m_historyFlag = on;
    // Without an end time the timer may still fire, but quietHistoryIfDue() then does nothing.
    if (!on)
        m_historyQuietAt.reset();
    else if (m_historyQuietAt && Clock::now() >= *m_historyQuietAt)
        m_historyQuietAt.reset(); // the earlier quiet already ran: this one stays until set off
    if (was != on)
        Q_EMIT historyJustConfirmedChanged(on);
}

void Handoffs::quietHistoryIfDue()
{
    if (!m_historyFlag || !m_historyQuietAt)
        return;
    // The timer runs on real time while the end is measured by Clock, so the two can disagree when
    // it fires.
    const qint64 left = Clock::now().msecsTo(*m_historyQuietAt);
    if (left > 0) {
        // The injected clock has not reached the end yet: look again when it should have.
        m_historyQuiet->start(int(std::min<qint64>(left, historyQuietMilliseconds)));
        return;
    }
    m_historyFlag = false;
    m_historyQuietAt.reset();
    Q_EMIT historyJustConfirmedChanged(false);
}

void Handoffs::start(Store &store)
{
    m_store = &store;
}

void Handoffs::watchMessages()
{
    // A later hand-off extends a running watch instead of starting a second one.
    m_watchUntil = Clock::now().addSecs(watchWindowSeconds);
    if (m_watching)
        return; // the running watch now lasts until the new end
    ++m_watchGeneration;
    setWatching(true);
    if (!m_watchTimer) {
        m_watchTimer = new QTimer(this);
        m_watchTimer->setSingleShot(true);
        connect(m_watchTimer, &QTimer::timeout, this, &Handoffs::pollMessages);
    }
    // The first look comes one interval after the line was handed over.
    m_watchTimer->start(m_timings.pollMilliseconds);
}

void Handoffs::pollMessages()
{
    // Each start and stop of a watch raises the number. If a look begins under 4 and the watch is
    // stopped meanwhile, the number is 5 when the answer arrives, and the timer is not started
    // again.
    const quint64 generation = m_watchGeneration;
    checkMessages([this, generation](bool keepWatching) {
        if (generation != m_watchGeneration)
            return; // the watch was stopped (or another began) while this look read
        if (!keepWatching || Clock::now() >= m_watchUntil) {
            stopWatchingMessages();
            return;
        }
        // The single-shot timer is restarted only once a look has finished, so a slow read delays
        // the next poll instead of overlapping it.
        m_watchTimer->start(m_timings.pollMilliseconds);
    });
}

void Handoffs::stopWatchingMessages()
{
    // Raised even when no timer is running, because a read may still be under way on another
    // thread.
    ++m_watchGeneration;
    if (m_watchTimer)
        m_watchTimer->stop();
    setWatching(false);
}

bool Handoffs::awaitsMessages() const
{
    for (const Handoff &handoff : pending()) {
        // Measured from the time of the hand-off itself, in milliseconds, hence the factor of
        // 1000. At exactly the window's length the line is no longer awaited.
        if (handoff.viaMessages && handoff.at.msecsTo(Clock::now()) < watchWindowSeconds * 1000)
            return true;
    }
    return false;
}

void Handoffs::checkMessages(std::function<void(bool)> done)
{
    const auto finish = [this, done = std::move(done)](bool keepWatching) {
        // The callback runs before the signal, so receivers of messagesChecked() find the watch
        // already stopped or its timer restarted.
        if (done)
            done(keepWatching);
        Q_EMIT messagesChecked(keepWatching);
    };
    // With no line left to wait for, the history is not read at all and the watch is told to end.
    if (!awaitsMessages())
        return finish(false);
    Defaults &defaults = m_defaults ? *m_defaults : Defaults::standard();
    // With the history switched off nothing is read, but the watch goes on, so switching it on
    // within the window still takes effect. A missing store is treated the same way.
    if (!defaults.boolValue(QStringLiteral("history.messages"), false))
        return finish(true);
    if (!m_store)
        return finish(true);

    // The read runs on a worker thread and its result is handled later, when the store may be
    // gone; the path is copied into the worker for the same reason.
    const QPointer<Store> store = m_store;
    const QString path = m_messagesDatabase.isEmpty() ? MessagesHistory::databasePath() : m_messagesDatabase;
    // A missing or unreadable history gives nothing and shows nothing here: the automatic history
    // reports it. The watch simply looks again.
    whenFinished(QtConcurrent::run([path] { return MessagesHistory::lastSent(path); }), this,
        [this, store, finish](const QFuture<std::optional<QList<MessagesHistory::Row>>> &read) {
            const std::optional<QList<MessagesHistory::Row>> rows = read.result();
            if (rows && store)
                confirmSent(store->network()->contacts, *rows);
            // Asked afresh, since confirmSent() may just have taken the last awaited line off the
            // list.
            finish(awaitsMessages());
        });
}

// Confirms a line only when each of its contacts has a sent message recent enough. If 3 and 5 are
// on it and only 3 was written to, it stays for the next look.
void Handoffs::confirmSent(const QList<Contact> &people, const QList<MessagesHistory::Row> &rows)
{
    const QHash<qint64, QDateTime> lastSent
        = ObservedHistory::latestByPerson(rows, ObservedHistory::index(people));
    if (lastSent.isEmpty())
        return;
    // pending() returns a copy, so confirm() can change m_all during this loop.
    for (const Handoff &handoff : pending()) {
        if (!handoff.viaMessages || handoff.at.msecsTo(Clock::now()) >= watchWindowSeconds * 1000
            || handoff.contactIds.isEmpty())
            continue;
        // A message stamped up to sentAllowanceSeconds before the hand-off was recorded still
        // counts as the one that was sent.
        const QDateTime earliest = handoff.at.addSecs(-sentAllowanceSeconds);
        const bool everyoneSent
            = std::all_of(handoff.contactIds.cbegin(), handoff.contactIds.cend(), [&](qint64 id) {
                  const auto found = lastSent.constFind(id);
                  return found != lastSent.cend() && *found >= earliest;
              });
        if (everyoneSent)
            confirm(handoff.id, true);
    }
}

void Handoffs::applicationActivated()
{
    for (const Handoff &handoff : pending()) {
        if (!handoff.viaMessages)
            continue;
        // One look a moment later; the look itself skips lines older than the watch window.
        QTimer::singleShot(m_timings.activationDelayMilliseconds, this, [this] { checkMessages(); });
        // One look covers all the lines, so the first one through Messages is enough. It passes no
        // callback and leaves the timer of a running watch alone.
        return;
    }
}

void Handoffs::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        applicationActivated();
}

void Handoffs::setWatching(bool watching)
{
    // The signal marks real changes only, so stopping a watch that is not running stays silent.
    if (m_watching == watching)
        return;
    m_watching = watching;
    Q_EMIT watchingMessagesChanged(watching);
}

#include "moc_handoffs.cpp"
