#pragma once

// The two actions of a review page: Apply writes the chosen suggestions, edited by their drafts, in
// one call and removes those left out; Set Aside removes the whole batch and changes nobody. Each
// moves the Keep Warm selection on, shows its notice and registers one undo step, and does so only
// once its write has committed: a write that fails logs its reason, shows its sentence as the
// window's failure notice and leaves nothing to undo. Main thread only.

#include "keepwarm/board/keepwarmboard.h"
#include "notes/reviewapply.h"
#include "notes/reviewbatch.h"
#include "store/store.h"
#include "store/suggestion.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class Workspace;

class ReviewActions
{
public:
    struct Environment
    {
        QPointer<Store> store;
        QPointer<Workspace> workspace;
    };

    // `board` is the board the page was showing: it picks the item to select once the batch leaves.
    ReviewActions(Environment environment, KeepWarmBoard board);

    // Applies `updates` and then removes `leftOut`. `done` runs once the store has answered, with
    // whether the apply went through, so the page can take its next Apply. `drafts` are the page's
    // ticks and edits, which an undo gives back to the batch's page.
    void apply(const ReviewBatch &batch, const QList<Suggestion> &updates, const QList<qint64> &leftOut,
        std::function<void(bool applied)> done, const ReviewApply::Drafts &drafts = {}) const;
    // Removes every suggestion of the batch.
    void setAside(const ReviewBatch &batch) const;

    // "Updated Ana and Ben. Ctrl+Z undoes.", naming the people the apply updated as they are
    // called now; "Updated. Ctrl+Z undoes." when none of them is left to name (all deleted
    // meanwhile, say), rather than a sentence with a gap in it.
    static QString appliedNotice(
        const QList<Suggestion> &updates, const Store::Applied &applied, const Network &network);

private:
    Environment m_env;
    KeepWarmBoard m_board;
};
