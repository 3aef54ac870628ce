#include "ideas/introbuilder.h"

#include "ideas/compactintros.h"
#include "ideas/helpersearch.h"
#include "ideas/introcachestate.h"
#include "ideas/sharedinterests.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace introwork {

namespace {

// Up to how many changed people a run checks whether each reaches an asker's helpers.
constexpr size_t fewChanged = 8;

} // namespace

IntroBuilder::IntroBuilder(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks,
    int limit, IntroCache::State &state, const std::atomic_bool *cancelled)
    : m_run(people, marks, limit, state, cancelled)
{ }

std::shared_ptr<const IntroList::Source> IntroBuilder::build()
{
    m_run.readChanges();
    m_checks.read(m_run);
    if (m_run.stopped())
        return abandon();
    askPhase();
    if (m_run.stopped())
        return abandon();
    sharedInterestPhase();
    if (m_run.stopped())
        return abandon();
    keepPeople();
    return result();
}

std::shared_ptr<const IntroList::Source> IntroBuilder::abandon()
{
    m_run.state = IntroCache::State();
    return nullptr;
}

void IntroBuilder::askPhase()
{
    HelperSearch search(m_run, m_checks);
    IntroCache::State &state = m_run.state;
    std::vector<int> &askers = m_askers;
    for (int position = 0; position < m_run.people.size(); ++position) {
        if (!m_run.people[position].asks.isEmpty())
            askers.push_back(position);
    }
    m_askIds.resize(askers.size());
    for (size_t i = 0; i < askers.size(); ++i) {
        const int slot = m_run.slotOfPos[size_t(askers[i])];
        IntroCache::State::Person &kept = state.people[size_t(slot)];
        if (!m_run.isChanged[size_t(slot)] && kept.askIdsAt >= 0 && kept.askIdsMissing
            && kept.askIdsAt != m_run.words->size()) {
            // The table has grown: only the texts it did not hold are looked up again (an id is
            // never given to another word).
            kept.askIdsMissing = search.lookUpMissing(kept.askIds, m_run.people[askers[i]].asks);
            kept.askIdsAt = m_run.words->size();
        } else if (m_run.isChanged[size_t(slot)] || kept.askIdsAt < 0) {
            kept.askIds.clear();
            kept.askIdsMissing = false;
            for (const PersonDigest::Ask &ask : m_run.people[askers[i]].asks) {
                kept.askIds.push_back(search.askIds(ask));
                const AskIds &ids = kept.askIds.back();
                kept.askIdsMissing = kept.askIdsMissing
                    || std::find(ids.concepts.cbegin(), ids.concepts.cend(), -1) != ids.concepts.cend()
                    || std::find(ids.words.cbegin(), ids.words.cend(), -1) != ids.words.cend();
            }
            kept.askIdsAt = m_run.words->size();
        }
        m_askIds[i] = &kept.askIds;
    }
    // An asker is read again when they changed, or when a changed person held, or holds, a
    // concept or word of their asks where the asks look for helpers; every other asker keeps
    // the helpers of the last run.
    std::vector<char> again(askers.size(), 1);
    if (!m_run.full) {
        // The words of the run's table that changed people gained or lost, or held before or
        // hold now, as concepts (tags and inferred tags) and as words (role and note words).
        std::vector<char> concepts(size_t(m_run.words->size()), 0);
        std::vector<char> words(size_t(m_run.words->size()), 0);
        const auto markAll = [](std::vector<char> &marks, const WordSet &set) {
            for (const WordTable::Id id : set)
                marks[id] = 1;
        };
        const auto markChanged = [](std::vector<char> &marks, const WordSet &then, const WordSet &now) {
            std::vector<WordTable::Id> changed;
            std::set_symmetric_difference(
                then.begin(), then.end(), now.begin(), now.end(), std::back_inserter(changed));
            for (const WordTable::Id id : changed)
                marks[id] = 1;
        };
        for (const int slot : m_run.changed) {
            const IntroCache::State::Person &before = state.people[size_t(slot)];
            const int position = m_run.posOfSlot[size_t(slot)];
            if (position >= 0 && before.present && sameHelper(before, m_run.people[position])) {
                // Only the words they gained or lost can move an asker's outcome.
                const PersonDigest &person = m_run.people[position];
                markChanged(concepts, before.tags, person.tagWords);
                markChanged(concepts, before.inferred, person.inferred);
                markChanged(words, before.offerWords, person.roleWords);
                markChanged(words, before.noteWords, person.noteWords);
                continue;
            }
            markAll(concepts, before.tags);
            markAll(concepts, before.inferred);
            markAll(words, before.offerWords);
            if (position < 0)
                continue;
            const PersonDigest &person = m_run.people[position];
            markAll(concepts, person.tagWords);
            markAll(concepts, person.inferred);
            markAll(words, person.roleWords);
        }
        for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
            const int slot = m_run.slotOfPos[size_t(askers[size_t(i)])];
            if (m_run.isChanged[size_t(slot)])
                continue;
            bool reached = false;
            for (const AskIds &ids : *m_askIds[size_t(i)]) {
                for (const int id : ids.concepts)
                    reached = reached || (id >= 0 && concepts[size_t(id)]);
                for (const int id : ids.words)
                    reached = reached || (id >= 0 && words[size_t(id)]);
            }
            again[size_t(i)] = reached ? 1 : 0;
        }
        // Of a few changed people, an asker they reach is read again only when one of them was
        // among the asker's helpers or would now be; past a few, checking each is no cheaper.
        std::vector<int> changedNow;
        for (const int slot : m_run.changed) {
            if (m_run.posOfSlot[size_t(slot)] >= 0)
                changedNow.push_back(m_run.posOfSlot[size_t(slot)]);
        }
        if (m_run.changed.size() <= fewChanged) {
            for (size_t i = 0; i < askers.size(); ++i) {
                const int slot = m_run.slotOfPos[size_t(askers[i])];
                if (again[i] && !m_run.isChanged[size_t(slot)])
                    again[i] = search.changeReaches(
                                   askers[i], state.people[size_t(slot)].outcomes, *m_askIds[i], changedNow)
                        ? 1
                        : 0;
            }
        }
    }
    std::vector<int> reading;
    for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
        if (again[size_t(i)])
            reading.push_back(int(i));
    }
    m_outcomes.resize(qsizetype(askers.size()));
    search.readAskers(reading, m_askers, m_askIds, m_outcomes);
    // After a change, only the pairs of the askers read again, and of the changed people who
    // asked, can have been made or left (as slot codes).
    std::vector<quint64> reached;
    if (!m_run.full) {
        const auto addCodes = [&reached](int slot, const QList<HelperOutcome> &bySlot) {
            for (const HelperOutcome &outcome : bySlot)
                reached.push_back(slotPairCode(slot, outcome.helper));
        };
        for (const int slot : m_run.changed) {
            const int position = m_run.posOfSlot[size_t(slot)];
            if (position < 0 || m_run.people[position].asks.isEmpty())
                addCodes(slot, state.people[size_t(slot)].outcomes);
        }
        for (const int i : reading)
            addCodes(m_run.slotOfPos[size_t(askers[size_t(i)])],
                state.people[size_t(m_run.slotOfPos[size_t(askers[size_t(i)])])].outcomes);
    }
    for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
        IntroCache::State::Person &kept = state.people[size_t(m_run.slotOfPos[size_t(askers[size_t(i)])])];
        if (again[size_t(i)]) {
            kept.outcomes = m_outcomes[i];
            for (HelperOutcome &outcome : kept.outcomes)
                outcome.helper = m_run.slotOfPos[size_t(outcome.helper)];
            if (!m_run.full) {
                const int slot = m_run.slotOfPos[size_t(askers[size_t(i)])];
                for (const HelperOutcome &outcome : kept.outcomes)
                    reached.push_back(slotPairCode(slot, outcome.helper));
            }
        } else {
            m_outcomes[i] = kept.outcomes;
            for (HelperOutcome &outcome : m_outcomes[i])
                outcome.helper = m_run.posOfSlot[size_t(outcome.helper)];
        }
    }
    // When no asker was read again and none of the changed people was one, the asks' pairs
    // are those of the last run.
    const bool samePairs = !m_run.full && reading.empty()
        && std::all_of(m_run.changed.cbegin(), m_run.changed.cend(),
            [&state](int slot) { return state.people[size_t(slot)].outcomes.isEmpty(); });
    qsizetype outcomeCount = 0;
    for (const QList<HelperOutcome> &outcomes : std::as_const(m_outcomes))
        outcomeCount += outcomes.size();
    m_asks.pairs.reserve(size_t(outcomeCount));
    m_asks.refs.reserve(size_t(outcomeCount));
    std::vector<quint64> askPairs; // on a run from nothing, all of them
    if (m_run.full)
        askPairs.reserve(size_t(outcomeCount));
    // Two people make one pair when each helps the other: the earlier asker's outcome made it.
    std::vector<int> askerAt(size_t(m_run.people.size()), -1);
    for (size_t i = 0; i < askers.size(); ++i)
        askerAt[size_t(askers[i])] = int(i);
    std::vector<int> outcomeStart(askers.size() + 1, 0);
    for (size_t i = 0; i < askers.size(); ++i)
        outcomeStart[i + 1] = outcomeStart[i] + int(m_outcomes[qsizetype(i)].size());
    std::vector<int> pairOf(size_t(outcomeCount), -1); // each outcome's pair
    for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
        const int asker = askers[size_t(i)];
        const QList<HelperOutcome> &outcomes = m_outcomes[i];
        for (qsizetype j = 0; j < outcomes.size(); ++j) {
            const HelperOutcome &outcome = outcomes[j];
            int made = -1;
            if (outcome.helper < asker && askerAt[size_t(outcome.helper)] >= 0) {
                const int other = askerAt[size_t(outcome.helper)];
                const QList<HelperOutcome> &theirs = m_outcomes[other];
                for (qsizetype k = 0; k < theirs.size(); ++k) {
                    if (theirs[k].helper == asker) {
                        made = pairOf[size_t(outcomeStart[size_t(other)] + k)];
                        break;
                    }
                }
            }
            const int low = std::min(asker, outcome.helper);
            const int high = std::max(asker, outcome.helper);
            if (made < 0) {
                made = int(m_asks.pairs.size());
                m_asks.pairs.push_back(Pair { low, high, 0, -1, -1, nullptr });
                if (m_run.full)
                    askPairs.push_back(
                        slotPairCode(m_run.slotOfPos[size_t(low)], m_run.slotOfPos[size_t(high)]));
            }
            pairOf[size_t(outcomeStart[size_t(i)] + j)] = made;
            Pair &pair = m_asks.pairs[size_t(made)];
            pair.score += outcome.points;
            const int ref = int(m_asks.refs.size());
            m_asks.refs.push_back(AskRef { int(i), int(j), -1 });
            if (pair.lastAsk >= 0)
                m_asks.refs[size_t(pair.lastAsk)].next = ref;
            else
                pair.firstAsk = ref;
            pair.lastAsk = ref;
        }
    }
    // The pairs by their earlier person, each one's in the later person's order.
    m_asks.partnerStart.assign(size_t(m_run.people.size()) + 1, 0);
    for (const Pair &pair : m_asks.pairs)
        ++m_asks.partnerStart[size_t(pair.a) + 1];
    std::partial_sum(m_asks.partnerStart.cbegin(), m_asks.partnerStart.cend(), m_asks.partnerStart.begin());
    m_asks.partners.resize(m_asks.pairs.size());
    std::vector<int> filled(m_asks.partnerStart.cbegin(), m_asks.partnerStart.cend() - 1);
    for (size_t p = 0; p < m_asks.pairs.size(); ++p)
        m_asks.partners[size_t(filled[size_t(m_asks.pairs[p].a)]++)] = { m_asks.pairs[p].b, int(p) };
    for (size_t low = 0; low + 1 < m_asks.partnerStart.size(); ++low) {
        std::sort(m_asks.partners.begin() + m_asks.partnerStart[low],
            m_asks.partners.begin() + m_asks.partnerStart[low + 1],
            [](const AskPairs::Partner &x, const AskPairs::Partner &y) { return x.later < y.later; });
    }
    if (samePairs)
        return;
    // A pair the asks made or left may now share one word enough.
    if (m_run.full) {
        std::sort(askPairs.begin(), askPairs.end());
        m_askPairChanges = askPairs;
        state.askPairs = std::move(askPairs);
        return;
    }
    std::sort(reached.begin(), reached.end());
    reached.erase(std::unique(reached.begin(), reached.end()), reached.end());
    std::vector<quint64> made;
    std::vector<quint64> left;
    for (const quint64 code : reached) {
        const bool before = std::binary_search(state.askPairs.cbegin(), state.askPairs.cend(), code);
        const int x = m_run.posOfSlot[size_t(code >> 32)];
        const int y = m_run.posOfSlot[size_t(code & 0xffffffffu)];
        const bool now = x >= 0 && y >= 0 && m_asks.paired(std::min(x, y), std::max(x, y));
        if (before == now)
            continue;
        m_askPairChanges.push_back(code);
        (now ? made : left).push_back(code);
    }
    if (m_askPairChanges.empty())
        return;
    std::vector<quint64> kept;
    kept.reserve(state.askPairs.size() + made.size());
    std::set_difference(
        state.askPairs.cbegin(), state.askPairs.cend(), left.cbegin(), left.cend(), std::back_inserter(kept));
    std::vector<quint64> next;
    next.reserve(kept.size() + made.size());
    std::merge(kept.cbegin(), kept.cend(), made.cbegin(), made.cend(), std::back_inserter(next));
    state.askPairs = std::move(next);
}

