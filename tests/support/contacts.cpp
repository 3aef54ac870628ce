/*
 * Builds contacts by setting the given fields on a new Contact and leaving its other fields as
 * they start.
 */
#include "support/contacts.h"

Contact person(std::optional<qint64> id, const QString &first, const QString &last)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    return c;
}

Contact named(const QString &first, const QString &last, const QStringList &circles)
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    c.circles = circles;
    return c;
}
