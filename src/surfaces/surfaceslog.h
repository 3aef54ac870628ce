#pragma once

#include <QLoggingCategory>

// Messages of the surfaces library, under the category "velka.surfaces".
Q_DECLARE_LOGGING_CATEGORY(lcSurfaces)
