#pragma once

// What the meeting brief page shows for one meeting with people the user knows: its title, when it
// is (and whether it has ended), and the brief of each of those people. Also the two texts of the
// meeting's row on the board.

#include "history/meetingbrief.h"
#include "keepwarm/pages/personbriefmodel.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

struct KeepWarmBoard;

struct MeetingBriefPageModel
{
    MeetingBrief brief;
    // The meeting ended at or before now; everything that changes after it does so together.
    bool ended = false;
    QString title;
    // "Today 2:00 PM – 3:00 PM", with " · ended" after it.
    QString timeLine;
    QList<PersonBriefModel> people;

    // The brief of the meeting with this id on the board; nothing when it has left the board.
    static std::optional<MeetingBriefPageModel> find(const KeepWarmBoard &board, const QString &meetingId,
        const QDateTime &now, const QLocale &locale = QLocale());
    static MeetingBriefPageModel make(
        const MeetingBrief &brief, const QDateTime &now, const QLocale &locale = QLocale());

    static bool hasEnded(const UpcomingMeeting &meeting, const QDateTime &now);
    // The row's second line: the day label, the people's first names, and " · ended".
    static QString rowSubtitle(
        const MeetingBrief &brief, const QDateTime &now, const QLocale &locale = QLocale());
    // The largest number of days any attendee is past their target; nothing when none is.
    static std::optional<qint64> rowOverdueBy(const MeetingBrief &brief);
};
