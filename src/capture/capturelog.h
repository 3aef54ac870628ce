#pragma once

#include <QLoggingCategory>

// Messages of the capture library, under the category "velka.capture".
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
