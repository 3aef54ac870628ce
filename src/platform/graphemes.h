#pragma once

#include <QString>

// Counting and cutting texts by user-perceived characters (grapheme clusters),
// so a cut never splits an accent from its letter or a surrogate pair.

qsizetype graphemeCount(const QString &text);
// The first `count` characters of the text (the whole text when it is shorter).
QString graphemePrefix(const QString &text, qsizetype count);
