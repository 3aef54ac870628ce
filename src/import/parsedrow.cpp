#include "import/parsedrow.h"

#include "import/nameconvention.h"

Contact ParsedRow::emptyContact()
{
    Contact contact;
    contact.cadenceDays = 0;
    return contact;
}

ParsedRow ParsedRow::finished(Contact contact, const QString &name)
{
    const NameConvention::Decoded decoded = NameConvention::decode(name);
    contact.firstName = decoded.firstName;
    contact.lastName = decoded.lastName;
    contact.metEvent = decoded.metEvent;
    contact.metDate = decoded.metDate;
    return ParsedRow { std::move(contact), name, decoded.matched };
}
