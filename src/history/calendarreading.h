#pragma once

// Reading the user's calendar from iCalendar (.ics) files: the meetings of the past year for the
// matcher, the meetings ahead for briefs and nudges, and the events under way for event mode.
// A read is slow work (a calendar file can be tens of megabytes): callers run it off the GUI thread.

#include "history/calendarevent.h"
#include "history/observedmeeting.h"
#include "history/upcomingmeeting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What to read: the calendar files, and the addresses that are the user's own (an attendee with one
// of them is the user: never listed, and their answer tells whether the user declined). Addresses
// are compared as the matching of people compares them.
struct CalendarSources
{
    QStringList files;
    QStringList ownAddresses;
};

struct CalendarRead
{
    QList<ObservedHistory::Meeting> past;
    QList<UpcomingMeeting> upcoming;
    QList<CalendarEvent> happening;
    // The sentence to show when a file could not be read; empty when every file was read.
    QString failure;
};

namespace CalendarReading {

// The calendar the desktop's own calendar app keeps on this computer.
QString defaultCalendarFile();

// How long back and ahead of now each list looks.
constexpr qint64 pastWindowSeconds = 31'536'000;
constexpr qint64 upcomingBackSeconds = 43'200;
constexpr qint64 upcomingAheadSeconds = 604'800;
constexpr qint64 happeningSpanSeconds = 86'400;

// Reads every file of the sources that exists, in order. A file that can't be read or parsed adds
// nothing and names itself in `failure`; a missing default calendar file is just an empty calendar.
// Each list is in order of start, then id.
CalendarRead read(const CalendarSources &sources, const QDateTime &now);

} // namespace CalendarReading
