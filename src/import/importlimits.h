#pragma once

// How long a text read from an import may be once stored: the limits every stored person keeps
// (ContactLimits), applied to a read row; the preview says when something was cut.

#include "import/parsedrow.h"
#include "store/contactlimits.h"

class ImportLimits
{
public:
    static constexpr qsizetype fieldLength = ContactLimits::fieldLength;
    static constexpr qsizetype contextLength = ContactLimits::contextLength;
    static constexpr qsizetype noteLength = ContactLimits::noteLength;
    static constexpr qsizetype linkLength = ContactLimits::linkLength;

    ImportLimits() = delete;

    // Fits a read row into the limits; whether anything was cut.
    static bool fit(ParsedRow &row);
    static bool fit(Contact &contact) { return ContactLimits::fit(contact); }
    static bool cut(QString &text, qsizetype length) { return ContactLimits::cut(text, length); }
};
