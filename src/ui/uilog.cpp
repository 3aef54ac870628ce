#include "ui/uilog.h"

Q_LOGGING_CATEGORY(lcUi, "velka.ui")
