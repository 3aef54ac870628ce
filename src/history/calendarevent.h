#pragma once

// A calendar event under way now, as event mode reads it.

#include <QDateTime>
#include <QString>

struct CalendarEvent
{
    // The event's id, "@" and the whole seconds since 1970 of the start of the day the event starts
    // on (local time), so the id holds while the start moves within that day.
    QString id;
    // Empty when the event has none.
    QString title;
    QDateTime start;
    QDateTime end;
    bool isAllDay = false;
    // Whether the location, trimmed of spaces and tabs, is not empty.
    bool hasLocation = false;

    friend bool operator==(const CalendarEvent &, const CalendarEvent &) = default;
};
