#pragma once

#include <QLoggingCategory>

// Messages of the feed sources, under the category "velka.sources".
Q_DECLARE_LOGGING_CATEGORY(lcSources)
