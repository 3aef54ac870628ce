#pragma once

// The instances of a calendar event: how long each lasts, whether one meets a window of time, and
// the starts a repeat rule gives within a window.

#include "history/calendarzones.h"

#include <QList>
#include <QString>

#include <libical/ical.h>

namespace CalendarRecurrence {

// A repeating event is expanded only across the reading windows; these stop a rule that would
// still give absurdly many instances there (one every second, say) from holding up the read.
constexpr int maxInstancesPerSpan = 10'000;
constexpr int maxStepsPerSpan = 100'000;

struct Window
{
    CalendarSeconds from = 0;
    CalendarSeconds to = 0;
};

// When an event's instances end: a fixed length for timed events, a count of days for all-day ones
// (so a day across a clock change still ends at midnight).
struct Length
{
    qint64 seconds = 0;
    qint64 days = 0;
};

Length lengthOf(
    icalcomponent *event, const icaltimetype &start, CalendarSeconds startInstant, CalendarZones &zones);

CalendarSeconds endOf(CalendarSeconds start, const Length &length, bool isAllDay);

// Whether an instance's time span meets a window, as a calendar store answers for a date range:
// it starts before the window ends and ends after it begins (an instant, when it lies within).
bool meets(CalendarSeconds start, CalendarSeconds end, CalendarSeconds from, CalendarSeconds to);

// Adds the starts of one rule's instances whose time spans meet the span, in order. False when the
// rule gave too many to follow to the span's end.
bool expandRule(const icalrecurrencetype &rule, const icaltimetype &dtstart, const CalendarFrame &frame,
    CalendarSeconds startInstant, const Length &length, bool isAllDay, const Window &span, const QString &uid,
    QList<CalendarSeconds> &starts);

} // namespace CalendarRecurrence
