#pragma once

// The day a person was met is free text ("2023", "spring 2024", "2023-11-30"). A whole day written
// the way the database and imports keep it is shown in the locale's own date format; anything else
// is shown as written.

#include <QLocale>
#include <QString>

class DayText
{
public:
    static QString shown(const QString &text, const QLocale &locale = QLocale());
};
