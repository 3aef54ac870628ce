#pragma once

// What the brief of one attendee of a meeting shows: who they are and how overdue the user is with
// them, a status line (the last touch and how they met), the talking points to bring up, and — once
// the meeting has ended — the offer to log notes on it.

#include "history/meetingbrief.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct PersonBriefModel
{
    // One thing to bring up. The follow-up and the last note carry an age inside the sentence
    // ("(3d ago)") whose digits are set in tabular figures.
    struct Point
    {
        QString text;
        bool primary = false;
        // Where the age sits in the text; -1 when the point has none.
        qsizetype ageFrom = -1;
        qsizetype ageLength = 0;

        friend bool operator==(const Point &, const Point &) = default;
    };

    MeetingBrief::Person person;
    QString name;
    // Empty when the person has neither role nor company.
    QString workLine;
    std::optional<qint64> overdueBy;
    QString statusLine;
    QList<Point> points;
    // "Log Notes" is offered once the meeting has ended; "Open Profile" always.
    bool offersLogNotes = false;

    static QString pointsTitle(); // "Bring up"
    static QString logNotesTitle(); // "Log Notes"
    static QString
    logNotesHelp(); // "Write down how it went — it’s how Velka finds the right things to send later"
    static QString openProfileTitle(); // "Open Profile"

    static PersonBriefModel make(const MeetingBrief::Person &person, bool ended, const QDateTime &now);

    // "Last touch 12d ago · Met at a design meetup in 2021", "No touch since you met".
    static QString statusLineOf(const MeetingBrief::Person &person, const QDateTime &now);
    // Up to six points, in a fixed order: the follow-up, the last note, what they care about, a
    // project they could help with, an introduction they could use — or, with none of these,
    // "Nothing logged yet …". Never empty.
    static QList<Point> talkingPointsOf(const MeetingBrief::Person &person, const QDateTime &now);
};
