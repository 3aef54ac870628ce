/*
 * Turns a moment into a day word or weekday plus a time, by counting calendar days between two
 * local dates.
 */
#include "history/relativedaylabel.h"
#include "platform/shorttime.h"

QString relativeDayLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale)
{
    const QDateTime local = date.toLocalTime();
    const QString time = ShortTime::text(local.time(), locale);
    // Dates are compared, not elapsed hours: 23:50 to 00:10 the next day gives 1, so Tomorrow.
    const qint64 days = now.toLocalTime().date().daysTo(local.date());
    if (days == 0)
        return QStringLiteral("Today ") + time;
    if (days == 1)
        return QStringLiteral("Tomorrow ") + time;
    if (days == -1)
        return QStringLiteral("Yesterday ") + time;
    return locale.dayName(local.date().dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}
