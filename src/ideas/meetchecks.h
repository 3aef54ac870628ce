#pragma once

#include "ideas/meetfacts.h"

#include <QSet>
#include <QString>

#include <utility>
#include <vector>

namespace introwork {

struct IntroRun;

// Who of a run's people may be introduced to whom, and the tags two share: read from each
// person's facts as small integers, so no pair check compares strings.
class MeetChecks
{
public:
    // Reads the run's intro marks and the facts of its people; only the people read again are read
    // here, the others' facts are the last run's.
    void read(const IntroRun &run);

    // Two people by position: not the same person, both sample people or neither, not at one
    // company or in one circle, and no intro mark of the two.
    bool mayIntroduce(int first, int second) const;
    int sharedTagCount(int first, int second) const;
    bool hasSharedTag(int first, int second) const;
    // The person's creation time in ms, the earliest for none.
    qint64 created(int position) const { return m_facts[size_t(position)].created; }

private:
    void readMarkedPair(const QString &key);

    QSet<std::pair<qint64, qint64>> m_markedPairs;
    QSet<qint64> m_markedIds;
    std::vector<Facts> m_facts; // by position
    std::vector<MeetFacts> m_meet; // by position
};

} // namespace introwork
