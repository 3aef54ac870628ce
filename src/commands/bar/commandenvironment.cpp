/*
 * Supplies the rows with what they act through: an Outreach tied to this environment, the recent
 * finds' keys, the circles, and the way to a person's page. Missing objects give empty results or
 * no action.
 */
#include "commands/bar/commandenvironment.h"

#include "share/recentfinds.h"

Outreach CommandEnvironment::makeOutreach(const KeepWarmBoard &shown) const
{
    Outreach::Environment env = outreach;
    env.store = store;
    env.workspace = workspace;
    env.undoStack = undoStack;
    env.handoffs = handoffs;
    // A board source already set in outreach wins, then this environment's own; failing both, the
    // given board is returned every time.
    if (!env.currentBoard) {
        if (this->board)
            env.currentBoard = this->board;
        else
            env.currentBoard = [shown] { return shown; };
    }
    return Outreach(env, shown);
}

QSet<QString> CommandEnvironment::recentKeys() const
{
    QSet<QString> keys;
    if (!store)
        return keys;
    const QList<Handoffs::Handoff> pending = handoffs ? handoffs->pending() : QList<Handoffs::Handoff>();
    for (const RecentFind &find : recentFinds(store->network(), pending))
        keys.insert(find.key);
    return keys;
}

void CommandEnvironment::showPerson(std::optional<qint64> id) const
{
    if (workspace)
        workspace->showPerson(id);
}

QList<Circles::Summary> CommandEnvironment::circles() const
{
    if (!store)
        return {};
    // Kept for the last snapshot: each keystroke asks again, and the people rarely change meanwhile.
    static std::weak_ptr<const Network> seen;
    static QList<Circles::Summary> summaries;
    const std::shared_ptr<const Network> network = store->network();
    // A weak pointer doesn't keep an old snapshot alive, and once that is freed, lock() gives null
    // and forces new summaries.
    if (seen.lock() != network) {
        summaries = Circles::summaries(network->contacts);
        seen = network;
    }
    return summaries;
}
