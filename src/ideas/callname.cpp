/*
 * Picks the first name, falling back to the full name.
 */
#include "ideas/callname.h"

QString callName(const Contact &contact)
{
    return contact.firstName.isEmpty() ? contact.fullName() : contact.firstName;
}
