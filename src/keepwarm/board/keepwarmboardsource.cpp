#include "keepwarm/board/keepwarmboardsource.h"

#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "keepwarm/keepwarmlog.h"
#include "keepwarm/linkedinreminder.h"
#include "platform/clock.h"
#include "platform/systemevents.h"
#include "platform/whenfinished.h"
#include "store/store.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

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

// What a board is made from, taken on the main thread: the snapshot and the engine's output are
// shared and never change, the rest is copied.
struct KeepWarmBoardSource::Inputs
{
    std::shared_ptr<const Network> network;
    std::shared_ptr<const Ideas> ideas;
    std::shared_ptr<const FeedFits> fits;
    QList<UpcomingMeeting> upcoming;
    QList<Handoffs::Handoff> pending;
    bool linkedInDue = false;
    KeepWarmBoard::Finding finding = KeepWarmBoard::Finding::nothing;
    QDateTime now;
    quint64 generation = 0;
};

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

// A build under way finishes on its own: it holds only what it was given.
KeepWarmBoardSource::~KeepWarmBoardSource() = default;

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

std::optional<KeepWarmBoardSource::Inputs> KeepWarmBoardSource::inputs(const QDateTime &now) const
{
    if (!m_store || !m_history || !m_handoffs || !m_reminder)
        return std::nullopt;
    Inputs in;
    in.network = m_store->network();
    in.ideas = m_store->ideas();
    in.fits = m_store->feedFits();
    in.upcoming = m_history->upcoming();
    in.pending = m_handoffs->pending();
    in.linkedInDue = m_reminder->isDue(*in.network, now);
    in.finding = KeepWarmBoard::findingOf(*m_store, in.ideas);
    in.now = now;
    in.generation = m_generation;
    return in;
}

KeepWarmBoardSource::Built KeepWarmBoardSource::build(const Inputs &in)
{
    Built built;
    built.board = assembleKeepWarmBoard(
        *in.network, in.ideas ? *in.ideas : Ideas(), in.upcoming, in.pending, in.linkedInDue, in.now);
    if (in.fits)
        built.board.found = FeedFit::forGoingCold(*in.network, *in.fits, in.now);
    built.board.finding = in.finding;
    built.validUntil = keepWarmBoardValidUntil(built.board, in.upcoming, in.now);
    built.builtAt = in.now;
    built.generation = in.generation;
    return built;
}

void KeepWarmBoardSource::install(Built built)
{
    std::optional<KeepWarmBoard> old = std::move(m_board);
    m_board = std::move(built.board);
    m_builtGeneration = built.generation;
    m_builtAt = built.builtAt;
    m_validUntil = built.validUntil;
    ++m_builds;
    qCDebug(lcKeepwarm) << "built the Keep Warm board, generation" << m_builtGeneration << "good until"
                        << m_validUntil;
    armExpiry(m_builtAt);
    // The board it replaces may hold the last references to an older snapshot's lists: they are let
    // go off the main thread.
    if (old)
        QThreadPool::globalInstance()->start([old = std::move(old)]() mutable { old.reset(); });
}

KeepWarmBoard KeepWarmBoardSource::board()
{
    const QDateTime now = Clock::now();
    if (isCurrent(now))
        return *m_board;
    // A reader that comes before the board under way is handed over (one following the store rather
    // than boardChanged) waits for it: it is never handed an older board.
    if (m_building.isValid() && m_buildingGeneration == m_generation) {
        m_building.waitForFinished();
        if (m_building.resultCount() > 0) {
            Built built = m_building.result();
            if (built.generation > m_builtGeneration)
                install(std::move(built));
            if (isCurrent(now))
                return *m_board;
        }
    }
    const std::optional<Inputs> in = inputs(now);
    if (!in)
        return m_board.value_or(KeepWarmBoard());
    install(build(*in));
    return *m_board;
}

KeepWarmBoard KeepWarmBoardSource::latestBoard()
{
    if (m_board && (m_building.isValid() || m_startQueued))
        return *m_board;
    return board();
}

void KeepWarmBoardSource::startBuild()
{
    const QDateTime now = Clock::now();
    std::optional<Inputs> in = inputs(now);
    if (!in)
        return;
    m_buildingGeneration = in->generation;
    m_building = QtConcurrent::run([in = std::move(*in)] { return build(in); });
    whenFinished(m_building, this, [this](const QFuture<Built> &done) {
        m_building = {};
        if (done.resultCount() > 0) {
            Built built = done.result();
            // A reader may have waited for it, or made a newer one in the meantime.
            if (built.generation > m_builtGeneration)
                install(std::move(built));
        }
        tellReaders();
        // A change while it was made is made again.
        if (m_builtGeneration != m_generation)
            startBuild();
    });
}

void KeepWarmBoardSource::inputsChanged()
{
    ++m_generation;
    // Before the first read the board waits for a read; after it, it is made ahead of the readers.
    if (!m_board) {
        tellReaders();
        return;
    }
    // The store's signals of one write come in the same turn: one build for all of them.
    if (m_building.isValid() || m_startQueued)
        return;
    m_startQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_startQueued = false;
            if (m_building.isValid())
                return;
            // A reader may have made it on the spot meanwhile.
            if (isCurrent(Clock::now()))
                tellReaders();
            else
                startBuild();
        },
        Qt::QueuedConnection);
}

void KeepWarmBoardSource::tellReaders()
{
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