void IntroBuilder::sharedInterestPhase()
{
    SharedInterests shared(m_run, m_checks, m_asks, m_askPairChanges);
    shared.read();
    m_lists = shared.lists();
    m_madeLists = shared.madeLists();
    // A kept pair the asks also made adds its points to their pair; the others stand alone,
    // after the asks' pairs in creation order, and need no pair of their own. Each list knows
    // its pairs the asks made, so only those are read.
    for (const WordPairs *list : m_lists) {
        for (const quint32 place : list->merged) {
            const KeptPair &survivor = list->pairs[place];
            const int found
                = m_asks.find(m_run.posOfSlot[size_t(survivor.a)], m_run.posOfSlot[size_t(survivor.b)]);
            Q_ASSERT(found >= 0);
            Pair &pair = m_asks.pairs[size_t(found)];
            pair.score += survivor.points;
            pair.survivor = &survivor;
        }
    }
}

void IntroBuilder::keepPeople()
{
    IntroCache::State &state = m_run.state;
    for (const int slot : m_run.changed) {
        IntroCache::State::Person &kept = state.people[size_t(slot)];
        const int position = m_run.posOfSlot[size_t(slot)];
        if (position < 0) {
            kept = IntroCache::State::Person();
            state.slotOf.remove(state.idOf[size_t(slot)]);
            state.freeSlots.push_back(slot);
            continue;
        }
        const PersonDigest &person = m_run.people[position];
        kept.present = true;
        kept.made = person.made;
        kept.group = person.contact.isSample ? 0 : 1;
        kept.interests = std::move(m_run.fresh[size_t(slot)]);
        kept.offerWords = person.roleWords;
        kept.noteWords = person.noteWords;
        kept.tags = person.tagWords;
        kept.inferred = person.inferred;
        kept.looks = helperLooks(person.contact);
        kept.companyKey = person.companyKey;
        kept.shared.reset();
        if (person.asks.isEmpty()) {
            kept.outcomes.clear();
            kept.askIds.clear();
            kept.askIdsAt = -1;
        }
    }
    state.limit = m_run.limit;
    state.marks = m_run.marks;
}

