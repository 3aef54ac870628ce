#include "ideas/introideas.h"

#include "ideas/introcache.h"
#include "ideas/wordtable.h"

#include "ideas/callname.h"
#include "ideas/enginepool.h"
#include "keepwarm/stablesorted.h"
#include "store/listphrase.h"
#include "store/tagwords.h"

#include <QMutexLocker>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace introwork {
struct KeptPair;
}

namespace {

// Whether an asker reads their asks' ranked helpers only as far as their kept top (off only in
// tests, to compare with reading every candidate).
std::atomic_bool s_boundAsks { true };

// One candidate pair of a run, by positions in the people list (which is in
// ascending id order, so the lower position is the lower id).
struct Pair
{
    int a = 0;
    int b = 0;
    int score = 0;
    // The helper outcomes that made or met the pair, in the order they came
    // (a chain through the run's list of ask references), and the
    // shared-interest survivor, if any; the texts are only written when the
    // idea is built. Kept small: a run can hold millions of pairs.
    int firstAsk = -1;
    int lastAsk = -1;
    const introwork::KeptPair *survivor = nullptr;
};

// One helper outcome of a pair: asker slot and outcome index, and the next
// reference of the same pair.
struct AskRef
{
    int slot = 0;
    int index = 0;
    int next = -1;
};

bool hasId(const WordSet &set, int id)
{
    return id >= 0 && set.contains(WordTable::Id(id));
}

quint64 pairCode(int a, int b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

// The run's pairs by their codes: a flat table, probed in turn from the code's hash (the asks
// make a pair per helper outcome, and each shared-interest pair of an asker is looked up).
class PairIndex
{
public:
    // The value under the code, or -1.
    int find(quint64 code) const
    {
        if (m_codes.empty())
            return -1;
        for (size_t at = slotOf(code);; at = (at + 1) & m_mask) {
            if (m_codes[at] == code)
                return m_values[at];
            if (m_codes[at] == empty)
                return -1;
        }
    }
    bool contains(quint64 code) const { return find(code) >= 0; }
    // Room for `count` codes without growing (a run knows how many pairs its asks can make).
    void reserve(size_t count)
    {
        size_t size = 64;
        while (size < (count + 1) * 2)
            size *= 2;
        if (size > m_codes.size())
            rehash(size);
    }
    // Puts a code that is not in the table yet.
    void insert(quint64 code, int value)
    {
        if ((m_size + 1) * 2 > m_codes.size())
            grow();
        size_t at = slotOf(code);
        while (m_codes[at] != empty)
            at = (at + 1) & m_mask;
        m_codes[at] = code;
        m_values[at] = value;
        ++m_size;
    }

private:
    static constexpr quint64 empty = ~quint64(0); // no pair's code: positions are not negative

    size_t slotOf(quint64 code) const { return size_t((code * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }

    void grow() { rehash(std::max<size_t>(64, m_codes.size() * 2)); }

    void rehash(size_t size)
    {
        std::vector<quint64> codes = std::move(m_codes);
        std::vector<int> values = std::move(m_values);
        m_codes.assign(size, empty);
        m_values.assign(size, -1);
        m_mask = size - 1;
        m_size = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] != empty)
                insert(codes[i], values[i]);
        }
    }

    std::vector<quint64> m_codes;
    std::vector<int> m_values;
    size_t m_mask = 0;
    size_t m_size = 0;
};

// What deciding who may meet whom reads of each person, packed small: an ask reaches thousands of
// candidates, and each is looked at once per ask.
struct MeetFacts
{
    qint64 id = 0;
    int company = -1;
    std::array<int, 2> circles {}; // the first two, sorted
    quint8 circleCount = 0; // past two, the full facts hold them
    bool isSample = false;
    bool inMarkedPair = false;
    // Every tag id below 64 and none stored twice: the bits are then the tags themselves.
    bool tagBitsExact = true;
    // A bit for each tag id modulo 64: two people with no bit in common share no tag, which the
    // pair checks learn here without reading the full facts of everyone a word reaches.
    quint64 tagBits = 0;

    bool shareACircle(const MeetFacts &other) const
    {
        for (quint8 i = 0; i < circleCount; ++i) {
            for (quint8 j = 0; j < other.circleCount; ++j) {
                if (circles[i] == other.circles[j])
                    return true;
            }
        }
        return false;
    }
};
// Read for every later person a word reaches, so kept to half a cache line.
static_assert(sizeof(MeetFacts) <= 32);

// The small integer standing for a text, given out in order of first sight.
int internedId(QHash<QString, int> &ids, const QString &text)
{
    const auto found = ids.constFind(text);
    if (found != ids.cend())
        return found.value();
    const int id = int(ids.size());
    ids.insert(text, id);
    return id;
}

bool sortedIntersect(const QVarLengthArray<int, 4> &first, const QVarLengthArray<int, 4> &second)
{
    auto i = first.cbegin();
    auto j = second.cbegin();
    while (i != first.cend() && j != second.cend()) {
        if (*i == *j)
            return true;
        if (*i < *j)
            ++i;
        else
            ++j;
    }
    return false;
}

quint64 slotPairCode(int a, int b)
{
    return (quint64(quint32(std::min(a, b))) << 32) | quint32(std::max(a, b));
}

} // namespace

// What the introductions keep of a run for the next one.
namespace introwork {

// The integer form of an ask, for the offer score: ids of its concept keys and of its words in the
// run's word table, in their order, -1 for a text nobody has.
struct AskIds
{
    std::vector<int> concepts;
    std::vector<int> words;
};

// What the pair checks need of each person, as small integers, so the
// shared-interest phase never compares strings per pair.
struct Facts
{
    qint64 id = 0;
    qint64 created = 0; // creation time in ms, the earliest for none
    bool isSample = false;
    bool inMarkedPair = false; // the id is one side of an intro mark's pair
    int company = -1;
    QVarLengthArray<int, 4> circles; // sorted
    QVarLengthArray<int, 4> tags; // as stored
    QVarLengthArray<int, 4> tagSet; // sorted, unique
};

// One helper of an asker, with the points it brings to the pair and the ask it meets best; the
// reason lines are written from the two people's digests when the idea is shown.
struct HelperOutcome
{
    int helper = 0;
    int points = 0;
    int ask = 0; // in the asker's asks
};

// A pair of one group that shares counting interest words, kept between runs under the first word
// they share: people by slot (a has the lower id), the first three words they share and how many
// (past three, the texts and points read no further). The introduction a run makes of it points
// here, so a pair is held once.
struct KeptPair
{
    int a = 0;
    int b = 0;
    std::array<int, 3> words {};
    quint8 count = 0; // 1 to 3
    quint8 points = 0; // for the shared words and tags
};

using PairList = std::vector<KeptPair>;

// The pairs of one word, in id order, with which of them the run's introductions read: those
// standing alone (the asks made no pair of the two) that score enough, best score first and in
// list order within a score, and those adding to a pair the asks made. A list is never changed
// once made: a run that changes it makes a new one, so the introductions of earlier runs keep
// pointing into theirs, and a list no change reached is taken into the next run's introductions
// as it is, already in their order.
struct WordPairs
{
    PairList pairs;
    std::vector<quint32> lone; // places in pairs
    std::vector<std::pair<int, quint32>> loneScores; // each score's end in lone, best first
    std::vector<quint32> merged; // places in pairs
};
using SharedPairs = std::shared_ptr<const WordPairs>;

} // namespace introwork

using introwork::AskIds;
using introwork::Facts;
using introwork::HelperOutcome;
using introwork::KeptPair;
using introwork::PairList;
using introwork::SharedPairs;
using introwork::WordPairs;

