#pragma once

#include "commands/bar/commandenvironment.h"
#include "commands/bar/velkacommand.h"

// The rows for the Keep Warm item selected on the board (or a project's page): the same actions as
// the item's page, from confirming a waiting line to reaching out, introductions, setting an idea
// aside, projects and the LinkedIn reminder.
struct KeepWarmCommands
{
    KeepWarmCommands() = delete;

    // The rows in order; empty unless the window shows Keep Warm or a project with an item selected.
    static QList<VelkaCommand> make(const CommandEnvironment &env);
};
