#pragma once

#include "ideas/askids.h"
#include "ideas/askpairs.h"
#include "ideas/introcachestate.h"
#include "ideas/introlist.h"
#include "ideas/introrun.h"
#include "ideas/meetchecks.h"
#include "ideas/wordpairs.h"

#include <QList>

#include <memory>
#include <vector>

namespace introwork {

// One run of the introductions, in its phases: what changed, who may meet whom, the asks' pairs,
// the shared interests, then the kept list, best first.
class IntroBuilder
{
public:
    IntroBuilder(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit,
        IntroCache::State &state, const std::atomic_bool *cancelled);

    // Nothing when a run from nothing was stopped: its state is dropped, so the next run starts
    // afresh too. A run after a change is short and always finishes.
    std::shared_ptr<const IntroList::Source> build();

    bool startedAfresh() const { return m_run.full; }
    qsizetype changedPeople() const { return qsizetype(m_run.changed.size()); }

private:
    std::shared_ptr<const IntroList::Source> abandon();
    // Each asker's helpers, read again for the askers a change reaches, and the pairs they make.
    void askPhase();
    // The pairs of shared interests, the kept ones the asks also made adding to their pair.
    void sharedInterestPhase();
    // What the next run needs of the people read again; the slots of the people gone are free for
    // others.
    void keepPeople();
    std::shared_ptr<const IntroList::Source> result();

    // What a helper's outcome reads of a person besides their words.
    static Contact helperLooks(const Contact &contact);
    // Whether a changed person still looks the same to every asker apart from their words.
    static bool sameHelper(const IntroCache::State::Person &before, const PersonDigest &now);

    IntroRun m_run;
    MeetChecks m_checks;
    AskPairs m_asks;
    std::vector<int> m_askers; // the positions of the people who ask, in order
    std::vector<const std::vector<AskIds> *> m_askIds; // per asker, their asks as ids (kept by slot)
    QList<QList<HelperOutcome>> m_outcomes; // per asker, in asker order
    std::vector<quint64> m_askPairChanges; // the asks' pairs made or left since the last run
    std::vector<const WordPairs *> m_lists; // the run's lists of kept pairs, in creation order
    std::vector<const WordPairs *> m_madeLists; // those this run made
};

} // namespace introwork
