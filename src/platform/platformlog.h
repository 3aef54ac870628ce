#pragma once

#include <QLoggingCategory>

// Messages of the platform library, under the category "velka.platform".
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
