/*
 * Turns iCalendar files into past meetings, meetings coming up and events under way. For each file
 * a reader scans the text into blocks, parses them one at a time and keeps the event instances
 * that meet one wide window; the instances of all files are then sorted and handed out to the
 * lists by narrower windows. Within a file the order matters: time zones are defined before the
 * events that use them, and replaced instances are read before the repeating events they belong
 * to. A file that can't be read adds a sentence to the failure while the others still give their
 * instances.
 */
#include "history/calendarreading.h"

#include "history/calendarrecurrence.h"
#include "history/calendarscan.h"
#include "history/calendarzones.h"
#include "history/historylog.h"
#include "history/observedhistory.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <libical/ical.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The texts a person reads, translated under this name.
struct CalendarReadingTexts
{
    Q_DECLARE_TR_FUNCTIONS(CalendarReadingTexts)
};

} // namespace

namespace {

using Seconds = CalendarSeconds;
using CalendarRecurrence::endOf;
using CalendarRecurrence::meets;
using Window = CalendarRecurrence::Window;

// What one event says about itself, apart from its times.
struct Facts
{
    // Never empty once factsOf has filled it: an event without one gets a hash of its text.
    // Replaced instances are matched to their repeating event by it.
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
    // Both times are instants in seconds since 1970, whatever zone the file wrote them in, so
    // instances from different files compare directly.
    Seconds start = 0;
    Seconds end = 0;
    bool isAllDay = false;
    std::shared_ptr<const Facts> facts;
};

// Text without characters counts as blank too, since the loop then finds nothing to object to.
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
    // Inside the event's own lines the depth is 1. A nested alarm raises it to 2 until its END, so
    // the alarm's SUMMARY is passed over.
    int depth = 0;
    for (QByteArray line : block.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (CalendarScan::lineStartsWith(
                line.constData(), line.size(), "BEGIN:")) { // untranslated: the file's format
            ++depth;
        } else if (CalendarScan::lineStartsWith(
                       line.constData(), line.size(), "END:")) { // untranslated: the file's format
            --depth;
        } else if (depth == 1 && CalendarScan::lineStartsWith(line.constData(), line.size(), "SUMMARY")) {
            // The name must end right after its seven letters: "SUMMARY:" and
            // "SUMMARY;LANGUAGE=en:" count, while a longer name such as "SUMMARYX:" doesn't. A
            // line of just seven letters has no eighth to read and gives '\0'.
            const char after = line.size() > 7 ? line.at(7) : '\0';
            if (after == ':' || after == ';')
                return true;
        }
    }
    return false;
}

// `own` must hold normalised addresses, because each attendee is normalised before the lookup. The
// user is left out of the attendees, and the others keep their address as the file wrote it. With
// an empty `own` nobody is taken for the user, so no event counts as declined.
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
        // Set even when the attendee carries no status: the user then counts as not having
        // declined, and a later declined line for a second address of theirs changes nothing.
        sawUser = true;
        if (icalparameter *status = icalproperty_get_first_parameter(attendee, ICAL_PARTSTAT_PARAMETER))
            facts.declined = icalparameter_get_partstat(status) == ICAL_PARTSTAT_DECLINED;
    }
    return facts;
}

// Reads one file. The zones, the replaced instances and the count of broken events belong to that
// file alone, so a replacement in one calendar never hides an instance in another.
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
        // readAll gives back whatever it got before an error, so without this check a partly read
        // file would pass for a complete one.
        if (file.error() != QFileDevice::NoError) {
            qCWarning(lcHistory) << "Calendar file" << m_path << "can't be read:" << file.errorString();
            return false;
        }
        file.close();
        const char *data = bytes.constData();
        const qsizetype length = bytes.size();
        const CalendarScan scan = CalendarScan::of(data, length);
        // A file in which the scan saw no text passes and simply gives no events; text with
        // neither a calendar nor an event in it is refused.
        if (scan.sawText && !scan.sawCalendar && scan.events.isEmpty()) {
            qCWarning(lcHistory) << "Calendar file" << m_path << "holds no calendar";
            return false;
        }

        // Zones come first because every event's times are turned into instants through them.
        // Ownership of a zone moves to m_zones; a block that parses as something else is freed
        // here.
        for (const CalendarBlock &block : scan.zones) {
            if (CalendarComponent zone = CalendarScan::parseZone(data, block)) {
                if (icalcomponent_isa(zone.get()) == ICAL_VTIMEZONE_COMPONENT)
                    m_zones.define(std::move(zone));
            }
        }
        // Replaced instances first, so each repeating event knows which of its own to leave out.
        for (const CalendarBlock &block : scan.events) {
            if (block.isOverride)
                readEvent(data, block, out);
        }
        for (const CalendarBlock &block : scan.events) {
            if (!block.isOverride)
                readEvent(data, block, out);
        }
        // Unreadable events are only counted, so one bad entry doesn't cost the user the rest of
        // the file.
        if (m_broken > 0)
            qCDebug(lcHistory) << "Calendar file" << m_path << "has" << m_broken
                               << "unreadable events, skipped"; // untranslated: logged
        return true;
    }

