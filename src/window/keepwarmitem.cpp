/*
 * Hashes a Keep Warm item by its kind and then by the payload used for that kind: uuid, number or
 * text.
 */
#include "window/keepwarmitem.h"

#include <QHashFunctions>

size_t qHash(const KeepWarmItem &item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(item.kind()));
    switch (item.kind()) {
    case KeepWarmItem::Kind::waiting:
        return combine(seed, item.uuid());
    case KeepWarmItem::Kind::cold:
    case KeepWarmItem::Kind::found:
    case KeepWarmItem::Kind::project:
    case KeepWarmItem::Kind::healthy:
        return combine(seed, item.number());
    case KeepWarmItem::Kind::linkedIn:
        // No payload is mixed in, so such items hash alike for a given seed.
        return seed;
    default:
        return combine(seed, item.text());
    }
}
