/*
 * Defines the category once; the header only declares it.
 */
#include "window/windowlog.h"

Q_LOGGING_CATEGORY(lcWindow, "velka.window")
