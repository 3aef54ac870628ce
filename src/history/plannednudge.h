#pragma once

// A planned nudge: one notification the system means to deliver — the morning going-cold nudge, a
// meeting brief a quarter of an hour before a meeting, a prompt to log notes half an hour after
// it — with every text, identifier and date it carries. Plain values: the notification scheduler
// decides when to plan, calls goingCold and meetingNudges, and turns each nudge into a request
// (id as the request identifier, actionTitle as the action button). Pure apart from reading the
// locale's region.

#include "history/meetingbrief.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct TouchStatus;

struct PlannedNudge
{
    enum class Kind { goingCold, brief, afterMeeting };

    Kind kind = Kind::goingCold;
    // The request identifier: "velka.goingCold", "velka.goingCold.later", or "velka.brief." and
    // "velka.after." followed by the meeting's id, so planning again gives the same ids.
    QString id;
    QDateTime date;
    QString title;
    QString body;
    // The first person the nudge is about.
    std::optional<qint64> contactID;
    // The action button's title; none when there is nothing to offer.
    std::optional<QString> actionTitle;
    // The meeting of a meeting nudge.
    std::optional<QString> meetingID;

    // "goingCold", "brief", "afterMeeting".
    static QString storedValue(Kind kind);
    // Exact match of the raw values; any other text is no kind.
    static std::optional<Kind> kindFromStoredValue(const QString &storedValue);

    // The nudge about the people going cold (those past their target at `date`, most overdue first;
    // the first is the one it is about), with the counts of finds saved for later and of things the
    // sources found that fit people. None for an empty list. The action reaches the first person by
    // their first route, with the region of the user's locale.
    static std::optional<PlannedNudge> goingCold(const QList<TouchStatus> &cold, const QDateTime &date,
        const QString &id, qint64 savedFinds, qint64 sourceFinds);
    // The same with the region given (an upper-case country code, or none).
    static std::optional<PlannedNudge> goingCold(const QList<TouchStatus> &cold, const QDateTime &date,
        const QString &id, qint64 savedFinds, qint64 sourceFinds, const std::optional<QString> &region);

    // The brief and after-meeting nudges still ahead of `now`, earliest first.
    static QList<PlannedNudge> meetingNudges(const QList<MeetingBrief> &briefs, const QDateTime &now);

    friend bool operator==(const PlannedNudge &, const PlannedNudge &) = default;
};

size_t qHash(PlannedNudge::Kind kind, size_t seed = 0);
