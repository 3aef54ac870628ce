#include "store/storelog.h"

Q_LOGGING_CATEGORY(lcStore, "velka.store")
Q_LOGGING_CATEGORY(lcStoreTiming, "velka.store.timing", QtWarningMsg)
