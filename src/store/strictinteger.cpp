/*
 * Checks the characters by hand, then leaves conversion and the range check to Qt, so "+5" gives 5
 * while "-" and " 5" give none.
 */
#include "store/strictinteger.h"

#include <QString>

std::optional<qint64> strictInteger(QStringView text)
{
    QStringView digits = text;
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}
