#include "keepwarm/board/keepwarmboardsource.h"

#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "keepwarm/keepwarmlog.h"
#include "keepwarm/linkedinreminder.h"
#include "platform/clock.h"
#include "platform/systemevents.h"
#include "store/store.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr qint64 secondsPerDay = 86400;
// The longest a timer waits at once; past it the moment is looked at again.
constexpr qint64 longestWaitMilliseconds = qint64(6) * 3600 * 1000;

// When a person in good shape goes cold: the day after their target is reached, counted from the
// same start as the going-cold rule.
std::optional<QDateTime> goesColdAt(const Contact &contact, const std::optional<QDateTime> &lastTouch)
{
    const QDateTime start = lastTouch ? *lastTouch
        : contact.touchClockFrom      ? *contact.touchClockFrom
                                      : contact.createdAt;
    if (!start.isValid())
        return std::nullopt;
    const qint64 target = std::clamp<qint64>(contact.cadenceDays, 0, 3650);
    return start.addSecs((target + 1) * secondsPerDay);
}

} // namespace

QDateTime keepWarmBoardValidUntil(
    const KeepWarmBoard &board, const QList<UpcomingMeeting> &upcoming, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    QDateTime until = QDateTime(local.date().addDays(1), QTime(0, 0), Qt::LocalTime).toUTC();
    if (!until.isValid() || until <= now)
        until = now.addSecs(secondsPerDay);
    const auto consider = [&](const QDateTime &moment) {
        if (moment.isValid() && moment > now && moment < until)
            until = moment;
    };
    // Read in place: everyone in good shape, without a copy of each.
    for (qsizetype i = 0; i < board.healthy.size(); ++i) {
        if (const auto at = goesColdAt(board.healthy.personAt(i), board.healthy.lastTouchAt(i)))
            consider(*at);
    }
    for (const Handoffs::Handoff &handoff : board.waiting)
        consider(handoff.at.addSecs(Handoffs::lifetimeSeconds));
    for (const UpcomingMeeting &meeting : upcoming) {
        consider(meeting.start);
        consider(meeting.end);
    }
    for (const JobChangeIdea &change : board.jobChanges)
        consider(change.change.date.addSecs(JobChangeIdea::windowSeconds));
    return until;
}

KeepWarmBoardSource::KeepWarmBoardSource(
    Store &store, AutomaticHistory &history, Handoffs &handoffs, LinkedInReminder &reminder, QObject *parent)
    : QObject(parent)
    , m_store(&store)
    , m_history(&history)
    , m_handoffs(&handoffs)
    , m_reminder(&reminder)
    , m_expiry(new QTimer(this))
{
    m_expiry->setSingleShot(true);
    connect(m_expiry, &QTimer::timeout, this, &KeepWarmBoardSource::expiryDue);
    connect(&store, &Store::networkChanged, this, &KeepWarmBoardSource::inputsChanged);
    connect(&store, &Store::ideasChanged, this, &KeepWarmBoardSource::inputsChanged);
    connect(&store, &Store::feedFitsChanged, this, &KeepWarmBoardSource::inputsChanged);
    connect(&history, &AutomaticHistory::upcomingChanged, this, &KeepWarmBoardSource::inputsChanged);
    connect(&handoffs, &Handoffs::allChanged, this, &KeepWarmBoardSource::inputsChanged);
    connect(&reminder, &LinkedInReminder::isOnChanged, this, &KeepWarmBoardSource::inputsChanged);
    connect(&reminder, &LinkedInReminder::snoozedUntilChanged, this, &KeepWarmBoardSource::inputsChanged);
}

void KeepWarmBoardSource::watch(SystemEvents &events)
{
    connect(&events, &SystemEvents::dayChanged, this, &KeepWarmBoardSource::expiryDue);
    connect(&events, &SystemEvents::wokeUp, this, &KeepWarmBoardSource::expiryDue);
    connect(&events, &SystemEvents::clockJumped, this, &KeepWarmBoardSource::expiryDue);
}

std::optional<QDateTime> KeepWarmBoardSource::validUntil() const
{
    if (!m_board)
        return std::nullopt;
    return m_validUntil;
}

bool KeepWarmBoardSource::isCurrent(const QDateTime &now) const
{
    // A clock set back makes the board as stale as one set forward.
    return m_board && m_builtGeneration == m_generation && now >= m_builtAt && now < m_validUntil;
}

KeepWarmBoard KeepWarmBoardSource::board()
{
    const QDateTime now = Clock::now();
    if (isCurrent(now))
        return *m_board;
    if (!m_store || !m_history || !m_handoffs || !m_reminder)
        return m_board.value_or(KeepWarmBoard());

    const std::shared_ptr<const Network> network = m_store->network();
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    const QList<UpcomingMeeting> upcoming = m_history->upcoming();
    const bool linkedInDue = m_reminder->isDue(*network, now);
    m_board = assembleKeepWarmBoard(
        *network, ideas ? *ideas : Ideas(), upcoming, m_handoffs->pending(), linkedInDue, now);
    if (const std::shared_ptr<const FeedFits> fits = m_store->feedFits())
        m_board->found = FeedFit::forGoingCold(*network, *fits, now);
    m_board->finding = KeepWarmBoard::findingOf(*m_store, ideas);
    m_builtGeneration = m_generation;
    m_builtAt = now;
    m_validUntil = keepWarmBoardValidUntil(*m_board, upcoming, now);
    ++m_builds;
    qCDebug(lcKeepwarm) << "built the Keep Warm board, generation" << m_generation << "good until"
                        << m_validUntil;
    armExpiry(now);
    return *m_board;
}

void KeepWarmBoardSource::inputsChanged()
{
    ++m_generation;
    if (m_changeQueued)
        return;
    m_changeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changeQueued = false;
            Q_EMIT boardChanged();
        },
        Qt::QueuedConnection);
}

void KeepWarmBoardSource::armExpiry(const QDateTime &now)
{
    const qint64 wait = std::clamp<qint64>(now.msecsTo(m_validUntil), 0, longestWaitMilliseconds);
    m_expiry->start(std::chrono::milliseconds(wait));
}

void KeepWarmBoardSource::expiryDue()
{
    const QDateTime now = Clock::now();
    if (!m_board || isCurrent(now)) {
        // Woken early (a long wait is cut in parts): wait for the rest.
        if (m_board)
            armExpiry(now);
        return;
    }
    inputsChanged();
}

#include "moc_keepwarmboardsource.cpp"
