/*
 * Defines the logging category that the header declares for its includers.
 */
#include "share/sharelog.h"

Q_LOGGING_CATEGORY(lcShare, "velka.share")
