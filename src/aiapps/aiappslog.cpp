/*
 * Holds the one definition of the logging category declared in the header.
 */
#include "aiapps/aiappslog.h"

Q_LOGGING_CATEGORY(lcAiapps, "velka.aiapps")
