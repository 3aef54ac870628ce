/*
 * Tells whether a Keep Warm entry is still on the board by searching the list for its kind.
 */
#include "window/keepwarmline.h"

#include "keepwarm/board/keepwarmboard.h"

#include <algorithm>

bool KeepWarmLine::onBoard(const KeepWarmBoard &board, const KeepWarmItem &item)
{
    switch (item.kind()) {
    case KeepWarmItem::Kind::cold:
        // The row menu searches board.cold instead, so an entry can be found here and still get no
        // menu.
        return board.allCold.indexOfPerson(item.number()) >= 0;
    case KeepWarmItem::Kind::followUp:
        return std::any_of(board.ideas.followUps.cbegin(), board.ideas.followUps.cend(),
            [&](const FollowUp &followUp) { return followUp.key == item.text(); });
    case KeepWarmItem::Kind::jobChange:
        return std::any_of(board.jobChanges.cbegin(), board.jobChanges.cend(),
            [&](const JobChangeIdea &idea) { return idea.id() == item.text(); });
    default:
        // Only the pages above keep a line.
        return true;
    }
}
