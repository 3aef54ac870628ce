#pragma once

// Finding where each event and time zone of an iCalendar file begins and ends, so each can be
// parsed on its own and dropped before the next: a large calendar never becomes one tree.

#include <QByteArray>
#include <QList>

#include <libical/ical.h>

#include <memory>

struct CalendarComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using CalendarComponent = std::unique_ptr<icalcomponent, CalendarComponentFree>;

// The span of one event or time zone in the file's bytes.
struct CalendarBlock
{
    qsizetype begin = 0;
    qsizetype end = 0;
    // The file ended (or the next event began) before this block's END line.
    bool unterminated = false;
    // The block carries a RECURRENCE-ID: it replaces one instance of a repeating event.
    bool isOverride = false;
};

struct CalendarScan
{
    QList<CalendarBlock> events;
    QList<CalendarBlock> zones;
    bool sawCalendar = false;
    bool sawText = false;

    // One pass over the file's lines. A component left open (a truncated file, or a missing END
    // line) ends where the next one begins.
    static CalendarScan of(const char *data, qsizetype size);

    // The component of one block, parsed alone; null when the parser makes nothing of it. An
    // event keeps only the lines the reading uses.
    static CalendarComponent parseZone(const char *data, const CalendarBlock &block);
    static CalendarComponent parseEvent(const char *data, const CalendarBlock &block);

    // Whether a line starts with a property or BEGIN/END prefix, in any case.
    static bool lineStartsWith(const char *line, qsizetype length, const char *prefix);
};
