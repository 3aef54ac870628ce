#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <utility>

// The value last made from one shared object (and a key), kept for as long as that object lives.
// Pages and the window ask again and again for what one snapshot or one run gives them, and making
// it can walk the whole network. The object is held weakly and compared by owner, so a later object
// that happens to sit at the same address is never taken for the one the value was made from.
// Safe to call from any thread; the value is made under the lock, so it is made once.
template <typename Owner, typename Value, typename Key = bool> class LastMade
{
public:
    template <typename Make> Value get(const std::shared_ptr<const Owner> &owner, const Key &key, Make &&make)
    {
        const QMutexLocker lock(&m_mutex);
        const bool same = !m_owner.expired() && !m_owner.owner_before(owner) && !owner.owner_before(m_owner)
            && m_key == key;
        if (!same) {
            m_value = std::forward<Make>(make)();
            m_owner = owner;
            m_key = key;
        }
        return m_value;
    }

private:
    QMutex m_mutex;
    std::weak_ptr<const Owner> m_owner;
    Key m_key {};
    Value m_value {};
};
