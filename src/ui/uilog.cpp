#include "ui/uilog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcUi, "velka.ui", QtInfoMsg)