struct IntroCache::State
{
    int limit = -1;
    QHash<QString, IdeaMark> marks;

    // A person's slot stays theirs while they are in the network; a run's positions shift when
    // people come and go.
    QHash<qint64, int> slotOf;
    std::vector<qint64> idOf; // by slot
    std::vector<int> freeSlots;

    // What the last run read of each person, by slot.
    struct Person
    {
        bool present = false;
        quint64 made = 0; // the digest's making
        int group = 0; // 0 for sample people, 1 for the others
        std::vector<int> interests; // interest word ids in the person's order
        // Tags and inferred tags, which an ask's concepts meet; role words, which an ask's words
        // meet; and note words, which add to an offer.
        WordSet tags;
        WordSet inferred;
        WordSet offerWords;
        WordSet noteWords;
        // What else a helper's outcome reads of them: who may meet whom, their age in the
        // network, and the words of their reason line.
        Contact looks;
        std::optional<QString> companyKey;
        QList<HelperOutcome> outcomes; // as an asker, helpers by slot
        // Their asks as ids, looked up when the table had `askIdsAt` words (-1: not yet); one
        // naming a word the table did not hold then is looked up again once it has grown.
        std::vector<AskIds> askIds;
        qsizetype askIdsAt = -1;
        bool askIdsMissing = false;
        std::shared_ptr<const Contact> shared; // the record the ideas naming them share
    };
    std::vector<Person> people;

    // The word ids are those of the digests' table, which the runs of a sequence extend, so an
    // id is never given to another word while the table's lineage is the same.
    quint64 lineage = 0;
    size_t wordCount = 0;

    struct Group
    {
        qsizetype bound = 0;
        std::vector<std::vector<int>> holders; // word → slots in id order
        // word → where it was first seen: the id of its first holder and its place in their words
        std::vector<qint64> firstHolder;
        std::vector<int> firstPlace;
        // word → the pairs whose first shared counting word it is, in id order (none when empty)
        std::vector<SharedPairs> pairs;
    };
    std::array<Group, 2> groups;
    std::vector<quint64> askPairs; // the asks' pairs as slot codes, ascending
    // What the pair checks read of each person, by slot, with the small integers their company,
    // circles and tags stand for (given out in order of first sight, never taken back).
    std::vector<Facts> facts;
    QHash<QString, int> companyIds;
    QHash<QString, int> circleIds;
    QHash<QString, int> tagIds;

    void growWords(size_t count)
    {
        wordCount = std::max(wordCount, count);
        for (Group &group : groups) {
            group.holders.resize(wordCount);
            group.firstHolder.resize(wordCount, -1);
            group.firstPlace.resize(wordCount, -1);
            group.pairs.resize(wordCount);
        }
    }
};

IntroCache::IntroCache() = default;
IntroCache::~IntroCache() = default;

bool IntroCache::lastWasFull() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastWasFull;
}

qsizetype IntroCache::lastChanged() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastChanged;
}

namespace {

// A suggested introduction, compact: the pair (its two people by slot and the interest words they
// share, count 0 when they share none), the score and the first of the helper outcomes that
// made it.
struct Kept
{
    const KeptPair *pair = nullptr;
    int score = 0;
    int firstAsk = -1;
};

// The introductions of a run, kept compact; each IntroIdea is written when
// asked for, from the texts the run left here. Best first: from the top score down, the ideas of
// the asks' pairs of a score, then the pairs of that score only shared words made, word by word
// as the words were first seen, each word's in its list's order.
class CompactIntros final : public IntroList::Source
{
public:
    // The pairs only shared words made of one score, from one word's list.
    struct LoneRun
    {
        const WordPairs *list = nullptr;
        quint32 begin = 0; // in the list's lone places
        qsizetype before = 0; // the ideas of the score's earlier runs
    };
    // The ideas of one score from the asks, or from shared words alone, in order.
    struct Segment
    {
        qsizetype start = 0; // the first idea's index
        int score = 0;
        bool lone = false;
        size_t from = 0; // the first in kept, or the score's place in lone
    };

    std::vector<qint64> ids; // by slot
    std::vector<std::shared_ptr<const Contact>> contacts; // by slot, for the people in an idea
    std::vector<Kept> kept; // the asks' pairs, best first
    std::vector<std::vector<LoneRun>> lone; // the runs of each score with ideas standing alone
    std::vector<Segment> segments;
    qsizetype count = 0;
    // The lists of shared-interest pairs the ideas point into, and the pairs only the asks made.
    std::vector<SharedPairs> pairLists;
    PairList askPairs;
    std::vector<AskRef> askRefs;
    QList<QList<HelperOutcome>> outcomes; // per asker
    std::vector<int> askers; // per asker, their position
    // The run's digests by position, which the asks' reason lines are written from.
    QList<PersonDigest> digests;
    std::shared_ptr<const WordTable> words; // the table of the pairs' word ids

    qsizetype size() const override { return count; }
    bool names(qsizetype index, qint64 contactId) const override
    {
        const KeptPair &pair = *entry(index).pair;
        return ids[size_t(pair.a)] == contactId || ids[size_t(pair.b)] == contactId;
    }
    std::pair<std::optional<qint64>, std::optional<qint64>> people(qsizetype index) const override
    {
        const KeptPair &pair = *entry(index).pair;
        return { ids[size_t(pair.a)], ids[size_t(pair.b)] };
    }
    IntroIdea at(qsizetype index) const override;
    QList<qsizetype> naming(const QSet<qint64> &contactIds, qsizetype perPerson) const override
    {
        QList<qsizetype> found;
        if (contactIds.isEmpty() || perPerson == 0)
            return found;
        // Each wanted person's room, found once by slot, so the look through the pairs reads
        // nothing else.
        constexpr int unlimited = std::numeric_limits<int>::max();
        std::vector<int> slotOf(ids.size(), -1);
        std::vector<int> room;
        QHash<qint64, int> slots;
        for (size_t position = 0; position < ids.size(); ++position) {
            if (!contactIds.contains(ids[position]))
                continue;
            auto slot = slots.constFind(ids[position]);
            if (slot == slots.cend()) {
                slot = slots.insert(ids[position], int(room.size()));
                room.push_back(
                    perPerson < 0 ? unlimited : int(std::min<qsizetype>(perPerson, unlimited - 1)));
            }
            slotOf[position] = *slot;
        }
        qsizetype open = qsizetype(room.size());
        if (open == 0)
            return found;
        eachInOrder([&](qsizetype i, const KeptPair &pair) {
            const int a = slotOf[size_t(pair.a)];
            const int b = slotOf[size_t(pair.b)];
            const bool namesA = a >= 0 && room[size_t(a)] > 0;
            const bool namesB = b >= 0 && b != a && room[size_t(b)] > 0;
            if (!namesA && !namesB)
                return true;
            found.append(i);
            for (const int slot : { namesA ? a : -1, namesB ? b : -1 }) {
                if (slot >= 0 && room[size_t(slot)] != unlimited && --room[size_t(slot)] == 0)
                    --open;
            }
            return open > 0;
        });
        return found;
    }

    // The idea at index, compact.
    Kept entry(qsizetype index) const
    {
        const auto segment = std::upper_bound(segments.cbegin(), segments.cend(), index,
                                 [](qsizetype i, const Segment &s) { return i < s.start; })
            - 1;
        const qsizetype offset = index - segment->start;
        if (!segment->lone)
            return kept[segment->from + size_t(offset)];
        const std::vector<LoneRun> &runs = lone[segment->from];
        const auto run = std::upper_bound(runs.cbegin(), runs.cend(), offset,
                             [](qsizetype i, const LoneRun &r) { return i < r.before; })
            - 1;
        const WordPairs &list = *run->list;
        return Kept { &list.pairs[list.lone[size_t(run->begin + (offset - run->before))]], segment->score,
            -1 };
    }

