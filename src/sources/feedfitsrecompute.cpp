#include "sources/feedfitsrecompute.h"

#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "platform/clock.h"
#include "sources/feedfit.h"
#include "store/network.h"

#include <QMutex>

namespace FeedFitsRecompute {

namespace {

struct State
{
    QMutex mutex;
    std::shared_ptr<const RankIndex> index;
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
        fits = FeedFit::compute(*network, Clock::now(), ranking);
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
        // What the engine hands over early goes on with the feed fits it makes possible (the
        // early ideas hold the ranking index); the complete result keeps those fits' pointer when
        // they come out the same.
        std::shared_ptr<const FeedFits> shown = previous.feedFits;
        RecomputeRun::Early early;
        if (run.takesEarly()) {
            early = [&](const Derived &first) {
                if (run.isCancelled())
                    return;
                Derived withFits = first;
                withFits.feedFits = fitsOf(network, first, shown, *state);
                shown = withFits.feedFits;
                run.publishEarly(withFits);
            };
        }
        Derived derived = ideas ? ideas(network, previous, RecomputeRun(run.cancelled(), early)) : previous;
        if (run.isCancelled())
            return derived;
        derived.feedFits = fitsOf(network, derived, shown, *state);
        return derived;
    };
}

} // namespace FeedFitsRecompute
