#include "commands/bar/commandenvironment.h"

#include "commands/recentfinds.h"

Outreach CommandEnvironment::makeOutreach(const KeepWarmBoard &board) const
{
    Outreach::Environment env = outreach;
    env.store = store;
    env.workspace = workspace;
    env.undoStack = undoStack;
    env.handoffs = handoffs;
    if (!env.currentBoard) {
        if (this->board)
            env.currentBoard = this->board;
        else
            env.currentBoard = [board] { return board; };
    }
    return Outreach(env, board);
}

QSet<QString> CommandEnvironment::recentKeys() const
{
    QSet<QString> keys;
    if (!store)
        return keys;
    const QList<Handoffs::Handoff> pending = handoffs ? handoffs->pending() : QList<Handoffs::Handoff>();
    for (const RecentFind &find : recentFinds(*store->network(), pending))
        keys.insert(find.key);
    return keys;
}

void CommandEnvironment::showPerson(std::optional<qint64> id) const
{
    if (!workspace)
        return;
    workspace->setDestination(Destination::contacts());
    workspace->selectContact(id);
}
