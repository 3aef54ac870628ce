#pragma once

#include <QLoggingCategory>

// Messages of the store library, under the category "velka.store".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
// The moments bench/app/velka-timing.py times ("velka.store.timing", silent unless its info is on).
Q_DECLARE_LOGGING_CATEGORY(lcStoreTiming)
