#pragma once

#include "ideas/askids.h"
#include "ideas/persondigest.h"

#include <QList>

#include <optional>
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

    // The helpers of the askers read again (`reading`: places in `askers`, whose asks are
    // `askIds`), into their places in `outcomes`. Askers often ask alike, so each distinct set of
    // asks is ranked once on the engine's threads; an asker then reads its ranked helpers only as
    // far as their kept top, and reads every candidate only when the held ones run out first.
    void readAskers(const std::vector<int> &reading, const std::vector<int> &askers,
        const std::vector<const std::vector<AskIds> *> &askIds, QList<QList<HelperOutcome>> &outcomes);

    // Whether an asker reads their asks' ranked helpers only as far as their kept top (off only in
    // tests, to compare with reading every candidate).
    static void setBounded(bool bounded);

private:
    // A helper an asker's asks found, in the order first found (by ask, then by position).
    struct Helper
    {
        int position;
        int best = -1; // highest offer score
        int bestAsk = -1; // the earliest ask reaching it
        int matches = 0;

        int rank() const { return best + 3 * (matches - 1); }
    };

    // The helpers a set of asks finds, best first as an asker of them ranks them, before who may
    // meet whom: askers often ask alike, and whether two may meet does not depend on the ask.
    // Only the first are held, enough for an asker to pass over the few they may not meet.
    struct RankedHelpers
    {
        std::vector<Helper> best;
        std::vector<int> foundAt; // each one's place in found
        bool cut = false; // more were found than are held
    };

    int wordId(const QString &text) const;
    void gatherHolders(const std::vector<const std::vector<AskIds> *> &asks);
    std::vector<int> candidates(const AskIds &ask) const;
    template <typename Visit> void scoreAsk(const AskIds &ids, Visit &&visit) const;
    template <typename Accept>
    std::vector<Helper> helpersFound(const std::vector<AskIds> &asks, Accept &&accept) const;
    bool ranksAbove(const Helper &x, int xFound, const Helper &y, int yFound) const;
    QList<HelperOutcome> helpersOf(int asker, const std::vector<AskIds> &asks) const;
    RankedHelpers rankedHelpers(const std::vector<AskIds> &asks) const;
    std::optional<QList<HelperOutcome>> helpersOf(int asker, const RankedHelpers &ranked) const;
    static int offerScore(const AskIds &ask, const PersonDigest &person);

    const IntroRun &m_run;
    const MeetChecks &m_checks;
    // word id → the people whose tags, inferred tags, role words or note
    // words hold it, ascending.
    std::vector<std::vector<int>> m_tagHolders;
    std::vector<std::vector<int>> m_inferredHolders;
    std::vector<std::vector<int>> m_roleHolders;
    std::vector<std::vector<int>> m_noteHolders;
};

} // namespace introwork
