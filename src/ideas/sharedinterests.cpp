#include "ideas/sharedinterests.h"

#include "ideas/askpairs.h"
#include "ideas/enginepool.h"
#include "ideas/introcachestate.h"
#include "ideas/introideas.h"
#include "ideas/introrun.h"
#include "ideas/meetchecks.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <iterator>

namespace introwork {

SharedInterests::SharedInterests(const IntroRun &run, const MeetChecks &checks, const AskPairs &asks,
    const std::vector<quint64> &askPairChanges)
    : m_run(run)
    , m_checks(checks)
    , m_asks(asks)
    , m_askPairChanges(askPairChanges)
{ }

// The words of a group in the order first seen, reading its people in id order, and where
// each was first seen.
void SharedInterests::rankWords(int group)
{
    const size_t words = m_run.state.wordCount;
    m_rank.assign(words, -1);
    m_firstHolder.assign(words, -1);
    m_firstPlace.assign(words, -1);
    int next = 0;
    for (int position = 0; position < m_run.people.size(); ++position) {
        if ((m_run.people[position].contact.isSample ? 0 : 1) != group)
            continue;
        const int slot = m_run.slotOfPos[size_t(position)];
        const std::vector<int> &mine = m_run.interestsNow(slot);
        for (size_t place = 0; place < mine.size(); ++place) {
            const int word = mine[place];
            if (m_rank[size_t(word)] >= 0)
                continue;
            m_rank[size_t(word)] = next++;
            m_firstHolder[size_t(word)] = m_run.people[position].id;
            m_firstPlace[size_t(word)] = int(place);
        }
    }
}

void SharedInterests::read()
{
    for (const int group : { 0, 1 }) {
        if (m_run.full)
            gatherAll(group);
        else
            gatherChanged(group);
        IntroCache::State::Group &kept = m_run.state.groups[size_t(group)];
        kept.firstHolder = m_firstHolder;
        kept.firstPlace = m_firstPlace;
        kept.bound = IntroIdeas::sharingBound(m_run.groupSize[size_t(group)]);
        // In creation order: first shared word, then the earlier person,
        // then the later one.
        std::vector<int> starting;
        for (size_t word = 0; word < kept.pairs.size(); ++word) {
            if (kept.pairs[word])
                starting.push_back(int(word));
        }
        std::sort(starting.begin(), starting.end(),
            [this](int x, int y) { return m_rank[size_t(x)] < m_rank[size_t(y)]; });
        for (const int word : starting)
            m_lists.push_back(kept.pairs[size_t(word)].get());
    }
}

// Whether the asks made a pair of the two (by slot, the first with the lower id).
bool SharedInterests::asksPaired(int a, int b) const
{
    return m_asks.paired(m_run.posOfSlot[size_t(a)], m_run.posOfSlot[size_t(b)]);
}

// A word's list as the introductions read it: which pairs stand alone, by score, and which
// add to a pair of the asks. Reads only the run's asks' pairs, so lists are made in parallel.
SharedPairs SharedInterests::wordPairs(PairList pairs) const
{
    auto made = std::make_shared<WordPairs>();
    for (quint32 place = 0; place < quint32(pairs.size()); ++place) {
        const KeptPair &pair = pairs[place];
        if (asksPaired(pair.a, pair.b))
            made->merged.push_back(place);
        else if (pair.points >= 8)
            made->lone.push_back(place);
    }
    std::stable_sort(made->lone.begin(), made->lone.end(),
        [&pairs](quint32 x, quint32 y) { return pairs[x].points > pairs[y].points; });
    for (quint32 i = 0; i < quint32(made->lone.size()); ++i) {
        const int score = pairs[made->lone[i]].points;
        if (made->loneScores.empty() || made->loneScores.back().first != score)
            made->loneScores.emplace_back(score, i + 1);
        else
            made->loneScores.back().second = i + 1;
    }
    made->pairs = std::move(pairs);
    return made;
}

// Every pair of a group, on a first run: for each earlier person the later
// ones are gathered in one pass over that person's words, and only pairs
// that can score are kept. Slots are positions on a first run.
void SharedInterests::gatherAll(int group)
{
    IntroCache::State::Group &kept = m_run.state.groups[size_t(group)];
    std::vector<int> members;
    for (int position = 0; position < m_run.people.size(); ++position) {
        if ((m_run.people[position].contact.isSample ? 0 : 1) == group)
            members.push_back(position);
    }
    for (const int position : members) {
        for (const int word : m_run.fresh[size_t(position)])
            kept.holders[size_t(word)].push_back(position);
    }
    rankWords(group);
    if (members.size() < 2)
        return;
    const qsizetype bound = IntroIdeas::sharingBound(qsizetype(members.size()));
    std::vector<std::vector<int>> personWords(size_t(m_run.people.size()));
    for (const int position : members) {
        std::vector<int> &words = personWords[size_t(position)];
        for (const int word : m_run.fresh[size_t(position)]) {
            if (counts(qsizetype(kept.holders[size_t(word)].size()), bound))
                words.push_back(word);
        }
        std::sort(words.begin(), words.end(),
            [this](int x, int y) { return m_rank[size_t(x)] < m_rank[size_t(y)]; });
    }
    const std::vector<std::vector<int>> &holders = kept.holders;

    // The earlier people are read on the engine's threads, each lane
    // taking every lanes-th one so the long lists of the first people
    // spread out; the lanes' pairs are put in order by the sort below.
    const qsizetype lanes
        = std::min<qsizetype>(qsizetype(members.size()), qsizetype(QThread::idealThreadCount()) * 2);
    // Each lane's pairs, as they are kept; the first of a pair's words is the word it is kept
    // under.
    std::vector<PairList> found(static_cast<size_t>(lanes));
    parallelFor(lanes, [&](qsizetype lane) {
        // Marks the later people the asks already paired with the current one.
        std::vector<int> knownStamp(m_run.people.size(), -1);
        // What the current person shares with each later one, side by side so a later person
        // reached is one read.
        struct Sharing
        {
            int stamp = -1;
            int counted = 0;
            std::array<int, 3> firstWords {};
        };
        std::vector<Sharing> sharing(size_t(m_run.people.size()));
        std::vector<int> touched;
        PairList &out = found[size_t(lane)];
        for (qsizetype i = lane; i < qsizetype(members.size()); i += lanes) {
            if (m_run.stopped())
                return;
            const int a = members[size_t(i)];
            for (int k = m_asks.partnerStart[size_t(a)]; k < m_asks.partnerStart[size_t(a) + 1]; ++k)
                knownStamp[size_t(m_asks.partners[size_t(k)].later)] = a;
            touched.clear();
            for (int word : personWords[size_t(a)]) {
                const std::vector<int> &list = holders[size_t(word)];
                auto later = std::upper_bound(list.cbegin(), list.cend(), a);
                for (; later != list.cend(); ++later) {
                    const int b = *later;
                    Sharing &with = sharing[size_t(b)];
                    if (with.stamp != a) {
                        with.stamp = a;
                        with.counted = 0;
                        touched.push_back(b);
                    }
                    if (with.counted < 3)
                        with.firstWords[size_t(with.counted)] = word;
                    ++with.counted;
                }
            }
            for (int b : touched) {
                const Sharing &with = sharing[size_t(b)];
                if (with.counted < 2 && knownStamp[b] != a && !m_checks.hasSharedTag(a, b))
                    continue;
                if (!m_checks.mayIntroduce(a, b))
                    continue;
                const int count = std::min(with.counted, 3);
                out.push_back(KeptPair { a, b, with.firstWords, quint8(count),
                    quint8(6 * count + 2 * std::min(m_checks.sharedTagCount(a, b), 2)) });
            }
        }
    });
    if (m_run.stopped())
        return;
    // Into the lists of their first words, each made at its size, a lane's pairs freed once
    // moved; then each list in id order (slots are positions on a first run).
    std::vector<size_t> sizes(kept.pairs.size(), 0);
    for (const PairList &list : found) {
        for (const KeptPair &pair : list)
            ++sizes[size_t(pair.words[0])];
    }
    std::vector<PairList> lists(kept.pairs.size());
    std::vector<int> listed;
    for (size_t word = 0; word < sizes.size(); ++word) {
        if (sizes[word] > 0) {
            lists[word].reserve(sizes[word]);
            listed.push_back(int(word));
        }
    }
    for (PairList &list : found) {
        for (const KeptPair &pair : list)
            lists[size_t(pair.words[0])].push_back(pair);
        PairList().swap(list);
    }
    parallelFor(qsizetype(listed.size()), [&](qsizetype k) {
        const auto word = size_t(listed[size_t(k)]);
        PairList &list = lists[word];
        std::sort(list.begin(), list.end(),
            [](const KeptPair &x, const KeptPair &y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
        kept.pairs[word] = wordPairs(std::move(list));
    });
    for (const int word : listed)
        m_madeLists.push_back(kept.pairs[size_t(word)].get());
}

// The pairs of a group after a change: those the change can reach are
// taken out of their words' lists and read again.
void SharedInterests::gatherChanged(int group)
{
    IntroCache::State &state = m_run.state;
    IntroCache::State::Group &kept = state.groups[size_t(group)];
    const qsizetype oldBound = kept.bound;
    const qsizetype newBound = IntroIdeas::sharingBound(m_run.groupSize[size_t(group)]);
    std::vector<int> leaving;
    std::vector<int> joining;
    for (const int slot : m_run.changed) {
        if (m_run.groupBefore(slot) == group)
            leaving.push_back(slot);
        if (m_run.groupNow(slot) == group)
            joining.push_back(slot);
    }
    // The holders of the words the changed people touch, as they were.
    QHash<int, std::vector<int>> before;
    for (const int slot : leaving) {
        for (const int word : state.people[size_t(slot)].interests) {
            if (!before.contains(word))
                before.insert(word, kept.holders[size_t(word)]);
        }
    }
    for (const int slot : joining) {
        for (const int word : m_run.fresh[size_t(slot)]) {
            if (!before.contains(word))
                before.insert(word, kept.holders[size_t(word)]);
        }
    }
    const auto byId = [&state](int x, int y) { return state.idOf[size_t(x)] < state.idOf[size_t(y)]; };
    for (const int slot : leaving) {
        for (const int word : state.people[size_t(slot)].interests) {
            std::vector<int> &list = kept.holders[size_t(word)];
            list.erase(std::remove(list.begin(), list.end(), slot), list.end());
        }
    }
    for (const int slot : joining) {
        for (const int word : m_run.fresh[size_t(slot)]) {
            std::vector<int> &list = kept.holders[size_t(word)];
            list.insert(std::lower_bound(list.begin(), list.end(), slot, byId), slot);
        }
    }
    rankWords(group);
    const size_t words = state.wordCount;
    const auto holdersBefore = [&](int word) -> const std::vector<int> & {
        const auto found = before.constFind(word);
        return found != before.cend() ? found.value() : kept.holders[size_t(word)];
    };
    std::vector<char> counting(words, 0);
    for (size_t word = 0; word < words; ++word)
        counting[word] = counts(qsizetype(kept.holders[word].size()), newBound) ? 1 : 0;
    // The words whose pairs all may change: those that started or stopped
    // counting, and those now first seen elsewhere (their place among a
    // pair's words moves).
    std::vector<int> wide;
    for (size_t word = 0; word < words; ++word) {
        const bool counted = counts(qsizetype(holdersBefore(int(word)).size()), oldBound);
        if (counted != bool(counting[word]) || kept.firstHolder[word] != m_firstHolder[word]
            || kept.firstPlace[word] != m_firstPlace[word])
            wide.push_back(int(word));
    }
    std::vector<quint64> touched;
    std::vector<int> everyone;
    for (const int word : wide) {
        const std::vector<int> &then = holdersBefore(word);
        const std::vector<int> &now = kept.holders[size_t(word)];
        everyone.clear();
        std::set_union(
            then.cbegin(), then.cend(), now.cbegin(), now.cend(), std::back_inserter(everyone), byId);
        for (size_t i = 0; i < everyone.size(); ++i) {
            for (size_t j = i + 1; j < everyone.size(); ++j)
                touched.push_back(slotPairCode(everyone[i], everyone[j]));
        }
    }
    for (const int slot : leaving) {
        for (const int word : state.people[size_t(slot)].interests) {
            const std::vector<int> &then = holdersBefore(word);
            if (!counts(qsizetype(then.size()), oldBound))
                continue;
            for (const int other : then) {
                if (other != slot)
                    touched.push_back(slotPairCode(slot, other));
            }
        }
    }
    for (const int slot : joining) {
        for (const int word : m_run.fresh[size_t(slot)]) {
            if (!counting[size_t(word)])
                continue;
            for (const int other : kept.holders[size_t(word)]) {
                if (other != slot)
                    touched.push_back(slotPairCode(slot, other));
            }
        }
    }
    touched.insert(touched.end(), m_askPairChanges.cbegin(), m_askPairChanges.cend());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    if (touched.empty())
        return;

    // Take the pairs out of the lists of the words the two shared.
    QHash<int, std::vector<quint64>> out;
    for (const quint64 code : touched) {
        const int x = int(code >> 32);
        const int y = int(code & 0xffffffffu);
        if (m_run.groupBefore(x) != group || m_run.groupBefore(y) != group)
            continue;
        const std::vector<int> &theirs = state.people[size_t(y)].interests;
        for (const int word : state.people[size_t(x)].interests) {
            if (std::find(theirs.cbegin(), theirs.cend(), word) != theirs.cend())
                out[word].push_back(code);
        }
    }
    // The lists this run changes, each a copy of the kept one.
    QHash<int, PairList> edited;
    const auto editable = [&edited, &kept](int word) -> PairList & {
        auto found = edited.find(word);
        if (found == edited.end()) {
            const SharedPairs &list = kept.pairs[size_t(word)];
            found = edited.insert(word, list ? list->pairs : PairList());
        }
        return found.value();
    };
    for (auto it = out.begin(); it != out.end(); ++it) {
        std::vector<quint64> &codes = it.value();
        std::sort(codes.begin(), codes.end());
        PairList &list = editable(it.key());
        list.erase(std::remove_if(list.begin(), list.end(),
                       [&codes](const KeptPair &pair) {
                           return std::binary_search(
                               codes.cbegin(), codes.cend(), slotPairCode(pair.a, pair.b));
                       }),
            list.end());
    }

    // Read them again as they are now.
    QHash<int, PairList> in;
    std::vector<int> shared;
    for (const quint64 code : touched) {
        int a = int(code >> 32);
        int b = int(code & 0xffffffffu);
        if (m_run.groupNow(a) != group || m_run.groupNow(b) != group)
            continue;
        if (state.idOf[size_t(a)] > state.idOf[size_t(b)])
            std::swap(a, b);
        const std::vector<int> &theirs = m_run.interestsNow(b);
        shared.clear();
        for (const int word : m_run.interestsNow(a)) {
            if (counting[size_t(word)] && std::find(theirs.cbegin(), theirs.cend(), word) != theirs.cend())
                shared.push_back(word);
        }
        if (shared.empty())
            continue;
        const int pa = m_run.posOfSlot[size_t(a)];
        const int pb = m_run.posOfSlot[size_t(b)];
        if (shared.size() < 2 && !m_asks.paired(pa, pb) && !m_checks.hasSharedTag(pa, pb))
            continue;
        if (!m_checks.mayIntroduce(pa, pb))
            continue;
        std::sort(shared.begin(), shared.end(),
            [this](int x, int y) { return m_rank[size_t(x)] < m_rank[size_t(y)]; });
        KeptPair pair { a, b, {}, quint8(std::min<size_t>(shared.size(), 3)),
            quint8(6 * std::min(int(shared.size()), 3) + 2 * std::min(m_checks.sharedTagCount(pa, pb), 2)) };
        for (size_t i = 0; i < 3 && i < shared.size(); ++i)
            pair.words[i] = shared[i];
        in[shared.front()].push_back(pair);
    }
    for (auto it = in.begin(); it != in.end(); ++it) {
        PairList &list = editable(it.key());
        list.insert(list.end(), it.value().cbegin(), it.value().cend());
        std::sort(list.begin(), list.end(), [&state](const KeptPair &x, const KeptPair &y) {
            const qint64 xa = state.idOf[size_t(x.a)];
            const qint64 ya = state.idOf[size_t(y.a)];
            if (xa != ya)
                return xa < ya;
            return state.idOf[size_t(x.b)] < state.idOf[size_t(y.b)];
        });
    }
    for (auto it = edited.begin(); it != edited.end(); ++it) {
        SharedPairs &list = kept.pairs[size_t(it.key())];
        list = it.value().empty() ? nullptr : wordPairs(std::move(it.value()));
        if (list)
            m_madeLists.push_back(list.get());
    }
}

} // namespace introwork
