#pragma once

#include <QLoggingCategory>

// Messages of the ideas library, under the category "velka.ideas".
Q_DECLARE_LOGGING_CATEGORY(lcIdeas)
