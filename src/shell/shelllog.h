#pragma once

#include <QLoggingCategory>

// Messages of the shell library, under the category "velka.shell".
Q_DECLARE_LOGGING_CATEGORY(lcShell)
// The moments bench/app/velka-timing.py times ("velka.shell.timing", silent unless its info is on).
Q_DECLARE_LOGGING_CATEGORY(lcShellTiming)
