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

// Runs on a pool thread for one snapshot. previous is what the store has
// published; a part that comes out the same must be returned as the very same
// pointer, so the store publishes (and signals) only changes. An engine may
// tell that by its inputs (the snapshot's tables it reads are the ones of its
// last run) rather than by comparing results. The run
// may stop early once cancelled turns true: its result is dropped anyway.
using Recompute = std::function<Derived(
    std::shared_ptr<const Network> network, const Derived &previous, const std::atomic_bool &cancelled)>;

// The lines an Ideas value holds for one person, keyed by idea key.
using PersonLines = std::function<QMap<QString, QString>(const Ideas &ideas, qint64 contactId)>;
