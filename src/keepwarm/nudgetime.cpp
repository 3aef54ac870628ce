#include "keepwarm/nudgetime.h"

QDateTime NudgeTime::firstMomentAt(const QDate &day, const QTime &time, const QTimeZone &zone)
{
    // Skipped: walk forward a minute at a time to the first time the day's clock shows.
    QDateTime moment(day, time, zone);
    for (int minutes = 1;
         (!moment.isValid() || moment.date() != day || moment.time() < time) && minutes <= 180; ++minutes) {
        const QTime later = time.addSecs(60 * minutes);
        if (later < time)
            break;
        moment = QDateTime(day, later, zone);
        if (moment.isValid() && moment.date() == day && moment.time() == later)
            return moment;
    }
    if (!moment.isValid())
        return moment;
    // Passed twice: an hour (or the largest shift) earlier may read the same on the clock.
    for (const int shift : { 3600, 1800, 7200 }) {
        const QDateTime earlier
            = QDateTime::fromMSecsSinceEpoch(moment.toMSecsSinceEpoch() - shift * 1000LL, zone);
        if (earlier.date() == moment.date() && earlier.time() == moment.time())
            return earlier;
    }
    return moment;
}

QDateTime NudgeTime::goingColdFireDate(
    const QDateTime &now, int hour, const QTimeZone &zone, const QLocale &locale)
{
    const QTime at(qBound(0, hour, 23), 0);
    const QList<Qt::DayOfWeek> workdays = locale.weekdays();
    QDate day = now.toTimeZone(zone).date();
    for (int i = 0; i < 8; ++i, day = day.addDays(1)) {
        const QDateTime candidate = firstMomentAt(day, at, zone);
        if (!candidate.isValid())
            continue;
        if (candidate > now && workdays.contains(Qt::DayOfWeek(day.dayOfWeek())))
            return candidate;
    }
    return now.toTimeZone(zone).addDays(1);
}
