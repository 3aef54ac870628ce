/*
 * Keeps three maps, each beside the find key it was last written under. A read under another key
 * gives an empty map, and a write under another key starts from empty, so the earlier find's
 * entries last only until that map's next write. The keys move separately: marking someone sent in
 * a new find leaves the shifts under the old one.
 */
#include "share/sendledger.h"

namespace {

// Replaces a keyed map by its change made from the reading under `key`; whether anything changed.
template <typename Map>
bool rewrite(Map &map, QString &mapKey, const QString &key, const std::function<void(Map &)> &change)
{
    Map next = mapKey == key ? map : Map();
    change(next);
    // A new key counts as a change even when both maps are equal, so an empty map written under
    // another find still takes that key and returns true.
    if (next == map && mapKey == key)
        return false;
    map = std::move(next);
    mapKey = key;
    return true;
}

} // namespace

QSet<qint64> SendLedger::sent(const QString &findKey) const
{
    return m_sentKey == findKey ? m_sent : QSet<qint64>();
}

SendLedger::Holds SendLedger::holds(const QString &findKey) const
{
    return m_holdsKey == findKey ? m_holds : Holds();
}

QHash<qint64, int> SendLedger::shifts(const QString &findKey) const
{
    return m_shiftsKey == findKey ? m_shifts : QHash<qint64, int>();
}

bool SendLedger::writeSent(const QString &findKey, const std::function<void(QSet<qint64> &)> &change)
{
    return rewrite(m_sent, m_sentKey, findKey, change);
}

bool SendLedger::writeHolds(const QString &findKey, const std::function<void(Holds &)> &change)
{
    return rewrite(m_holds, m_holdsKey, findKey, change);
}

bool SendLedger::writeShifts(const QString &findKey, const std::function<void(QHash<qint64, int> &)> &change)
{
    return rewrite(m_shifts, m_shiftsKey, findKey, change);
}

void SendLedger::markSent(const QString &findKey, qint64 id, const std::optional<QString> &hook)
{
    if (m_sentKey != findKey) {
        m_sent.clear();
        m_sentKey = findKey;
    }
    m_sent.insert(id);
    holdHook(findKey, id, hook);
}

void SendLedger::unmarkSent(qint64 id)
{
    m_sent.remove(id);
}

bool SendLedger::holdHook(const QString &findKey, qint64 id, const std::optional<QString> &hook)
{
    if (holds(findKey).contains(id))
        return false;
    return writeHolds(findKey, [&](Holds &holds) { holds.insert(id, hook); });
}

bool SendLedger::dropHook(const QString &findKey, qint64 id)
{
    // Stores an empty entry instead of removing it: holdHook() looks only for an entry, so a later
    // hook cannot take the place of the dropped one.
    return writeHolds(findKey, [&](Holds &holds) { holds.insert(id, std::nullopt); });
}
