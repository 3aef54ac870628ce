#pragma once

#include <vector>

namespace introwork {

// The integer form of an ask, for the offer score: ids of its concept keys and of its words in the
// run's word table, in their order, -1 for a text nobody has.
struct AskIds
{
    std::vector<int> concepts;
    std::vector<int> words;
};

// One helper of an asker, with the points it brings to the pair and the ask it meets best; the
// reason lines are written from the two people's digests when the idea is shown.
struct HelperOutcome
{
    int helper = 0;
    int points = 0;
    int ask = 0; // in the asker's asks
};

} // namespace introwork
