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
        m_entries.clear();
        m_allTags = allTags;
        m_readings = readings;
    }

    const QList<const Contact *> withIds = PersonDigest::withIds(contacts);
    QList<PersonDigest> result(withIds.size());
    std::vector<QList<Interaction>> touches(size_t(withIds.size()));
    QList<qsizetype> stale;
    for (qsizetype i = 0; i < withIds.size(); ++i) {
        const Contact &contact = *withIds[i];
        touches[size_t(i)] = historyByContact.value(*contact.id);
        const auto entry = m_entries.constFind(*contact.id);
        if (entry != m_entries.cend() && entry->digest.contact == contact
            && (entry->touches.isSharedWith(touches[size_t(i)]) || entry->touches == touches[size_t(i)]))
            result[i] = entry->digest;
        else
            stale.append(i);
    }
    PersonDigest *out = result.data();
    parallelFor(stale.size(), [&](qsizetype i) {
        const qsizetype at = stale[i];
        out[at] = PersonDigest::make(
            *withIds[at], PersonDigest::conversation(touches[size_t(at)], readings), readings, allTags);
        out[at].made = nextMaking();
    });

    QHash<qint64, Entry> entries;
    entries.reserve(result.size());
    for (qsizetype i = 0; i < result.size(); ++i)
        entries.insert(result[i].id, Entry { std::move(touches[size_t(i)]), result[i] });
    m_entries = std::move(entries);
    m_lastMade = stale.size();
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
