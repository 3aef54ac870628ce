#pragma once

#include "ideas/ideas.h"
#include "store/derived.h"

#include <QDateTime>

#include <atomic>
#include <functional>
#include <memory>

struct Network;
class DigestCache;

// The idea engine: reads the user's people, notes and projects and finds
// introductions, project fits and follow-ups. It is a pure function of the
// snapshot and the date: it stores nothing and never writes. Its phases are
// the person digests, the project fits, the introductions and the follow-ups.
class IdeaEngine
{
public:
    IdeaEngine() = delete;

    // The whole run over a snapshot; the Store passes the limit 20. With a
    // cache, the digests of people unchanged since the cache's last run are
    // taken from it.
    static Ideas ideas(
        const Network &network, const QDateTime &now, int limit = 20, DigestCache *cache = nullptr);
    // Takes the follow-ups of a run before its introductions and project fits are found: ideas
    // with stillComing set.
    using Early = std::function<void(std::shared_ptr<const Ideas> first)>;

    // The same run for the Store's recompute hook: checks the cancellation
    // flag between the builders and returns nothing once it is set. With
    // early, the follow-ups are handed over as soon as they are found.
    static std::shared_ptr<const Ideas> recompute(const std::shared_ptr<const Network> &network,
        const QDateTime &now, const std::atomic_bool &cancelled, DigestCache *cache = nullptr,
        const Early &early = {});
    // The Store's hooks: the run at Clock::now() for every new snapshot, and
    // one person's idea lines. The run keeps its digests for the next one;
    // when the snapshot's people, history, observed touches, projects, marks
    // and readings are the very tables of the last run, only the project
    // fits and follow-ups are read again, and the previous ideas come back as
    // the same pointer when those are equal too. A run with no complete
    // ideas to show (the first) publishes its follow-ups early, marked as
    // still coming, when the store takes early results. The feed fits pass
    // through untouched.
    static Recompute storeRecompute();
    static PersonLines storePersonLines();
};
