#include "sources/feedfitsrecompute.h"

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
            QMutexLocker lock(&state->mutex);
            fits = FeedFit::compute(*network, Clock::now(), &state->index);
        }
        if (previous.feedFits && *previous.feedFits == fits)
            derived.feedFits = previous.feedFits;
        else
            derived.feedFits = std::make_shared<const FeedFits>(std::move(fits));
        return derived;
    };
}

} // namespace FeedFitsRecompute
