#pragma once

#include <QtGlobal>

#include <algorithm>
#include <vector>

// The run's pairs by their codes, and how a pair of people is made one code.
namespace introwork {

// A pair of positions as one code, the lower first.
inline quint64 pairCode(int a, int b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

// The same of two slots in either order.
inline quint64 slotPairCode(int a, int b)
{
    return (quint64(quint32(std::min(a, b))) << 32) | quint32(std::max(a, b));
}

// The run's pairs by their codes: a flat table, probed in turn from the code's hash (the asks
// make a pair per helper outcome, and each shared-interest pair of an asker is looked up).
class PairIndex
{
public:
    // The value under the code, or -1.
    int find(quint64 code) const
    {
        if (m_codes.empty())
            return -1;
        for (size_t at = slotOf(code);; at = (at + 1) & m_mask) {
            if (m_codes[at] == code)
                return m_values[at];
            if (m_codes[at] == empty)
                return -1;
        }
    }
    bool contains(quint64 code) const { return find(code) >= 0; }
    // Room for `count` codes without growing (a run knows how many pairs its asks can make).
    void reserve(size_t count)
    {
        size_t size = 64;
        while (size < (count + 1) * 2)
            size *= 2;
        if (size > m_codes.size())
            rehash(size);
    }
    // Puts a code that is not in the table yet.
    void insert(quint64 code, int value)
    {
        if ((m_size + 1) * 2 > m_codes.size())
            grow();
        size_t at = slotOf(code);
        while (m_codes[at] != empty)
            at = (at + 1) & m_mask;
        m_codes[at] = code;
        m_values[at] = value;
        ++m_size;
    }

private:
    static constexpr quint64 empty = ~quint64(0); // no pair's code: positions are not negative

    size_t slotOf(quint64 code) const { return size_t((code * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }

    void grow() { rehash(std::max<size_t>(64, m_codes.size() * 2)); }

    void rehash(size_t size)
    {
        std::vector<quint64> codes = std::move(m_codes);
        std::vector<int> values = std::move(m_values);
        m_codes.assign(size, empty);
        m_values.assign(size, -1);
        m_mask = size - 1;
        m_size = 0;
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] != empty)
                insert(codes[i], values[i]);
        }
    }

    std::vector<quint64> m_codes;
    std::vector<int> m_values;
    size_t m_mask = 0;
    size_t m_size = 0;
};

} // namespace introwork
