#include "history/repliedmark.h"

#include "ideas/whatlanded.h"

std::optional<RepliedMark> RepliedMark::of(
    const Interaction &entry, const std::optional<ShareOutcome> &outcome)
{
    if (!outcome || outcome->source == ShareOutcome::Source::notReplied)
        return std::nullopt;
    const std::optional<QString> delay = WhatLanded::Reply { entry, *outcome, QString() }.delayText();
    RepliedMark mark;
    mark.title = delay ? QStringLiteral("Replied · ") + *delay : QStringLiteral("Replied");
    mark.help = outcome->source == ShareOutcome::Source::messages
        ? QStringLiteral("They texted back after this, as Messages shows")
        : QStringLiteral("You marked this as replied");
    return mark;
}
