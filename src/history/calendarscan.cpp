/*
 * Cuts the raw bytes of an iCalendar file into events and time zones, then has libical parse them
 * one at a time. CalendarScan::of walks the lines with a stack of open component names and records
 * byte offsets, not text. parseZone and parseEvent take those offsets, so they must be given the
 * same bytes that were scanned. A block that lost its END line gets one added before parsing.
 */
#include "history/calendarscan.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Trimmed and upper-cased so that "begin:vevent " compares equal to VEVENT. The caller has already
// matched the prefix, so the length left is never negative.
QByteArray calendarComponentName(const char *line, qsizetype length, qsizetype prefixLength)
{
    return QByteArray(line + prefixLength, length - prefixLength).trimmed().toUpper();
}

CalendarComponent parseCalendarText(QByteArray text, bool unterminated, const char *endLine)
{
    if (unterminated) {
        // Text cut off in mid-line needs a line break first, or the END line would become part of
        // the last value.
        if (!text.isEmpty() && !text.endsWith('\n'))
            text.append("\r\n");
        text.append(endLine);
    }
    return CalendarComponent(icalparser_parse_string(text.constData()));
}

// Whether a line of an event is one the reading uses. The rest (descriptions, attachments,
// alarms) can be most of a calendar's bytes and is never handed to the parser.
bool isUsedCalendarLine(const char *line, qsizetype length)
{
    static const char *const used[] = { "UID", "SUMMARY", "LOCATION", "ATTENDEE", "DTSTART", "DTEND",
        "DURATION", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID" };
    qsizetype nameLength = 0;
    // Parameters are cut off too: "DTSTART;TZID=X:..." gives a name of 7 characters.
    while (nameLength < length && line[nameLength] != ':' && line[nameLength] != ';')
        ++nameLength;
    for (const char *name : used) {
        // The lengths must agree, since comparing nameLength characters alone would let a line
        // named "S" pass as SUMMARY.
        if (qsizetype(qstrlen(name)) == nameLength && qstrnicmp(line, name, nameLength) == 0)
            return true;
    }
    return false;
}

} // namespace

bool CalendarScan::lineStartsWith(const char *line, qsizetype length, const char *prefix)
{
    const qsizetype n = qstrlen(prefix);
    // The length test comes first to keep the comparison inside the line; the bytes need not end
    // in a null.
    return length >= n && qstrnicmp(line, prefix, n) == 0;
}

