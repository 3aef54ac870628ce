#include "ideas/helpersearch.h"

#include "ideas/enginepool.h"
#include "ideas/introrun.h"
#include "ideas/meetchecks.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <limits>
#include <numeric>

namespace introwork {

namespace {

std::atomic_bool s_bounded { true };

bool hasId(const WordSet &set, int id)
{
    return id >= 0 && set.contains(WordTable::Id(id));
}

} // namespace

HelperSearch::HelperSearch(const IntroRun &run, const MeetChecks &checks)
    : m_run(run)
    , m_checks(checks)
{ }

void HelperSearch::setBounded(bool bounded)
{
    s_bounded.store(bounded, std::memory_order_relaxed);
}

void HelperSearch::markWanted(const std::vector<const std::vector<AskIds> *> &asks)
{
    const size_t words = size_t(m_run.words->size());
    m_concepts.assign(words, 0);
    m_named.assign(words, 0);
    for (const std::vector<AskIds> *ofAsker : asks) {
        for (const AskIds &ids : *ofAsker) {
            for (const int id : ids.concepts) {
                if (id >= 0)
                    m_concepts[size_t(id)] = 1;
            }
            for (const int id : ids.words) {
                if (id >= 0)
                    m_named[size_t(id)] = 1;
            }
        }
    }
}

// Everyone under each word the asks being read name, by kind.
void HelperSearch::gatherHolders()
{
    const size_t words = m_concepts.size();
    Holders &holders = m_people;
    holders.tag.resize(words);
    holders.inferred.resize(words);
    holders.role.resize(words);
    holders.note.resize(words);
    holders.count = size_t(m_run.people.size());
    const auto add = [](std::vector<std::vector<int>> &lists, const std::vector<char> &wanted,
                         const WordSet &set, int position) {
        for (const WordTable::Id id : set) {
            if (wanted[id])
                lists[id].push_back(position);
        }
    };
    for (int position = 0; position < m_run.people.size(); ++position) {
        const PersonDigest &person = m_run.people[position];
        add(holders.tag, m_concepts, person.tagWords, position);
        add(holders.inferred, m_concepts, person.inferred, position);
        add(holders.role, m_named, person.roleWords, position);
        add(holders.note, m_named, person.noteWords, position);
    }
}

// The kinds of helper: people are of one kind when they hold the same of every word the asks name,
// in the same ways. Kinds are numbered in the order of their first person, so each word's list of
// kinds is ascending; someone who holds none of the words is of no kind (no ask can find them).
void HelperSearch::gatherKinds()
{
    const size_t words = m_concepts.size();
    Holders &holders = m_kinds;
    holders.tag.resize(words);
    holders.inferred.resize(words);
    holders.role.resize(words);
    holders.note.resize(words);
    enum Way : quint32 { tag = 0, inferred = 1, role = 2, note = 3 };
    QHash<QByteArray, int> kindOf;
    std::vector<quint32> held; // word id × 4 + way, ascending
    const auto add = [&held](const std::vector<char> &wanted, const WordSet &set, Way way) {
        for (const WordTable::Id id : set) {
            if (wanted[id])
                held.push_back(quint32(id) * 4 + way);
        }
    };
    for (int position = 0; position < m_run.people.size(); ++position) {
        const PersonDigest &person = m_run.people[position];
        held.clear();
        add(m_concepts, person.tagWords, tag);
        add(m_concepts, person.inferred, inferred);
        add(m_named, person.roleWords, role);
        add(m_named, person.noteWords, note);
        if (held.empty())
            continue;
        std::sort(held.begin(), held.end());
        const QByteArray key(
            reinterpret_cast<const char *>(held.data()), qsizetype(held.size() * sizeof(quint32)));
        const auto found = kindOf.constFind(key);
        if (found != kindOf.cend()) {
            m_kindMembers[size_t(*found)].push_back(position);
            continue;
        }
        const int kind = int(m_kindMembers.size());
        kindOf.insert(key, kind);
        m_kindMembers.push_back({ position });
        for (const quint32 entry : held) {
            std::vector<std::vector<int>> *lists[]
                = { &holders.tag, &holders.inferred, &holders.role, &holders.note };
            (*lists[entry % 4])[entry / 4].push_back(kind);
        }
    }
    holders.count = m_kindMembers.size();
    for (std::vector<int> &members : m_kindMembers) {
        std::stable_sort(members.begin(), members.end(),
            [this](int x, int y) { return m_checks.created(x) > m_checks.created(y); });
    }
}

int HelperSearch::wordId(const QString &text) const
{
    const WordTable::Id id = m_run.words->id(text);
    return id == WordTable::none ? -1 : int(id);
}

AskIds HelperSearch::askIds(const PersonDigest::Ask &ask) const
{
    AskIds ids;
    for (const QString &key : ask.concepts.keys)
        ids.concepts.push_back(wordId(key));
    for (const QString &word : ask.words.items)
        ids.words.push_back(wordId(word));
    return ids;
}

bool HelperSearch::lookUpMissing(std::vector<AskIds> &ids, const QList<PersonDigest::Ask> &asks) const
{
    bool missing = false;
    for (size_t a = 0; a < ids.size(); ++a) {
        const PersonDigest::Ask &ask = asks[qsizetype(a)];
        for (size_t k = 0; k < ids[a].concepts.size(); ++k) {
            int &id = ids[a].concepts[k];
            if (id < 0)
                id = wordId(ask.concepts.keys[qsizetype(k)]);
            missing = missing || id < 0;
        }
        for (size_t k = 0; k < ids[a].words.size(); ++k) {
            int &id = ids[a].words[k];
            if (id < 0)
                id = wordId(ask.words.items[qsizetype(k)]);
            missing = missing || id < 0;
        }
    }
    return missing;
}

std::vector<int> HelperSearch::candidates(const AskIds &ask, const Holders &holders) const
{
    // Each list is in ascending order already, so merging them in turn orders the whole
    // (an ask names a few lists; the lists of a common concept hold thousands of people).
    std::vector<int> positions;
    const auto add = [&positions](const std::vector<std::vector<int>> &lists, int id) {
        if (id < 0 || lists[size_t(id)].empty())
            return;
        const std::vector<int> &list = lists[size_t(id)];
        const auto before = std::ptrdiff_t(positions.size());
        positions.insert(positions.end(), list.cbegin(), list.cend());
        std::inplace_merge(positions.begin(), positions.begin() + before, positions.end());
    };
    for (const int conceptId : ask.concepts) {
        add(holders.tag, conceptId);
        add(holders.inferred, conceptId);
    }
    for (const int word : ask.words)
        add(holders.role, word);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Scores one ask of fewer than 64 words against everyone at once, from the people under its
// concepts and words: the same sums as offerScore, which stays for an ask of more words than
// a mask holds. Calls visit(position, score) once for each candidate (under one of the ask's
// concepts, or holding one of its words in their role), in the order first reached. What the
// ask gave one person is one entry, so a candidate is one read.
template <typename Visit>
void HelperSearch::scoreAsk(const AskIds &ids, const Holders &holders, Visit &&visit) const
{
    struct Reached
    {
        quint64 stamp = 0;
        int points = 0; // for the concepts
        int lastConcept = -1;
        quint64 roleBits = 0;
        quint64 noteBits = 0;
        bool candidate = false;
    };
    // Kept per thread, valid where the stamp is this call's, so an ask allocates nothing per
    // person.
    thread_local std::vector<Reached> reached;
    thread_local std::vector<int> reachedCandidates;
    static std::atomic<quint64> asksRead { 0 };
    if (reached.size() < holders.count)
        reached.resize(holders.count);
    const quint64 read = ++asksRead;
    reachedCandidates.clear();
    const auto reach = [&](int position) -> Reached & {
        Reached &entry = reached[size_t(position)];
        if (entry.stamp != read)
            entry = Reached { read, 0, -1, 0, 0, false };
        return entry;
    };
    const auto reachCandidate = [&](int position) -> Reached & {
        Reached &entry = reach(position);
        if (!entry.candidate) {
            entry.candidate = true;
            reachedCandidates.push_back(position);
        }
        return entry;
    };
    for (int c = 0; c < int(ids.concepts.size()); ++c) {
        const int id = ids.concepts[size_t(c)];
        if (id < 0)
            continue;
        for (int position : holders.tag[size_t(id)]) {
            Reached &entry = reachCandidate(position);
            entry.points += 10;
            entry.lastConcept = c;
        }
        for (int position : holders.inferred[size_t(id)]) {
            Reached &entry = reachCandidate(position);
            if (entry.lastConcept != c)
                entry.points += 7;
        }
    }
    for (size_t k = 0; k < ids.words.size(); ++k) {
        const int id = ids.words[k];
        if (id < 0)
            continue;
        for (int position : holders.role[size_t(id)])
            reachCandidate(position).roleBits |= quint64(1) << k;
        for (int position : holders.note[size_t(id)])
            reach(position).noteBits |= quint64(1) << k;
    }
    for (const int position : reachedCandidates) {
        const Reached &entry = reached[size_t(position)];
        int score = entry.points;
        int matched = 0;
        for (size_t k = 0; k < ids.words.size(); ++k) {
            const quint64 bit = quint64(1) << k;
            if (entry.roleBits & bit) {
                score += 4;
                ++matched;
            } else if (matched < 3 && (entry.noteBits & bit)) {
                score += 3;
                ++matched;
            }
        }
        visit(position, score);
    }
}

// The helpers that meet one of the asks and are accepted (`accept(position)`), in the order
// first found, each with their best offer, the ask it came from and how many asks they meet.
template <typename Accept>
std::vector<HelperSearch::Helper> HelperSearch::helpersFound(
    const std::vector<AskIds> &asks, Accept &&accept) const
{
    std::vector<Helper> found;
    // Where each helper stands in found, valid where the stamp is this
    // call's; kept per thread so an asker allocates nothing per person.
    thread_local std::vector<quint64> foundStamp;
    thread_local std::vector<int> foundAt;
    static std::atomic<quint64> calls { 0 };
    const quint64 call = ++calls;
    if (foundStamp.size() < size_t(m_run.people.size())) {
        foundStamp.resize(size_t(m_run.people.size()), 0);
        foundAt.resize(size_t(m_run.people.size()), 0);
    }
    thread_local std::vector<std::pair<int, int>> firstFound;
    for (int askIndex = 0; askIndex < int(asks.size()); ++askIndex) {
        const AskIds &ids = asks[size_t(askIndex)];
        // Each candidate comes once per ask. A helper first found by this ask joins the found
        // ones in position order, as though the candidates were read in that order; only they
        // are sorted, not everyone the ask reached.
        firstFound.clear();
        const auto consider = [&](int helper, int score) {
            if (score < 10 || !accept(helper))
                return;
            if (foundStamp[size_t(helper)] != call) {
                foundStamp[size_t(helper)] = call;
                firstFound.emplace_back(helper, score);
                return;
            }
            Helper &entry = found[size_t(foundAt[size_t(helper)])];
            ++entry.matches;
            if (score > entry.best) {
                entry.best = score;
                entry.bestAsk = askIndex;
            }
        };
        if (ids.words.size() < 64) {
            scoreAsk(ids, m_people, consider);
        } else {
            for (int helper : candidates(ids, m_people))
                consider(helper, offerScore(ids, m_run.people[helper]));
        }
        std::sort(firstFound.begin(), firstFound.end());
        for (const auto &[helper, score] : firstFound) {
            foundAt[size_t(helper)] = int(found.size());
            found.push_back(Helper { helper, score, askIndex, 1 });
        }
    }
    return found;
}

// The order an asker ranks found helpers in: best offer plus 3 per further match; then the
// newer person; then the one found first (`x` and `y` are places in found). A total order.
bool HelperSearch::ranksAbove(const Helper &x, int xFound, const Helper &y, int yFound) const
{
    if (x.rank() != y.rank())
        return x.rank() > y.rank();
    const qint64 xCreated = m_checks.created(x.position);
    const qint64 yCreated = m_checks.created(y.position);
    if (xCreated != yCreated)
        return xCreated > yCreated;
    return xFound < yFound;
}

// One asker's outcome: the helpers that meet one of the asker's asks,
// in the order first found, at most `limit` of them, each with the
// points and reason lines it brings to the pair. Pure, so askers are
// read in parallel; the pairs are then made in asker order.
QList<HelperOutcome> HelperSearch::helpersOf(int asker, const std::vector<AskIds> &asks) const
{
    std::vector<Helper> found
        = helpersFound(asks, [this, asker](int helper) { return m_checks.mayIntroduce(asker, helper); });
    if (qsizetype(found.size()) > m_run.limit) {
        // The kept ones stay in found order; with the found order as the last key the ranking
        // is a total order, so picking the best `limit` needs no full sort.
        std::vector<int> order(found.size());
        std::iota(order.begin(), order.end(), 0);
        const qsizetype keep = std::max(0, m_run.limit);
        std::nth_element(order.begin(), order.begin() + keep, order.end(),
            [&](int x, int y) { return ranksAbove(found[size_t(x)], x, found[size_t(y)], y); });
        order.resize(size_t(keep));
        std::sort(order.begin(), order.end());
        std::vector<Helper> kept;
        for (const int i : order)
            kept.push_back(found[size_t(i)]);
        found = std::move(kept);
    }
    QList<HelperOutcome> outcomes;
    outcomes.reserve(qsizetype(found.size()));
    for (const Helper &helper : found)
        outcomes.append({ helper.position, helper.rank(), helper.bestAsk });
    return outcomes;
}

// The same outcome as helpersOf, from each kind of helper scored once per ask: the kinds in the
// order of their rank, and the people of the kinds of one rank newest first, then in found order
// (by the first ask that found the kind, then by position), taken while they may meet the asker,
// up to the limit.
QList<HelperOutcome> HelperSearch::keptHelpersOf(int asker, const std::vector<AskIds> &asks) const
{
    const size_t limit = size_t(std::max(0, m_run.limit));
    if (limit == 0)
        return {};
    struct Found
    {
        quint64 stamp = 0;
        int firstAsk = -1;
        int best = -1;
        int bestAsk = -1;
        int matches = 0;

        int rank() const { return best + 3 * (matches - 1); }
    };
    // Kept per thread, valid where the stamp is this call's.
    thread_local std::vector<Found> found;
    thread_local std::vector<int> reached;
    static std::atomic<quint64> calls { 0 };
    const quint64 call = ++calls;
    if (found.size() < m_kinds.count)
        found.resize(m_kinds.count);
    reached.clear();
    for (int askIndex = 0; askIndex < int(asks.size()); ++askIndex) {
        const AskIds &ids = asks[size_t(askIndex)];
        const auto consider = [&](int kind, int score) {
            if (score < 10)
                return;
            Found &entry = found[size_t(kind)];
            if (entry.stamp != call) {
                entry = Found { call, askIndex, score, askIndex, 1 };
                reached.push_back(kind);
                return;
            }
            ++entry.matches;
            if (score > entry.best) {
                entry.best = score;
                entry.bestAsk = askIndex;
            }
        };
        if (ids.words.size() < 64) {
            scoreAsk(ids, m_kinds, consider);
        } else {
            for (const int kind : candidates(ids, m_kinds))
                consider(kind, offerScore(ids, m_run.people[m_kindMembers[size_t(kind)].front()]));
        }
    }
    std::sort(reached.begin(), reached.end(),
        [](int x, int y) { return found[size_t(x)].rank() > found[size_t(y)].rank(); });
    struct Taken
    {
        int firstAsk;
        int position;
        int kind;
    };
    std::vector<Taken> taken;
    // The next person of each kind of the rank being read, the one to take first on top.
    struct Next
    {
        qint64 created;
        int firstAsk;
        int position;
        int kind;
        size_t member;
    };
    const auto after = [](const Next &x, const Next &y) {
        if (x.created != y.created)
            return x.created < y.created;
        if (x.firstAsk != y.firstAsk)
            return x.firstAsk > y.firstAsk;
        return x.position > y.position;
    };
    std::vector<Next> heap;
    for (size_t from = 0; from < reached.size() && taken.size() < limit;) {
        const int rank = found[size_t(reached[from])].rank();
        heap.clear();
        size_t to = from;
        for (; to < reached.size() && found[size_t(reached[to])].rank() == rank; ++to) {
            const int kind = reached[to];
            const int position = m_kindMembers[size_t(kind)].front();
            heap.push_back({ m_checks.created(position), found[size_t(kind)].firstAsk, position, kind, 0 });
        }
        std::make_heap(heap.begin(), heap.end(), after);
        while (!heap.empty() && taken.size() < limit) {
            std::pop_heap(heap.begin(), heap.end(), after);
            Next &next = heap.back();
            if (m_checks.mayIntroduce(asker, next.position))
                taken.push_back({ next.firstAsk, next.position, next.kind });
            const std::vector<int> &members = m_kindMembers[size_t(next.kind)];
            if (++next.member < members.size()) {
                next.position = members[next.member];
                next.created = m_checks.created(next.position);
                std::push_heap(heap.begin(), heap.end(), after);
            } else {
                heap.pop_back();
            }
        }
        from = to;
    }
    std::sort(taken.begin(), taken.end(), [](const Taken &x, const Taken &y) {
        return x.firstAsk != y.firstAsk ? x.firstAsk < y.firstAsk : x.position < y.position;
    });
    QList<HelperOutcome> outcomes;
    outcomes.reserve(qsizetype(taken.size()));
    for (const Taken &helper : taken) {
        const Found &entry = found[size_t(helper.kind)];
        outcomes.append({ helper.position, entry.rank(), entry.bestAsk });
    }
    return outcomes;
}

bool HelperSearch::changeReaches(int asker, const QList<HelperOutcome> &kept, const std::vector<AskIds> &asks,
    const std::vector<int> &changedNow) const
{
    for (const HelperOutcome &outcome : kept) {
        if (m_run.isChanged[size_t(outcome.helper)])
            return true;
    }
    const qsizetype limit = std::max(0, m_run.limit);
    if (limit == 0)
        return false;
    // The lowest kept one: the lowest rank, then the oldest (ties after that are taken as reached).
    int lowRank = std::numeric_limits<int>::max();
    qint64 lowCreated = std::numeric_limits<qint64>::max();
    for (const HelperOutcome &outcome : kept) {
        const qint64 created = m_checks.created(m_run.posOfSlot[size_t(outcome.helper)]);
        if (outcome.points < lowRank || (outcome.points == lowRank && created < lowCreated)) {
            lowRank = outcome.points;
            lowCreated = created;
        }
    }
    for (const int helper : changedNow) {
        if (!m_checks.mayIntroduce(asker, helper))
            continue;
        int best = -1;
        int matches = 0;
        for (const AskIds &ask : asks) {
            const int score = offerScore(ask, m_run.people[helper]);
            if (score >= 10) {
                best = std::max(best, score);
                ++matches;
            }
        }
        if (matches == 0)
            continue;
        if (kept.size() < limit)
            return true;
        const int rank = best + 3 * (matches - 1);
        if (rank > lowRank || (rank == lowRank && m_checks.created(helper) >= lowCreated))
            return true;
    }
    return false;
}

// The offer score alone, without building the offer: the same sums as
// TextReading::offer, on word ids.
int HelperSearch::offerScore(const AskIds &ask, const PersonDigest &person)
{
    int score = 0;
    for (int key : ask.concepts) {
        if (hasId(person.tagWords, key))
            score += 10;
        else if (hasId(person.inferred, key))
            score += 7;
    }
    int matched = 0;
    for (int word : ask.words) {
        if (hasId(person.roleWords, word)) {
            score += 4;
            ++matched;
        } else if (matched < 3 && hasId(person.noteWords, word)) {
            score += 3;
            ++matched;
        }
    }
    return score;
}

void HelperSearch::readAskers(const std::vector<int> &reading, const std::vector<int> &askers,
    const std::vector<const std::vector<AskIds> *> &askIds, QList<QList<HelperOutcome>> &outcomes)
{
    if (reading.empty())
        return;
    std::vector<const std::vector<AskIds> *> asks(reading.size());
    for (size_t k = 0; k < reading.size(); ++k)
        asks[k] = askIds[size_t(reading[k])];
    markWanted(asks);
    const bool bounded = s_bounded.load(std::memory_order_relaxed);
    if (bounded)
        gatherKinds();
    else
        gatherHolders();
    QList<HelperOutcome> *out = outcomes.data();
    parallelFor(qsizetype(reading.size()), [&](qsizetype k) {
        const int asker = askers[size_t(reading[size_t(k)])];
        out[reading[size_t(k)]]
            = bounded ? keptHelpersOf(asker, *asks[size_t(k)]) : helpersOf(asker, *asks[size_t(k)]);
    });
}

} // namespace introwork
