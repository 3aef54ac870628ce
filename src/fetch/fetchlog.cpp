#include "fetch/fetchlog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcFetch, "velka.fetch", QtInfoMsg)