CalendarScan CalendarScan::of(const char *data, qsizetype size)
{
    CalendarScan scan;
    QList<QByteArray> stack;
    std::optional<CalendarBlock> open;
    bool openIsEvent = false;
    // The stack's size before the open block's own name is pushed: 1 for an event inside
    // VCALENDAR, whose own lines are then read at size 2.
    qsizetype openDepth = 0;

    const auto closeOpen = [&](qsizetype end, bool unterminated) {
        open->end = end;
        open->unterminated = unterminated;
        (openIsEvent ? scan.events : scan.zones).append(*open);
        open.reset();
        // Drops the block's name and whatever was still open inside it.
        stack.resize(openDepth);
    };

    qsizetype pos = 0;
    while (pos < size) {
        const char *lineStart = data + pos;
        const char *newline = static_cast<const char *>(memchr(lineStart, '\n', size - pos));
        const qsizetype next = newline ? (newline - data) + 1 : size;
        qsizetype length = (newline ? newline - lineStart : size - pos);
        if (length > 0 && lineStart[length - 1] == '\r')
            --length;
        // An unterminated block ends here, before the line that revealed it; a block with its END
        // line ends at `next`, which takes that line in.
        const qsizetype here = pos;
        pos = next;
        if (length == 0)
            continue;
        if (!scan.sawText && QByteArray(lineStart, length).trimmed().size() > 0)
            scan.sawText = true;

        if (lineStartsWith(lineStart, length, "BEGIN:")) { // untranslated: the file's format
            const QByteArray name = calendarComponentName(lineStart, length, 6);
            if (name == "VCALENDAR") {
                scan.sawCalendar = true;
                if (open)
                    closeOpen(here, true);
                // A new calendar starts afresh, so an earlier one without its END line doesn't
                // become its parent.
                stack = { name };
                continue;
            }
            const bool topLevelKind = name == "VEVENT" || name == "VTIMEZONE" || name == "VTODO"
                || name == "VJOURNAL" || name == "VFREEBUSY";
            // An event can't hold another event: the open one lost its END line.
            if (open && topLevelKind)
                closeOpen(here, true);
            // Blocks count directly inside VCALENDAR or with no calendar around them; deeper ones
            // are passed over.
            const bool atTop = stack.isEmpty() || (stack.size() == 1 && stack.first() == "VCALENDAR");
            if (atTop && (name == "VEVENT" || name == "VTIMEZONE")) {
                open = CalendarBlock { here, here, false, false };
                openIsEvent = name == "VEVENT";
                openDepth = stack.size();
            }
            stack.append(name);
            continue;
        }
        if (lineStartsWith(lineStart, length, "END:")) { // untranslated: the file's format
            const QByteArray name = calendarComponentName(lineStart, length, 4);
            // The innermost match also closes whatever was left open inside it. With VCALENDAR,
            // VEVENT, VALARM on the stack, END:VEVENT finds 1, cuts the stack to 1 and closes the
            // event. An END with no matching BEGIN is ignored.
            const qsizetype at = stack.lastIndexOf(name);
            if (at < 0)
                continue;
            // The end of the calendar around an open event: the event lost its END line.
            if (open && at < openDepth)
                closeOpen(here, true);
            stack.resize(at);
            if (open && stack.size() <= openDepth)
                closeOpen(next, false);
            continue;
        }
        // Only at the event's own level, not inside an alarm or other nested component.
        if (open && openIsEvent && stack.size() == openDepth + 1
            && lineStartsWith(lineStart, length, "RECURRENCE-ID")) {
            // The name is 13 characters, so this is the one after it; a longer name that merely
            // begins the same way doesn't count.
            const char after = length > 13 ? lineStart[13] : '\0';
            if (after == ':' || after == ';')
                open->isOverride = true;
        }
    }
    if (open)
        closeOpen(size, true);
    return scan;
}

// Zones are parsed whole, because their rules sit in nested components that the line filter for
// events would drop.
CalendarComponent CalendarScan::parseZone(const char *data, const CalendarBlock &block)
{
    return parseCalendarText(
        QByteArray(data + block.begin, block.end - block.begin), block.unterminated, "END:VTIMEZONE\r\n");
}

CalendarComponent CalendarScan::parseEvent(const char *data, const CalendarBlock &block)
{
    QByteArray text;
    // Capped because the block's size may be mostly lines that are dropped; the text still grows
    // if it needs more.
    text.reserve(std::min<qsizetype>(block.end - block.begin, 4096));
    int depth = 0;
    bool keep = false;
    qsizetype pos = block.begin;
    while (pos < block.end) {
        const char *line = data + pos;
        const char *newline = static_cast<const char *>(memchr(line, '\n', block.end - pos));
        const qsizetype next = newline ? (newline - data) + 1 : block.end;
        // Includes the line break, so kept lines stay separate in the text.
        const qsizetype length = next - pos;
        pos = next;
        if (line[0] == ' ' || line[0] == '\t') {
            // A folded line goes with the line it continues.
            if (keep)
                text.append(line, length);
            continue;
        }
        keep = false;
        if (lineStartsWith(line, length, "BEGIN:")) { // untranslated: the file's format
            // Keeps the event's own BEGIN, which takes the depth from 0 to 1. An alarm's BEGIN
            // makes it 2 and is dropped, as are the lines inside it.
            keep = ++depth == 1;
        } else if (lineStartsWith(line, length, "END:")) { // untranslated: the file's format
            // Compares the depth before lowering it: 1 is the event's own END, 2 an alarm's.
            keep = depth-- == 1;
        } else if (depth == 1) {
            keep = isUsedCalendarLine(line, length);
        }
        if (keep)
            text.append(line, length);
    }
    return parseCalendarText(text, block.unterminated, "END:VEVENT\r\n");
}
