/*
 * Matches the people of a run to the slots kept in the cache's state and finds who is new, changed
 * or gone. readChanges must run first, since it fills the maps and word lists that the other
 * methods read. It leaves the kept Person records as they were unless the run starts afresh, so a
 * person's earlier group can still be compared with the present one. The digests, marks and state
 * are held by reference and must outlive the run.
 */
#include "ideas/introrun.h"

#include "ideas/introcachestate.h"

namespace introwork {

namespace {

// The first digest's table stands for the whole run, so the word ids of all the digests must
// belong to it. With no people, an empty table keeps the pointer usable.
std::shared_ptr<const WordTable> tableOf(const QList<PersonDigest> &people)
{
    if (!people.isEmpty() && people.first().words)
        return people.first().words;
    static const auto empty = std::make_shared<const WordTable>();
    return empty;
}

} // namespace

IntroRun::IntroRun(const QList<PersonDigest> &digests, const QHash<QString, IdeaMark> &ideaMarks, int most,
    IntroCache::State &cacheState, const std::atomic_bool *stop)
    : people(digests)
    , words(tableOf(digests))
    , marks(ideaMarks)
    , limit(most)
    , state(cacheState)
    , cancelled(stop)
{ }

void IntroRun::readChanges()
{
    const int count = int(people.size());
    // Sharing is tested first because it spares comparing the marks one by one. Another lineage
    // means the kept word ids can't be matched to this run's words.
    bool afresh = state.limit != limit || !(state.marks.isSharedWith(marks) || state.marks == marks)
        || state.lineage != words->lineage();
    if (!afresh) {
        qsizetype changedCount = 0;
        qsizetype kept = 0;
        for (int position = 0; position < count; ++position) {
            const PersonDigest &person = people[position];
            const auto slot = state.slotOf.constFind(person.id);
            if (slot == state.slotOf.cend()) {
                ++changedCount;
                continue;
            }
            ++kept;
            // A making of 0 can't show that the digest is the same, so such a person counts as
            // changed in every run.
            if (person.made == 0 || state.people[size_t(*slot)].made != person.made)
                ++changedCount;
        }
        // Slots not met again belong to people who are gone. With 100 people now and 100 before,
        // 98 of them the same, one of those changed: 2 new + 1 changed + 2 gone = 5, and 5 * 20 is
        // not above 100, so the state is kept; a sixth change would start afresh.
        changedCount += state.slotOf.size() - kept;
        afresh = changedCount * 20 > count;
    }
    full = afresh;
    if (afresh) {
        state = IntroCache::State();
        state.lineage = words->lineage();
        state.idOf.reserve(size_t(count));
        // Each kept person is large (how they look to an asker, their words, their helpers); grown
        // one by one the list would end with room for twice the people.
        state.people.reserve(size_t(count));
    }
    // A slot left at -1 has nobody in this run: its person is gone, or it was already free.
    posOfSlot.assign(state.idOf.size(), -1);
    slotOfPos.resize(size_t(count));
    for (int position = 0; position < count; ++position) {
        const PersonDigest &person = people[position];
        auto slot = state.slotOf.constFind(person.id);
        int at = 0;
        if (slot != state.slotOf.cend()) {
            at = *slot;
        } else {
            if (!state.freeSlots.empty()) {
                at = state.freeSlots.back();
                state.freeSlots.pop_back();
            } else {
                // The three lists grow together, so that one slot number indexes them all.
                at = int(state.idOf.size());
                state.idOf.push_back(0);
                state.people.emplace_back();
                posOfSlot.push_back(-1);
            }
            state.idOf[size_t(at)] = person.id;
            state.slotOf.insert(person.id, at);
        }
        slotOfPos[size_t(position)] = at;
        posOfSlot[size_t(at)] = position;
    }
    isChanged.assign(state.idOf.size(), 0);
    for (int slot = 0; slot < int(state.idOf.size()); ++slot) {
        const int position = posOfSlot[size_t(slot)];
        const IntroCache::State::Person &before = state.people[size_t(slot)];
        // A slot without a position counts as changed only if someone was there at the last run;
        // one that was already free has nothing to undo.
        const bool differs = position < 0
            ? before.present
            : !before.present || people[position].made == 0 || before.made != people[position].made;
        if (differs) {
            isChanged[size_t(slot)] = 1;
            changed.push_back(slot);
        }
    }
    groupSize = { 0, 0 };
    for (const PersonDigest &person : people)
        ++groupSize[person.contact.isSample ? 0 : 1];
    // People who are gone keep an empty word list here, so interestsNow gives no words for them.
    fresh.resize(state.idOf.size());
    for (const int slot : changed) {
        const int position = posOfSlot[size_t(slot)];
        if (position < 0)
            continue;
        const auto &interests = people[position].interests;
        fresh[size_t(slot)].assign(interests.cbegin(), interests.cend());
    }
    // The groups' lists are indexed by word id, so they must reach the size of this run's table
    // before its ids are used.
    state.growWords(size_t(words->size()));
}

int IntroRun::groupNow(int slot) const
{
    const int position = posOfSlot[size_t(slot)];
    if (position < 0)
        return -1;
    return people[position].contact.isSample ? 0 : 1;
}

// Tells the earlier group only until the person's kept record is rewritten.
int IntroRun::groupBefore(int slot) const
{
    const IntroCache::State::Person &before = state.people[size_t(slot)];
    return before.present ? before.group : -1;
}

const std::vector<int> &IntroRun::interestsNow(int slot) const
{
    return isChanged[size_t(slot)] ? fresh[size_t(slot)] : state.people[size_t(slot)].interests;
}

} // namespace introwork
