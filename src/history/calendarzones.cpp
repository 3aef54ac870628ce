/*
 * Resolves the TZIDs of a calendar file, first against the zones it defines and then against
 * libical's, and converts between libical times and seconds since 1970. Definitions go in through
 * define(); a property's value is then read by timeOf() and paired with a frame by frameOf(), and
 * toInstant() takes both, while toFrame() goes the other way. Frames hold bare pointers to zones
 * owned here, so a frame must not outlive this object or a redefinition of its TZID.
 */
#include "history/calendarzones.h"

#include "history/historylog.h"

#include <QDateTime>
#include <QTimeZone>

CalendarZones::CalendarZones(const QString &file)
    : m_file(file)
{ }

CalendarZones::~CalendarZones() = default;

void CalendarZones::define(CalendarComponent component)
{
    OwnedZone zone(icaltimezone_new());
    if (!icaltimezone_set_component(zone.get(), component.get()))
        return;
    component.release(); // the zone owns it now
    const char *tzid = icaltimezone_get_tzid(zone.get());
    if (!tzid)
        return;
    const QByteArray key(tzid);
    // The cached answer may be "unknown", a system zone, or the very zone the next line frees, so
    // it is dropped before the new definition goes in.
    m_lookups.remove(key);
    m_defined[key] = std::move(zone);
}

icaltimezone *CalendarZones::find(const char *tzid)
{
    const QByteArray key(tzid);
    const auto known = m_lookups.constFind(key);
    if (known != m_lookups.constEnd())
        return known.value();
    icaltimezone *zone = nullptr;
    // The file's own definition wins over a system zone of the same name.
    if (const auto defined = m_defined.find(key); defined != m_defined.end())
        zone = defined->second.get();
    if (!zone)
        zone = builtin(key);
    if (!zone)
        qCWarning(lcHistory) << "Calendar file" << m_file << "names an unknown time zone" << key
                             << "- its times are read as local time"; // untranslated: logged
    // Unknown names are cached as nullptr too, so the warning above comes once per name and not
    // once per event.
    m_lookups.insert(key, zone);
    return zone;
}

icaltimezone *CalendarZones::builtin(const QByteArray &tzid)
{
    const QByteArray trimmed = tzid.trimmed();
    if (trimmed.compare("UTC", Qt::CaseInsensitive) == 0 || trimmed.compare("GMT", Qt::CaseInsensitive) == 0
        || trimmed == "Etc/UTC" || trimmed == "Z")
        return icaltimezone_get_utc_timezone();
    // The first lookup expects a TZID carrying libical's own prefix, the second a plain location
    // such as "Europe/Berlin".
    if (icaltimezone *zone = icaltimezone_get_builtin_timezone_from_tzid(trimmed.constData()))
        return zone;
    if (icaltimezone *zone = icaltimezone_get_builtin_timezone(trimmed.constData()))
        return zone;
    // Calendars written on Windows name zones their own way ("W. Europe Standard Time").
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(trimmed);
    if (!iana.isEmpty())
        return icaltimezone_get_builtin_timezone(iana.constData());
    return nullptr;
}

CalendarFrame CalendarZones::frameOf(icalproperty *property, const icaltimetype &time)
{
    CalendarFrame frame;
    frame.isDate = time.is_date;
    // A date belongs to no zone, so a TZID on it is ignored.
    if (frame.isDate)
        return frame;
    if (icaltime_is_utc(time)) {
        frame.zone = icaltimezone_get_utc_timezone();
        return frame;
    }
    if (icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (const char *name = icalparameter_get_tzid(tzid))
            frame.zone = find(name);
    }
    return frame;
}

CalendarSeconds CalendarZones::toInstant(const icaltimetype &time, const CalendarFrame &frame)
{
    const QDate date(time.year, time.month, time.day);
    // A day begins at its first local moment, which is later than 00:00 where a clock change skips
    // midnight. In a date frame the time of day is dropped.
    if (time.is_date || frame.isDate)
        return date.startOfDay().toSecsSinceEpoch();
    if (frame.zone) {
        icaltimetype wall = time;
        // The value's own zone is cleared so that the frame's zone alone says how the wall time is
        // read.
        wall.zone = nullptr;
        return icaltime_as_timet_with_zone(wall, frame.zone);
    }
    return QDateTime(date, QTime(time.hour, time.minute, time.second)).toSecsSinceEpoch();
}

icaltimetype CalendarZones::toFrame(CalendarSeconds instant, const CalendarFrame &frame)
{
    if (frame.zone)
        return icaltime_from_timet_with_zone(instant, 0, frame.zone);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(instant).toLocalTime();
    // A date frame gets a date value, so 15:30 local on 4 May becomes just 4 May.
    icaltimetype time = frame.isDate ? icaltime_null_date() : icaltime_null_time();
    time.year = local.date().year();
    time.month = local.date().month();
    time.day = local.date().day();
    if (!frame.isDate) {
        time.hour = local.time().hour();
        time.minute = local.time().minute();
        time.second = local.time().second();
    }
    return time;
}

bool CalendarZones::usable(const icaltimetype &time)
{
    return !icaltime_is_null_time(time) && icaltime_is_valid_time(time) && time.year > 0;
}

std::optional<icaltimetype> CalendarZones::timeOf(icalproperty *property)
{
    icalvalue *value = icalproperty_get_value(property);
    if (!value)
        return std::nullopt;
    const icalvalue_kind kind = icalvalue_isa(value);
    if (kind != ICAL_DATETIME_VALUE && kind != ICAL_DATE_VALUE)
        return std::nullopt;
    const icaltimetype time = icalvalue_get_datetime(value);
    if (!usable(time))
        return std::nullopt;
    return time;
}
