#pragma once

#include <QLoggingCategory>

// Messages of the people library, under the category "velka.people".
Q_DECLARE_LOGGING_CATEGORY(lcPeople)
// The moments the people views reach the screen, for timing the application from outside; silent
// unless asked for ("velka.people.timing.info=true").
Q_DECLARE_LOGGING_CATEGORY(lcPeopleTiming)
