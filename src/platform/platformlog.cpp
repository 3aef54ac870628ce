/*
 * Defines the logging category the platform sources write their messages to.
 */
#include "platform/platformlog.h"

Q_LOGGING_CATEGORY(lcPlatform, "velka.platform")
