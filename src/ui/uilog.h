#pragma once

#include <QLoggingCategory>

// Messages of the ui library, under the category "velka.ui".
Q_DECLARE_LOGGING_CATEGORY(lcUi)
