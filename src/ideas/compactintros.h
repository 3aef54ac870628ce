#pragma once

#include "ideas/askids.h"
#include "ideas/askpairs.h"
#include "ideas/introlist.h"
#include "ideas/persondigest.h"
#include "ideas/wordpairs.h"
#include "ideas/wordtable.h"
#include "store/contact.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace introwork {

// A suggested introduction, compact: the pair (its two people by slot and the interest words they
// share, count 0 when they share none), the score and the first of the helper outcomes that
// made it.
struct Kept
{
    const KeptPair *pair = nullptr;
    int score = 0;
    int firstAsk = -1;
};

// The introductions of a run, kept compact; each IntroIdea is written when
// asked for, from the texts the run left here. Best first: from the top score down, the ideas of
// the asks' pairs of a score, then the pairs of that score only shared words made, word by word
// as the words were first seen, each word's in its list's order.
class CompactIntros final : public IntroList::Source
{
public:
    // The pairs only shared words made of one score, from one word's list.
    struct LoneRun
    {
        const WordPairs *list = nullptr;
        quint32 begin = 0; // in the list's lone places
        qsizetype before = 0; // the ideas of the score's earlier runs
    };
    // The ideas of one score from the asks, or from shared words alone, in order.
    struct Segment
    {
        qsizetype start = 0; // the first idea's index
        int score = 0;
        bool lone = false;
        size_t from = 0; // the first in kept, or the score's place in lone
    };

    std::vector<qint64> ids; // by slot
    std::vector<std::shared_ptr<const Contact>> contacts; // by slot, for the people in an idea
    std::vector<Kept> kept; // the asks' pairs, best first
    std::vector<std::vector<LoneRun>> lone; // the runs of each score with ideas standing alone
    std::vector<Segment> segments;
    qsizetype count = 0;
    // The lists of shared-interest pairs the ideas point into, and the pairs only the asks made.
    std::vector<SharedPairs> pairLists;
    PairList askPairs;
    std::vector<AskRef> askRefs;
    QList<QList<HelperOutcome>> outcomes; // per asker
    std::vector<int> askers; // per asker, their position
    // The run's digests by position, which the asks' reason lines are written from.
    QList<PersonDigest> digests;
    std::shared_ptr<const WordTable> words; // the table of the pairs' word ids

    qsizetype size() const override { return count; }
    bool names(qsizetype index, qint64 contactId) const override
    {
        const KeptPair &pair = *entry(index).pair;
        return ids[size_t(pair.a)] == contactId || ids[size_t(pair.b)] == contactId;
    }
    std::pair<std::optional<qint64>, std::optional<qint64>> people(qsizetype index) const override
    {
        const KeptPair &pair = *entry(index).pair;
        return { ids[size_t(pair.a)], ids[size_t(pair.b)] };
    }
    IntroIdea at(qsizetype index) const override;
    QList<qsizetype> naming(const QSet<qint64> &contactIds, qsizetype perPerson) const override
    {
        QList<qsizetype> found;
        if (contactIds.isEmpty() || perPerson == 0)
            return found;
        // Each wanted person's room, found once by slot, so the look through the pairs reads
        // nothing else.
        constexpr int unlimited = std::numeric_limits<int>::max();
        std::vector<int> slotOf(ids.size(), -1);
        std::vector<int> room;
        QHash<qint64, int> slots;
        for (size_t position = 0; position < ids.size(); ++position) {
            if (!contactIds.contains(ids[position]))
                continue;
            auto slot = slots.constFind(ids[position]);
            if (slot == slots.cend()) {
                slot = slots.insert(ids[position], int(room.size()));
                room.push_back(
                    perPerson < 0 ? unlimited : int(std::min<qsizetype>(perPerson, unlimited - 1)));
            }
            slotOf[position] = *slot;
        }
        qsizetype open = qsizetype(room.size());
        if (open == 0)
            return found;
        eachInOrder([&](qsizetype i, const KeptPair &pair) {
            const int a = slotOf[size_t(pair.a)];
            const int b = slotOf[size_t(pair.b)];
            const bool namesA = a >= 0 && room[size_t(a)] > 0;
            const bool namesB = b >= 0 && b != a && room[size_t(b)] > 0;
            if (!namesA && !namesB)
                return true;
            found.append(i);
            for (const int slot : { namesA ? a : -1, namesB ? b : -1 }) {
                if (slot >= 0 && room[size_t(slot)] != unlimited && --room[size_t(slot)] == 0)
                    --open;
            }
            return open > 0;
        });
        return found;
    }

    // The idea at index, compact.
    Kept entry(qsizetype index) const
    {
        const auto segment = std::upper_bound(segments.cbegin(), segments.cend(), index,
                                 [](qsizetype i, const Segment &s) { return i < s.start; })
            - 1;
        const qsizetype offset = index - segment->start;
        if (!segment->lone)
            return kept[segment->from + size_t(offset)];
        const std::vector<LoneRun> &runs = lone[segment->from];
        const auto run = std::upper_bound(runs.cbegin(), runs.cend(), offset,
                             [](qsizetype i, const LoneRun &r) { return i < r.before; })
            - 1;
        const WordPairs &list = *run->list;
        return Kept { &list.pairs[list.lone[size_t(run->begin + (offset - run->before))]], segment->score,
            -1 };
    }

    // Calls visit(index, pair) for each idea in order while it returns true.
    template <typename Visit> void eachInOrder(Visit &&visit) const
    {
        qsizetype index = 0;
        for (const Segment &segment : segments) {
            if (!segment.lone) {
                const auto end = segment.from + size_t(nextStart(segment) - segment.start);
                for (size_t i = segment.from; i < end; ++i) {
                    if (!visit(index++, *kept[i].pair))
                        return;
                }
                continue;
            }
            const std::vector<LoneRun> &runs = lone[segment.from];
            for (size_t r = 0; r < runs.size(); ++r) {
                const qsizetype length
                    = (r + 1 < runs.size() ? runs[r + 1].before : nextStart(segment) - segment.start)
                    - runs[r].before;
                const WordPairs &list = *runs[r].list;
                for (qsizetype k = 0; k < length; ++k) {
                    if (!visit(index++, list.pairs[list.lone[size_t(runs[r].begin + k)]]))
                        return;
                }
            }
        }
    }

private:
    qsizetype nextStart(const Segment &segment) const
    {
        const auto at = size_t(&segment - segments.data()) + 1;
        return at < segments.size() ? segments[at].start : count;
    }

    QString phrase(const KeptPair &pair, QStringView tail) const;
    // "Ann is raising a seed round"
    QString asked(int asker, const HelperOutcome &outcome) const;
    // "Bo: Partner, Acme"
    QString offered(int asker, const HelperOutcome &outcome) const;
};

} // namespace introwork
