/*
 * Defines lcCommands, a logging category switched by the name "velka.commands".
 */
#include "commands/commandslog.h"

Q_LOGGING_CATEGORY(lcCommands, "velka.commands")
