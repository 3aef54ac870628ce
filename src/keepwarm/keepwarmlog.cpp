/*
 * Defines the logging category that the header declares for the library's messages.
 */
#include "keepwarm/keepwarmlog.h"

Q_LOGGING_CATEGORY(lcKeepwarm, "velka.keepwarm")
