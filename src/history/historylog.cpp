/*
 * Defines the logging category through which the history code reports its warnings.
 */
#include "history/historylog.h"

Q_LOGGING_CATEGORY(lcHistory, "velka.history")
