#pragma once

#include <QLoggingCategory>

// Messages of the commands library, under the category "velka.commands".
Q_DECLARE_LOGGING_CATEGORY(lcCommands)
