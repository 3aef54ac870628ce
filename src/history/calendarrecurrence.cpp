/*
 * Works out when the instances of a calendar event fall and which of them touch a window of time.
 * The length comes first, from lengthOf; expandRule then walks a libical iterator over one repeat
 * rule and passes each start through endOf and meets to decide whether to keep it. Timed events
 * are measured in seconds and date-only events in days, so the all-day flag must agree with how
 * the length was made. Nothing is remembered between calls.
 */
#include "history/calendarrecurrence.h"

#include "history/historylog.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <memory>

namespace CalendarRecurrence {

// DTEND is tried first; when it is absent or gives no time, DURATION is tried, then the default.
// Exactly one field of the result is meant to be read, chosen by whether the start is a date.
Length lengthOf(
    icalcomponent *event, const icaltimetype &start, CalendarSeconds startInstant, CalendarZones &zones)
{
    Length length;
    if (icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        if (const auto end = CalendarZones::timeOf(dtend)) {
            if (start.is_date) {
                const QDate from(start.year, start.month, start.day);
                // The end date is exclusive: 10 March to 12 March gives 2 days. An end on or
                // before the start still gives 1.
                length.days = std::max<qint64>(1, from.daysTo(QDate(end->year, end->month, end->day)));
            } else {
                length.seconds = std::max<qint64>(
                    0, CalendarZones::toInstant(*end, zones.frameOf(dtend, *end)) - startInstant);
            }
            return length;
        }
    }
    if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        if (icalproperty_get_value(duration)) {
            const icaldurationtype value = icalproperty_get_duration(duration);
            if (!icaldurationtype_is_bad_duration(value) && !value.is_neg) {
                const qint64 seconds = icaldurationtype_as_int(value);
                // Whole days only: 36 hours is 129,600 seconds and gives 1 day, and 12 hours gives
                // 0, raised to 1.
                if (start.is_date)
                    length.days = std::max<qint64>(1, seconds / 86'400);
                else
                    length.seconds = seconds;
                return length;
            }
        }
    }
    // Neither: a day-long event for a date, an instant for a date-time.
    if (start.is_date)
        length.days = 1;
    return length;
}

CalendarSeconds endOf(CalendarSeconds start, const Length &length, bool isAllDay)
{
    if (isAllDay)
        return QDateTime::fromSecsSinceEpoch(start)
            .toLocalTime()
            .date()
            .addDays(length.days)
            .startOfDay()
            .toSecsSinceEpoch();
    return start + length.seconds;
}

// The window is half-open. For 100 to 200, an instance from 50 to 100 misses, an instant at 100
// meets and an instant at 200 misses.
bool meets(CalendarSeconds start, CalendarSeconds end, CalendarSeconds from, CalendarSeconds to)
{
    if (start >= to)
        return false;
    if (end > from)
        return true;
    return start == end && start >= from;
}

bool expandRule(const icalrecurrencetype &rule, const icaltimetype &dtstart, const CalendarFrame &frame,
    CalendarSeconds startInstant, const Length &length, bool isAllDay, const Window &span, const QString &uid,
    QList<CalendarSeconds> &starts)
{
    // Jump close to the span, for rules that can (a rule with a count must be counted from the
    // first instance). Instances that began up to their length before the span still meet it.
    const qint64 reach = isAllDay ? (length.days + 1) * 86'400 : length.seconds + 86'400;
    // A two-hour event reaches back 93,600 seconds. Instances this lets in too early are dropped
    // by the meets check below.
    const CalendarSeconds jumpTo = span.from - reach;
    const bool jump = rule.count == 0 && jumpTo > startInstant;
    const bool subDaily = !frame.isDate
        && (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE
            || rule.freq == ICAL_HOURLY_RECURRENCE);
    icaltimetype first = dtstart;
    if (jump && subDaily) {
        // Rules of seconds, minutes and hours start again from the last instance before the jump:
        // the iterator's own jump leaves their step.
        const qint64 unit = rule.freq == ICAL_SECONDLY_RECURRENCE ? 1
            : rule.freq == ICAL_MINUTELY_RECURRENCE               ? 60
                                                                  : 3600;
        const qint64 step = unit * std::max<qint64>(1, rule.interval);
        icaltimetype from = dtstart;
        from.zone = nullptr;
        icaltimetype aimed = CalendarZones::toFrame(jumpTo, frame);
        aimed.zone = nullptr;
        // Rounded down to whole steps so the rule keeps its phase: with a step of 7,200, a gap of
        // 100,000 becomes 93,600.
        const qint64 seconds = ((icaltime_as_timet(aimed) - icaltime_as_timet(from)) / step) * step;
        // Split into days and a remainder, here 1 day and 7,200 seconds, so a gap of many decades
        // still fits an int.
        icaltime_adjust(&from, static_cast<int>(seconds / 86'400), 0, 0, static_cast<int>(seconds % 86'400));
        from.zone = dtstart.zone;
        first = from;
    }
    std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> iterator(
        icalrecur_iterator_new(rule, first), &icalrecur_iterator_free);
    if (!iterator) {
        qCDebug(lcHistory) << "Calendar event" << uid << "has a repeat rule that can't be followed";
        // True, because the limits were not hit; the rule just adds no starts.
        return true;
    }
    // When the jump is refused the walk begins at the first instance, and each step before the
    // window counts towards maxStepsPerSpan.
    if (jump && !subDaily
        && !icalrecur_iterator_set_start(iterator.get(), CalendarZones::toFrame(jumpTo, frame)))
        qCDebug(lcHistory) << "Calendar event" << uid << "repeats from its first instance";
    int kept = 0;
    int steps = 0;
    for (icaltimetype next = icalrecur_iterator_next(iterator.get()); CalendarZones::usable(next);
         next = icalrecur_iterator_next(iterator.get())) {
        const CalendarSeconds start = CalendarZones::toInstant(next, frame);
        // Starts come in ascending order, so nothing later can meet the span. Testing this before
        // the limits lets a rule that ends right at a limit still count as complete.
        if (start >= span.to)
            break;
        // Starts already appended stay in the list when this gives up.
        if (++steps > maxStepsPerSpan || kept >= maxInstancesPerSpan)
            return false;
        if (meets(start, endOf(start, length, isAllDay), span.from, span.to)) {
            starts.append(start);
            ++kept;
        }
    }
    return true;
}

} // namespace CalendarRecurrence
