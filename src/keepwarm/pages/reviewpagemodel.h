#pragma once

#include "keepwarm/board/keepwarmboard.h"
#include "notes/reviewapply.h"
#include "notes/reviewbatch.h"
#include "notes/reviewdraft.h"
#include "store/suggestion.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What the review page of one batch of suggested updates holds and shows: the batch as the board
// has it now, the user's drafts of its suggestions (a suggestion gets one the first time its card
// changes), which suggestions are chosen, what applying them sends, and the page's texts. Nothing
// about a person changes until the user applies.
struct ReviewPageModel
{
    ReviewBatch batch;
    // Suggestion id (-1 for a row without one) → the user's draft.
    ReviewApply::Drafts drafts;

    // The batch with this id on the board, or none once it has left.
    static std::optional<ReviewBatch> batchOn(const KeepWarmBoard &board, const QString &batchId);

    static qint64 key(const Suggestion &suggestion) { return ReviewApply::draftKey(suggestion); }
    // The stored draft, else the default one.
    ReviewDraft draft(const Suggestion &suggestion) const;
    void setDraft(const Suggestion &suggestion, const ReviewDraft &draft);

    // The suggestions whose draft is included, in batch order.
    QList<Suggestion> chosen() const;
    // Every chosen suggestion, edited.
    QList<Suggestion> updates() const;
    // The ids of the suggestions the user left out; a suggestion never touched is never left out.
    QList<qint64> leftOut() const;
    // The ids of every suggestion of the batch.
    QList<qint64> allIds() const;

    QString title() const { return batch.title(); }
    // Who suggested these and that nothing changes yet.
    QString explanation(bool modelAvailable) const;
    // "Apply", "Apply 1 Update", "Apply 3 Updates".
    QString applyTitle() const;
    bool canApply() const { return !chosen().isEmpty(); }
    // The foot: "Ctrl+Return applies · Ctrl+Z undoes afterwards".
    static QString footer();
    static QString setAsideHelp();
};
