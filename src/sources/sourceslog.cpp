/*
 * Defines the logging category object that the header declares.
 */
#include "sources/sourceslog.h"

Q_LOGGING_CATEGORY(lcSources, "velka.sources")
