/*
 * Holds the one definition behind the logging category its header declares.
 */
#include "surfaces/surfaceslog.h"

Q_LOGGING_CATEGORY(lcSurfaces, "velka.surfaces")
