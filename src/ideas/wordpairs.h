#pragma once

#include <QtGlobal>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace introwork {

// A pair of one group that shares counting interest words, kept between runs under the first word
// they share: people by slot (a has the lower id), the first three words they share and how many
// (past three, the texts and points read no further). The introduction a run makes of it points
// here, so a pair is held once.
struct KeptPair
{
    int a = 0;
    int b = 0;
    std::array<int, 3> words {};
    quint8 count = 0; // 1 to 3
    quint8 points = 0; // for the shared words and tags
};

using PairList = std::vector<KeptPair>;

// The pairs of one word, in id order, with which of them the run's introductions read: those
// standing alone (the asks made no pair of the two) that score enough, best score first and in
// list order within a score, and those adding to a pair the asks made. A list is never changed
// once made: a run that changes it makes a new one, so the introductions of earlier runs keep
// pointing into theirs, and a list no change reached is taken into the next run's introductions
// as it is, already in their order.
struct WordPairs
{
    PairList pairs;
    std::vector<quint32> lone; // places in pairs
    std::vector<std::pair<int, quint32>> loneScores; // each score's end in lone, best first
    std::vector<quint32> merged; // places in pairs
};
using SharedPairs = std::shared_ptr<const WordPairs>;

} // namespace introwork
