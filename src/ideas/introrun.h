#pragma once

#include "ideas/introcache.h"
#include "ideas/persondigest.h"
#include "ideas/wordtable.h"
#include "store/ideamark.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace introwork {

// One run of the introductions: the people it reads, each given a slot that stays theirs between
// runs, and which of them are new, changed or gone since the cache's last run.
struct IntroRun
{
    IntroRun(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit,
        IntroCache::State &state, const std::atomic_bool *cancelled);

    const QList<PersonDigest> &people;
    const std::shared_ptr<const WordTable> words; // the run's, which the digests' ids are of
    const QHash<QString, IdeaMark> &marks;
    const int limit;
    IntroCache::State &state;
    const std::atomic_bool *cancelled = nullptr;

    bool full = true; // the run starts afresh
    std::vector<int> slotOfPos;
    std::vector<int> posOfSlot;
    std::vector<char> isChanged; // by slot
    std::vector<int> changed; // the slots of the people new, changed or gone
    std::vector<std::vector<int>> fresh; // by slot: the interest word ids of the people read again
    std::array<qsizetype, 2> groupSize {};

    // Which people are new, changed or gone since the cache's last run, each given a slot. A run
    // starts afresh on its first run, for another limit or other marks, and when more than one
    // person in twenty changed.
    void readChanges();

    // A run from nothing stops once cancelled; a run after a change is short and always finishes.
    bool stopped() const { return full && cancelled && cancelled->load(std::memory_order_relaxed); }

    // The group a slot's person is in now: 0 for sample people, 1 for the others, -1 when gone.
    int groupNow(int slot) const;
    int groupBefore(int slot) const;
    const std::vector<int> &interestsNow(int slot) const;
};

} // namespace introwork
