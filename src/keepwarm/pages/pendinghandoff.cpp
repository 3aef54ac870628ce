/*
 * Walks the board's waiting lines in order and stops at the first match; one exactly
 * Handoffs::lifetimeSeconds old no longer counts.
 */
#include "keepwarm/pages/pendinghandoff.h"

#include "keepwarm/board/keepwarmboard.h"

std::optional<Handoffs::Handoff> pendingHandoff(
    const KeepWarmBoard &board, const Handoffs::Place &place, const QDateTime &now)
{
    for (const Handoffs::Handoff &handoff : board.waiting) {
        if (handoff.place == place && handoff.at.secsTo(now) < Handoffs::lifetimeSeconds)
            return handoff;
    }
    return std::nullopt;
}
