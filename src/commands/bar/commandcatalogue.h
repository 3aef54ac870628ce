#pragma once

#include "commands/bar/commandenvironment.h"
#include "commands/bar/velkacommand.h"

// Everything the command bar offers for a query and the window's state: the people (found by the
// search, or going cold when nothing is typed), the places, the nine actions and the rows for what
// is selected, filtered by the word rule. Also the sections' headers. Keeps no state.
struct CommandCatalogue
{
    CommandCatalogue() = delete;

    static constexpr qsizetype foundPeople = 8;
    static constexpr qsizetype coldPeople = 5;

    // The rows in display order.
    static QList<VelkaCommand> commands(const QString &query, const CommandEnvironment &env);
    // The header of a group's section; the selection's names the selected item or people.
    static QString groupTitle(VelkaCommand::Group group, const CommandEnvironment &env);
    // The selected Keep Warm item's name, or empty when it is gone.
    static QString selectionName(const KeepWarmItem &item, const CommandEnvironment &env);
};
