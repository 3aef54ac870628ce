#pragma once

#include <QLoggingCategory>

// Messages of the record layer, under the category "velka.db".
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
