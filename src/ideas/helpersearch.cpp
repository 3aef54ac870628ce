#include "ideas/helpersearch.h"

#include "ideas/enginepool.h"
#include "ideas/introrun.h"
#include "ideas/meetchecks.h"

#include <QByteArray>
#include <QHash>

#include <algorithm>
#include <atomic>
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

// The people under each word the asks being read name, by kind, for scoring an ask against
// everyone at once (after a change only a few askers are read, and their asks name a few
// words).
void HelperSearch::gatherHolders(const std::vector<const std::vector<AskIds> *> &asks)
{
    const size_t words = size_t(m_run.words->size());
    std::vector<char> concepts(words, 0);
    std::vector<char> named(words, 0);
    for (const std::vector<AskIds> *ofAsker : asks) {
        for (const AskIds &ids : *ofAsker) {
            for (const int id : ids.concepts) {
                if (id >= 0)
                    concepts[size_t(id)] = 1;
            }
            for (const int id : ids.words) {
                if (id >= 0)
                    named[size_t(id)] = 1;
            }
        }
    }
    m_tagHolders.resize(words);
    m_inferredHolders.resize(words);
    m_roleHolders.resize(words);
    m_noteHolders.resize(words);
    const auto add = [](std::vector<std::vector<int>> &holders, const std::vector<char> &wanted,
                         const WordSet &set, int position) {
        for (const WordTable::Id id : set) {
            if (wanted[id])
                holders[id].push_back(position);
        }
    };
    for (int position = 0; position < m_run.people.size(); ++position) {
        const PersonDigest &person = m_run.people[position];
        add(m_tagHolders, concepts, person.tagWords, position);
        add(m_inferredHolders, concepts, person.inferred, position);
        add(m_roleHolders, named, person.roleWords, position);
        add(m_noteHolders, named, person.noteWords, position);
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

std::vector<int> HelperSearch::candidates(const AskIds &ask) const
{
    // Each list is in ascending order already, so merging them in turn orders the whole
    // (an ask names a few lists; the lists of a common concept hold thousands of people).
    std::vector<int> positions;
    const auto add = [&positions](const std::vector<std::vector<int>> &holders, int id) {
        if (id < 0 || holders[size_t(id)].empty())
            return;
        const std::vector<int> &list = holders[size_t(id)];
        const auto before = std::ptrdiff_t(positions.size());
        positions.insert(positions.end(), list.cbegin(), list.cend());
        std::inplace_merge(positions.begin(), positions.begin() + before, positions.end());
    };
    for (const int conceptId : ask.concepts) {
        add(m_tagHolders, conceptId);
        add(m_inferredHolders, conceptId);
    }
    for (const int word : ask.words)
        add(m_roleHolders, word);
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Scores one ask of fewer than 64 words against everyone at once, from the people under its
// concepts and words: the same sums as offerScore, which stays for an ask of more words than
// a mask holds. Calls visit(position, score) once for each candidate (under one of the ask's
// concepts, or holding one of its words in their role), in the order first reached. What the
// ask gave one person is one entry, so a candidate is one read.
template <typename Visit> void HelperSearch::scoreAsk(const AskIds &ids, Visit &&visit) const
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
    if (reached.size() < size_t(m_run.people.size()))
        reached.resize(size_t(m_run.people.size()));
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
        for (int position : m_tagHolders[size_t(id)]) {
            Reached &entry = reachCandidate(position);
            entry.points += 10;
            entry.lastConcept = c;
        }
        for (int position : m_inferredHolders[size_t(id)]) {
            Reached &entry = reachCandidate(position);
            if (entry.lastConcept != c)
                entry.points += 7;
        }
    }
    for (size_t k = 0; k < ids.words.size(); ++k) {
        const int id = ids.words[k];
        if (id < 0)
            continue;
        for (int position : m_roleHolders[size_t(id)])
            reachCandidate(position).roleBits |= quint64(1) << k;
        for (int position : m_noteHolders[size_t(id)])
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
            scoreAsk(ids, consider);
        } else {
            for (int helper : candidates(ids))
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

HelperSearch::RankedHelpers HelperSearch::rankedHelpers(const std::vector<AskIds> &asks) const
{
    const std::vector<Helper> found = helpersFound(asks, [](int) { return true; });
    std::vector<int> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    const auto above = [&](int x, int y) { return ranksAbove(found[size_t(x)], x, found[size_t(y)], y); };
    RankedHelpers ranked;
    const size_t held = size_t(std::max(0, m_run.limit)) * 4 + 64;
    if (order.size() > held) {
        std::nth_element(order.begin(), order.begin() + std::ptrdiff_t(held), order.end(), above);
        order.resize(held);
        ranked.cut = true;
    }
    std::sort(order.begin(), order.end(), above);
    ranked.best.reserve(order.size());
    for (const int i : order)
        ranked.best.push_back(found[size_t(i)]);
    // Copied, not moved: the order was made for everyone found, and a ranking is held for
    // each distinct set of asks until every asker has read it.
    ranked.foundAt.assign(order.cbegin(), order.cend());
    return ranked;
}

// The same outcome as helpersOf, read from the asks' ranked helpers: the first `limit` who
// may meet the asker are the kept top. Nothing when the held ones run out first.
std::optional<QList<HelperOutcome>> HelperSearch::helpersOf(int asker, const RankedHelpers &ranked) const
{
    const size_t keep = size_t(std::max(0, m_run.limit));
    std::vector<size_t> taken;
    for (size_t i = 0; i < ranked.best.size() && taken.size() < keep; ++i) {
        if (m_checks.mayIntroduce(asker, ranked.best[i].position))
            taken.push_back(i);
    }
    if (taken.size() < keep && ranked.cut)
        return std::nullopt;
    std::sort(taken.begin(), taken.end(),
        [&ranked](size_t x, size_t y) { return ranked.foundAt[x] < ranked.foundAt[y]; });
    QList<HelperOutcome> outcomes;
    outcomes.reserve(qsizetype(taken.size()));
    for (const size_t i : taken) {
        const Helper &helper = ranked.best[i];
        outcomes.append({ helper.position, helper.rank(), helper.bestAsk });
    }
    return outcomes;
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
    std::vector<const std::vector<AskIds> *> asks(reading.size());
    std::vector<int> rankedOf(reading.size(), -1);
    QHash<QByteArray, int> distinct;
    std::vector<size_t> toRank; // the first reader of each distinct set
    std::vector<int> readers; // how many read each distinct set
    const bool bounded = s_bounded.load(std::memory_order_relaxed);
    for (size_t k = 0; k < reading.size(); ++k) {
        asks[k] = askIds[size_t(reading[k])];
        if (!bounded)
            continue;
        QByteArray key;
        for (const AskIds &ids : *asks[k]) {
            const int sizes[2] = { int(ids.concepts.size()), int(ids.words.size()) };
            key.append(reinterpret_cast<const char *>(sizes), sizeof sizes);
            key.append(reinterpret_cast<const char *>(ids.concepts.data()),
                qsizetype(ids.concepts.size() * sizeof(int)));
            key.append(
                reinterpret_cast<const char *>(ids.words.data()), qsizetype(ids.words.size() * sizeof(int)));
        }
        auto found = distinct.constFind(key);
        if (found == distinct.cend()) {
            found = distinct.insert(key, int(toRank.size()));
            toRank.push_back(k);
            readers.push_back(0);
        }
        rankedOf[k] = *found;
        ++readers[size_t(*found)];
    }
    // A set of asks only one asker reads is not ranked apart: that asker reads every candidate
    // as before, and no ranking is held for it.
    std::vector<int> sharedPlace(toRank.size(), -1);
    std::vector<size_t> shared;
    for (size_t i = 0; i < toRank.size(); ++i) {
        if (readers[i] > 1) {
            sharedPlace[i] = int(shared.size());
            shared.push_back(toRank[i]);
        }
    }
    toRank = std::move(shared);
    for (int &place : rankedOf) {
        if (place >= 0)
            place = sharedPlace[size_t(place)];
    }
    if (!reading.empty())
        gatherHolders(asks);
    std::vector<RankedHelpers> ranked(toRank.size());
    parallelFor(qsizetype(toRank.size()),
        [&](qsizetype i) { ranked[size_t(i)] = rankedHelpers(*asks[toRank[size_t(i)]]); });
    QList<HelperOutcome> *out = outcomes.data();
    parallelFor(qsizetype(reading.size()), [&](qsizetype k) {
        const int asker = askers[size_t(reading[size_t(k)])];
        std::optional<QList<HelperOutcome>> outcome;
        if (rankedOf[size_t(k)] >= 0)
            outcome = helpersOf(asker, ranked[size_t(rankedOf[size_t(k)])]);
        if (!outcome)
            outcome = helpersOf(asker, *asks[size_t(k)]);
        out[reading[size_t(k)]] = std::move(*outcome);
    });
}

} // namespace introwork
