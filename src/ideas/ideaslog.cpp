/*
 * Defines the logging category object that the header only declares.
 */
#include "ideas/ideaslog.h"

Q_LOGGING_CATEGORY(lcIdeas, "velka.ideas")
