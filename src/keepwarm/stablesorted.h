#pragma once

#include <QList>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

// The one stable sort of the program: elements that the predicate does not
// separate keep the order in which they were given. Every ordered list of
// ideas and statuses goes through it, so equal scores never reshuffle between
// runs.
template <typename T, typename Before> QList<T> stableSorted(QList<T> items, Before before)
{
    std::vector<qsizetype> order(items.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (before(items[a], items[b]))
            return true;
        if (before(items[b], items[a]))
            return false;
        return a < b;
    });
    QList<T> result;
    result.reserve(items.size());
    for (qsizetype index : order)
        result.append(std::move(items[index]));
    return result;
}
