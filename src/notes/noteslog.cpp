/*
 * Defines the logging category that the notes code writes to.
 */
#include "notes/noteslog.h"

Q_LOGGING_CATEGORY(lcNotes, "velka.notes")
