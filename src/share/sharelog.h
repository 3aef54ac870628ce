#pragma once

#include <QLoggingCategory>

// Messages of the share library, under the category "velka.share".
Q_DECLARE_LOGGING_CATEGORY(lcShare)
