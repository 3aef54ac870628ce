#pragma once

#include <QLocale>
#include <QString>
#include <QTime>

// The time of day as the locale writes it briefly, always without seconds: some locales' short
// form keeps them (the C locale's is "HH:mm:ss"), and a time shown beside a day never needs them.
struct ShortTime
{
    ShortTime() = delete;

    // The locale's short time format with its seconds and what joins them to the minutes removed
    // ("HH:mm:ss" → "HH:mm", "h:mm:ss AP" → "h:mm AP").
    static QString format(const QLocale &locale = QLocale());
    static QString text(const QTime &time, const QLocale &locale = QLocale());
};
