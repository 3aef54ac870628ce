#pragma once

#include <QLoggingCategory>

// Messages of the window library, under the category "velka.window".
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
