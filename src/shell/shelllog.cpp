#include "shell/shelllog.h"

Q_LOGGING_CATEGORY(lcShell, "velka.shell")
