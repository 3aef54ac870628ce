#include "store/callname.h"

QString callName(const Contact &contact)
{
    const QString first = contact.firstName.trimmed();
    if (!first.isEmpty())
        return first;
    const QString last = contact.lastName.trimmed();
    return last.isEmpty() ? QStringLiteral("(no name)") : last;
}
