#include "store/daytext.h"

#include <QDate>

QString DayText::shown(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    // Only the exact "yyyy-MM-dd" form: "2023" or "2023-11" must not become a day.
    if (trimmed.size() != 10)
        return text;
    const QDate day = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? locale.toString(day, QLocale::ShortFormat) : text;
}
