#pragma once

#include <QVarLengthArray>
#include <QtGlobal>

#include <array>

namespace introwork {

// What the pair checks need of each person, as small integers, so the
// shared-interest phase never compares strings per pair.
struct Facts
{
    qint64 id = 0;
    qint64 created = 0; // creation time in ms, the earliest for none
    bool isSample = false;
    bool inMarkedPair = false; // the id is one side of an intro mark's pair
    int company = -1;
    QVarLengthArray<int, 4> circles; // sorted
    QVarLengthArray<int, 4> tags; // as stored
    QVarLengthArray<int, 4> tagSet; // sorted, unique
};

// What deciding who may meet whom reads of each person, packed small: an ask reaches thousands of
// candidates, and each is looked at once per ask.
struct MeetFacts
{
    qint64 id = 0;
    int company = -1;
    std::array<int, 2> circles {}; // the first two, sorted
    quint8 circleCount = 0; // past two, the full facts hold them
    bool isSample = false;
    bool inMarkedPair = false;
    // Every tag id below 64 and none stored twice: the bits are then the tags themselves.
    bool tagBitsExact = true;
    // A bit for each tag id modulo 64: two people with no bit in common share no tag, which the
    // pair checks learn here without reading the full facts of everyone a word reaches.
    quint64 tagBits = 0;

    bool shareACircle(const MeetFacts &other) const
    {
        for (quint8 i = 0; i < circleCount; ++i) {
            for (quint8 j = 0; j < other.circleCount; ++j) {
                if (circles[i] == other.circles[j])
                    return true;
            }
        }
        return false;
    }
};
// Read for every later person a word reaches, so kept to half a cache line.
static_assert(sizeof(MeetFacts) <= 32);

} // namespace introwork
