#pragma once

// The history tests' real store, with the share flow's context on it: an undo stack that takes
// named two-way steps, and the failure sentences the writes told of.

#include "../history/historytesting.h"

#include "share/sharecontext.h"

#include <QStringList>

class ShareFixture : public HistoryFixture
{
public:
    ShareContext context(Handoffs *handoffs = nullptr)
    {
        ShareContext made;
        made.store = store.get();
        made.handoffs = handoffs;
        made.registerUndo = [this](const QString &name, std::function<void()> redo,
                                std::function<void()> undoIt, const QString &secondName) {
            pushTwoWayUndo(&undo, name, std::move(redo), std::move(undoIt), secondName);
        };
        made.failed = [this](const QString &sentence) { failures.append(sentence); };
        return made;
    }

    // From now on, every write to the saved finds fails with SQLite's error.
    void breakSavedFinds()
    {
        await(store->write<int>([](db::Connection &c) {
            for (const char *event : { "INSERT", "UPDATE", "DELETE" }) {
                c.execute(
                    QStringLiteral("CREATE TRIGGER \"refuse_saved_%1\" BEFORE %1 ON \"savedFind\" BEGIN "
                                   "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                        .arg(QLatin1String(event)));
            }
            return 0;
        }));
    }

    QStringList failures;
};
