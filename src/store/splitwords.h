#pragma once

#include <QString>
#include <QStringList>

// The words of a text: the maximal runs of user-perceived characters that are letters or numbers,
// in order. Every other character (space, punctuation, symbol, emoji) separates. The case is
// kept: callers lower-case the text first when they compare words. Shared by card reading, the
// command bar's matching, the going-cold rule's text tests and note reading.
QStringList splitWords(const QString &text);

// Whether a user-perceived character (its first code point decides) is a letter or a number.
bool isLetterOrNumberCharacter(QStringView character);
