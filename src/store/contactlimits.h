#pragma once

// How long a person's texts may be once stored. A file can hold a "name" of megabytes (a quote
// that never closes, a note pasted a thousand times); stored whole it would be laid out, matched
// and searched on every page that shows that person. Longer values are cut, at a character
// boundary, with an ellipsis. Imports and restores bring people in under the same limits.

#include "store/contact.h"

class ContactLimits
{
public:
    // A name, where and when met, a company, a role, a city, a phone number or an e-mail address.
    static constexpr qsizetype fieldLength = 300;
    // How the user met the person, in a sentence or a few.
    static constexpr qsizetype contextLength = 2000;
    // A note: many pages of text.
    static constexpr qsizetype noteLength = 100 * 1000;
    // A link longer than this is no address anybody wrote; it is dropped, since a cut one is wrong.
    static constexpr qsizetype linkLength = 2048;

    ContactLimits() = delete;

    // Fits the person into the limits, and takes out the control characters a value can't hold
    // (line breaks and tabs become spaces, except in notes); whether anything was cut or dropped.
    static bool fit(Contact &contact);
    // The text cut to at most `length` code units, the last of them an ellipsis, never inside a
    // character; whether it was cut.
    static bool cut(QString &text, qsizetype length);
    // One line of text: tabs and line breaks are spaces, other control characters go.
    static void oneLine(QString &text);
};
