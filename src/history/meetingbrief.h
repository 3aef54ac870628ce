#pragma once

// A meeting brief: for one calendar meeting coming up (or ended a short while ago), which of the
// user's people are in it and what to bring up with each of them. Briefs are plain values worked
// out again whenever a caller needs them, from the meetings the calendar reading keeps, the current
// snapshot and the current ideas; nothing of them is stored. The Keep Warm board and the
// notification planner make them; the meeting nudges are made from them. Pure: safe on any thread.

#include "history/upcomingmeeting.h"
#include "ideas/followup.h"
#include "ideas/introidea.h"
#include "ideas/projectfit.h"
#include "store/contact.h"
#include "store/interaction.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct Ideas;
struct Network;
struct TouchStatus;

struct MeetingBrief
{
    // One of the user's people in the meeting and what to bring up with them.
    struct Person
    {
        Contact contact;
        // The latest touch, logged or observed.
        std::optional<QDateTime> lastTouch;
        // The newest touch whose note the user wrote.
        std::optional<Interaction> lastNote;
        std::optional<FollowUp> followUp;
        // The projects this person could help with, in the idea engine's order.
        QList<ProjectFit> fits;
        // The first suggested introduction in which this person is either side, the one the brief
        // names (a run can hold hundreds per person).
        QList<IntroIdea> intros;
        // Whole days past the stay-in-touch target: only when at least one.
        std::optional<qint64> overdueBy;

        std::optional<qint64> id() const { return contact.id; }

        // The one line to bring up with this person.
        QString line() const;
        // The short sentence that ends the body of the brief nudge.
        QString nudgeText() const;
        // Why the person fits the project, in one sentence.
        static QString fitText(const ProjectFit &fit);

        friend bool operator==(const Person &, const Person &) = default;
    };

    UpcomingMeeting meeting;
    // Never empty in a brief that make() returns; attendees first, then people named in the title.
    QList<Person> people;

    QString id() const { return meeting.id; }

    // The people's first names as one phrase: "Ana", "Ana and Ben", "Ana, Ben, and 2 more".
    QString names() const;
    // Names joined the same way: two named and the rest counted when there are three or more.
    static QString joinNames(const QStringList &names);

    // One brief per meeting that names someone in the network: the meetings still to end first,
    // earliest start first, then the ended ones, most recently ended first. `statuses` are the
    // going-cold statuses at `now` when the caller holds them; without them they are worked out.
    static QList<MeetingBrief> make(const QList<UpcomingMeeting> &meetings, const Network &network,
        const Ideas &ideas, const std::optional<QList<TouchStatus>> &statuses, const QDateTime &now);

    // The meetings in brief order (the sorts keep meetings with equal keys in their given order).
    static QList<UpcomingMeeting> ordered(const QList<UpcomingMeeting> &meetings, const QDateTime &now);

    // A note on one line: line feeds become spaces, and a note longer than 90 characters (as the
    // user sees them) is cut to 90, trimmed of spaces and tabs and ended with "…".
    static QString shortNote(const QString &note);

    friend bool operator==(const MeetingBrief &, const MeetingBrief &) = default;
};

size_t qHash(const MeetingBrief::Person &person, size_t seed = 0);
size_t qHash(const MeetingBrief &brief, size_t seed = 0);
