#include "backup/backuplog.h"

// Debug lines are for whoever looks into a run; standard error shows only what went wrong.
Q_LOGGING_CATEGORY(lcBackup, "velka.backup", QtInfoMsg)
