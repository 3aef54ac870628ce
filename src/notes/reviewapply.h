#pragma once

// What the review page sends to the store when the user applies a batch, and what it says after:
// the included suggestions as their drafts edit them, the ones left out, and the names of the
// people actually updated.

#include "notes/reviewbatch.h"
#include "notes/reviewdraft.h"
#include "store/network.h"
#include "store/suggestionwrites.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ReviewApply
{
public:
    // The drafts the user touched, keyed by suggestion id (-1 for a suggestion without one).
    using Drafts = QHash<qint64, ReviewDraft>;

    static qint64 draftKey(const Suggestion &suggestion) { return suggestion.id.value_or(-1); }
    // The stored draft, or the suggestion's default draft.
    static ReviewDraft draft(const Drafts &drafts, const Suggestion &suggestion);
    // The batch's suggestions whose draft is included, in batch order.
    static QList<Suggestion> chosen(const ReviewBatch &batch, const Drafts &drafts);
    // The chosen suggestions as their drafts edit them.
    static QList<Suggestion> updates(const ReviewBatch &batch, const Drafts &drafts);
    // The ids of the suggestions the user left out, in batch order.
    static QList<qint64> leftOutIds(const ReviewBatch &batch, const Drafts &drafts);

    // The first names of the people the apply touched, in the order of the updates: only updates
    // the store applied (their row was still pending), a known person only while the network holds
    // them (one deleted meanwhile is left out), someone new only with a first name.
    static QStringList updatedNames(
        const QList<Suggestion> &updates, const SuggestionWrites::Applied &applied, const Network &network);
    // "Updated Ana and Ben. Ctrl+Z undoes." (the undo keys as this system writes them); "Updated.
    // Ctrl+Z undoes." when nobody is left to name.
    static QString appliedNotice(const QStringList &names);
    // "Set aside. Ctrl+Z brings them back."
    static QString setAsideNotice();
    // "Apply", "Apply 1 Update", "Apply 3 Updates".
    static QString applyTitle(qsizetype chosen);
};
