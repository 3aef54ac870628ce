#pragma once

#include <QLoggingCategory>

// Messages of the keepwarm library, under the category "velka.keepwarm".
Q_DECLARE_LOGGING_CATEGORY(lcKeepwarm)
