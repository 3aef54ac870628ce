#include "ideas/orderedmap.h"

void OrderedMap::set(const QString &key, const QString &value)
{
    auto found = values.find(key);
    if (found != values.end()) {
        found.value() = value;
        return;
    }
    values.insert(key, value);
    keys.append(key);
}

std::optional<QString> OrderedMap::value(const QString &key) const
{
    const auto found = values.constFind(key);
    if (found == values.cend())
        return std::nullopt;
    return found.value();
}
