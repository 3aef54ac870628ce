#pragma once

#include <QString>

// The full name of the account running Velka, as the password database has it: the first field of
// the comment (GECOS) field, with "&" standing for the capitalised login name. Empty when the
// account has no entry or no name.
QString accountFullName();
