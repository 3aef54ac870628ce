/*
 * Holds the one definition of the logging category the header declares.
 */
#include "store/db/dblog.h"

Q_LOGGING_CATEGORY(lcDatabase, "velka.db")
