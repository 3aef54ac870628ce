#include "shell/shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "velka.shell")
Q_LOGGING_CATEGORY(lcShellTiming, "velka.shell.timing", QtWarningMsg)