private:
    // Appends the instances of one event that meet the window. A replaced instance also records
    // which start it stands in for, an event that doesn't repeat gives at most one instance, and a
    // repeating one gathers all its starts first, then sorts them and leaves out the doubles and
    // the skipped ones.
    void readEvent(const char *data, const CalendarBlock &block, QList<Occurrence> &out)
    {
        // Points into the file's buffer without copying, so it is valid only while read() holds
        // the bytes; the facts that use it are made within this call.
        const QByteArray text = QByteArray::fromRawData(data + block.begin, block.end - block.begin);
        CalendarComponent event = CalendarScan::parseEvent(data, block);
        if (!event || icalcomponent_isa(event.get()) != ICAL_VEVENT_COMPONENT) {
            ++m_broken;
            return;
        }
        icalproperty *dtstart = icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY);
        const std::optional<icaltimetype> start = dtstart ? CalendarZones::timeOf(dtstart) : std::nullopt;
        if (!start) {
            ++m_broken;
            return;
        }
        const CalendarFrame frame = m_zones.frameOf(dtstart, *start);
        const Seconds startInstant = CalendarZones::toInstant(*start, frame);
        const CalendarRecurrence::Length length
            = CalendarRecurrence::lengthOf(event.get(), *start, startInstant, m_zones);
        const bool isAllDay = start->is_date;
        const auto inWindow
            = [&](Seconds at) { return meets(at, endOf(at, length, isAllDay), m_window.from, m_window.to); };

        std::shared_ptr<const Facts> facts;
        // Made on first use and then shared, so a single event outside the window costs no reading
        // of titles and attendees, and a series reads them once for all its instances.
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
            // The replaced start is recorded even when the new time falls outside the window;
            // otherwise the series would bring the old time back. If the 10:00 meeting on the 12th
            // moves to 15:00 on the 13th, the 12th at 10:00 is recorded here and the instance is
            // added at its new time.
            if (const std::optional<icaltimetype> replaced = rid ? CalendarZones::timeOf(rid) : std::nullopt)
                m_replaced[factsNow()->uid].insert(
                    CalendarZones::toInstant(*replaced, m_zones.frameOf(rid, *replaced)));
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
                // Each try adds to the same list, so a time may be found more than once; the loop
                // after the sort drops the doubles.
                if (CalendarRecurrence::expandRule(
                        rule, first, frame, startInstant, length, isAllDay, span, uid, starts))
                    break;
                qCWarning(lcHistory) << "Calendar event" << uid << "repeats too often to read every instance";
                // A count runs from the series' first instance, so a rule that has one isn't
                // followed again from a later point.
                if (rule.count != 0)
                    break;
            }
        }
        for (icalproperty *rdate = icalcomponent_get_first_property(event.get(), ICAL_RDATE_PROPERTY); rdate;
             rdate = icalcomponent_get_next_property(event.get(), ICAL_RDATE_PROPERTY)) {
            if (!icalproperty_get_value(rdate))
                continue;
            const icaldatetimeperiodtype value = icalproperty_get_rdate(rdate);
            // An extra date is written either as a time or as a period. Of a period only the start
            // is used; the instance takes the event's own length.
            const icaltimetype time = CalendarZones::usable(value.time) ? value.time : value.period.start;
            if (!CalendarZones::usable(time))
                continue;
            const Seconds at = CalendarZones::toInstant(time, m_zones.frameOf(rdate, time));
            if (inWindow(at))
                starts.append(at);
        }

        // A copy, so the excluded dates added below stay with this event. The comparison is
        // between instants: an exclusion written as 08:00 UTC matches an instance at 10:00 in a
        // zone two hours ahead.
        QSet<Seconds> skipped = m_replaced.value(uid);
        for (icalproperty *exdate = icalcomponent_get_first_property(event.get(), ICAL_EXDATE_PROPERTY);
             exdate; exdate = icalcomponent_get_next_property(event.get(), ICAL_EXDATE_PROPERTY)) {
            if (const auto time = CalendarZones::timeOf(exdate))
                skipped.insert(CalendarZones::toInstant(*time, m_zones.frameOf(exdate, *time)));
        }
        std::sort(starts.begin(), starts.end());
        for (qsizetype i = 0; i < starts.size(); ++i) {
            const Seconds at = starts.at(i);
            // After the sort equal starts are neighbours, so comparing with the one before is
            // enough: 100, 100, 200 gives 100 and 200.
            if ((i > 0 && starts.at(i - 1) == at) || skipped.contains(at))
                continue;
            out.append(occurrence(at));
        }
    }

    QString m_path;
    // Refers to the caller's set, which must outlive the reader.
    const QSet<QString> &m_own;
    Window m_window;
    Seconds m_now;
    CalendarZones m_zones;
    // For each UID, the instants at which its series gives way to a replaced instance; filled in
    // the first pass over the events and read in the second.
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
        // An empty entry would make the user out of any attendee whose address also normalises to
        // nothing.
        if (!normalized.isEmpty())
            own.insert(normalized);
    }
    const Seconds at = now.toSecsSinceEpoch();
    // Wide enough for the past and the upcoming list at once, so each file is read and its rules
    // followed only once.
    const Window window { at - pastWindowSeconds, at + upcomingAheadSeconds };
    const QString defaultFile = defaultCalendarFile();

    QList<Occurrence> occurrences;
    QStringList unread;
    QSet<QString> done;
    for (const QString &path : sources.files) {
        // Made absolute so that a relative and a full path to the same file are read once. Links
        // aren't resolved, so two links to one file count as two files.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (path.isEmpty() || done.contains(absolute))
            continue;
        done.insert(absolute);
        if (!QFileInfo::exists(absolute)) {
            // The default file is in the list whether or not the user keeps a calendar there, so
            // its absence is no failure; a missing file that was added is reported.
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

    // Ordering by start, then UID, keeps the lists from depending on the order of events within
    // the files; instances equal in both keep the order they were read in.
    std::stable_sort(occurrences.begin(), occurrences.end(), [](const Occurrence &a, const Occurrence &b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.facts->uid < b.facts->uid;
    });

    CalendarRead result;
    result.past.reserve(occurrences.size());
    // The windows overlap and the tests below don't exclude each other, so one instance can land
    // in several lists.
    const Window past { window.from, at };
    const Window upcoming { at - upcomingBackSeconds, at + upcomingAheadSeconds };
    const Window happening { at - happeningSpanSeconds, at + happeningSpanSeconds };
    for (const Occurrence &o : std::as_const(occurrences)) {
        const Facts &facts = *o.facts;
        if (facts.declined)
            continue;
        const QDateTime start = QDateTime::fromSecsSinceEpoch(o.start, Qt::UTC);
        const QDateTime end = QDateTime::fromSecsSinceEpoch(o.end, Qt::UTC);
        // All-day events are left out here and from the upcoming list; they can appear only among
        // the events under way.
        if (!o.isAllDay && meets(o.start, o.end, past.from, past.to))
            result.past.append(ObservedHistory::Meeting { end, facts.attendees, facts.title });
        if (!o.isAllDay && meets(o.start, o.end, upcoming.from, upcoming.to)) {
            // The start in the id tells the instances of a series apart: UID "abc" starting at
            // second 1700000000 gives "abc@1700000000". A meeting moved to another time therefore
            // gets another id.
            result.upcoming.append(UpcomingMeeting { facts.uid + u'@' + QString::number(o.start),
                facts.hasTitle ? facts.title : CalendarReadingTexts::tr("Meeting"), start, end,
                facts.attendees });
        }
        // The start counts as under way and the end doesn't: an event from 10:00 to 11:00 is
        // included at 10:00 but not at 11:00, and one without length never is.
        if (meets(o.start, o.end, happening.from, happening.to) && o.start <= at && at < o.end) {
            // startOfDay gives the first moment that exists on that date, which isn't 00:00 where
            // a clock change skips midnight.
            const qint64 day = start.toLocalTime().date().startOfDay().toSecsSinceEpoch();
            result.happening.append(CalendarEvent { facts.uid + u'@' + QString::number(day), facts.title,
                start, end, o.isAllDay, facts.hasLocation });
        }
    }

    if (!unread.isEmpty()) {
        QStringList sentences;
        for (const QString &path : std::as_const(unread))
            sentences.append(
                CalendarReadingTexts::tr("Velka couldn’t read the calendar file “%1”.").arg(shownPath(path)));
        result.failure = sentences.join(u' ');
    }
    return result;
}

} // namespace CalendarReading
