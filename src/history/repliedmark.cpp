/*
 * Builds the reply mark from a share outcome, with the delay's wording taken from
 * WhatLanded::Reply.
 */
#include "history/repliedmark.h"

#include "ideas/whatlanded.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct RepliedMarkTexts
{
    Q_DECLARE_TR_FUNCTIONS(RepliedMarkTexts)
};

} // namespace

std::optional<RepliedMark> RepliedMark::of(
    const Interaction &entry, const std::optional<ShareOutcome> &outcome)
{
    if (!outcome || outcome->source == ShareOutcome::Source::notReplied)
        return std::nullopt;
    // A temporary Reply works out the delay; when it gives none, the title below falls back to the
    // bare word.
    const std::optional<QString> delay = WhatLanded::Reply { entry, *outcome, QString() }.delayText();
    RepliedMark mark;
    mark.title = delay ? RepliedMarkTexts::tr("Replied · %1").arg(*delay) : RepliedMarkTexts::tr("Replied");
    // Whatever source passed the check above and is not messages gets the user-marked wording.
    mark.help = outcome->source == ShareOutcome::Source::messages
        ? RepliedMarkTexts::tr("They texted back after this, as Messages shows")
        : RepliedMarkTexts::tr("You marked this as replied");
    return mark;
}
