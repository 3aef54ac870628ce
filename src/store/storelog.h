#pragma once

#include <QLoggingCategory>

// Messages of the store library, under the category "velka.store".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
