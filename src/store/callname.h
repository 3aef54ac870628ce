#pragma once

#include "store/contact.h"

#include <QString>

// The name a sentence calls a person by, the one rule for every text that names someone by first
// name: the first name trimmed; when that is blank, their full name of what is left ("(no name)"
// when nothing is).
QString callName(const Contact &contact);
