#pragma once

#include <QtGlobal>

#include <iterator>

// Walks a list whose items are made when read (the engine keeps compact entries, not the ideas
// themselves): it holds the list and a position, and each step through it asks the list for the
// item at that position.
template <typename List, typename Value> class PositionIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Value;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = Value;

    PositionIterator() = default;
    PositionIterator(const List *list, qsizetype index)
        : m_list(list)
        , m_index(index)
    { }
    Value operator*() const { return m_list->at(m_index); }
    PositionIterator &operator++()
    {
        ++m_index;
        return *this;
    }
    PositionIterator operator++(int)
    {
        PositionIterator before = *this;
        ++m_index;
        return before;
    }
    friend bool operator==(const PositionIterator &x, const PositionIterator &y)
    {
        return x.m_index == y.m_index;
    }

private:
    const List *m_list = nullptr;
    qsizetype m_index = 0;
};
