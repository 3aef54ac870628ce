#pragma once

// The store's recomputation with the feed fits added: after the idea engine's run (or as soon as
// it hands over its early ideas, with their ranking index), the fits of the snapshot's recent feed
// items are worked out in the same background run, and the store's previous map is handed back
// (the same pointer) when nothing changed, so it signals only changes.

#include "store/derived.h"

namespace FeedFitsRecompute {

// `ideas` followed by the feed fits at Clock::now(). Each returned computation keeps its own
// ranking index and its last fits for its next run, which fits again only the people who changed.
Recompute around(Recompute ideas);

} // namespace FeedFitsRecompute
