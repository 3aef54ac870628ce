#include "sources/feedfitsrecompute.h"

#include "ideas/ideas.h"
#include "ideas/rankindex.h"
#include "platform/clock.h"
#include "sources/feedfit.h"
#include "store/network.h"

#include <QMutex>

namespace FeedFitsRecompute {

Recompute around(Recompute ideas)
{
    struct State
    {
        QMutex mutex;
        std::shared_ptr<const RankIndex> index;
    };
    auto state = std::make_shared<State>();
    return [ideas = std::move(ideas), state](std::shared_ptr<const Network> network, const Derived &previous,
               const std::atomic_bool &cancelled) {
        Derived derived = ideas ? ideas(network, previous, cancelled) : previous;
        if (cancelled.load(std::memory_order_relaxed))
            return derived;
        FeedFits fits;
        if (network) {
            // The idea engine's ranking index of this snapshot, else one of our own that takes the
            // unchanged people's words from the last.
            std::shared_ptr<const RankIndex> ranking = derived.ideas ? derived.ideas->ranking : nullptr;
            if (!ranking) {
                QMutexLocker lock(&state->mutex);
                ranking = RankIndex::of(*network, state->index.get());
                state->index = ranking;
            }
            fits = FeedFit::compute(*network, Clock::now(), ranking);
        }
        if (previous.feedFits && *previous.feedFits == fits)
            derived.feedFits = previous.feedFits;
        else
            derived.feedFits = std::make_shared<const FeedFits>(std::move(fits));
        return derived;
    };
}

} // namespace FeedFitsRecompute
