#pragma once

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

// When the morning going-cold nudge fires: the next whole `hour` strictly after `now` on a day the
// locale does not count as weekend, looking at most eight days ahead (today and the next seven);
// otherwise a day after `now`. Where the clock skips the hour on that day the next time that exists
// is taken, where it passes twice the first.
struct NudgeTime
{
    static QDateTime goingColdFireDate(const QDateTime &now, int hour,
        const QTimeZone &zone = QTimeZone::systemTimeZone(), const QLocale &locale = QLocale());

    // The first moment the clock of `zone` reads `time` on `day`, or the first that exists after it.
    static QDateTime firstMomentAt(const QDate &day, const QTime &time, const QTimeZone &zone);
};
