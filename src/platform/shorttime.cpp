/*
 * Derives a time pattern without seconds from the locale's short format and writes times with it.
 */
#include "platform/shorttime.h"

#include <QRegularExpression>

QString ShortTime::format(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Quotes are excluded, so quoted literal text keeps its closing quote.
    static const QRegularExpression seconds(QStringLiteral("[^A-Za-z']*s+"));
    format.remove(seconds);
    return format.trimmed();
}

QString ShortTime::text(const QTime &time, const QLocale &locale)
{
    return locale.toString(time, format(locale));
}
