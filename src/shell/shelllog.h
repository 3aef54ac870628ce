#pragma once

#include <QLoggingCategory>

// Messages of the shell library, under the category "velka.shell".
Q_DECLARE_LOGGING_CATEGORY(lcShell)
