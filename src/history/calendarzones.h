#pragma once

// The time zones of one calendar file, and how its dates and date-times become instants.

#include "history/calendarscan.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <libical/ical.h>

#include <map>
#include <memory>
#include <optional>

// Instants are whole seconds since 1970 UTC while a file is read: cheap to compare and keep.
using CalendarSeconds = qint64;

// How a date or date-time of an event is to be understood: a day, a UTC time, a time in a zone,
// or a floating time (local time on this computer).
struct CalendarFrame
{
    bool isDate = false;
    icaltimezone *zone = nullptr;
};

// The time zones a file defines, and those its events name without defining them (the system's
// time zone data, through libical). Each TZID is looked up once per file.
class CalendarZones
{
public:
    explicit CalendarZones(const QString &file);
    ~CalendarZones();
    CalendarZones(const CalendarZones &) = delete;
    CalendarZones &operator=(const CalendarZones &) = delete;

    void define(CalendarComponent component);

    // The zone named by a TZID; nullptr for an unknown one, which is read as local time.
    icaltimezone *find(const char *tzid);

    // The frame of a time read from property.
    CalendarFrame frameOf(icalproperty *property, const icaltimetype &time);

    static CalendarSeconds toInstant(const icaltimetype &time, const CalendarFrame &frame);
    // The instant as a wall time in the frame, to start a recurrence at.
    static icaltimetype toFrame(CalendarSeconds instant, const CalendarFrame &frame);
    static bool usable(const icaltimetype &time);
    // The value of a date or date-time property, or nothing when the line was broken.
    static std::optional<icaltimetype> timeOf(icalproperty *property);

private:
    struct ZoneFree
    {
        void operator()(icaltimezone *zone) const { icaltimezone_free(zone, 1); }
    };
    using OwnedZone = std::unique_ptr<icaltimezone, ZoneFree>;

    static icaltimezone *builtin(const QByteArray &tzid);

    QString m_file;
    std::map<QByteArray, OwnedZone> m_defined;
    QHash<QByteArray, icaltimezone *> m_lookups;
};
