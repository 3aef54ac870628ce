/*
 * Turns an idea's key into the board item that shows it, leaving the reading of the key to the
 * store, and hashes items in line with their equality.
 */
#include "keepwarm/keepwarmitem.h"

#include "store/store.h"

#include <QHashFunctions>

std::optional<KeepWarmItem> KeepWarmItem::forIdeaKey(const QString &key)
{
    const std::optional<Store::BoardTarget> target = Store::keepWarmItem(key);
    if (!target)
        return std::nullopt;
    switch (target->kind) {
    case Store::BoardTarget::Kind::intro:
        return intro(target->introKey);
    case Store::BoardTarget::Kind::project:
        return project(target->projectId);
    }
    return std::nullopt;
}

size_t qHash(const KeepWarmItem &item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(item.kind()));
    // Each kind adds just the payload its factory filled. The kind went in first, so cold(5) and
    // healthy(5) feed different values to the hash.
    switch (item.kind()) {
    case KeepWarmItem::Kind::waiting:
        return combine(seed, item.uuid());
    case KeepWarmItem::Kind::cold:
    case KeepWarmItem::Kind::found:
    case KeepWarmItem::Kind::project:
    case KeepWarmItem::Kind::healthy:
        return combine(seed, item.number());
    case KeepWarmItem::Kind::linkedIn:
        return seed;
    default:
        return combine(seed, item.text());
    }
}
