/*
 * Compiles one shared pattern on the first call and returns that same object afterwards.
 */
#include "import/cards/eventwords.h"

// The \b at both ends keeps matches to whole words: "fairs" matches, "fairly" does not. Unicode
// properties make accented letters count as word characters.
const QRegularExpression &eventWords()
{
    // untranslated: the words an event's name is read by
    static const QRegularExpression pattern(
        QStringLiteral("\\b(conferences?|summits?|meet-?ups?|hackathons?|demo days?|pitch nights?|festivals?|"
                       "expos?|conventions?|retreats?|workshops?|mixers?|networking|happy hours?|"
                       "startup weekend|(startup|tech|design|founders?|innovation) weeks?|forums?|"
                       "symposi(um|a)|fairs?|galas?|socials?|launch part(y|ies)|unconference|barcamp|"
                       "meet and greet)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}
