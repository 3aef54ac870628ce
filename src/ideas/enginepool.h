#pragma once

#include <QThreadPool>

#include <functional>

// The idea engine's own worker threads. A run splits its per-person work
// (digests, one asker's helpers, building the ideas) over them; every result
// goes to the slot of its index, so the outcome never depends on the number
// of threads. A pool of its own keeps a run from waiting on the
// application's other pool work.
QThreadPool *enginePool();

// Runs body(i) for every i in [0, count) on the engine's threads and returns
// when all have run. The body must only write what belongs to its index.
void parallelFor(qsizetype count, const std::function<void(qsizetype)> &body);
