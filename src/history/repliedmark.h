#pragma once

// The mark in a shared link's history row that says the person answered: how soon, when the chat
// history showed the answer; only that they did, when the user said so.

#include "store/interaction.h"
#include "store/shareoutcome.h"

#include <QString>

#include <optional>

struct RepliedMark
{
    // "Replied · 3h later", or "Replied" alone for an answer the user marked.
    QString title;
    QString help;
    QString symbol = QStringLiteral("arrowshape.turn.up.left");

    // The mark of a touch with this outcome; nothing without an outcome or for one marked as not
    // answered.
    static std::optional<RepliedMark> of(
        const Interaction &entry, const std::optional<ShareOutcome> &outcome);

    friend bool operator==(const RepliedMark &, const RepliedMark &) = default;
};
