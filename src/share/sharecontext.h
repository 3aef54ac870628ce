#pragma once

// What the share flow's writes need beside the session: the store, the shared hand-offs, where an
// undo step goes and who hears of a failure. Main thread only.

#include "store/store.h"

#include <QPointer>
#include <QString>

#include <functional>

class Handoffs;
class RankIndex;

struct ShareContext
{
    // Registers a two-way step: redo makes the change again, undo takes it back; the step reads
    // under the second name while it waits to be redone.
    using RegisterUndo = std::function<void(const QString &name, std::function<void()> redo,
        std::function<void()> undo, const QString &secondName)>;

    QPointer<Store> store;
    Handoffs *handoffs = nullptr;
    // None: the touch is logged and cannot be undone.
    RegisterUndo registerUndo;
    // The sentence of a failed write (the write is logged as well).
    std::function<void(const QString &sentence)> failed;
    // The ranking index to rank with, when one is at hand.
    std::function<const RankIndex *()> index;

    // The index of the store's current ideas, none before the first run is published or once the
    // store is gone. Views that rank with it redraw on the store's ideasChanged as well.
    static std::function<const RankIndex *()> rankingOf(Store *store);

    // A ranking over everyone waits for the index while the store works out its first ideas: without
    // it the ranking reads every person's texts on the main thread, seconds at tens of thousands.
    bool waitsForIndex() const;
};
