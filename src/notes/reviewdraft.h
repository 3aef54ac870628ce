#pragma once

// The user's pending decisions about one suggestion on the review page: taken or left out, the
// note as edited, which of the suggested role, company and tags to take, and whom it is about.

#include "store/suggestion.h"

#include <QSet>
#include <QString>

#include <optional>

struct ReviewDraft
{
    bool included = true;
    QString note;
    bool role = false;
    bool company = false;
    QSet<QString> tags;
    // Absent: the suggestion's own person. Present: the person chosen on the card, or someone new
    // when the inner value is absent.
    std::optional<std::optional<qint64>> person;

    ReviewDraft() = default;
    // The default draft: included, the suggestion's note, role and company on when suggested,
    // every suggested tag, no person chosen.
    explicit ReviewDraft(const Suggestion &suggestion);

    // The suggestion as the draft edits it: the note as typed, the role and company emptied when
    // not taken, only the chosen tags (in the suggestion's order), and the chosen person (an
    // existing person empties the names; someone new keeps them).
    Suggestion applied(const Suggestion &suggestion) const;

    friend bool operator==(const ReviewDraft &, const ReviewDraft &) = default;
};
