#pragma once

#include "commands/bar/commandenvironment.h"
#include "commands/bar/velkacommand.h"
#include "keepwarm/keepwarmitem.h"
#include "people/sendroute.h"

#include <functional>

// The rows a Keep Warm item offers for one person: one per way of reaching them with a prepared
// line, "Copy Message", and the person's profile.
struct PersonCommands
{
    PersonCommands() = delete;

    // One row per route `SendRoute::routes` gives for the person and line, then "Copy Message" for
    // the Keep Warm entry `item`. `hintFirst` puts Ctrl+Return on the first route.
    static void routeCommands(const Contact &person, const KeepWarmItem &item, const QString &message,
        bool hintFirst, const std::function<void(const SendRoute &)> &send, const Outreach &outreach,
        const CommandEnvironment &env, QList<VelkaCommand> &rows);
    // "Open Profile", or "Open Ann’s Profile" when `namesPerson`.
    static void profileCommands(
        const Contact &person, bool namesPerson, const CommandEnvironment &env, QList<VelkaCommand> &rows);
};
