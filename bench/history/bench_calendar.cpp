// Reads generated calendars of growing size: one file of single and repeating events with attendees
// drawn from 10,000 people, timed over the three reading windows, and matches the past meetings read
// to those 10,000 people. See bench/README.md.

#include "history/calendarreading.h"

#include "history/observedhistory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

namespace {

// Attendees are drawn from this many numbers and makePeople covers the same range, so each
// numbered address in the file has a contact.
constexpr int people = 10'000;
const QByteArray own = "me@example.com";

QByteArray stamp(const QDateTime &at)
{
    // Converts to UTC first, because the quoted Z is copied as it stands and says UTC whatever
    // zone the time was in.
    return at.toUTC().toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1();
}

QByteArray dateStamp(const QDateTime &at)
{
    return at.toUTC().toString(u"yyyyMMdd").toLatin1();
}

// Folds a long line at 74 octets, as calendar programs write them.
QByteArray folded(const QByteArray &line)
{
    // A continuation starts with a line break and one space, which brings a full one to 75 octets.
    // "DESCRIPTION:" and 700 bytes make 712, cut into nine pieces of 74 and one of 46. The cut
    // counts bytes, so it could split a multi-byte character; the text made here is ASCII.
    QByteArray out;
    for (qsizetype i = 0; i < line.size(); i += 74) {
        if (i > 0)
            out += "\r\n ";
        out += line.mid(i, 74);
    }
    return out + "\r\n";
}

QByteArray attendees(QRandomGenerator &random)
{
    QByteArray out = "ATTENDEE;PARTSTAT=" + QByteArray(random.bounded(20) == 0 ? "DECLINED" : "ACCEPTED")
        + ":mailto:" + own + "\r\n";
    // One to five others. Name and address are separate draws, so they mostly carry different
    // numbers, and one person can come twice.
    const int count = 1 + random.bounded(5);
    for (int i = 0; i < count; ++i)
        out += "ATTENDEE;CN=Person " + QByteArray::number(random.bounded(people)) + ":mailto:p"
            + QByteArray::number(random.bounded(people)) + "@example.com\r\n";
    return out;
}

// One event in four repeats (weekly without end, daily with a count, monthly, every other week
// until a date), some with dates left out and a moved instance; one in ten single events is all-day.
QByteArray calendar(int events, int descriptionBytes, const QDateTime &now)
{
    QRandomGenerator random(events);
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velka bench//EN\r\n";
    const QByteArray description(descriptionBytes, 'x');
    for (int i = 0; i < events; ++i) {
        const QByteArray uid = "event-" + QByteArray::number(i) + "@bench.example";
        QByteArray event = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + stamp(now) + "\r\n";
        event += "SUMMARY:Meeting " + QByteArray::number(i) + "\r\n";
        if (random.bounded(5) == 0)
            event += "LOCATION:Room " + QByteArray::number(random.bounded(40)) + "\r\n";
        if (descriptionBytes > 0)
            event += folded("DESCRIPTION:" + description);
        // Kept apart until the series' own END:VEVENT is written, since one event can't sit inside
        // another.
        QByteArray moved;
        if (i % 4 == 0) {
            const QDateTime start = now.addDays(-random.bounded(3 * 365)).addSecs(-random.bounded(86'400));
            event += "DTSTART:" + stamp(start) + "\r\nDURATION:PT"
                + QByteArray::number(30 + 15 * random.bounded(5)) + "M\r\n";
            switch (random.bounded(4)) {
            case 0:
                event += "RRULE:FREQ=WEEKLY\r\n";
                break;
            case 1:
                event += "RRULE:FREQ=DAILY;COUNT=" + QByteArray::number(10 + random.bounded(400)) + "\r\n";
                break;
            case 2:
                event += "RRULE:FREQ=MONTHLY\r\n";
                break;
            default:
                event += "RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=" + stamp(now.addDays(random.bounded(200)))
                    + "\r\n";
                break;
            }
            if (random.bounded(5) == 0)
                event += "EXDATE:" + stamp(start.addDays(7)) + "\r\n";
            if (random.bounded(10) == 0) {
                // The shared UID and the RECURRENCE-ID tie this to one date of the series: for a
                // weekly one the third meeting, now an hour later and an hour long.
                moved = "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:" + stamp(now) + "\r\nRECURRENCE-ID:"
                    + stamp(start.addDays(14)) + "\r\nDTSTART:" + stamp(start.addDays(14).addSecs(3600))
                    + "\r\nDURATION:PT1H\r\nSUMMARY:Moved\r\n" + attendees(random) + "END:VEVENT\r\n";
            }
        } else if (i % 10 == 1) {
            // A number ending in 1 is odd and so never caught by the branch above: this is one in
            // ten of all events. The days run from 400 back to 13 ahead.
            const QDateTime day = now.addDays(-400 + random.bounded(414));
            // DTEND is exclusive for whole days, so a one-day event ends on the next date.
            event += "DTSTART;VALUE=DATE:" + dateStamp(day)
                + "\r\nDTEND;VALUE=DATE:" + dateStamp(day.addDays(1)) + "\r\n";
        } else {
            const QDateTime start = now.addSecs(-qint64(random.bounded(400 * 86'400)) + 14 * 86'400);
            if (random.bounded(3) == 0) {
                const QDateTime berlin = start.toTimeZone(QTimeZone("Europe/Berlin"));
                // Wall time without a Z, as TZID names the zone. The hour is added to the moment
                // before it is formatted, so the meeting lasts an hour even over a clock change.
                const QByteArray wall = berlin.toString(u"yyyyMMdd'T'HHmmss").toLatin1();
                const QByteArray end = berlin.addSecs(3600).toString(u"yyyyMMdd'T'HHmmss").toLatin1();
                event
                    += "DTSTART;TZID=Europe/Berlin:" + wall + "\r\nDTEND;TZID=Europe/Berlin:" + end + "\r\n";
            } else {
                event += "DTSTART:" + stamp(start)
                    + "\r\nDTEND:" + stamp(start.addSecs(1800 * (1 + random.bounded(4)))) + "\r\n";
            }
        }
        event += attendees(random) + "END:VEVENT\r\n";
        out += event + moved;
    }
    return out + "END:VCALENDAR\r\n";
}

// Reads one figure from Linux's procfs: a line "VmRSS: 5120 kB" gives 5120. The name passed must
// include its colon, or the text after it wouldn't parse and the result would be 0. Gives -1 where
// the file or the field is missing.
qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Writing 5 sets the kernel's peak memory mark (VmHWM) back to the present use. If the file can't
// be opened the old mark stays, and the next peak may belong to earlier work.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

QList<Contact> makePeople()
{
    QList<Contact> list;
    list.reserve(people);
    for (int i = 0; i < people; ++i) {
        Contact person;
        person.id = i;
        person.firstName = QStringLiteral("Person");
        person.lastName = QString::number(i);
        person.email = QStringLiteral("p%1@example.com").arg(i);
        list.append(person);
    }
    return list;
}

void run(int events, int descriptionBytes)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("calendar.ics"));
    {
        // The block closes the file, and so flushes it, before its size is taken and it is read.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(calendar(events, descriptionBytes, now)) < 0) {
            std::fprintf(stderr, "can't write %s\n", qPrintable(path));
            return;
        }
    }
    const double mib = QFileInfo(path).size() / 1048576.0;
    const CalendarSources sources { { path }, { QString::fromLatin1(own) } };

    const qint64 before = statusKiB("VmRSS:");
    resetPeak();
    QList<double> times;
    CalendarRead read;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        read = CalendarReading::read(sources, now);
        times.append(timer.nsecsElapsed() / 1e6);
    }
    // Read before the matching starts, so that work doesn't count towards the peak. From the
    // second reading on, the previous result is still held while the next is made, and that does
    // count.
    const qint64 peak = statusKiB("VmHWM:");
    std::sort(times.begin(), times.end());
    // With three rounds, at(1) is the median. Without procfs the -1 figures print as 0 MiB, since
    // integer division drops the fraction.
    std::printf(
        "%7d events, %6.1f MiB file: read best %8.1f ms, median %8.1f ms; past %6lld, upcoming %5lld, "
        "under way %3lld; peak %5lld MiB (%lld MiB before)\n",
        events, mib, times.first(), times.at(1), qint64(read.past.size()), qint64(read.upcoming.size()),
        qint64(read.happening.size()), peak / 1024, before / 1024);
    std::fflush(stdout);

    // What a calendar run hands the store: the past year's meetings, matched to everyone.
    static const QList<Contact> everyone = makePeople();
    QList<double> matching;
    qsizetype matched = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        matched = ObservedHistory::latestMeetings(read.past, everyone, now).size();
        matching.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(matching.begin(), matching.end());
    std::printf(
        "%7s matching %lld past meetings to %d people: best %8.1f ms, median %8.1f ms; %lld people met\n", "",
        qint64(read.past.size()), people, matching.first(), matching.at(1), qint64(matched));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // Adds the run of 60,000 events with 700-byte descriptions, 42 MB of description alone.
    bool large = false;
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument == u"--50mb")
            large = true;
        else if (const int n = argument.toInt(); n > 0)
            sizes.append(n);
    }
    // With --50mb alone only the large run is made; with no usable argument, the three sizes and
    // the large run. A 0 or a word counts as unusable.
    if (sizes.isEmpty() && !large) {
        sizes = { 1'000, 5'000, 20'000 };
        large = true;
    }
    for (const int events : std::as_const(sizes))
        run(events, 0);
    // About 50 MB: events with long descriptions, as mail invitations carry.
    if (large)
        run(60'000, 700);
    return 0;
}
