/*
 * Both lists are written and read at the place of the key, so they must grow together and stay
 * equally long.
 */
#include "ideas/orderedmap.h"

void OrderedMap::set(const QString &key, const QString &value)
{
    const qsizetype at = keys.indexOf(key);
    if (at >= 0) {
        terms[at] = value;
        return;
    }
    keys.append(key);
    terms.append(value);
}

std::optional<QString> OrderedMap::value(const QString &key) const
{
    const qsizetype at = keys.indexOf(key);
    if (at < 0)
        return std::nullopt;
    return terms.at(at);
}
