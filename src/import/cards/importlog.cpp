/*
 * Defines the logging category once, for all users of the declaration.
 */
#include "import/cards/importlog.h"

Q_LOGGING_CATEGORY(lcImport, "velka.import")
