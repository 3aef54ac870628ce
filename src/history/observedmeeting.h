#pragma once

// A past calendar meeting as the matcher sees it: when it ended, whom it was with and what it was
// called. The calendar reading makes these (never for all-day or declined events); the matching
// turns them into the dates the user last met each person.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ObservedHistory {

struct Meeting
{
    QDateTime end;
    // One entry per attendee other than the user, as the calendar gives it (usually "mailto:…").
    QStringList attendeeEmails;
    // Empty when the event has no title.
    QString title;

    friend bool operator==(const Meeting &, const Meeting &) = default;
};

} // namespace ObservedHistory
