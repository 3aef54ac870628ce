#pragma once

// Tidying a person before it is stored: every write of a person's details
// (adding, saving, applying reviewed suggestions, importing) goes through it.

#include "store/contact.h"

// Trimmed, lower-cased, empty ones and repeats dropped, first order kept.
QStringList normalizedTags(const QStringList &tags);

// The person fit to store: texts trimmed; tags trimmed, lower-cased and
// without repeats; circles cleaned, each kept once in its first spelling; and
// the company website from a work e-mail address added when the person has no
// website link yet. Pure; the person passed in is left unchanged.
Contact tidied(const Contact &contact);
