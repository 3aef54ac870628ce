#include "ideas/digestcache.h"

#include "ideas/enginepool.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Each digest a cache makes gets a number no other making has had.
quint64 nextMaking()
{
    static std::atomic<quint64> made { 0 };
    return ++made;
}

} // namespace

QList<PersonDigest> DigestCache::people(const QList<Contact> &contacts,
    const QHash<qint64, QList<Interaction>> &historyByContact, const QHash<QString, NoteReading> &readings)
{
    QMutexLocker lock(&m_mutex);
    const QSet<QString> allTags = PersonDigest::allTags(contacts);
    if (allTags != m_allTags || !(readings.isSharedWith(m_readings) || readings == m_readings)) {
        m_digests.clear();
        m_touches.clear();
        m_places.clear();
        m_allTags = allTags;
        m_readings = readings;
    }

    const QList<const Contact *> withIds = PersonDigest::withIds(contacts);
    // The list is written into the storage of the one two runs back when nothing else holds it
    // any more: a list of fresh memory costs a page fault every few digests.
    QList<PersonDigest> result = std::exchange(m_spare, {});
    if (result.isDetached())
        result.clear();
    else
        result = {};
    // With room for a few new people, so the next list fits in this one's storage too.
    if (result.capacity() < withIds.size())
        result.reserve(withIds.size() + withIds.size() / 64);
    std::vector<QList<Interaction>> touches(size_t(withIds.size()));
    std::vector<qsizetype> stale;
    bool samePlaces = withIds.size() == m_digests.size();
    for (qsizetype i = 0; i < withIds.size(); ++i) {
        const Contact &contact = *withIds[i];
        touches[size_t(i)] = historyByContact.value(*contact.id);
        const qsizetype place = placeOf(*contact.id);
        if (place >= 0) {
            // Read without detaching: the last run's ideas share the list.
            const PersonDigest &kept = std::as_const(m_digests)[place];
            const QList<Interaction> &keptTouches = m_touches[size_t(place)];
            if (kept.contact == contact
                && (keptTouches.isSharedWith(touches[size_t(i)]) || keptTouches == touches[size_t(i)])) {
                result.append(kept);
                samePlaces = samePlaces && place == i;
                continue;
            }
        }
        stale.push_back(i);
        result.emplaceBack(contact);
    }
    // Nobody changed: the last run's very list, which the ideas made from it hold, so they and the
    // cache keep one copy.
    if (stale.empty() && samePlaces && m_words && m_wordsHeld * 2 >= m_words->size()) {
        m_touches = std::move(touches);
        m_lastMade = 0;
        result.clear();
        m_spare = std::move(result);
        return m_digests;
    }
    // A run extends the last run's table, so the ids the kept digests hold still name their words.
    // It starts a table of its own when every digest is made again, or when most of the last
    // table's words are held by no one, and the kept digests' words are then taken over into it.
    const bool everyoneStale = qsizetype(stale.size()) == result.size();
    const bool sparse = m_words && m_wordsHeld * 2 < m_words->size();
    const bool afresh = everyoneStale || !m_words || sparse;
    const auto table = afresh ? std::make_shared<WordTable>() : std::make_shared<WordTable>(*m_words);
    if (afresh && m_words && !everyoneStale) {
        std::vector<char> isStale(size_t(result.size()), 0);
        for (const qsizetype at : stale)
            isStale[size_t(at)] = 1;
        for (qsizetype i = 0; i < result.size(); ++i) {
            if (!isStale[size_t(i)])
                result[i].reintern(*m_words, *table);
        }
    }
    std::vector<QList<PersonDigest::Source>> conversations(size_t(withIds.size()));
    parallelFor(qsizetype(stale.size()), [&](qsizetype k) {
        const qsizetype at = stale[size_t(k)];
        conversations[size_t(at)] = PersonDigest::conversation(touches[size_t(at)], readings);
    });
    PersonDigest::makeAll(result, stale, withIds, conversations, readings, allTags, table);
    for (const qsizetype at : stale)
        result[at].made = nextMaking();

    // The run's people come in id order, so the places need sorting only for another order.
    m_places.clear();
    m_places.reserve(size_t(result.size()));
    for (qsizetype i = 0; i < result.size(); ++i)
        m_places.emplace_back(result[i].id, i);
    if (!std::is_sorted(m_places.cbegin(), m_places.cend()))
        std::sort(m_places.begin(), m_places.end());
    m_spare = std::exchange(m_digests, result);
    m_touches = std::move(touches);
    m_words = table;
    std::vector<char> held(size_t(table->size()), 0);
    for (const PersonDigest &digest : std::as_const(result)) {
        for (const WordSet *set :
            { &digest.tagWords, &digest.inferred, &digest.roleWords, &digest.noteWords }) {
            for (const WordTable::Id id : *set)
                held[id] = 1;
        }
    }
    m_wordsHeld = qsizetype(std::count(held.cbegin(), held.cend(), char(1)));
    m_lastMade = qsizetype(stale.size());
    return result;
}

qsizetype DigestCache::placeOf(qint64 id) const
{
    // The last of equal ids, as a record read later takes the place of an earlier one.
    auto after = std::upper_bound(m_places.cbegin(), m_places.cend(), id,
        [](qint64 wanted, const std::pair<qint64, qsizetype> &place) { return wanted < place.first; });
    if (after == m_places.cbegin() || std::prev(after)->first != id)
        return -1;
    return std::prev(after)->second;
}

qsizetype DigestCache::lastMade() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastMade;
}

std::shared_ptr<const RankIndex> DigestCache::ranking() const
{
    QMutexLocker lock(&m_mutex);
    return m_ranking;
}

void DigestCache::keepRanking(std::shared_ptr<const RankIndex> ranking)
{
    QMutexLocker lock(&m_mutex);
    m_ranking = std::move(ranking);
}
