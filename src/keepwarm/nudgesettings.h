#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class Defaults;

// The nudge settings of this computer, read the one way every reader shares. The settings file may
// have been edited by hand: a value of the wrong kind reads as absent, and numbers out of range are
// brought back into it, so a planning run never works from an impossible hour or date.
//
// "nudge.goingCold" and "nudge.meetings" (Bool, off), "nudge.hour" (integer, 9), "nudge.remindAt"
// (date, none), "dock.badge" (Bool, off). Dates are kept as seconds since 2001-01-01 UTC, as the
// other dates in the settings are.
struct NudgeSettings
{
    static const QString goingColdKey;
    static const QString meetingsKey;
    static const QString hourKey;
    static const QString remindAtKey;
    static const QString dockBadgeKey;
    static constexpr int defaultHour = 9;
    // "Remind Me in an Hour".
    static constexpr qint64 remindLaterSeconds = 3600;

    bool goingCold = false;
    bool meetings = false;
    int hour = defaultHour;
    std::optional<QDateTime> remindAt;
    bool dockBadge = false;

    static NudgeSettings read(const Defaults &defaults);

    // The hour of the going-cold nudge: the stored integer, within 0 to 23 (a larger one is 23, a
    // negative one 0); 9 when absent or not an integer.
    static int nudgeHour(const Defaults &defaults);
    // The stored reminder date; none when absent, not a number, or not a date a calendar can hold.
    static std::optional<QDateTime> storedRemindAt(const Defaults &defaults);
    static void setRemindAt(Defaults &defaults, const QDateTime &date);
    // A Bool setting; absent or text reads as off. Numbers read as the system reads them (non-zero on).
    static bool flag(const Defaults &defaults, const QString &key);
};
