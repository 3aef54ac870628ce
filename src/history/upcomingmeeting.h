#pragma once

// A meeting ahead (or just begun), read from the calendar: what meeting briefs, planned nudges,
// the Keep Warm board and the command bar show.

#include <QDateTime>
#include <QString>
#include <QStringList>

struct UpcomingMeeting
{
    // The event's id, "@" and the start's whole seconds since 1970, so every occurrence of a
    // repeating meeting has its own id.
    QString id;
    // "Meeting" when the event has no title.
    QString title;
    QDateTime start;
    QDateTime end;
    // Every attendee but the user, in the event's order, as the calendar gives them.
    QStringList attendeeEmails;

    friend bool operator==(const UpcomingMeeting &, const UpcomingMeeting &) = default;
};
