#pragma once

#include <QLoggingCategory>

// Messages of the import library, under the category "velka.import".
Q_DECLARE_LOGGING_CATEGORY(lcImport)