    // Calls visit(index, pair) for each idea in order while it returns true.
    template <typename Visit> void eachInOrder(Visit &&visit) const
    {
        qsizetype index = 0;
        for (const Segment &segment : segments) {
            if (!segment.lone) {
                const auto end = segment.from + size_t(nextStart(segment) - segment.start);
                for (size_t i = segment.from; i < end; ++i) {
                    if (!visit(index++, *kept[i].pair))
                        return;
                }
                continue;
            }
            const std::vector<LoneRun> &runs = lone[segment.from];
            for (size_t r = 0; r < runs.size(); ++r) {
                const qsizetype length
                    = (r + 1 < runs.size() ? runs[r + 1].before : nextStart(segment) - segment.start)
                    - runs[r].before;
                const WordPairs &list = *runs[r].list;
                for (qsizetype k = 0; k < length; ++k) {
                    if (!visit(index++, list.pairs[list.lone[size_t(runs[r].begin + k)]]))
                        return;
                }
            }
        }
    }

private:
    qsizetype nextStart(const Segment &segment) const
    {
        const auto at = size_t(&segment - segments.data()) + 1;
        return at < segments.size() ? segments[at].start : count;
    }

    QString phrase(const KeptPair &pair, QStringView tail) const;
    // "Ann is raising a seed round"
    QString asked(int asker, const HelperOutcome &outcome) const;
    // "Bo: Partner, Acme"
    QString offered(int asker, const HelperOutcome &outcome) const;
};

class IntroBuilder
{
public:
    IntroBuilder(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit,
        IntroCache::State &state, const std::atomic_bool *cancelled)
        : m_people(people)
        , m_words(tableOf(people))
        , m_marks(marks)
        , m_limit(limit)
        , m_state(state)
        , m_cancelled(cancelled)
    { }

    // Nothing when a run from nothing was stopped: its state is dropped, so the next run starts
    // afresh too. A run after a change is short and always finishes.
    std::shared_ptr<const IntroList::Source> build()
    {
        readChanges();
        setUp();
        if (stopped())
            return abandon();
        askPhase();
        if (stopped())
            return abandon();
        sharedInterestPhase();
        if (stopped())
            return abandon();
        keepPeople();
        return result();
    }

    bool startedAfresh() const { return m_full; }
    qsizetype changedPeople() const { return qsizetype(m_changed.size()); }

private:
    static std::shared_ptr<const WordTable> tableOf(const QList<PersonDigest> &people)
    {
        if (!people.isEmpty() && people.first().words)
            return people.first().words;
        static const auto empty = std::make_shared<const WordTable>();
        return empty;
    }

    bool stopped() const { return m_full && m_cancelled && m_cancelled->load(std::memory_order_relaxed); }

    std::shared_ptr<const IntroList::Source> abandon()
    {
        m_state = IntroCache::State();
        return nullptr;
    }

