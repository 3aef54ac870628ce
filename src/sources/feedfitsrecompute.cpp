#include "sources/feedfitsrecompute.h"

#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "platform/clock.h"
#include "sources/feedfitkeeper.h"
#include "store/network.h"

#include <QMutex>

namespace FeedFitsRecompute {

namespace {

struct State
{
    QMutex mutex;
    std::shared_ptr<const RankIndex> index;
    // The last fits, for the next run to fit again only the people who changed.
    QMutex fitting;
    FeedFitKeeper keeper;
};

// The feed fits of a snapshot beside its ideas; previous when they come out the same.
std::shared_ptr<const FeedFits> fitsOf(const std::shared_ptr<const Network> &network, const Derived &derived,
    const std::shared_ptr<const FeedFits> &previous, State &state)
{
    FeedFits fits;
    if (network) {
        // The idea engine's ranking index of this snapshot, else one of our own that takes the
        // unchanged people's words from the last.
        std::shared_ptr<const RankIndex> ranking = derived.ideas ? derived.ideas->ranking : nullptr;
        if (!ranking) {
            QMutexLocker lock(&state.mutex);
            ranking = RankIndex::of(*network, state.index.get());
            state.index = ranking;
        }
        QMutexLocker lock(&state.fitting);
        fits = state.keeper.fits(*network, Clock::now(), ranking);
    }
    if (previous && *previous == fits)
        return previous;
    return std::make_shared<const FeedFits>(std::move(fits));
}

} // namespace

Recompute around(Recompute ideas)
{
    auto state = std::make_shared<State>();
    return [ideas = std::move(ideas), state](
               std::shared_ptr<const Network> network, const Derived &previous, const RecomputeRun &run) {
        // What the engine hands over early is published at once, and again with the feed fits its
        // ranking index makes possible (at 50,000 people they take seconds). The complete ideas
        // hold the same index, so those fits stand for them too.
        std::shared_ptr<const FeedFits> shown = previous.feedFits;
        std::shared_ptr<const RankIndex> fittedWith;
        RecomputeRun::Early early;
        if (run.takesEarly()) {
            early = [&](const Derived &first) {
                run.publishEarly(Derived { first.ideas, shown });
                if (run.isCancelled() || !first.ideas || !first.ideas->ranking)
                    return;
                shown = fitsOf(network, first, shown, *state);
                fittedWith = first.ideas->ranking;
                run.publishEarly(Derived { first.ideas, shown });
            };
        }
        Derived derived = ideas ? ideas(network, previous, RecomputeRun(run.cancelled(), early)) : previous;
        if (run.isCancelled())
            return derived;
        const bool fitted = fittedWith && derived.ideas && derived.ideas->ranking == fittedWith;
        derived.feedFits = fitted ? shown : fitsOf(network, derived, shown, *state);
        return derived;
    };
}

} // namespace FeedFitsRecompute
