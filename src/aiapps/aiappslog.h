#pragma once

#include <QLoggingCategory>

// Messages of the aiapps library, under the category "velka.aiapps".
Q_DECLARE_LOGGING_CATEGORY(lcAiapps)
