#pragma once

// Snapshots as test data, for every test of the folder (they compile together).

#include "surfaces/widgetsnapshot.h"

#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(std::optional<WidgetSnapshot>)
