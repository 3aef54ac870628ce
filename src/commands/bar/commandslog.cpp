#include "commands/bar/commandslog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcCommands, "velka.commands", QtInfoMsg)
