#include "people/peoplelog.h"

Q_LOGGING_CATEGORY(lcPeople, "velka.people")
