#pragma once

#include "ideas/wordpairs.h"

#include <QtGlobal>

#include <vector>

namespace introwork {

class MeetChecks;
struct AskPairs;
struct IntroRun;

// Two people of one group who share an interest word that at most a few of the group share. Each
// word keeps the pairs it is the first shared word of; a run after a change reads again only the
// pairs of the changed people, of the words that started or stopped counting or were first seen
// elsewhere, and of the pairs the asks made or left.
class SharedInterests
{
public:
    // `asks` are the run's asks' pairs, `askPairChanges` those the asks made or left since the
    // last run (as slot codes).
    SharedInterests(const IntroRun &run, const MeetChecks &checks, const AskPairs &asks,
        const std::vector<quint64> &askPairChanges);

    // Reads both groups' pairs into the cache's lists.
    void read();

    // The run's lists of kept pairs, in creation order: first shared word, then the earlier
    // person, then the later one.
    const std::vector<const WordPairs *> &lists() const { return m_lists; }
    // Those this run made.
    const std::vector<const WordPairs *> &madeLists() const { return m_madeLists; }

private:
    void rankWords(int group);
    static bool counts(qsizetype holders, qsizetype bound) { return holders >= 2 && holders <= bound; }
    bool asksPaired(int a, int b) const;
    SharedPairs wordPairs(PairList pairs) const;
    void gatherAll(int group);
    void gatherChanged(int group);

    const IntroRun &m_run;
    const MeetChecks &m_checks;
    const AskPairs &m_asks;
    const std::vector<quint64> &m_askPairChanges;
    std::vector<const WordPairs *> m_lists;
    std::vector<const WordPairs *> m_madeLists;
    // Of the group being read: each word's place in first-seen order, and where it was first seen.
    std::vector<int> m_rank;
    std::vector<qint64> m_firstHolder;
    std::vector<int> m_firstPlace;
};

} // namespace introwork
