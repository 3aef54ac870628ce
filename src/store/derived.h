#pragma once

// What the store works out from each snapshot away from the main thread: the
// ideas and the feed fits. The engines that compute them live above the
// store, so the store only knows their types by name and receives the
// computation as a function (see Store::setRecompute).

#include <QMap>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct Network;
struct Ideas;
struct FeedFits;

struct Derived
{
    // Null means "none yet": no ideas, no feed fits.
    std::shared_ptr<const Ideas> ideas;
    std::shared_ptr<const FeedFits> feedFits;
};

// What a run is told besides its snapshot: whether to stop (its result is dropped anyway), and
// where to hand the store what it has found before it is done. A run from nothing at tens of
// thousands of people takes long; the follow-ups are ready long before the introductions, and
// the store shows them at once. A run that only stops early takes it as its cancellation flag.
class RecomputeRun
{
public:
    using Early = std::function<void(const Derived &early)>;

    RecomputeRun(const std::atomic_bool &cancelled, Early early = {})
        : m_cancelled(cancelled)
        , m_early(std::move(early))
    { }

    const std::atomic_bool &cancelled() const { return m_cancelled; }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    operator const std::atomic_bool &() const { return m_cancelled; }
    // Whether anyone takes an early result; without, a run need not make one.
    bool takesEarly() const { return bool(m_early); }
    // Hands over what the run has so far; the store publishes it unless a newer run has started
    // or this run has already finished. Any thread.
    void publishEarly(const Derived &early) const
    {
        if (m_early)
            m_early(early);
    }

private:
    const std::atomic_bool &m_cancelled;
    Early m_early;
};

// Runs on a pool thread for one snapshot. previous is what the store has
// published; a part that comes out the same must be returned as the very same
// pointer, so the store publishes (and signals) only changes. An engine may
// tell that by its inputs (the snapshot's tables it reads are the ones of its
// last run) rather than by comparing results. The run
// may stop early once cancelled turns true: its result is dropped anyway.
using Recompute = std::function<Derived(
    std::shared_ptr<const Network> network, const Derived &previous, const RecomputeRun &run)>;

// The lines an Ideas value holds for one person, keyed by idea key.
using PersonLines = std::function<QMap<QString, QString>(const Ideas &ideas, qint64 contactId)>;
