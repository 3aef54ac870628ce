#pragma once

#include "store/contact.h"

#include <QString>

// The name a sentence calls a person by: their first name, or their full name
// ("(no name)" when they have none) when the first name is empty.
QString callName(const Contact &contact);
