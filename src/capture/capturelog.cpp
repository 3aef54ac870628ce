/*
 * Defines once the logging category that its header only declares.
 */
#include "capture/capturelog.h"

Q_LOGGING_CATEGORY(lcCapture, "velka.capture")
