#pragma once

#include <QLoggingCategory>

// Messages of the fetch library, under the category "velka.fetch".
Q_DECLARE_LOGGING_CATEGORY(lcFetch)
