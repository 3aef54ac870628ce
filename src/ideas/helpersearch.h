#pragma once

#include "ideas/askids.h"
#include "ideas/persondigest.h"

#include <QList>

#include <vector>

namespace introwork {

class MeetChecks;
struct IntroRun;

// The helpers of a run's askers: for each asker, the people whose tags, roles and notes meet their
// asks, ranked, at most the run's limit of them.
class HelperSearch
{
public:
    HelperSearch(const IntroRun &run, const MeetChecks &checks);

    // An ask as ids of the run's word table.
    AskIds askIds(const PersonDigest::Ask &ask) const;
    // Looks up again the texts of the asks that had no id (-1); whether some still have none.
    bool lookUpMissing(std::vector<AskIds> &ids, const QList<PersonDigest::Ask> &asks) const;

    // The helpers of the askers read again (`reading`: places in `askers`, whose asks are
    // `askIds`), into their places in `outcomes`, read on the engine's threads.
    void readAskers(const std::vector<int> &reading, const std::vector<int> &askers,
        const std::vector<const std::vector<AskIds> *> &askIds, QList<QList<HelperOutcome>> &outcomes);

    // Whether the run's changed people (`changedNow`: the positions of those still here) can move
    // the helpers an unchanged asker kept (`kept`, by slot): one of them was kept, or now meets one
    // of the asks and ranks at least as high as the lowest kept one.
    bool changeReaches(int asker, const QList<HelperOutcome> &kept, const std::vector<AskIds> &asks,
        const std::vector<int> &changedNow) const;

    // Whether an asker's asks are scored once for each kind of helper (the default), or for every
    // candidate; the helpers found are the same either way. For tests.
    static void setBounded(bool bounded);

private:
    // Who is under each word the asks being read name, by kind: tags and inferred tags for the
    // asks' concepts, role and note words for their words. Each list ascending.
    struct Holders
    {
        std::vector<std::vector<int>> tag;
        std::vector<std::vector<int>> inferred;
        std::vector<std::vector<int>> role;
        std::vector<std::vector<int>> note;
        size_t count = 0; // how many may be listed
    };

    // A helper an asker's asks found, in the order first found (by ask, then by position).
    struct Helper
    {
        int position;
        int best = -1; // highest offer score
        int bestAsk = -1; // the earliest ask reaching it
        int matches = 0;

        int rank() const { return best + 3 * (matches - 1); }
    };

    int wordId(const QString &text) const;
    // Which word ids the asks name as concepts and as words.
    void markWanted(const std::vector<const std::vector<AskIds> *> &asks);
    void gatherHolders();
    void gatherKinds();
    std::vector<int> candidates(const AskIds &ask, const Holders &holders) const;
    template <typename Visit> void scoreAsk(const AskIds &ids, const Holders &holders, Visit &&visit) const;
    template <typename Accept>
    std::vector<Helper> helpersFound(const std::vector<AskIds> &asks, Accept &&accept) const;
    bool ranksAbove(const Helper &x, int xFound, const Helper &y, int yFound) const;
    // One asker's helpers from reading every candidate of every ask.
    QList<HelperOutcome> helpersOf(int asker, const std::vector<AskIds> &asks) const;
    // The same from scoring each kind of helper once per ask.
    QList<HelperOutcome> keptHelpersOf(int asker, const std::vector<AskIds> &asks) const;
    static int offerScore(const AskIds &ask, const PersonDigest &person);

    const IntroRun &m_run;
    const MeetChecks &m_checks;
    std::vector<char> m_concepts; // by word id: an ask names it as a concept
    std::vector<char> m_named; // by word id: an ask names it as a word
    // Of everyone (`m_people`), or of each kind of helper (`m_kinds`): people who hold the same of
    // every word the asks name, as tags, inferred tags, role and note words, score the same for
    // every ask, so an ask is scored once for all of them.
    Holders m_people;
    Holders m_kinds;
    // Each kind's people, newest first, then by position.
    std::vector<std::vector<int>> m_kindMembers;
};

} // namespace introwork
