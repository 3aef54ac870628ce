#pragma once

#include <QString>

// Texts that came from outside Velka (an AI app, the intents, an import) as Velka shows them. Such a
// text may hold control characters, and direction controls that would turn "evil" into "live" or
// drag Velka's own words around it out of order.

// The text without control characters (line breaks and tabs stay) and without the direction
// controls that reach past a text's own letters: embeddings, overrides and isolates.
QString cleanedOutsideText(const QString &text);

// The text as one name has to read when it asks for something (an AI app asking to use Velka):
// without any control character, line breaks and tabs included, and without any invisible
// formatting character (zero-width spaces and joiners, direction marks and controls, the
// byte-order mark), so no hidden character makes one name look like another.
QString visibleOutsideText(const QString &text);

// The cleaned text isolated (U+2068 … U+2069), for where it stands among Velka's own words
// ("Logged by " and the app): its direction can't spill into the words around it. Empty stays
// empty.
QString isolatedOutsideText(const QString &text);
