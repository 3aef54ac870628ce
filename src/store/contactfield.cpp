/*
 * Splits the contact table's columns into two fixed lists: text fields, each with a pointer to its
 * Contact member and the rules for it, and the rest by name. Loops reach a value through the
 * pointer, so they need no code per field.
 */
#include "store/contactfield.h"

// The values in a row go by position: column, text, list, limit, searched, shownToApps,
// searchedByApps. The links row ends in false, true, false: shown to AI apps, but in neither
// search.
const std::vector<ContactField> &ContactField::all()
{
    using L = ContactField::Limit;
    // Phone and e-mail stay out of the search and away from AI apps; the met date is shown to
    // AI apps and found by their search, but not by the people search.
    static const std::vector<ContactField> fields {
        { QStringLiteral("firstName"), &Contact::firstName, nullptr, L::oneLine, true, true, true },
        { QStringLiteral("lastName"), &Contact::lastName, nullptr, L::oneLine, true, true, true },
        { QStringLiteral("phone"), &Contact::phone, nullptr, L::oneLine, false, false, false },
        { QStringLiteral("email"), &Contact::email, nullptr, L::oneLine, false, false, false },
        { QStringLiteral("company"), &Contact::company, nullptr, L::oneLine, true, true, true },
        { QStringLiteral("role"), &Contact::role, nullptr, L::oneLine, true, true, true },
        { QStringLiteral("city"), &Contact::city, nullptr, L::oneLine, true, true, true },
        { QStringLiteral("metEvent"), &Contact::metEvent, nullptr, L::oneLine, true, true, true },
        { QStringLiteral("metDate"), &Contact::metDate, nullptr, L::oneLine, false, true, true },
        { QStringLiteral("metContext"), &Contact::metContext, nullptr, L::context, true, true, true },
        { QStringLiteral("notes"), &Contact::notes, nullptr, L::note, true, true, true },
        { QStringLiteral("tags"), nullptr, &Contact::tags, L::oneLine, true, true, true },
        { QStringLiteral("circles"), nullptr, &Contact::circles, L::oneLine, true, true, true },
        { QStringLiteral("links"), nullptr, &Contact::links, L::link, false, true, false },
    };
    return fields;
}

// Together with all() this names each column of Contact::columnNames() once: 14 text fields and
// these 5 make its 19.
const QStringList &ContactField::otherColumns()
{
    static const QStringList columns {
        QStringLiteral("id"),
        QStringLiteral("cadenceDays"),
        QStringLiteral("createdAt"),
        QStringLiteral("isSample"),
        QStringLiteral("touchClockFrom"),
    };
    return columns;
}
