#pragma once

#include "ideas/pairindex.h"
#include "ideas/wordpairs.h"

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

// The pairs a run's asks made, each found by its code, with the helper outcomes behind each.
struct AskPairs
{
    std::vector<Pair> pairs;
    PairIndex index;
    std::vector<AskRef> refs;
    // The later person of each pair, by the earlier one's position: those of position p are
    // partnerList[partnerStart[p]] up to partnerStart[p + 1].
    std::vector<int> partnerStart;
    std::vector<int> partnerList;

    Pair &pairFor(int first, int second)
    {
        const int low = std::min(first, second);
        const int high = std::max(first, second);
        const quint64 code = pairCode(low, high);
        const int found = index.find(code);
        if (found >= 0)
            return pairs[size_t(found)];
        index.insert(code, int(pairs.size()));
        pairs.push_back(Pair { low, high, 0, -1, -1, nullptr });
        return pairs.back();
    }

    // Whether the asks made a pair of the two positions, the lower first.
    bool paired(int low, int high) const
    {
        return partnerStart[size_t(low)] != partnerStart[size_t(low) + 1]
            && index.contains(pairCode(low, high));
    }
};

} // namespace introwork
