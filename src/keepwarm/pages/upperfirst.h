#pragma once

#include <QString>

// The text with its first character upper-cased and the rest as it is: a phrase made the start of a
// line ("Starting a new job"), a project's name shown on its own. A character outside the basic
// plane is upper-cased whole. An empty text stays empty.
QString upperFirst(const QString &text);
