#pragma once

#include "commands/bar/commandenvironment.h"
#include "commands/bar/velkacommand.h"

// What can be done with the people selected in the window while it shows a circle, a person or
// Contacts: reach or edit one person, confirm a line waiting on their Send, add the selection to a
// circle or project, start a circle with them, take them out of the circle shown, or delete them.
struct SelectionCommands
{
    SelectionCommands() = delete;

    // The rows in order; empty in any other place or with nobody selected.
    static QList<VelkaCommand> make(const CommandEnvironment &env);
};
