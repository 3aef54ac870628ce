#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A meeting's start as a short relative day and a time of day: "Today 9:30 AM", "Tomorrow …",
// "Yesterday …", otherwise the abbreviated weekday ("Thu 9:30 AM"). Never a day of the month. The
// three words stay English; the weekday and the time follow `locale`; day boundaries are those of
// the local time zone, with `now` as the current time.
QString relativeDayLabel(const QDateTime &date, const QDateTime &now, const QLocale &locale = QLocale());
