/*
 * Settles, for pairs of people, whether they may be introduced and which tags they share, after
 * turning company, circle and tag texts into integers. read() has to come first: it collects the
 * marked pairs, refreshes the facts of changed people in the run's state, and lays out full and
 * packed facts by position in the run's people. The pair checks then answer from the packed facts
 * and turn to the full ones only where the packing loses detail.
 */
#include "ideas/meetchecks.h"

#include "ideas/introcachestate.h"
#include "ideas/introrun.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace introwork {

namespace {

// The small integer standing for a text, given out in order of first sight.
int internedId(QHash<QString, int> &ids, const QString &text)
{
    const auto found = ids.constFind(text);
    if (found != ids.cend())
        return found.value();
    // The size before the insert is the next free number, so numbers stay distinct only as long as
    // no entry is removed from the table.
    const int id = int(ids.size());
    ids.insert(text, id);
    return id;
}

bool sortedIntersect(const QVarLengthArray<int, 4> &first, const QVarLengthArray<int, 4> &second)
{
    // Both lists must be ascending: the smaller head is dropped because nothing further on in the
    // other list can equal it. An empty list meets nothing.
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

} // namespace

void MeetChecks::read(const IntroRun &run)
{
    // Marks go first, because the facts built below look each id up in m_markedIds.
    for (auto it = run.marks.cbegin(); it != run.marks.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("intro:")))
            readMarkedPair(it.key());
    }
    IntroCache::State &state = run.state;
    state.facts.resize(state.idOf.size());
    m_facts.resize(run.people.size());
    for (int position = 0; position < run.people.size(); ++position) {
        const int slot = run.slotOfPos[size_t(position)];
        // Facts kept from an earlier run hold numbers from the state's id tables, so facts and
        // tables have to live and be reset together.
        if (!run.isChanged[size_t(slot)]) {
            m_facts[position] = state.facts[size_t(slot)];
            continue;
        }
        const PersonDigest &person = run.people[position];
        Facts &facts = state.facts[size_t(slot)];
        // Start from blank facts, or the appends below would add to the circles and tags of the
        // previous reading.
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
        // A count of 3 stands for "more than two"; capping it also keeps a large number of circles
        // within the quint8.
        meet.circleCount = quint8(std::min<qsizetype>(facts.circles.size(), 3));
        for (qsizetype i = 0; i < 2 && i < facts.circles.size(); ++i)
            meet.circles[size_t(i)] = facts.circles[i];
        meet.tagBits = 0;
        meet.tagBitsExact = facts.tags.size() == facts.tagSet.size();
        for (const int tag : facts.tagSet) {
            // Tags 3 and 67 both set bit 3, so one tag of 64 or above makes the bits inexact, as
            // does a tag stored twice.
            meet.tagBits |= quint64(1) << (unsigned(tag) % 64);
            meet.tagBitsExact = meet.tagBitsExact && tag < 64;
        }
    }
}

// An intro mark's key names two ids; a key may read several ways when
// ids are negative, so every reading that is the canonical key of two
// ids is remembered.
void MeetChecks::readMarkedPair(const QString &key)
{
    const QString rest = key.mid(6);
    // The search starts at index 1 so that a leading minus sign is not taken for the separator:
    // "-5--3" splits at index 2 into -5 and -3, and the later split at index 3 fails to parse.
    for (qsizetype dash = rest.indexOf(u'-', 1); dash > 0; dash = rest.indexOf(u'-', dash + 1)) {
        bool firstOk = false;
        bool secondOk = false;
        const QString first = rest.left(dash);
        const QString second = rest.mid(dash + 1);
        const qint64 low = first.toLongLong(&firstOk);
        const qint64 high = second.toLongLong(&secondOk);
        // Writing the numbers back and comparing rejects spellings such as "007", and the smaller
        // id must come first, which is the order mayIntroduce looks pairs up in.
        if (firstOk && secondOk && low <= high && QString::number(low) == first
            && QString::number(high) == second) {
            m_markedPairs.insert({ low, high });
            m_markedIds.insert(low);
            m_markedIds.insert(high);
        }
    }
}

bool MeetChecks::mayIntroduce(int first, int second) const
{
    const MeetFacts &mx = m_meet[size_t(first)];
    const MeetFacts &my = m_meet[size_t(second)];
    if (mx.id == my.id || mx.isSample != my.isSample)
        return false;
    // A company of -1 means none, so two people without one do not count as colleagues.
    if (mx.company >= 0 && mx.company == my.company)
        return false;
    // The packed record has room for two circles, so shareACircle may run only when neither count
    // is above 2; otherwise the full sorted lists are compared.
    if (mx.circleCount > 0 && my.circleCount > 0
        && (mx.circleCount > 2 || my.circleCount > 2
                ? sortedIntersect(m_facts[size_t(first)].circles, m_facts[size_t(second)].circles)
                : mx.shareACircle(my)))
        return false;
    // Both flags are tested first to spare the set lookup for pairs in which someone has no mark
    // at all.
    if (mx.inMarkedPair && my.inMarkedPair
        && m_markedPairs.contains({ std::min(mx.id, my.id), std::max(mx.id, my.id) }))
        return false;
    return true;
}

int MeetChecks::sharedTagCount(int first, int second) const
{
    const MeetFacts &mx = m_meet[size_t(first)];
    const MeetFacts &my = m_meet[size_t(second)];
    // With exact bits on both sides each common bit is one common tag: tags {1, 5} and {5, 9}
    // leave only bit 5, a count of 1.
    if (mx.tagBitsExact && my.tagBitsExact)
        return std::popcount(mx.tagBits & my.tagBits);
    int count = 0;
    const Facts &fy = m_facts[second];
    // Walks the first person's tags as stored, so a tag held twice there counts twice.
    for (int tag : m_facts[first].tags) {
        if (std::binary_search(fy.tagSet.cbegin(), fy.tagSet.cend(), tag))
            ++count;
    }
    return count;
}

bool MeetChecks::hasSharedTag(int first, int second) const
{
    const MeetFacts &mx = m_meet[size_t(first)];
    const MeetFacts &my = m_meet[size_t(second)];
    // No common bit proves there is no common tag, whether or not the bits are exact. A common bit
    // proves one only when both sides are exact, since 3 and 67 collide.
    if ((mx.tagBits & my.tagBits) == 0)
        return false;
    return (mx.tagBitsExact && my.tagBitsExact)
        || sortedIntersect(m_facts[first].tagSet, m_facts[second].tagSet);
}

} // namespace introwork
