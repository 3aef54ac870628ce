#pragma once

#include <QLoggingCategory>

// Messages of the backup library, under the category "velka.backup".
Q_DECLARE_LOGGING_CATEGORY(lcBackup)