std::shared_ptr<const IntroList::Source> IntroBuilder::result()
{
    auto intros = std::make_shared<CompactIntros>();
    int topScore = 0;
    qsizetype suggested = 0;
    for (const Pair &pair : m_asks.pairs) {
        if (pair.score >= 8) {
            topScore = std::max(topScore, pair.score);
            ++suggested;
        }
    }
    for (const WordPairs *list : m_lists) {
        if (!list->loneScores.empty())
            topScore = std::max(topScore, list->loneScores.front().first);
    }
    // The asks' pairs, by score.
    std::vector<qsizetype> start(size_t(topScore) + 2, 0);
    for (const Pair &pair : m_asks.pairs) {
        if (pair.score >= 8)
            ++start[size_t(topScore - pair.score) + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    const std::vector<qsizetype> askStart = start;
    // A pair only the asks made gets its own entry; the others point at the kept pair.
    qsizetype askOnly = 0;
    for (const Pair &pair : m_asks.pairs) {
        if (pair.score >= 8 && !pair.survivor)
            ++askOnly;
    }
    intros->askPairs.reserve(size_t(askOnly));
    std::vector<Kept> &kept = intros->kept;
    kept.resize(size_t(suggested));
    for (const Pair &pair : m_asks.pairs) {
        if (pair.score < 8)
            continue;
        Kept &out = kept[size_t(start[size_t(topScore - pair.score)]++)];
        out.score = pair.score;
        out.firstAsk = pair.firstAsk;
        if (pair.survivor) {
            out.pair = pair.survivor;
        } else {
            intros->askPairs.push_back(
                KeptPair { m_run.slotOfPos[size_t(pair.a)], m_run.slotOfPos[size_t(pair.b)], {}, 0, 0 });
            out.pair = &intros->askPairs.back();
        }
    }
    // The pairs standing alone, by score: each list's run of a score, in the lists' order.
    std::vector<int> loneOf(size_t(topScore) + 1, -1);
    std::vector<qsizetype> loneCount;
    for (const WordPairs *list : m_lists) {
        quint32 begin = 0;
        for (const auto &[score, end] : list->loneScores) {
            int &place = loneOf[size_t(score)];
            if (place < 0) {
                place = int(intros->lone.size());
                intros->lone.emplace_back();
                loneCount.push_back(0);
            }
            intros->lone[size_t(place)].push_back({ list, begin, loneCount[size_t(place)] });
            loneCount[size_t(place)] += qsizetype(end - begin);
            begin = end;
        }
    }
    // From the top score down, the asks' ideas of a score, then those standing alone.
    qsizetype index = 0;
    for (int score = topScore; score >= 8; --score) {
        const size_t rank = size_t(topScore - score);
        const qsizetype asks = askStart[rank + 1] - askStart[rank];
        if (asks > 0) {
            intros->segments.push_back({ index, score, false, size_t(askStart[rank]) });
            index += asks;
        }
        const int place = loneOf[size_t(score)];
        if (place >= 0) {
            intros->segments.push_back({ index, score, true, size_t(place) });
            index += loneCount[size_t(place)];
        }
    }
    intros->count = index;
    for (const IntroCache::State::Group &group : m_run.state.groups) {
        for (const SharedPairs &list : group.pairs) {
            if (list)
                intros->pairLists.push_back(list);
        }
    }
    // Each person in the ideas is one shared record, however many ideas name them, kept for
    // the next run while the person is unchanged. The people of a list no change reached
    // were given theirs when it was made, and are unchanged.
    intros->ids = m_run.state.idOf;
    intros->contacts.resize(m_run.state.idOf.size());
    for (size_t slot = 0; slot < m_run.state.idOf.size(); ++slot) {
        if (m_run.posOfSlot[slot] >= 0)
            intros->contacts[slot] = m_run.state.people[slot].shared;
    }
    const auto share = [&](int slot) {
        if (intros->contacts[size_t(slot)])
            return;
        std::shared_ptr<const Contact> &shared = m_run.state.people[size_t(slot)].shared;
        if (!shared)
            shared = std::make_shared<const Contact>(m_run.people[m_run.posOfSlot[size_t(slot)]].contact);
        intros->contacts[size_t(slot)] = shared;
    };
    for (const Kept &idea : kept) {
        share(idea.pair->a);
        share(idea.pair->b);
    }
    for (const WordPairs *list : m_madeLists) {
        for (const quint32 place : list->lone) {
            share(list->pairs[place].a);
            share(list->pairs[place].b);
        }
    }
    intros->askRefs = std::move(m_asks.refs);
    intros->outcomes = std::move(m_outcomes);
    intros->askers = std::move(m_askers);
    intros->digests = m_run.people;
    intros->words = m_run.words;
    return intros;
}

Contact IntroBuilder::helperLooks(const Contact &contact)
{
    Contact looks;
    looks.id = contact.id;
    looks.firstName = contact.firstName;
    looks.lastName = contact.lastName;
    looks.role = contact.role;
    looks.company = contact.company;
    looks.circles = contact.circles;
    looks.isSample = contact.isSample;
    looks.createdAt = contact.createdAt;
    return looks;
}

bool IntroBuilder::sameHelper(const IntroCache::State::Person &before, const PersonDigest &now)
{
    return before.looks == helperLooks(now.contact) && before.companyKey == now.companyKey;
}

} // namespace introwork
