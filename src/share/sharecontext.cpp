#include "share/sharecontext.h"

#include "ideas/ideas.h"

std::function<const RankIndex *()> ShareContext::rankingOf(Store *store)
{
    return [store = QPointer<Store>(store)]() -> const RankIndex * {
        if (!store)
            return nullptr;
        const std::shared_ptr<const Ideas> ideas = store->ideas();
        // The pointer outlives this copy: the store's published ideas hold the index, and they are
        // replaced only on the main thread, between events. The ranking reads it at once, on the
        // main thread, and never keeps it.
        return ideas ? ideas->ranking.get() : nullptr;
    };
}

bool ShareContext::waitsForIndex() const
{
    return index && store && store->isWorkingOutFirstIdeas() && !index();
}
