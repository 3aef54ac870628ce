/*
 * Cuts the raw name, then the contact, whose fit() stands first in the || so that it is never
 * skipped.
 */
#include "import/importlimits.h"

bool ImportLimits::fit(ParsedRow &row)
{
    ContactLimits::oneLine(row.rawName);
    const bool shortened = cut(row.rawName, fieldLength);
    return fit(row.contact) || shortened;
}
