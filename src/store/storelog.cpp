#include "store/storelog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcStore, "velka.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStoreTiming, "velka.store.timing", QtWarningMsg)
