#include "people/peoplelog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcPeople, "velka.people", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPeopleTiming, "velka.people.timing", QtWarningMsg)
