#include "shell/shelllog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcShell, "velka.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShellTiming, "velka.shell.timing", QtWarningMsg)