    void setUp()
    {
        for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("intro:")))
                readMarkedPair(it.key());
        }
        // Only the people read again are read here; the others' facts are the last run's.
        IntroCache::State &state = m_state;
        state.facts.resize(state.idOf.size());
        m_facts.resize(m_people.size());
        for (int position = 0; position < m_people.size(); ++position) {
            const int slot = m_slotOfPos[size_t(position)];
            if (!m_isChanged[size_t(slot)]) {
                m_facts[position] = state.facts[size_t(slot)];
                continue;
            }
            const PersonDigest &person = m_people[position];
            Facts &facts = state.facts[size_t(slot)];
            facts = Facts();
            facts.id = person.id;
            facts.isSample = person.contact.isSample;
            const QDateTime &createdAt = person.contact.createdAt;
            facts.created
                = createdAt.isValid() ? createdAt.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            facts.inMarkedPair = m_markedIds.contains(person.id);
            if (person.companyKey)
                facts.company = internedId(state.companyIds, *person.companyKey);
            for (const QString &circle : person.circleSet.items)
                facts.circles.append(internedId(state.circleIds, circle));
            std::sort(facts.circles.begin(), facts.circles.end());
            for (const QString &tag : person.tags)
                facts.tags.append(internedId(state.tagIds, tag));
            facts.tagSet = facts.tags;
            std::sort(facts.tagSet.begin(), facts.tagSet.end());
            facts.tagSet.erase(std::unique(facts.tagSet.begin(), facts.tagSet.end()), facts.tagSet.end());
            m_facts[position] = facts;
        }
        m_meet.resize(m_facts.size());
        for (size_t position = 0; position < m_facts.size(); ++position) {
            const Facts &facts = m_facts[position];
            MeetFacts &meet = m_meet[position];
            meet.id = facts.id;
            meet.company = facts.company;
            meet.isSample = facts.isSample;
            meet.inMarkedPair = facts.inMarkedPair;
            meet.circleCount = quint8(std::min<qsizetype>(facts.circles.size(), 3));
            for (qsizetype i = 0; i < 2 && i < facts.circles.size(); ++i)
                meet.circles[size_t(i)] = facts.circles[i];
            meet.tagBits = 0;
            meet.tagBitsExact = facts.tags.size() == facts.tagSet.size();
            for (const int tag : facts.tagSet) {
                meet.tagBits |= quint64(1) << (unsigned(tag) % 64);
                meet.tagBitsExact = meet.tagBitsExact && tag < 64;
            }
        }
    }

    // The people under each word the asks being read name, by kind, for scoring an ask against
    // everyone at once (after a change only a few askers are read, and their asks name a few
    // words).
    void gatherHolders(const std::vector<const std::vector<AskIds> *> &asks)
    {
        const size_t words = size_t(m_words->size());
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
        for (int position = 0; position < m_people.size(); ++position) {
            const PersonDigest &person = m_people[position];
            add(m_tagHolders, concepts, person.tagWords, position);
            add(m_inferredHolders, concepts, person.inferred, position);
            add(m_roleHolders, named, person.roleWords, position);
            add(m_noteHolders, named, person.noteWords, position);
        }
    }

    int wordId(const QString &text) const
    {
        const WordTable::Id id = m_words->id(text);
        return id == WordTable::none ? -1 : int(id);
    }

    AskIds askIds(const PersonDigest::Ask &ask) const
    {
        AskIds ids;
        for (const QString &key : ask.concepts.keys)
            ids.concepts.push_back(wordId(key));
        for (const QString &word : ask.words.items)
            ids.words.push_back(wordId(word));
        return ids;
    }

    // An intro mark's key names two ids; a key may read several ways when
    // ids are negative, so every reading that is the canonical key of two
    // ids is remembered.
    void readMarkedPair(const QString &key)
    {
        const QString rest = key.mid(6);
        for (qsizetype dash = rest.indexOf(u'-', 1); dash > 0; dash = rest.indexOf(u'-', dash + 1)) {
            bool firstOk = false;
            bool secondOk = false;
            const QString first = rest.left(dash);
            const QString second = rest.mid(dash + 1);
            const qint64 low = first.toLongLong(&firstOk);
            const qint64 high = second.toLongLong(&secondOk);
            if (firstOk && secondOk && low <= high && QString::number(low) == first
                && QString::number(high) == second) {
                m_markedPairs.insert({ low, high });
                m_markedIds.insert(low);
                m_markedIds.insert(high);
            }
        }
    }

    bool mayIntroduce(int first, int second) const
    {
        const MeetFacts &mx = m_meet[size_t(first)];
        const MeetFacts &my = m_meet[size_t(second)];
        if (mx.id == my.id || mx.isSample != my.isSample)
            return false;
        if (mx.company >= 0 && mx.company == my.company)
            return false;
        if (mx.circleCount > 0 && my.circleCount > 0
            && (mx.circleCount > 2 || my.circleCount > 2
                    ? sortedIntersect(m_facts[size_t(first)].circles, m_facts[size_t(second)].circles)
                    : mx.shareACircle(my)))
            return false;
        if (mx.inMarkedPair && my.inMarkedPair
            && m_markedPairs.contains({ std::min(mx.id, my.id), std::max(mx.id, my.id) }))
            return false;
        return true;
    }

    QStringList sharedTags(int first, int second) const
    {
        QStringList shared;
        const Facts &fy = m_facts[second];
        const QStringList &tags = m_people[first].tags;
        for (qsizetype i = 0; i < tags.size(); ++i) {
            if (std::binary_search(fy.tagSet.cbegin(), fy.tagSet.cend(), m_facts[first].tags[i]))
                shared.append(tags[i]);
        }
        return shared;
    }

    int sharedTagCount(int first, int second) const
    {
        const MeetFacts &mx = m_meet[size_t(first)];
        const MeetFacts &my = m_meet[size_t(second)];
        if (mx.tagBitsExact && my.tagBitsExact)
            return std::popcount(mx.tagBits & my.tagBits);
        int count = 0;
        const Facts &fy = m_facts[second];
        for (int tag : m_facts[first].tags) {
            if (std::binary_search(fy.tagSet.cbegin(), fy.tagSet.cend(), tag))
                ++count;
        }
        return count;
    }

    bool hasSharedTag(int first, int second) const
    {
        const MeetFacts &mx = m_meet[size_t(first)];
        const MeetFacts &my = m_meet[size_t(second)];
        if ((mx.tagBits & my.tagBits) == 0)
            return false;
        return (mx.tagBitsExact && my.tagBitsExact)
            || sortedIntersect(m_facts[first].tagSet, m_facts[second].tagSet);
    }

    Pair &pairFor(int first, int second)
    {
        const int low = std::min(first, second);
        const int high = std::max(first, second);
        const quint64 code = pairCode(low, high);
        const int found = m_pairIndex.find(code);
        if (found >= 0)
            return m_pairs[size_t(found)];
        m_pairIndex.insert(code, int(m_pairs.size()));
        m_pairs.push_back(Pair { low, high, 0, -1, -1, nullptr });
        return m_pairs.back();
    }

    std::vector<int> candidates(const AskIds &ask) const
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
    template <typename Visit> void scoreAsk(const AskIds &ids, Visit &&visit) const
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
        if (reached.size() < size_t(m_people.size()))
            reached.resize(size_t(m_people.size()));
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

    // A helper an asker's asks found, in the order first found (by ask, then by position).
    struct Helper
    {
        int position;
        int best = -1; // highest offer score
        int bestAsk = -1; // the earliest ask reaching it
        int matches = 0;

        int rank() const { return best + 3 * (matches - 1); }
    };

    // The helpers that meet one of the asks and are accepted (`accept(position)`), in the order
    // first found, each with their best offer, the ask it came from and how many asks they meet.
    template <typename Accept>
    std::vector<Helper> helpersFound(const std::vector<AskIds> &asks, Accept &&accept) const
    {
        std::vector<Helper> found;
        // Where each helper stands in found, valid where the stamp is this
        // call's; kept per thread so an asker allocates nothing per person.
        thread_local std::vector<quint64> foundStamp;
        thread_local std::vector<int> foundAt;
        static std::atomic<quint64> calls { 0 };
        const quint64 call = ++calls;
        if (foundStamp.size() < size_t(m_people.size())) {
            foundStamp.resize(size_t(m_people.size()), 0);
            foundAt.resize(size_t(m_people.size()), 0);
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
                    consider(helper, offerScore(ids, m_people[helper]));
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
    bool ranksAbove(const Helper &x, int xFound, const Helper &y, int yFound) const
    {
        if (x.rank() != y.rank())
            return x.rank() > y.rank();
        const qint64 xCreated = m_facts[size_t(x.position)].created;
        const qint64 yCreated = m_facts[size_t(y.position)].created;
        if (xCreated != yCreated)
            return xCreated > yCreated;
        return xFound < yFound;
    }

    // One asker's outcome: the helpers that meet one of the asker's asks,
    // in the order first found, at most `limit` of them, each with the
    // points and reason lines it brings to the pair. Pure, so askers are
    // read in parallel; the pairs are then made in asker order.
    QList<HelperOutcome> helpersOf(int asker, const std::vector<AskIds> &asks) const
    {
        std::vector<Helper> found
            = helpersFound(asks, [this, asker](int helper) { return mayIntroduce(asker, helper); });
        if (qsizetype(found.size()) > m_limit) {
            // The kept ones stay in found order; with the found order as the last key the ranking
            // is a total order, so picking the best `limit` needs no full sort.
            std::vector<int> order(found.size());
            std::iota(order.begin(), order.end(), 0);
            const qsizetype keep = std::max(0, m_limit);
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

    // The helpers a set of asks finds, best first as an asker of them ranks them, before who may
    // meet whom: askers often ask alike, and whether two may meet does not depend on the ask.
    // Only the first are held, enough for an asker to pass over the few they may not meet.
    struct RankedHelpers
    {
        std::vector<Helper> best;
        std::vector<int> foundAt; // each one's place in found
        bool cut = false; // more were found than are held
    };

    RankedHelpers rankedHelpers(const std::vector<AskIds> &asks) const
    {
        const std::vector<Helper> found = helpersFound(asks, [](int) { return true; });
        std::vector<int> order(found.size());
        std::iota(order.begin(), order.end(), 0);
        const auto above = [&](int x, int y) { return ranksAbove(found[size_t(x)], x, found[size_t(y)], y); };
        RankedHelpers ranked;
        const size_t held = size_t(std::max(0, m_limit)) * 4 + 64;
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
    std::optional<QList<HelperOutcome>> helpersOf(int asker, const RankedHelpers &ranked) const
    {
        const size_t keep = size_t(std::max(0, m_limit));
        std::vector<size_t> taken;
        for (size_t i = 0; i < ranked.best.size() && taken.size() < keep; ++i) {
            if (mayIntroduce(asker, ranked.best[i].position))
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
    static int offerScore(const AskIds &ask, const PersonDigest &person)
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

    // Which people are new, changed or gone since the cache's last run, each given a slot. A run
    // starts afresh on its first run, for another limit or other marks, and when more than one
    // person in twenty changed.
    void readChanges()
    {
        IntroCache::State &state = m_state;
        const int count = int(m_people.size());
        bool full = state.limit != m_limit || !(state.marks.isSharedWith(m_marks) || state.marks == m_marks)
            || state.lineage != m_words->lineage();
        if (!full) {
            qsizetype changed = 0;
            qsizetype kept = 0;
            for (int position = 0; position < count; ++position) {
                const PersonDigest &person = m_people[position];
                const auto slot = state.slotOf.constFind(person.id);
                if (slot == state.slotOf.cend()) {
                    ++changed;
                    continue;
                }
                ++kept;
                if (person.made == 0 || state.people[size_t(*slot)].made != person.made)
                    ++changed;
            }
            changed += state.slotOf.size() - kept;
            full = changed * 20 > count;
        }
        m_full = full;
        if (full) {
            state = IntroCache::State();
            state.lineage = m_words->lineage();
            state.idOf.reserve(size_t(count));
        }
        m_posOfSlot.assign(state.idOf.size(), -1);
        m_slotOfPos.resize(size_t(count));
        for (int position = 0; position < count; ++position) {
            const PersonDigest &person = m_people[position];
            auto slot = state.slotOf.constFind(person.id);
            int at = 0;
            if (slot != state.slotOf.cend()) {
                at = *slot;
            } else {
                if (!state.freeSlots.empty()) {
                    at = state.freeSlots.back();
                    state.freeSlots.pop_back();
                } else {
                    at = int(state.idOf.size());
                    state.idOf.push_back(0);
                    state.people.emplace_back();
                    m_posOfSlot.push_back(-1);
                }
                state.idOf[size_t(at)] = person.id;
                state.slotOf.insert(person.id, at);
            }
            m_slotOfPos[size_t(position)] = at;
            m_posOfSlot[size_t(at)] = position;
        }
        m_isChanged.assign(state.idOf.size(), 0);
        for (int slot = 0; slot < int(state.idOf.size()); ++slot) {
            const int position = m_posOfSlot[size_t(slot)];
            const IntroCache::State::Person &before = state.people[size_t(slot)];
            const bool changed = position < 0
                ? before.present
                : !before.present || m_people[position].made == 0 || before.made != m_people[position].made;
            if (changed) {
                m_isChanged[size_t(slot)] = 1;
                m_changed.push_back(slot);
            }
        }
        m_groupSize = { 0, 0 };
        for (const PersonDigest &person : m_people)
            ++m_groupSize[person.contact.isSample ? 0 : 1];
        m_fresh.resize(state.idOf.size());
        for (const int slot : m_changed) {
            const int position = m_posOfSlot[size_t(slot)];
            if (position < 0)
                continue;
            const auto &interests = m_people[position].interests;
            m_fresh[size_t(slot)].assign(interests.cbegin(), interests.cend());
        }
        state.growWords(size_t(m_words->size()));
    }

    // The group a slot's person is in now: 0 for sample people, 1 for the others, -1 when gone.
    int groupNow(int slot) const
    {
        const int position = m_posOfSlot[size_t(slot)];
        if (position < 0)
            return -1;
        return m_people[position].contact.isSample ? 0 : 1;
    }

    int groupBefore(int slot) const
    {
        const IntroCache::State::Person &before = m_state.people[size_t(slot)];
        return before.present ? before.group : -1;
    }

    const std::vector<int> &interestsNow(int slot) const
    {
        return m_isChanged[size_t(slot)] ? m_fresh[size_t(slot)] : m_state.people[size_t(slot)].interests;
    }

    // What a helper's outcome reads of a person besides their words.
    static Contact helperLooks(const Contact &contact)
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

    // Whether a changed person still looks the same to every asker apart from their words.
    static bool sameHelper(const IntroCache::State::Person &before, const PersonDigest &now)
    {
        return before.looks == helperLooks(now.contact) && before.companyKey == now.companyKey;
    }

    // The helpers of the askers read again. Askers often ask alike, so each distinct set of asks
    // is ranked once on the engine's threads; an asker then reads its ranked helpers only as far
    // as their kept top, and reads every candidate only when the held ones run out first.
    void readAskers(const std::vector<int> &reading)
    {
        std::vector<const std::vector<AskIds> *> asks(reading.size());
        std::vector<int> rankedOf(reading.size(), -1);
        QHash<QByteArray, int> distinct;
        std::vector<size_t> toRank; // the first reader of each distinct set
        std::vector<int> readers; // how many read each distinct set
        const bool bounded = s_boundAsks.load(std::memory_order_relaxed);
        for (size_t k = 0; k < reading.size(); ++k) {
            asks[k] = m_askIds[size_t(reading[k])];
            if (!bounded)
                continue;
            QByteArray key;
            for (const AskIds &ids : *asks[k]) {
                const int sizes[2] = { int(ids.concepts.size()), int(ids.words.size()) };
                key.append(reinterpret_cast<const char *>(sizes), sizeof sizes);
                key.append(reinterpret_cast<const char *>(ids.concepts.data()),
                    qsizetype(ids.concepts.size() * sizeof(int)));
                key.append(reinterpret_cast<const char *>(ids.words.data()),
                    qsizetype(ids.words.size() * sizeof(int)));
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
        QList<HelperOutcome> *out = m_outcomes.data();
        parallelFor(qsizetype(reading.size()), [&](qsizetype k) {
            const int asker = m_askers[size_t(reading[size_t(k)])];
            std::optional<QList<HelperOutcome>> outcome;
            if (rankedOf[size_t(k)] >= 0)
                outcome = helpersOf(asker, ranked[size_t(rankedOf[size_t(k)])]);
            if (!outcome)
                outcome = helpersOf(asker, *asks[size_t(k)]);
            out[reading[size_t(k)]] = std::move(*outcome);
        });
    }

    void askPhase()
    {
        IntroCache::State &state = m_state;
        std::vector<int> &askers = m_askers;
        for (int position = 0; position < m_people.size(); ++position) {
            if (!m_people[position].asks.isEmpty())
                askers.push_back(position);
        }
        m_askIds.resize(askers.size());
        for (size_t i = 0; i < askers.size(); ++i) {
            const int slot = m_slotOfPos[size_t(askers[i])];
            IntroCache::State::Person &kept = state.people[size_t(slot)];
            if (m_isChanged[size_t(slot)] || kept.askIdsAt < 0
                || (kept.askIdsMissing && kept.askIdsAt != m_words->size())) {
                kept.askIds.clear();
                kept.askIdsMissing = false;
                for (const PersonDigest::Ask &ask : m_people[askers[i]].asks) {
                    kept.askIds.push_back(askIds(ask));
                    const AskIds &ids = kept.askIds.back();
                    kept.askIdsMissing = kept.askIdsMissing
                        || std::find(ids.concepts.cbegin(), ids.concepts.cend(), -1) != ids.concepts.cend()
                        || std::find(ids.words.cbegin(), ids.words.cend(), -1) != ids.words.cend();
                }
                kept.askIdsAt = m_words->size();
            }
            m_askIds[i] = &kept.askIds;
        }
        // An asker is read again when they changed, or when a changed person held, or holds, a
        // concept or word of their asks where the asks look for helpers; every other asker keeps
        // the helpers of the last run.
        std::vector<char> again(askers.size(), 1);
        if (!m_full) {
            // The words of the run's table that changed people gained or lost, or held before or
            // hold now, as concepts (tags and inferred tags) and as words (role and note words).
            std::vector<char> concepts(size_t(m_words->size()), 0);
            std::vector<char> words(size_t(m_words->size()), 0);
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
            for (const int slot : m_changed) {
                const IntroCache::State::Person &before = state.people[size_t(slot)];
                const int position = m_posOfSlot[size_t(slot)];
                if (position >= 0 && before.present && sameHelper(before, m_people[position])) {
                    // Only the words they gained or lost can move an asker's outcome.
                    const PersonDigest &person = m_people[position];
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
                const PersonDigest &person = m_people[position];
                markAll(concepts, person.tagWords);
                markAll(concepts, person.inferred);
                markAll(words, person.roleWords);
            }
            for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
                const int slot = m_slotOfPos[size_t(askers[size_t(i)])];
                if (m_isChanged[size_t(slot)])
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
        }
        std::vector<int> reading;
        for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
            if (again[size_t(i)])
                reading.push_back(int(i));
        }
        m_outcomes.resize(qsizetype(askers.size()));
        readAskers(reading);
        for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
            IntroCache::State::Person &kept = state.people[size_t(m_slotOfPos[size_t(askers[size_t(i)])])];
            if (again[size_t(i)]) {
                kept.outcomes = m_outcomes[i];
                for (HelperOutcome &outcome : kept.outcomes)
                    outcome.helper = m_slotOfPos[size_t(outcome.helper)];
            } else {
                m_outcomes[i] = kept.outcomes;
                for (HelperOutcome &outcome : m_outcomes[i])
                    outcome.helper = m_posOfSlot[size_t(outcome.helper)];
            }
        }
        // When no asker was read again and none of the changed people was one, the asks' pairs
        // are those of the last run.
        const bool samePairs = !m_full && reading.empty()
            && std::all_of(m_changed.cbegin(), m_changed.cend(),
                [&state](int slot) { return state.people[size_t(slot)].outcomes.isEmpty(); });
        qsizetype outcomeCount = 0;
        for (const QList<HelperOutcome> &outcomes : std::as_const(m_outcomes))
            outcomeCount += outcomes.size();
        m_pairs.reserve(size_t(outcomeCount));
        m_askRefs.reserve(size_t(outcomeCount));
        m_pairIndex.reserve(size_t(outcomeCount));
        std::vector<std::pair<int, int>> links; // each outcome's pair, lower position first
        links.reserve(size_t(outcomeCount));
        std::vector<quint64> askPairs;
        if (!samePairs)
            askPairs.reserve(size_t(outcomeCount));
        for (qsizetype i = 0; i < qsizetype(askers.size()); ++i) {
            const QList<HelperOutcome> &outcomes = m_outcomes[i];
            for (qsizetype j = 0; j < outcomes.size(); ++j) {
                const HelperOutcome &outcome = outcomes[j];
                Pair &pair = pairFor(askers[size_t(i)], outcome.helper);
                pair.score += outcome.points;
                const int ref = int(m_askRefs.size());
                m_askRefs.push_back(AskRef { int(i), int(j), -1 });
                if (pair.lastAsk >= 0)
                    m_askRefs[size_t(pair.lastAsk)].next = ref;
                else
                    pair.firstAsk = ref;
                pair.lastAsk = ref;
                const int low = std::min(askers[size_t(i)], outcome.helper);
                const int high = std::max(askers[size_t(i)], outcome.helper);
                links.emplace_back(low, high);
                if (!samePairs)
                    askPairs.push_back(slotPairCode(m_slotOfPos[size_t(low)], m_slotOfPos[size_t(high)]));
            }
        }
        // The later people of each earlier one's pairs, in one list.
        m_partnerStart.assign(size_t(m_people.size()) + 1, 0);
        for (const auto &[low, high] : links)
            ++m_partnerStart[size_t(low) + 1];
        std::partial_sum(m_partnerStart.cbegin(), m_partnerStart.cend(), m_partnerStart.begin());
        m_partnerList.resize(links.size());
        std::vector<int> filled(m_partnerStart.cbegin(), m_partnerStart.cend() - 1);
        for (const auto &[low, high] : links)
            m_partnerList[size_t(filled[size_t(low)]++)] = high;
        if (samePairs)
            return;
        std::sort(askPairs.begin(), askPairs.end());
        askPairs.erase(std::unique(askPairs.begin(), askPairs.end()), askPairs.end());
        // A pair the asks made or left may now share one word enough.
        std::set_symmetric_difference(state.askPairs.cbegin(), state.askPairs.cend(), askPairs.cbegin(),
            askPairs.cend(), std::back_inserter(m_askPairChanges));
        state.askPairs = std::move(askPairs);
    }

    // The words of a group in the order first seen, reading its people in id order, and where
    // each was first seen.
    void rankWords(int group)
    {
        const size_t words = m_state.wordCount;
        m_rank.assign(words, -1);
        m_firstHolder.assign(words, -1);
        m_firstPlace.assign(words, -1);
        int next = 0;
        for (int position = 0; position < m_people.size(); ++position) {
            if ((m_people[position].contact.isSample ? 0 : 1) != group)
                continue;
            const int slot = m_slotOfPos[size_t(position)];
            const std::vector<int> &mine = interestsNow(slot);
            for (size_t place = 0; place < mine.size(); ++place) {
                const int word = mine[place];
                if (m_rank[size_t(word)] >= 0)
                    continue;
                m_rank[size_t(word)] = next++;
                m_firstHolder[size_t(word)] = m_people[position].id;
                m_firstPlace[size_t(word)] = int(place);
            }
        }
    }

    static bool counts(qsizetype holders, qsizetype bound) { return holders >= 2 && holders <= bound; }

    // Two people of one group who share an interest word that at most a few
    // of the group share. Each word keeps the pairs it is the first shared
    // word of; a run after a change reads again only the pairs of the changed
    // people, of the words that started or stopped counting or were first seen
    // elsewhere, and of the pairs the asks made or left.
    void sharedInterestPhase()
    {
        for (const int group : { 0, 1 }) {
            if (m_full)
                gatherAll(group);
            else
                gatherChanged(group);
            IntroCache::State::Group &kept = m_state.groups[size_t(group)];
            kept.firstHolder = m_firstHolder;
            kept.firstPlace = m_firstPlace;
            kept.bound = IntroIdeas::sharingBound(m_groupSize[size_t(group)]);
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

        // A kept pair the asks also made adds its points to their pair; the others stand alone,
        // after the asks' pairs in creation order, and need no pair of their own. Each list knows
        // its pairs the asks made, so only those are read.
        for (const WordPairs *list : m_lists) {
            for (const quint32 place : list->merged) {
                const KeptPair &survivor = list->pairs[place];
                const int found = m_pairIndex.find(
                    pairCode(m_posOfSlot[size_t(survivor.a)], m_posOfSlot[size_t(survivor.b)]));
                Q_ASSERT(found >= 0);
                Pair &pair = m_pairs[size_t(found)];
                pair.score += survivor.points;
                pair.survivor = &survivor;
            }
        }
    }

    // Whether the asks made a pair of the two (by slot, the first with the lower id).
    bool asksPaired(int a, int b) const
    {
        const int first = m_posOfSlot[size_t(a)];
        return m_partnerStart[size_t(first)] != m_partnerStart[size_t(first) + 1]
            && m_pairIndex.contains(pairCode(first, m_posOfSlot[size_t(b)]));
    }

    // A word's list as the introductions read it: which pairs stand alone, by score, and which
    // add to a pair of the asks. Reads only the run's asks' pairs, so lists are made in parallel.
    SharedPairs wordPairs(PairList pairs) const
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
    void gatherAll(int group)
    {
        IntroCache::State::Group &kept = m_state.groups[size_t(group)];
        std::vector<int> members;
        for (int position = 0; position < m_people.size(); ++position) {
            if ((m_people[position].contact.isSample ? 0 : 1) == group)
                members.push_back(position);
        }
        for (const int position : members) {
            for (const int word : m_fresh[size_t(position)])
                kept.holders[size_t(word)].push_back(position);
        }
        rankWords(group);
        if (members.size() < 2)
            return;
        const qsizetype bound = IntroIdeas::sharingBound(qsizetype(members.size()));
        std::vector<std::vector<int>> personWords(size_t(m_people.size()));
        for (const int position : members) {
            std::vector<int> &words = personWords[size_t(position)];
            for (const int word : m_fresh[size_t(position)]) {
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
            std::vector<int> knownStamp(m_people.size(), -1);
            // What the current person shares with each later one, side by side so a later person
            // reached is one read.
            struct Sharing
            {
                int stamp = -1;
                int counted = 0;
                std::array<int, 3> firstWords {};
            };
            std::vector<Sharing> sharing(size_t(m_people.size()));
            std::vector<int> touched;
            PairList &out = found[size_t(lane)];
            for (qsizetype i = lane; i < qsizetype(members.size()); i += lanes) {
                if (stopped())
                    return;
                const int a = members[size_t(i)];
                for (int k = m_partnerStart[size_t(a)]; k < m_partnerStart[size_t(a) + 1]; ++k)
                    knownStamp[size_t(m_partnerList[size_t(k)])] = a;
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
                    if (with.counted < 2 && knownStamp[b] != a && !hasSharedTag(a, b))
                        continue;
                    if (!mayIntroduce(a, b))
                        continue;
                    const int count = std::min(with.counted, 3);
                    out.push_back(KeptPair { a, b, with.firstWords, quint8(count),
                        quint8(6 * count + 2 * std::min(sharedTagCount(a, b), 2)) });
                }
            }
        });
        if (stopped())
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
    void gatherChanged(int group)
    {
        IntroCache::State &state = m_state;
        IntroCache::State::Group &kept = state.groups[size_t(group)];
        const qsizetype oldBound = kept.bound;
        const qsizetype newBound = IntroIdeas::sharingBound(m_groupSize[size_t(group)]);
        std::vector<int> leaving;
        std::vector<int> joining;
        for (const int slot : m_changed) {
            if (groupBefore(slot) == group)
                leaving.push_back(slot);
            if (groupNow(slot) == group)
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
            for (const int word : m_fresh[size_t(slot)]) {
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
            for (const int word : m_fresh[size_t(slot)]) {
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
            for (const int word : m_fresh[size_t(slot)]) {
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
            if (groupBefore(x) != group || groupBefore(y) != group)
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
            if (groupNow(a) != group || groupNow(b) != group)
                continue;
            if (state.idOf[size_t(a)] > state.idOf[size_t(b)])
                std::swap(a, b);
            const std::vector<int> &theirs = interestsNow(b);
            shared.clear();
            for (const int word : interestsNow(a)) {
                if (counting[size_t(word)]
                    && std::find(theirs.cbegin(), theirs.cend(), word) != theirs.cend())
                    shared.push_back(word);
            }
            if (shared.empty())
                continue;
            const int pa = m_posOfSlot[size_t(a)];
            const int pb = m_posOfSlot[size_t(b)];
            if (shared.size() < 2 && !m_pairIndex.contains(pairCode(pa, pb)) && !hasSharedTag(pa, pb))
                continue;
            if (!mayIntroduce(pa, pb))
                continue;
            std::sort(shared.begin(), shared.end(),
                [this](int x, int y) { return m_rank[size_t(x)] < m_rank[size_t(y)]; });
            KeptPair pair { a, b, {}, quint8(std::min<size_t>(shared.size(), 3)),
                quint8(6 * std::min(int(shared.size()), 3) + 2 * std::min(sharedTagCount(pa, pb), 2)) };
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

    // What the next run needs of the people read again; the slots of the
    // people gone are free for others.
    void keepPeople()
    {
        IntroCache::State &state = m_state;
        for (const int slot : m_changed) {
            IntroCache::State::Person &kept = state.people[size_t(slot)];
            const int position = m_posOfSlot[size_t(slot)];
            if (position < 0) {
                kept = IntroCache::State::Person();
                state.slotOf.remove(state.idOf[size_t(slot)]);
                state.freeSlots.push_back(slot);
                continue;
            }
            const PersonDigest &person = m_people[position];
            kept.present = true;
            kept.made = person.made;
            kept.group = person.contact.isSample ? 0 : 1;
            kept.interests = std::move(m_fresh[size_t(slot)]);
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
        state.limit = m_limit;
        state.marks = m_marks;
    }

    // Best first, equal scores in pair creation order. The asks' pairs are put in order by a
    // stable counting sort on their small integer scores; the pairs only shared words made are
    // already in order in their words' lists, so they are taken a word's list at a time, in the
    // order the words were first seen, and a list no change reached is read as it was.
    std::shared_ptr<const IntroList::Source> result()
    {
        auto intros = std::make_shared<CompactIntros>();
        int topScore = 0;
        qsizetype suggested = 0;
        for (const Pair &pair : m_pairs) {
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
        for (const Pair &pair : m_pairs) {
            if (pair.score >= 8)
                ++start[size_t(topScore - pair.score) + 1];
        }
        for (size_t i = 1; i < start.size(); ++i)
            start[i] += start[i - 1];
        const std::vector<qsizetype> askStart = start;
        // A pair only the asks made gets its own entry; the others point at the kept pair.
        qsizetype askOnly = 0;
        for (const Pair &pair : m_pairs) {
            if (pair.score >= 8 && !pair.survivor)
                ++askOnly;
        }
        intros->askPairs.reserve(size_t(askOnly));
        std::vector<Kept> &kept = intros->kept;
        kept.resize(size_t(suggested));
        for (const Pair &pair : m_pairs) {
            if (pair.score < 8)
                continue;
            Kept &out = kept[size_t(start[size_t(topScore - pair.score)]++)];
            out.score = pair.score;
            out.firstAsk = pair.firstAsk;
            if (pair.survivor) {
                out.pair = pair.survivor;
            } else {
                intros->askPairs.push_back(
                    KeptPair { m_slotOfPos[size_t(pair.a)], m_slotOfPos[size_t(pair.b)], {}, 0, 0 });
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
        for (const IntroCache::State::Group &group : m_state.groups) {
            for (const SharedPairs &list : group.pairs) {
                if (list)
                    intros->pairLists.push_back(list);
            }
        }
        // Each person in the ideas is one shared record, however many ideas name them, kept for
        // the next run while the person is unchanged. The people of a list no change reached
        // were given theirs when it was made, and are unchanged.
        intros->ids = m_state.idOf;
        intros->contacts.resize(m_state.idOf.size());
        for (size_t slot = 0; slot < m_state.idOf.size(); ++slot) {
            if (m_posOfSlot[slot] >= 0)
                intros->contacts[slot] = m_state.people[slot].shared;
        }
        const auto share = [&](int slot) {
            if (intros->contacts[size_t(slot)])
                return;
            std::shared_ptr<const Contact> &shared = m_state.people[size_t(slot)].shared;
            if (!shared)
                shared = std::make_shared<const Contact>(m_people[m_posOfSlot[size_t(slot)]].contact);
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
        intros->askRefs = std::move(m_askRefs);
        intros->outcomes = std::move(m_outcomes);
        intros->askers = std::move(m_askers);
        intros->digests = m_people;
        intros->words = m_words;
        return intros;
    }

    const QList<PersonDigest> &m_people;
    const std::shared_ptr<const WordTable> m_words; // the run's, which the digests' ids are of
    const QHash<QString, IdeaMark> &m_marks;
    const int m_limit;

    QSet<std::pair<qint64, qint64>> m_markedPairs;
    QSet<qint64> m_markedIds;
    std::vector<Facts> m_facts;
    std::vector<MeetFacts> m_meet; // by position
    // word id → the people whose tags, inferred tags, role words or note
    // words hold it, ascending.
    std::vector<std::vector<int>> m_tagHolders;
    std::vector<std::vector<int>> m_inferredHolders;
    std::vector<std::vector<int>> m_roleHolders;
    std::vector<std::vector<int>> m_noteHolders;
    std::vector<int> m_askers; // the positions of the people who ask, in order
    std::vector<const std::vector<AskIds> *> m_askIds; // per asker, their asks as ids (kept by slot)
    QList<QList<HelperOutcome>> m_outcomes; // per asker, in asker order
    // The later person of each of the asks' pairs, by the earlier one's position: those of
    // position p are m_partnerList[m_partnerStart[p]] up to m_partnerStart[p + 1].
    std::vector<int> m_partnerStart;
    std::vector<int> m_partnerList;
    std::vector<const WordPairs *> m_lists; // the run's lists of kept pairs, in creation order
    std::vector<const WordPairs *> m_madeLists; // those this run made

    IntroCache::State &m_state;
    bool m_full = true;
    std::vector<int> m_slotOfPos;
    std::vector<int> m_posOfSlot;
    std::vector<char> m_isChanged; // by slot
    std::vector<int> m_changed; // the slots of the people new, changed or gone
    std::vector<std::vector<int>> m_fresh; // by slot: the interest word ids of the people read again
    std::array<qsizetype, 2> m_groupSize {};
    std::vector<quint64> m_askPairChanges;
    const std::atomic_bool *m_cancelled = nullptr;
    // Of the group being read: each word's place in first-seen order, and where it was first seen.
    std::vector<int> m_rank;
    std::vector<qint64> m_firstHolder;
    std::vector<int> m_firstPlace;
    std::vector<AskRef> m_askRefs;
    PairIndex m_pairIndex;
    std::vector<Pair> m_pairs;
};

// The words the two share as a phrase ("a, b and c", no serial comma), followed by `tail`.
QString CompactIntros::phrase(const KeptPair &idea, QStringView tail) const
{
    QStringList shared;
    for (int i = 0; i < std::min(int(idea.count), 3); ++i)
        shared.append(words->text(WordTable::Id(idea.words[i])));
    return listPhrase(shared, 0, QStringLiteral("more"), SerialComma::no).append(tail);
}

QString CompactIntros::asked(int asker, const HelperOutcome &outcome) const
{
    const PersonDigest &person = digests[asker];
    return callName(person.contact) + u' ' + person.asks[outcome.ask].says;
}

QString CompactIntros::offered(int asker, const HelperOutcome &outcome) const
{
    const PersonDigest::Ask &best = digests[asker].asks[outcome.ask];
    const PersonDigest &offering = digests[outcome.helper];
    const TextReading::Offer offer = TextReading::offer(best.concepts, best.words.items, offering);
    return callName(offering.contact) + QStringLiteral(": ") + IntroIdeas::offerPhrase(offering, offer);
}

IntroIdea CompactIntros::at(qsizetype index) const
{
    const Kept kept = entry(index);
    const KeptPair &idea = *kept.pair;
    const qint64 low = std::min(ids[size_t(idea.a)], ids[size_t(idea.b)]);
    const qint64 high = std::max(ids[size_t(idea.a)], ids[size_t(idea.b)]);
    char digits[64];
    const int length = std::snprintf(
        digits, sizeof digits, "intro:%lld-%lld", static_cast<long long>(low), static_cast<long long>(high));
    const QString key = QString::fromLatin1(digits, length);
    const std::shared_ptr<const Contact> &a = contacts[size_t(idea.a)];
    const std::shared_ptr<const Contact> &b = contacts[size_t(idea.b)];
    if (kept.firstAsk < 0 && idea.count == 1) {
        const QString &word = words->text(WordTable::Id(idea.words[0]));
        return IntroIdea { key, a, b, kept.score, QStringList { word + QStringLiteral(" comes up for both") },
            word + QStringLiteral(" comes up with both of you") };
    }
    QStringList reasons;
    QStringList why;
    const auto add = [](QStringList &list, const QString &text) {
        if (!list.contains(text))
            list.append(text);
    };
    for (int ref = kept.firstAsk; ref >= 0; ref = askRefs[size_t(ref)].next) {
        const AskRef &at = askRefs[size_t(ref)];
        const int asker = askers[size_t(at.slot)];
        const HelperOutcome &outcome = outcomes[at.slot][at.index];
        const QString askedLine = asked(asker, outcome);
        add(reasons, askedLine);
        add(reasons, offered(asker, outcome));
        add(why, askedLine);
    }
    if (idea.count > 0) {
        const bool one = idea.count == 1;
        add(reasons,
            phrase(idea, one ? QStringView(u" comes up for both") : QStringView(u" come up for both")));
        add(why,
            phrase(idea,
                one ? QStringView(u" comes up with both of you")
                    : QStringView(u" come up with both of you")));
    }
    return IntroIdea { key, a, b, kept.score, reasons,
        why.size() == 1 ? why.first() : why.join(QStringLiteral(", and ")) };
}

} // namespace

QList<IntroIdea> IntroIdeas::build(
    const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit)
{
    return find(people, marks, limit).toList();
}

IntroList IntroIdeas::find(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks,
    int limit, IntroCache *cache, const std::atomic_bool *cancelled)
{
    if (!cache) {
        IntroCache::State state;
        return IntroList(IntroBuilder(people, marks, limit, state, cancelled).build());
    }
    QMutexLocker lock(&cache->m_mutex);
    if (!cache->m_state)
        cache->m_state = std::make_unique<IntroCache::State>();
    IntroBuilder builder(people, marks, limit, *cache->m_state, cancelled);
    IntroList found(builder.build());
    cache->m_lastWasFull = builder.startedAfresh();
    cache->m_lastChanged = builder.changedPeople();
    return found;
}

void IntroIdeas::boundAsks(bool bounded)
{
    s_boundAsks.store(bounded, std::memory_order_relaxed);
}

int IntroIdeas::sharingBound(qsizetype groupSize)
{
    const int bound = int(std::ceil(double(groupSize) * 0.04));
    return bound < 3 ? 2 : bound;
}

bool IntroIdeas::tooClose(const PersonDigest &first, const PersonDigest &second)
{
    if (first.companyKey && second.companyKey && *first.companyKey == *second.companyKey)
        return true;
    for (const QString &circle : first.circleSet.items) {
        if (second.circleSet.contains(circle))
            return true;
    }
    return false;
}

bool IntroIdeas::mayIntroduce(const PersonDigest &first, const PersonDigest &second, bool hasIntroMarks,
    const QHash<QString, IdeaMark> &marks)
{
    if (first.id == second.id || first.contact.isSample != second.contact.isSample || tooClose(first, second))
        return false;
    if (hasIntroMarks && marks.contains(IntroIdea::makeKey(first.id, second.id)))
        return false;
    return true;
}

QStringList IntroIdeas::sharedTags(const PersonDigest &first, const PersonDigest &second)
{
    QStringList shared;
    for (const QString &tag : first.tags) {
        if (second.tags.contains(tag))
            shared.append(tag);
    }
    return shared;
}

QString IntroIdeas::offerPhrase(const PersonDigest &helper, const TextReading::Offer &offer)
{
    QStringList work;
    const QString role = helper.contact.role.trimmed();
    const QString company = helper.contact.company.trimmed();
    if (!role.isEmpty())
        work.append(role);
    if (!company.isEmpty())
        work.append(company);
    if (!work.isEmpty())
        return work.join(QStringLiteral(", "));
    if (!offer.hits.isEmpty()) {
        QStringList tags;
        for (const TextReading::Hit &hit : offer.hits)
            tags.append(hit.tag);
        return QStringLiteral("tagged ") + TagWords::distinct(tags).join(QStringLiteral(", "));
    }
    return QStringLiteral("mentions ") + offer.matched.mid(0, 3).join(QStringLiteral(", "));
}
