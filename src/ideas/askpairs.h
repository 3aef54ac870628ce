#pragma once

#include "ideas/wordpairs.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace introwork {

// One candidate pair of a run, by positions in the people list (which is in
// ascending id order, so the lower position is the lower id).
struct Pair
{
    int a = 0;
    int b = 0;
    int score = 0;
    // The helper outcomes that made or met the pair, in the order they came
    // (a chain through the run's list of ask references), and the
    // shared-interest survivor, if any; the texts are only written when the
    // idea is built. Kept small: a run can hold millions of pairs.
    int firstAsk = -1;
    int lastAsk = -1;
    const KeptPair *survivor = nullptr;
};

// One helper outcome of a pair: asker slot and outcome index, and the next
// reference of the same pair.
struct AskRef
{
    int slot = 0;
    int index = 0;
    int next = -1;
};

// Two slots as one code, the lower first.
inline quint64 slotPairCode(int a, int b)
{
    return (quint64(quint32(std::min(a, b))) << 32) | quint32(std::max(a, b));
}

// The pairs a run's asks made, with the helper outcomes behind each, found by their earlier person.
struct AskPairs
{
    struct Partner
    {
        int later = 0; // position
        int pair = 0; // in pairs
    };

    std::vector<Pair> pairs;
    std::vector<AskRef> refs;
    // The pairs by the earlier person's position p: partners[partnerStart[p]] up to
    // partnerStart[p + 1], in the later person's order.
    std::vector<int> partnerStart;
    std::vector<Partner> partners;

    // The pair of two positions, the lower first, in pairs; -1 when the asks made none.
    int find(int low, int high) const
    {
        const auto begin = partners.cbegin() + partnerStart[size_t(low)];
        const auto end = partners.cbegin() + partnerStart[size_t(low) + 1];
        const auto at = std::lower_bound(
            begin, end, high, [](const Partner &partner, int later) { return partner.later < later; });
        return at != end && at->later == high ? at->pair : -1;
    }
    bool paired(int low, int high) const { return find(low, high) >= 0; }
};

} // namespace introwork
