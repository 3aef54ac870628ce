#include "ideas/digestcache.h"

#include "ideas/enginepool.h"

#include <QMutexLocker>

#include <atomic>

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
        m_placeOf.clear();
        m_allTags = allTags;
        m_readings = readings;
    }

    const QList<const Contact *> withIds = PersonDigest::withIds(contacts);
    QList<PersonDigest> result(withIds.size());
    std::vector<QList<Interaction>> touches(size_t(withIds.size()));
    std::vector<qsizetype> stale;
    for (qsizetype i = 0; i < withIds.size(); ++i) {
        const Contact &contact = *withIds[i];
        touches[size_t(i)] = historyByContact.value(*contact.id);
        const auto place = m_placeOf.constFind(*contact.id);
        if (place != m_placeOf.cend()) {
            const PersonDigest &kept = m_digests[*place];
            const QList<Interaction> &keptTouches = m_touches[size_t(*place)];
            if (kept.contact == contact
                && (keptTouches.isSharedWith(touches[size_t(i)]) || keptTouches == touches[size_t(i)])) {
                result[i] = kept;
                continue;
            }
        }
        stale.push_back(i);
    }
    // A run that makes every digest again starts a table of its own; any other extends the last
    // one, so the ids the kept digests hold still name their words.
    const bool afresh = qsizetype(stale.size()) == result.size() || !m_words;
    const auto table = afresh ? std::make_shared<WordTable>() : std::make_shared<WordTable>(*m_words);
    std::vector<QList<PersonDigest::Source>> conversations(size_t(withIds.size()));
    parallelFor(qsizetype(stale.size()), [&](qsizetype k) {
        const qsizetype at = stale[size_t(k)];
        conversations[size_t(at)] = PersonDigest::conversation(touches[size_t(at)], readings);
    });
    PersonDigest::makeAll(result, stale, withIds, conversations, readings, allTags, table);
    for (const qsizetype at : stale)
        result[at].made = nextMaking();

    m_placeOf.clear();
    m_placeOf.reserve(result.size());
    for (qsizetype i = 0; i < result.size(); ++i)
        m_placeOf.insert(result[i].id, i);
    m_digests = result;
    m_touches = std::move(touches);
    m_words = table;
    m_lastMade = qsizetype(stale.size());
    return result;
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
