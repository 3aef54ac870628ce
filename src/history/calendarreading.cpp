#include "history/calendarreading.h"

#include "history/historylog.h"
#include "history/observedhistory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

// A repeating event is expanded only across the reading windows; these stop a rule that would
// still give absurdly many instances there (one every second, say) from holding up the read.
constexpr int maxInstancesPerSpan = 10'000;
constexpr int maxStepsPerSpan = 100'000;

struct ComponentFree
{
    void operator()(icalcomponent *component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct ZoneFree
{
    void operator()(icaltimezone *zone) const { icaltimezone_free(zone, 1); }
};
using OwnedZone = std::unique_ptr<icaltimezone, ZoneFree>;

// The span of one event or time zone in the file's bytes.
struct Block
{
    qsizetype begin = 0;
    qsizetype end = 0;
    // The file ended (or the next event began) before this block's END line.
    bool unterminated = false;
    // The block carries a RECURRENCE-ID: it replaces one instance of a repeating event.
    bool isOverride = false;
};

struct Scan
{
    QList<Block> events;
    QList<Block> zones;
    bool sawCalendar = false;
    bool sawText = false;
};

bool startsWithNoCase(const char *line, qsizetype length, const char *prefix)
{
    const qsizetype n = qstrlen(prefix);
    return length >= n && qstrnicmp(line, prefix, n) == 0;
}

QByteArray componentName(const char *line, qsizetype length, qsizetype prefixLength)
{
    return QByteArray(line + prefixLength, length - prefixLength).trimmed().toUpper();
}

// One pass over the file's lines, finding where each event and time zone begins and ends, so each
// can be parsed on its own and dropped before the next: a large calendar never becomes one tree.
// A component left open (a truncated file, or a missing END line) ends where the next one begins.
Scan scanBlocks(const char *data, qsizetype size)
{
    Scan scan;
    QList<QByteArray> stack;
    std::optional<Block> open;
    bool openIsEvent = false;
    qsizetype openDepth = 0;

    const auto closeOpen = [&](qsizetype end, bool unterminated) {
        open->end = end;
        open->unterminated = unterminated;
        (openIsEvent ? scan.events : scan.zones).append(*open);
        open.reset();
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
        const qsizetype here = pos;
        pos = next;
        if (length == 0)
            continue;
        if (!scan.sawText && QByteArray(lineStart, length).trimmed().size() > 0)
            scan.sawText = true;

        if (startsWithNoCase(lineStart, length, "BEGIN:")) {
            const QByteArray name = componentName(lineStart, length, 6);
            if (name == "VCALENDAR") {
                scan.sawCalendar = true;
                if (open)
                    closeOpen(here, true);
                stack = { name };
                continue;
            }
            const bool topLevelKind = name == "VEVENT" || name == "VTIMEZONE" || name == "VTODO"
                || name == "VJOURNAL" || name == "VFREEBUSY";
            // An event can't hold another event: the open one lost its END line.
            if (open && topLevelKind)
                closeOpen(here, true);
            const bool atTop = stack.isEmpty() || (stack.size() == 1 && stack.first() == "VCALENDAR");
            if (atTop && (name == "VEVENT" || name == "VTIMEZONE")) {
                open = Block { here, here, false, false };
                openIsEvent = name == "VEVENT";
                openDepth = stack.size();
            }
            stack.append(name);
            continue;
        }
        if (startsWithNoCase(lineStart, length, "END:")) {
            const QByteArray name = componentName(lineStart, length, 4);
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
        if (open && openIsEvent && stack.size() == openDepth + 1
            && startsWithNoCase(lineStart, length, "RECURRENCE-ID")) {
            const char after = length > 13 ? lineStart[13] : '\0';
            if (after == ':' || after == ';')
                open->isOverride = true;
        }
    }
    if (open)
        closeOpen(size, true);
    return scan;
}

Component parseText(QByteArray text, bool unterminated, const char *endLine)
{
    if (unterminated) {
        if (!text.isEmpty() && !text.endsWith('\n'))
            text.append("\r\n");
        text.append(endLine);
    }
    return Component(icalparser_parse_string(text.constData()));
}

Component parseZone(const char *data, const Block &block)
{
    return parseText(
        QByteArray(data + block.begin, block.end - block.begin), block.unterminated, "END:VTIMEZONE\r\n");
}

// Whether a line of an event is one the reading uses. The rest (descriptions, attachments,
// alarms) can be most of a calendar's bytes and is never handed to the parser.
bool isUsedLine(const char *line, qsizetype length)
{
    static const char *const used[] = { "UID", "SUMMARY", "LOCATION", "ATTENDEE", "DTSTART", "DTEND",
        "DURATION", "RRULE", "RDATE", "EXDATE", "RECURRENCE-ID" };
    qsizetype nameLength = 0;
    while (nameLength < length && line[nameLength] != ':' && line[nameLength] != ';')
        ++nameLength;
    for (const char *name : used) {
        if (qsizetype(qstrlen(name)) == nameLength && qstrnicmp(line, name, nameLength) == 0)
            return true;
    }
    return false;
}

Component parseEvent(const char *data, const Block &block)
{
    QByteArray text;
    text.reserve(std::min<qsizetype>(block.end - block.begin, 4096));
    int depth = 0;
    bool keep = false;
    qsizetype pos = block.begin;
    while (pos < block.end) {
        const char *line = data + pos;
        const char *newline = static_cast<const char *>(memchr(line, '\n', block.end - pos));
        const qsizetype next = newline ? (newline - data) + 1 : block.end;
        const qsizetype length = next - pos;
        pos = next;
        if (line[0] == ' ' || line[0] == '\t') {
            // A folded line goes with the line it continues.
            if (keep)
                text.append(line, length);
            continue;
        }
        keep = false;
        if (startsWithNoCase(line, length, "BEGIN:")) {
            keep = ++depth == 1;
        } else if (startsWithNoCase(line, length, "END:")) {
            keep = depth-- == 1;
        } else if (depth == 1) {
            keep = isUsedLine(line, length);
        }
        if (keep)
            text.append(line, length);
    }
    return parseText(text, block.unterminated, "END:VEVENT\r\n");
}

// The time zones a file defines, and those its events name without defining them (the system's
// time zone data, through libical). Each TZID is looked up once per file.
class Zones
{
public:
    explicit Zones(const QString &file)
        : m_file(file)
    { }

    void define(Component component)
    {
        OwnedZone zone(icaltimezone_new());
        if (!icaltimezone_set_component(zone.get(), component.get()))
            return;
        component.release(); // the zone owns it now
        const char *tzid = icaltimezone_get_tzid(zone.get());
        if (!tzid)
            return;
        const QByteArray key(tzid);
        m_lookups.remove(key);
        m_defined[key] = std::move(zone);
    }

    // The zone named by a TZID; nullptr for an unknown one, which is read as local time.
    icaltimezone *find(const char *tzid)
    {
        const QByteArray key(tzid);
        const auto known = m_lookups.constFind(key);
        if (known != m_lookups.constEnd())
            return known.value();
        icaltimezone *zone = nullptr;
        if (const auto defined = m_defined.find(key); defined != m_defined.end())
            zone = defined->second.get();
        if (!zone)
            zone = builtin(key);
        if (!zone)
            qCWarning(lcHistory) << "Calendar file" << m_file << "names an unknown time zone" << key
                                 << "- its times are read as local time";
        m_lookups.insert(key, zone);
        return zone;
    }

private:
    static icaltimezone *builtin(const QByteArray &tzid)
    {
        const QByteArray trimmed = tzid.trimmed();
        if (trimmed.compare("UTC", Qt::CaseInsensitive) == 0
            || trimmed.compare("GMT", Qt::CaseInsensitive) == 0 || trimmed == "Etc/UTC" || trimmed == "Z")
            return icaltimezone_get_utc_timezone();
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

    QString m_file;
    std::map<QByteArray, OwnedZone> m_defined;
    QHash<QByteArray, icaltimezone *> m_lookups;
};

// How a date or date-time of an event is to be understood: a day, a UTC time, a time in a zone,
// or a floating time (local time on this computer).
struct Frame
{
    bool isDate = false;
    icaltimezone *zone = nullptr;
};

Frame frameOf(icalproperty *property, const icaltimetype &time, Zones &zones)
{
    Frame frame;
    frame.isDate = time.is_date;
    if (frame.isDate)
        return frame;
    if (icaltime_is_utc(time)) {
        frame.zone = icaltimezone_get_utc_timezone();
        return frame;
    }
    if (icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (const char *name = icalparameter_get_tzid(tzid))
            frame.zone = zones.find(name);
    }
    return frame;
}

// Instants are whole seconds since 1970 UTC while a file is read: cheap to compare and keep.
using Seconds = qint64;

Seconds toInstant(const icaltimetype &time, const Frame &frame)
{
    const QDate date(time.year, time.month, time.day);
    if (time.is_date || frame.isDate)
        return date.startOfDay().toSecsSinceEpoch();
    if (frame.zone) {
        icaltimetype wall = time;
        wall.zone = nullptr;
        return icaltime_as_timet_with_zone(wall, frame.zone);
    }
    return QDateTime(date, QTime(time.hour, time.minute, time.second)).toSecsSinceEpoch();
}

// The instant as a wall time in the frame, to start a recurrence at.
icaltimetype toFrame(Seconds instant, const Frame &frame)
{
    if (frame.zone)
        return icaltime_from_timet_with_zone(instant, 0, frame.zone);
    const QDateTime local = QDateTime::fromSecsSinceEpoch(instant).toLocalTime();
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

bool usable(const icaltimetype &time)
{
    return !icaltime_is_null_time(time) && icaltime_is_valid_time(time) && time.year > 0;
}

// The value of a date or date-time property, or nothing when the line was broken.
std::optional<icaltimetype> timeOf(icalproperty *property)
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

// What one event says about itself, apart from its times.
struct Facts
{
    QString uid;
    bool hasTitle = false;
    QString title;
    bool hasLocation = false;
    bool declined = false;
    QStringList attendees;
};

// One instance of an event, with all a maker needs; the instances of one event share its facts.
struct Occurrence
{
    Seconds start = 0;
    Seconds end = 0;
    bool isAllDay = false;
    std::shared_ptr<const Facts> facts;
};

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t')
            return false;
    }
    return true;
}

// Whether the event's own lines (not an alarm's) name a title, even an empty one, which the parser
// drops as a line without a value.
bool hasTitleLine(const QByteArray &block)
{
    int depth = 0;
    for (QByteArray line : block.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (startsWithNoCase(line.constData(), line.size(), "BEGIN:")) {
            ++depth;
        } else if (startsWithNoCase(line.constData(), line.size(), "END:")) {
            --depth;
        } else if (depth == 1 && startsWithNoCase(line.constData(), line.size(), "SUMMARY")) {
            const char after = line.size() > 7 ? line.at(7) : '\0';
            if (after == ':' || after == ';')
                return true;
        }
    }
    return false;
}

Facts factsOf(icalcomponent *event, const QSet<QString> &own, const QByteArray &blockText)
{
    Facts facts;
    if (icalproperty *uid = icalcomponent_get_first_property(event, ICAL_UID_PROPERTY)) {
        if (const char *text = icalproperty_get_uid(uid))
            facts.uid = QString::fromUtf8(text).trimmed();
    }
    // Without a UID the event's own text is what stays the same from one read to the next.
    if (facts.uid.isEmpty())
        facts.uid
            = QString::fromLatin1(QCryptographicHash::hash(blockText, QCryptographicHash::Sha1).toHex());
    if (icalproperty *summary = icalcomponent_get_first_property(event, ICAL_SUMMARY_PROPERTY)) {
        if (icalproperty_get_value(summary)) {
            facts.hasTitle = true;
            if (const char *text = icalproperty_get_summary(summary))
                facts.title = QString::fromUtf8(text);
        }
    }
    if (!facts.hasTitle)
        facts.hasTitle = hasTitleLine(blockText);
    if (icalproperty *location = icalcomponent_get_first_property(event, ICAL_LOCATION_PROPERTY)) {
        if (icalproperty_get_value(location)) {
            if (const char *text = icalproperty_get_location(location))
                facts.hasLocation = !isBlank(QString::fromUtf8(text));
        }
    }
    bool sawUser = false;
    for (icalproperty *attendee = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); attendee;
         attendee = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        if (!icalproperty_get_value(attendee))
            continue;
        const char *text = icalproperty_get_attendee(attendee);
        if (!text)
            continue;
        const QString address = QString::fromUtf8(text);
        if (!own.contains(ObservedHistory::normalisedAddress(address))) {
            facts.attendees.append(address);
            continue;
        }
        // Only the first attendee that is the user answers for the user.
        if (sawUser)
            continue;
        sawUser = true;
        if (icalparameter *status = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER))
            facts.declined = icalparameter_get_partstat(status) == ICAL_PARTSTAT_DECLINED;
    }
    return facts;
}

// When an event's instances end: a fixed length for timed events, a count of days for all-day ones
// (so a day across a clock change still ends at midnight).
struct Length
{
    qint64 seconds = 0;
    qint64 days = 0;
};

Length lengthOf(icalcomponent *event, const icaltimetype &start, Seconds startInstant, Zones &zones)
{
    Length length;
    if (icalproperty *dtend = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        if (const auto end = timeOf(dtend)) {
            if (start.is_date) {
                const QDate from(start.year, start.month, start.day);
                length.days = std::max<qint64>(1, from.daysTo(QDate(end->year, end->month, end->day)));
            } else {
                length.seconds
                    = std::max<qint64>(0, toInstant(*end, frameOf(dtend, *end, zones)) - startInstant);
            }
            return length;
        }
    }
    if (icalproperty *duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        if (icalproperty_get_value(duration)) {
            const icaldurationtype value = icalproperty_get_duration(duration);
            if (!icaldurationtype_is_bad_duration(value) && !value.is_neg) {
                const qint64 seconds = icaldurationtype_as_int(value);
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

Seconds endOf(Seconds start, const Length &length, bool isAllDay)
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

// Whether an instance's time span meets a window, as a calendar store answers for a date range:
// it starts before the window ends and ends after it begins (an instant, when it lies within).
bool meets(Seconds start, Seconds end, Seconds from, Seconds to)
{
    if (start >= to)
        return false;
    if (end > from)
        return true;
    return start == end && start >= from;
}

struct Window
{
    Seconds from = 0;
    Seconds to = 0;
};

// Adds the starts of one rule's instances whose time spans meet the span, in order. False when the
// rule gave too many to follow to the span's end.
bool expandRule(const icalrecurrencetype &rule, const icaltimetype &dtstart, const Frame &frame,
    Seconds startInstant, const Length &length, bool isAllDay, const Window &span, const QString &uid,
    QList<Seconds> &starts)
{
    // Jump close to the span, for rules that can (a rule with a count must be counted from the
    // first instance). Instances that began up to their length before the span still meet it.
    const qint64 reach = isAllDay ? (length.days + 1) * 86'400 : length.seconds + 86'400;
    const Seconds jumpTo = span.from - reach;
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
        icaltimetype aimed = toFrame(jumpTo, frame);
        aimed.zone = nullptr;
        const qint64 seconds = ((icaltime_as_timet(aimed) - icaltime_as_timet(from)) / step) * step;
        icaltime_adjust(&from, static_cast<int>(seconds / 86'400), 0, 0, static_cast<int>(seconds % 86'400));
        from.zone = dtstart.zone;
        first = from;
    }
    std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> iterator(
        icalrecur_iterator_new(rule, first), &icalrecur_iterator_free);
    if (!iterator) {
        qCInfo(lcHistory) << "Calendar event" << uid << "has a repeat rule that can't be followed";
        return true;
    }
    if (jump && !subDaily && !icalrecur_iterator_set_start(iterator.get(), toFrame(jumpTo, frame)))
        qCInfo(lcHistory) << "Calendar event" << uid << "repeats from its first instance";
    int kept = 0;
    int steps = 0;
    for (icaltimetype next = icalrecur_iterator_next(iterator.get()); usable(next);
         next = icalrecur_iterator_next(iterator.get())) {
        const Seconds start = toInstant(next, frame);
        if (start >= span.to)
            break;
        if (++steps > maxStepsPerSpan || kept >= maxInstancesPerSpan)
            return false;
        if (meets(start, endOf(start, length, isAllDay), span.from, span.to)) {
            starts.append(start);
            ++kept;
        }
    }
    return true;
}

class FileReader
{
public:
    FileReader(const QString &path, const QSet<QString> &own, const Window &window, Seconds now)
        : m_path(path)
        , m_own(own)
        , m_window(window)
        , m_now(now)
        , m_zones(path)
    { }

    // Reads the file's instances that meet the window; false when the file can't be read.
    bool read(QList<Occurrence> &out)
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcHistory) << "Calendar file" << m_path << "can't be opened:" << file.errorString();
            return false;
        }
        // Read once, into one buffer: events are parsed from it one at a time.
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            qCWarning(lcHistory) << "Calendar file" << m_path << "can't be read:" << file.errorString();
            return false;
        }
        file.close();
        const char *data = bytes.constData();
        const qsizetype length = bytes.size();
        const Scan scan = scanBlocks(data, length);
        if (scan.sawText && !scan.sawCalendar && scan.events.isEmpty()) {
            qCWarning(lcHistory) << "Calendar file" << m_path << "holds no calendar";
            return false;
        }

        for (const Block &block : scan.zones) {
            if (Component zone = parseZone(data, block)) {
                if (icalcomponent_isa(zone.get()) == ICAL_VTIMEZONE_COMPONENT)
                    m_zones.define(std::move(zone));
            }
        }
        // Replaced instances first, so each repeating event knows which of its own to leave out.
        for (const Block &block : scan.events) {
            if (block.isOverride)
                readEvent(data, block, out);
        }
        for (const Block &block : scan.events) {
            if (!block.isOverride)
                readEvent(data, block, out);
        }
        if (m_broken > 0)
            qCInfo(lcHistory) << "Calendar file" << m_path << "has" << m_broken
                              << "unreadable events, skipped";
        return true;
    }

private:
    void readEvent(const char *data, const Block &block, QList<Occurrence> &out)
    {
        const QByteArray text = QByteArray::fromRawData(data + block.begin, block.end - block.begin);
        Component event = parseEvent(data, block);
        if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT) {
            ++m_broken;
            return;
        }
        icalproperty *dtstart = icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY);
        const std::optional<icaltimetype> start = dtstart ? timeOf(dtstart) : std::nullopt;
        if (!start) {
            ++m_broken;
            return;
        }
        const Frame frame = frameOf(dtstart, *start, m_zones);
        const Seconds startInstant = toInstant(*start, frame);
        const Length length = lengthOf(event.get(), *start, startInstant, m_zones);
        const bool isAllDay = start->is_date;
        const auto inWindow
            = [&](Seconds at) { return meets(at, endOf(at, length, isAllDay), m_window.from, m_window.to); };

        std::shared_ptr<const Facts> facts;
        const auto factsNow = [&]() {
            if (!facts)
                facts = std::make_shared<const Facts>(factsOf(event.get(), m_own, text));
            return facts;
        };
        const auto occurrence = [&](Seconds at) {
            return Occurrence { at, endOf(at, length, isAllDay), isAllDay, factsNow() };
        };

        if (block.isOverride) {
            icalproperty *rid = icalcomponent_get_first_property(event.get(), ICAL_RECURRENCEID_PROPERTY);
            if (const std::optional<icaltimetype> replaced = rid ? timeOf(rid) : std::nullopt)
                m_replaced[factsNow()->uid].insert(toInstant(*replaced, frameOf(rid, *replaced, m_zones)));
            if (inWindow(startInstant))
                out.append(occurrence(startInstant));
            return;
        }

        const bool repeats = icalcomponent_get_first_property(event.get(), ICAL_RRULE_PROPERTY)
            || icalcomponent_get_first_property(event.get(), ICAL_RDATE_PROPERTY);
        if (!repeats) {
            if (inWindow(startInstant))
                out.append(occurrence(startInstant));
            return;
        }

        // The first instance is the event's own start, then every rule's and every extra date's.
        QList<Seconds> starts;
        if (inWindow(startInstant))
            starts.append(startInstant);
        const QString uid = factsNow()->uid;
        icaltimetype first = *start;
        first.zone = frame.zone;
        for (icalproperty *rrule = icalcomponent_get_first_property(event.get(), ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(event.get(), ICAL_RRULE_PROPERTY)) {
            if (!icalproperty_get_value(rrule))
                continue;
            const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
            if (rule.freq == ICAL_NO_RECURRENCE)
                continue;
            // A rule that gives too many instances to follow through the year is followed again
            // from the day before now, then from now: the instances that matter most still come.
            const Window spans[] = { m_window, { m_now - CalendarReading::happeningSpanSeconds, m_window.to },
                { m_now, m_window.to } };
            for (const Window &span : spans) {
                if (expandRule(rule, first, frame, startInstant, length, isAllDay, span, uid, starts))
                    break;
                qCWarning(lcHistory) << "Calendar event" << uid << "repeats too often to read every instance";
                if (rule.count != 0)
                    break;
            }
        }
        for (icalproperty *rdate = icalcomponent_get_first_property(event.get(), ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event.get(), ICAL_RDATE_PROPERTY)) {
            if (!icalproperty_get_value(rdate))
                continue;
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            const icaltimetype time = usable(value.time) ? value.time : value.period.start;
            if (!usable(time))
                continue;
            const Seconds at = toInstant(time, frameOf(rdate, time, m_zones));
            if (inWindow(at))
                starts.append(at);
        }

        QSet<Seconds> skipped = m_replaced.value(uid);
        for (icalproperty *exdate = icalcomponent_get_first_property(event.get(), ICAL_EXDATE_PROPERTY);
             exdate; exdate = icalcomponent_get_next_property(event.get(), ICAL_EXDATE_PROPERTY)) {
            if (const auto time = timeOf(exdate))
                skipped.insert(toInstant(*time, frameOf(exdate, *time, m_zones)));
        }
        std::sort(starts.begin(), starts.end());
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const Seconds at = starts.at(i);
            if ((i > 0 && starts.at(i - 1) == at) || skipped.contains(at))
                continue;
            out.append(occurrence(at));
        }
    }

    QString m_path;
    const QSet<QString> &m_own;
    Window m_window;
    Seconds m_now;
    Zones m_zones;
    QHash<QString, QSet<Seconds>> m_replaced;
    int m_broken = 0;
};

QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != u"/" && path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

} // namespace

namespace CalendarReading {

QString defaultCalendarFile()
{
    return QDir::homePath() + QStringLiteral("/.local/share/evolution/calendar/system/calendar.ics");
}

CalendarRead read(const CalendarSources &sources, const QDateTime &now)
{
    // A parse error in one line must never end the program.
    icalerror_set_errors_are_fatal(0);

    QSet<QString> own;
    for (const QString &address : sources.ownAddresses) {
        const QString normalized = ObservedHistory::normalisedAddress(address);
        if (!normalized.isEmpty())
            own.insert(normalized);
    }
    const Seconds at = now.toSecsSinceEpoch();
    const Window window { at - pastWindowSeconds, at + upcomingAheadSeconds };
    const QString defaultFile = defaultCalendarFile();

    QList<Occurrence> occurrences;
    QStringList unread;
    QSet<QString> done;
    for (const QString &path : sources.files) {
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (path.isEmpty() || done.contains(absolute))
            continue;
        done.insert(absolute);
        if (!QFileInfo::exists(absolute)) {
            if (absolute == defaultFile)
                continue;
            qCWarning(lcHistory) << "Calendar file" << absolute << "is missing";
            unread.append(absolute);
            continue;
        }
        QList<Occurrence> found;
        FileReader reader(absolute, own, window, at);
        if (reader.read(found))
            occurrences.append(std::move(found));
        else
            unread.append(absolute);
    }

    std::stable_sort(occurrences.begin(), occurrences.end(), [](const Occurrence &a, const Occurrence &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.facts->uid < b.facts->uid;
    });

    CalendarRead result;
    result.past.reserve(occurrences.size());
    const Window past { window.from, at };
    const Window upcoming { at - upcomingBackSeconds, at + upcomingAheadSeconds };
    const Window happening { at - happeningSpanSeconds, at + happeningSpanSeconds };
    for (const Occurrence &o : std::as_const(occurrences)) {
        const Facts &facts = *o.facts;
        if (facts.declined)
            continue;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(o.start, Qt::UTC);
        const QDateTime end = QDateTime::fromSecsSinceEpoch(o.end, Qt::UTC);
        if (!o.isAllDay && meets(o.start, o.end, past.from, past.to))
            result.past.append(ObservedHistory::Meeting { end, facts.attendees, facts.title });
        if (!o.isAllDay && meets(o.start, o.end, upcoming.from, upcoming.to)) {
            result.upcoming.append(UpcomingMeeting { facts.uid + u'@' + QString::number(o.start),
                facts.hasTitle ? facts.title : QStringLiteral("Meeting"), start, end, facts.attendees });
        }
        if (meets(o.start, o.end, happening.from, happening.to) && o.start <= at && at < o.end) {
            const qint64 day = start.toLocalTime().date().startOfDay().toSecsSinceEpoch();
            result.happening.append(CalendarEvent { facts.uid + u'@' + QString::number(day), facts.title,
                start, end, o.isAllDay, facts.hasLocation });
        }
    }

    if (!unread.isEmpty()) {
        QStringList sentences;
        for (const QString &path : std::as_const(unread))
            sentences.append(
                QStringLiteral("Velka couldn’t read the calendar file “%1”.").arg(shownPath(path)));
        result.failure = sentences.join(u' ');
    }
    return result;
}

} // namespace CalendarReading
