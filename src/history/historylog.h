#pragma once

#include <QLoggingCategory>

// Messages of the history library, under the category "velka.history".
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
