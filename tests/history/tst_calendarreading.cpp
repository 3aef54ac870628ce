#include "history/calendarreading.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <thread>
#include <vector>

namespace tst_calendarreading {

// Every case reads against one fixed moment, on a computer whose local time is India's (UTC+5:30,
// no clock changes): local days then start at 18:30 UTC, so a day taken in UTC by mistake shows.
namespace {

const QDateTime now(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC);
const QStringList own { QStringLiteral("me@example.com"), QStringLiteral(" MAILTO:Me@Work.Example ") };

QString fixture(const QString &name)
{
    return QStringLiteral(VELKA_FIXTURES "/calendar/") + name;
}

CalendarRead readFixtures(const QStringList &names, const QDateTime &at = now)
{
    QStringList files;
    for (const QString &name : names)
        files.append(fixture(name));
    return CalendarReading::read(CalendarSources { files, own }, at);
}

QString iso(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODate);
}

// Each list as lines of text, so a table row shows the whole expected list at a glance.
QStringList lines(const CalendarRead &read, const QString &list)
{
    QStringList out;
    if (list == u"upcoming") {
        for (const UpcomingMeeting &m : read.upcoming)
            out.append(
                QStringList { m.id, m.title, iso(m.start), iso(m.end), m.attendeeEmails.join(u',') }.join(
                    u'|'));
    } else if (list == u"happening") {
        for (const CalendarEvent &e : read.happening) {
            out.append(QStringList { e.id, e.title, iso(e.start), iso(e.end),
                e.isAllDay ? QStringLiteral("all day") : QStringLiteral("timed"),
                e.hasLocation ? QStringLiteral("located") : QStringLiteral("nowhere") }
                           .join(u'|'));
        }
    } else {
        for (const ObservedHistory::Meeting &m : read.past)
            out.append(QStringList { iso(m.end), m.title, m.attendeeEmails.join(u',') }.join(u'|'));
    }
    return out;
}

class TemporaryCalendar
{
public:
    QString write(const QByteArray &events, const QString &name = QStringLiteral("test.ics"))
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Velka tests//EN\r\n");
        QByteArray body = events;
        body.replace("\r\n", "\n").replace("\n", "\r\n");
        file.write(body);
        file.write("END:VCALENDAR\r\n");
        return path;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

QByteArray vevent(const QByteArray &uid, const QByteArray &lines)
{
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTAMP:20260101T000000Z\n" + lines + "\nEND:VEVENT\n";
}

} // namespace

class TestCalendarReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEachList_data();
    void readsEachList();
    void repeatingEventOverThePastYear();
    void edgesOfTheWindows();
    void sameDayStartsShareTheEventID();
    void repeatWithoutEndIsBoundedAndFast();
    void overriddenInstanceElsewhereInTheFile();
    void severalDatesOnOneLine();
    void alarmsAndLongLinesAreNotTheEvents();
    void repeatUntilAnInstantInUtc();
    void ownAddressesAreNormalised();
    void cutShortFiles_data();
    void cutShortFiles();
    void filesThatCantBeRead();
    void defaultCalendarMayBeMissing();
    void manyFilesAreReadInOrder();
    void largeCalendarIsReadInOnePass();
    void readsOnSeveralThreadsAtOnce();
};

void TestCalendarReading::readsEachList_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("expected");

    // Weekly series (no end) with a date left out and two moved instances; a daily series with an
    // end, an extra date and a date left out.
    QTest::newRow("recurring upcoming")
        << "recurring.ics"
        << "upcoming"
        << QStringList {
               "daily-1@1773216000|Check-in|2026-03-11T08:00:00Z|2026-03-11T08:15:00Z|",
               "daily-1@1773388800|Check-in|2026-03-13T08:00:00Z|2026-03-13T08:15:00Z|",
               "daily-1@1773648000|Check-in|2026-03-16T08:00:00Z|2026-03-16T08:15:00Z|",
               "sync-1@1773824400|Weekly sync (Wednesday)|2026-03-18T09:00:00Z|2026-03-18T10:00:00Z|"
               "mailto:ana@example.com,mailto:bo@example.com",
           };
    QTest::newRow("recurring happening") << "recurring.ics"
                                         << "happening" << QStringList {};

    // All-day events are under way for the whole local day, and never meetings.
    QTest::newRow("all-day happening")
        << "allday.ics"
        << "happening"
        << QStringList {
               "bday-1@1773167400|Ana’s birthday|2026-03-10T18:30:00Z|2026-03-11T18:30:00Z|all day|nowhere",
               "conf-1@1773167400|Conference|2026-03-10T18:30:00Z|2026-03-12T18:30:00Z|all day|located",
           };
    QTest::newRow("all-day upcoming") << "allday.ics"
                                      << "upcoming" << QStringList {};
    QTest::newRow("all-day past") << "allday.ics"
                                  << "past" << QStringList {};

    // The first attendee who is the user answers for the user; others' answers don't count.
    QTest::newRow("declined upcoming")
        << "declined.ics"
        << "upcoming"
        << QStringList {
               "accepted-1@1773226800|Review|2026-03-11T11:00:00Z|2026-03-11T13:00:00Z|mailto:cy@example.com"
           };
    QTest::newRow("declined happening")
        << "declined.ics"
        << "happening"
        << QStringList {
               "accepted-1@1773167400|Review|2026-03-11T11:00:00Z|2026-03-11T13:00:00Z|timed|nowhere"
           };
    QTest::newRow("declined past") << "declined.ics"
                                   << "past"
                                   << QStringList {
                                          "2026-03-10T10:00:00Z|Lunch|mailto:dee@example.com",
                                          "2026-03-11T13:00:00Z|Review|mailto:cy@example.com",
                                      };

    // A zone the file defines under a name of its own (New York, across the change to summer
    // time), a zone named but not defined, an Outlook zone name, an unknown zone and a floating
    // time (both local time).
    QTest::newRow("time zones upcoming")
        << "timezones.ics"
        << "upcoming"
        << QStringList {
               "ny-1@1773226800|Breakfast in New York|2026-03-11T11:00:00Z|2026-03-11T12:00:00Z|",
               "berlin-1@1773230400|Berlin call|2026-03-11T12:00:00Z|2026-03-11T13:00:00Z|",
               "unknown-1@1773286200|Somewhere unknown|2026-03-12T03:30:00Z|2026-03-12T04:00:00Z|",
               "floating-1@1773289800|Floating time|2026-03-12T04:30:00Z|2026-03-12T05:30:00Z|",
               "windows-1@1773302400|Invitation from Outlook|2026-03-12T08:00:00Z|2026-03-12T09:00:00Z|",
               "ny-series@1773666000|Weekly New York call|2026-03-16T13:00:00Z|2026-03-16T14:00:00Z|",
           };
    QTest::newRow("time zones happening")
        << "timezones.ics"
        << "happening"
        << QStringList {
               "berlin-1@1773167400|Berlin call|2026-03-11T12:00:00Z|2026-03-11T13:00:00Z|timed|nowhere"
           };
    QTest::newRow("time zones past") << "timezones.ics"
                                     << "past"
                                     << QStringList {
                                            "2026-03-02T15:00:00Z|Weekly New York call|",
                                            "2026-03-09T14:00:00Z|Weekly New York call|",
                                            "2026-03-11T12:00:00Z|Breakfast in New York|",
                                        };

    // Without an end: a duration, else a day for a date and no length for a time.
    QTest::newRow("no end upcoming")
        << "noend.ics"
        << "upcoming"
        << QStringList {
               "instant-1@1773230400|Reminder|2026-03-11T12:00:00Z|2026-03-11T12:00:00Z|",
               "call-1@1773237600|Call|2026-03-11T14:00:00Z|2026-03-11T14:00:00Z|",
               "dur-1@1773306000|Coffee|2026-03-12T09:00:00Z|2026-03-12T09:45:00Z|",
           };
    QTest::newRow("no end happening")
        << "noend.ics"
        << "happening"
        << QStringList {
               "dayd-1@1773081000|Offsite|2026-03-09T18:30:00Z|2026-03-11T18:30:00Z|all day|nowhere",
               "day-1@1773167400|Holiday|2026-03-10T18:30:00Z|2026-03-11T18:30:00Z|all day|nowhere",
           };

    // No title: "Meeting" ahead, empty under way and past; an empty title stays empty; a location
    // of spaces and tabs is none, a line break is one.
    QTest::newRow("untitled upcoming")
        << "untitled.ics"
        << "upcoming"
        << QStringList {
               "untitled-1@1773226800|Meeting|2026-03-11T11:00:00Z|2026-03-11T13:00:00Z|",
               "empty-title@1773228600||2026-03-11T11:30:00Z|2026-03-11T12:30:00Z|",
           };
    QTest::newRow("untitled happening")
        << "untitled.ics"
        << "happening"
        << QStringList {
               "untitled-1@1773167400||2026-03-11T11:00:00Z|2026-03-11T13:00:00Z|timed|nowhere",
               "empty-title@1773167400||2026-03-11T11:30:00Z|2026-03-11T12:30:00Z|timed|located",
           };
    QTest::newRow("untitled past") << "untitled.ics"
                                   << "past"
                                   << QStringList {
                                          "2026-03-05T11:00:00Z||mailto:ana@example.com",
                                          "2026-03-11T13:00:00Z||",
                                          "2026-03-11T12:30:00Z||",
                                      };

    // Broken lines are skipped, an event with a broken start is dropped, an event that lost its
    // END line ends where the next begins, a rule that can't be read leaves the event's own date.
    QTest::newRow("broken lines upcoming")
        << "broken.ics"
        << "upcoming"
        << QStringList {
               "good-1@1773226800|Still "
               "read|2026-03-11T11:00:00Z|2026-03-11T13:00:00Z|mailto:ana@example.com",
               "cut-1@1773306000|Lost its end|2026-03-12T09:00:00Z|2026-03-12T10:00:00Z|",
               "good-2@1773392400|After the cut|2026-03-13T09:00:00Z|2026-03-13T10:00:00Z|",
               "odd-rule@1773478800|Odd rule|2026-03-14T09:00:00Z|2026-03-14T10:00:00Z|",
           };
}

void TestCalendarReading::readsEachList()
{
    QFETCH(QString, file);
    QFETCH(QString, list);
    QFETCH(QStringList, expected);
    const CalendarRead read = readFixtures({ file });
    QCOMPARE(read.failure, QString());
    QCOMPARE(lines(read, list), expected);
}

void TestCalendarReading::repeatingEventOverThePastYear()
{
    const CalendarRead read = readFixtures({ QStringLiteral("recurring.ics") });
    QStringList sync;
    int checkIns = 0;
    for (const ObservedHistory::Meeting &m : read.past) {
        if (m.title.startsWith(u"Weekly sync"))
            sync.append(iso(m.end) + u'|' + m.title);
        else
            ++checkIns;
    }
    // Tuesdays from 2025-03-11 (the first within a year) to 2026-03-10, without 2026-03-03, with
    // 2026-03-10 moved to 17:00; the series began two months before the window and has no end.
    QCOMPARE(sync.size(), 52);
    QCOMPARE(sync.first(), QStringLiteral("2025-03-11T16:00:00Z|Weekly sync"));
    QVERIFY(!sync.contains(QStringLiteral("2026-03-03T16:00:00Z|Weekly sync")));
    QVERIFY(!sync.contains(QStringLiteral("2026-03-10T16:00:00Z|Weekly sync")));
    QCOMPARE(sync.last(), QStringLiteral("2026-03-10T18:00:00Z|Weekly sync (moved)"));
    QCOMPARE(read.past.first().attendeeEmails, QStringList { QStringLiteral("mailto:ana@example.com") });
    QCOMPARE(checkIns, 3);

    // Two instances of one series: ids differ only after the "@".
    const QString first = read.upcoming.at(0).id;
    const QString second = read.upcoming.at(1).id;
    QVERIFY(first != second);
    QCOMPARE(first.section(u'@', 0, 0), second.section(u'@', 0, 0));

    // A later read gives the same ids.
    const CalendarRead again = readFixtures({ QStringLiteral("recurring.ics") });
    QCOMPARE(again.upcoming, read.upcoming);
    QCOMPARE(again.past, read.past);
}

void TestCalendarReading::edgesOfTheWindows()
{
    TemporaryCalendar calendar;
    const QString path
        = calendar.write(vevent("ended-13h", "DTSTART:20260310T220000Z\nDTEND:20260310T230000Z")
            + vevent("started-11h", "DTSTART:20260311T010000Z\nDTEND:20260311T140000Z")
            + vevent("ends-now", "DTSTART:20260311T100000Z\nDTEND:20260311T120000Z")
            + vevent("starts-now", "DTSTART:20260311T120000Z\nDTEND:20260311T130000Z")
            + vevent("starts-later", "DTSTART:20260311T120001Z\nDTEND:20260311T130000Z")
            + vevent("in-7-days", "DTSTART:20260318T115959Z\nDTEND:20260318T130000Z")
            + vevent("after-7-days", "DTSTART:20260318T120000Z\nDTEND:20260318T130000Z")
            + vevent("a-year-ago", "DTSTART:20250311T110000Z\nDTEND:20250311T120001Z")
            + vevent("over-a-year", "DTSTART:20250311T110000Z\nDTEND:20250311T120000Z"));
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QCOMPARE(read.failure, QString());

    QStringList upcoming;
    for (const UpcomingMeeting &m : read.upcoming)
        upcoming.append(m.id.section(u'@', 0, 0));
    QCOMPARE(
        upcoming, (QStringList { "started-11h", "ends-now", "starts-now", "starts-later", "in-7-days" }));

    QStringList happening;
    for (const CalendarEvent &e : read.happening)
        happening.append(e.id.section(u'@', 0, 0));
    QCOMPARE(happening, (QStringList { "started-11h", "starts-now" }));

    QStringList past;
    for (const ObservedHistory::Meeting &m : read.past)
        past.append(iso(m.end));
    QCOMPARE(past,
        (QStringList { "2025-03-11T12:00:01Z", "2026-03-10T23:00:00Z", "2026-03-11T14:00:00Z",
            "2026-03-11T12:00:00Z" }));
}

void TestCalendarReading::sameDayStartsShareTheEventID()
{
    // 09:00 and 15:00 local time on the same day (03:30 and 09:30 UTC), both running now.
    TemporaryCalendar calendar;
    const QString path = calendar.write(vevent("workshop", "DTSTART:20260311T033000Z\nDTEND:20260311T143000Z")
        + vevent("workshop", "DTSTART:20260311T093000Z\nDTEND:20260311T143000Z")
        + vevent("workshop", "DTSTART:20260310T173000Z\nDTEND:20260311T143000Z"));
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QCOMPARE(read.happening.size(), 3);
    QCOMPARE(read.happening.at(1).id, QStringLiteral("workshop@1773167400"));
    QCOMPARE(read.happening.at(2).id, read.happening.at(1).id);
    // 23:00 local the day before is another day.
    QCOMPARE(read.happening.at(0).id, QStringLiteral("workshop@1773081000"));
    // The meetings ahead still tell the starts apart.
    QCOMPARE(read.upcoming.at(1).id, QStringLiteral("workshop@1773199800"));
    QCOMPARE(read.upcoming.at(2).id, QStringLiteral("workshop@1773221400"));
}

void TestCalendarReading::repeatWithoutEndIsBoundedAndFast()
{
    TemporaryCalendar calendar;
    const QString path = calendar.write(
        vevent("daily", "DTSTART:19700101T090000Z\nDTEND:19700101T093000Z\nRRULE:FREQ=DAILY\nSUMMARY:Daily")
        + vevent("hourly", "DTSTART:20000101T000000Z\nDURATION:PT10M\nRRULE:FREQ=HOURLY\nSUMMARY:Hourly")
        + vevent("minutes", "DTSTART:20000101T000000Z\nRRULE:FREQ=MINUTELY;INTERVAL=7\nSUMMARY:Minutes")
        + vevent("seconds", "DTSTART:20000101T000003Z\nRRULE:FREQ=SECONDLY;INTERVAL=3\nSUMMARY:Seconds")
        + vevent("counted", "DTSTART:20000101T090000Z\nRRULE:FREQ=DAILY;COUNT=100000000\nSUMMARY:Counted"));
    QElapsedTimer timer;
    timer.start();
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    const qint64 elapsed = timer.elapsed();

    QHash<QString, int> past;
    for (const ObservedHistory::Meeting &m : read.past)
        ++past[m.title];
    QHash<QString, int> upcoming;
    QHash<QString, QDateTime> firstAhead;
    for (const UpcomingMeeting &m : read.upcoming) {
        ++upcoming[m.title];
        if (m.start >= now && !firstAhead.contains(m.title))
            firstAhead.insert(m.title, m.start);
    }
    // Exactly the days of the past year, and of the week ahead with the 12 hours before now.
    QCOMPARE(past.value("Daily"), 365);
    QCOMPARE(upcoming.value("Daily"), 8);
    QCOMPARE(past.value("Hourly"), 365 * 24);
    QCOMPARE(upcoming.value("Hourly"), 12 + 7 * 24);
    QCOMPARE(past.value("Counted"), 365);
    // A rule of minutes stays on its own steps after the jump to the window.
    QVERIFY(firstAhead.contains("Minutes"));
    QCOMPARE(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).secsTo(firstAhead.value("Minutes")) % 420, 0);
    // One that gives too many is cut short, but still gives the instances near now.
    QVERIFY(past.value("Seconds") <= 20'000);
    QVERIFY(firstAhead.contains("Seconds"));
    QVERIFY(firstAhead.value("Seconds") < now.addSecs(3600));
    // Generous for a loaded machine; a walk from 1970 step by step would take minutes.
    QVERIFY2(elapsed < 20'000, qPrintable(QString::number(elapsed)));
}

void TestCalendarReading::overriddenInstanceElsewhereInTheFile()
{
    // The moved instance, in local time (India), is read before its series in a second calendar
    // of the same file; a replaced instance moved out of the windows leaves its date empty.
    TemporaryCalendar calendar;
    const QString path = calendar.write(
        vevent("series",
            "RECURRENCE-ID;TZID=Asia/Kolkata:20260312T100000\nDTSTART;TZID=Asia/Kolkata:20260312T113000"
            "\nDTEND;TZID=Asia/Kolkata:20260312T120000\nSUMMARY:Moved")
        + vevent("series", "RECURRENCE-ID:20260313T100000\nDTSTART:20270101T100000\nDTEND:20270101T110000")
        + "END:VCALENDAR\nBEGIN:VCALENDAR\n"
        + vevent("series",
            "DTSTART:20260309T100000\nDTEND:20260309T103000\nRRULE:FREQ=DAILY;COUNT=6\nSUMMARY:Daily"));
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QStringList upcoming;
    for (const UpcomingMeeting &m : read.upcoming)
        upcoming.append(m.title + u'@' + m.start.toLocalTime().toString(u"MM-dd HH:mm"));
    QCOMPARE(upcoming, (QStringList { "Daily@03-11 10:00", "Moved@03-12 11:30", "Daily@03-14 10:00" }));
}

void TestCalendarReading::severalDatesOnOneLine()
{
    TemporaryCalendar calendar;
    const QString path = calendar.write(vevent("series",
        "DTSTART:20260311T100000Z\nDURATION:PT30M\nRRULE:FREQ=DAILY;COUNT=5\n"
        "EXDATE:20260312T100000Z,20260313T100000Z\nRDATE:20260317T100000Z,20260318T110000Z\n"
        "RDATE;VALUE=PERIOD:20260316T100000Z/PT2H"));
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QStringList starts;
    for (const UpcomingMeeting &m : read.upcoming)
        starts.append(m.start.toString(u"MM-dd HH:mm") + u'-' + m.end.toString(u"HH:mm"));
    QCOMPARE(starts,
        (QStringList { "03-11 10:00-10:30", "03-14 10:00-10:30", "03-15 10:00-10:30", "03-16 10:00-10:30",
            "03-17 10:00-10:30", "03-18 11:00-11:30" }));
}

void TestCalendarReading::alarmsAndLongLinesAreNotTheEvents()
{
    // A mail alarm has a title and an attendee of its own; a description folded over many lines
    // may hold text that looks like an event's lines.
    TemporaryCalendar calendar;
    const QString path = calendar.write(vevent("alarmed",
        "DTSTART:20260312T100000Z\nDTEND:20260312T110000Z\n"
        "DESCRIPTION:first line\n SUMMARY:not the title\n\tATTENDEE:mailto:nobody@example.com\n"
        "ATTENDEE:mailto:ana@example.com\n"
        "BEGIN:VALARM\nACTION:EMAIL\nSUMMARY:Reminder\nATTENDEE:mailto:alarm@example.com\n"
        "TRIGGER:-PT15M\nEND:VALARM\n"
        "LOCATION:Room 4"));
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QCOMPARE(read.upcoming.size(), 1);
    QCOMPARE(read.upcoming.first().title, QStringLiteral("Meeting"));
    QCOMPARE(read.upcoming.first().attendeeEmails, QStringList { QStringLiteral("mailto:ana@example.com") });
    QCOMPARE(read.upcoming.first().end, QDateTime(QDate(2026, 3, 12), QTime(11, 0), Qt::UTC));
}

void TestCalendarReading::repeatUntilAnInstantInUtc()
{
    // The end of a rule is given in UTC; its last instance, 10:00 in Berlin, is that very instant.
    TemporaryCalendar calendar;
    const QString path = calendar.write(vevent("berlin-daily",
        "DTSTART;TZID=Europe/Berlin:20260309T100000\nDURATION:PT1H\n"
        "RRULE:FREQ=DAILY;UNTIL=20260313T090000Z"));
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QStringList starts;
    for (const UpcomingMeeting &m : read.upcoming)
        starts.append(iso(m.start));
    QCOMPARE(
        starts, (QStringList { "2026-03-11T09:00:00Z", "2026-03-12T09:00:00Z", "2026-03-13T09:00:00Z" }));
}

void TestCalendarReading::ownAddressesAreNormalised()
{
    TemporaryCalendar calendar;
    const QString path = calendar.write(vevent("m",
        "DTSTART:20260312T100000Z\nDTEND:20260312T110000Z\n"
        "ATTENDEE:mailto:ana@example.com\n"
        "ATTENDEE;PARTSTAT=DECLINED:MailTo:ME@WORK.example\n"
        "ATTENDEE:mailto:me@example.com\n"
        "ATTENDEE:MAILTO:Bo@Example.com"));
    // Listed as the file gives them, the user left out however the address is spelled.
    CalendarRead read = CalendarReading::read(CalendarSources { { path }, { "me@example.com" } }, now);
    QCOMPARE(read.upcoming.size(), 1);
    QCOMPARE(read.upcoming.first().attendeeEmails,
        (QStringList { "mailto:ana@example.com", "MailTo:ME@WORK.example", "MAILTO:Bo@Example.com" }));
    // With the second address known as the user's, the meeting was declined.
    read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QVERIFY(read.upcoming.isEmpty());
    // Without addresses of the user, everyone is listed and nothing is declined.
    read = CalendarReading::read(CalendarSources { { path }, {} }, now);
    QCOMPARE(read.upcoming.size(), 1);
    QCOMPARE(read.upcoming.first().attendeeEmails.size(), 4);
}

void TestCalendarReading::cutShortFiles_data()
{
    QTest::addColumn<QByteArray>("text");
    const QByteArray head = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:first\r\n"
                            "DTSTART:20260312T090000Z\r\nDTEND:20260312T100000Z\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:cut\r\nDTSTART:20260313T090000Z\r\nDTEND:20260313T100000Z";
    QTest::newRow("in the last event") << head;
    QTest::newRow("after a line") << head + "\r\n";
    QTest::newRow("before the calendar's end") << head + "\r\nEND:VCALENDAR\r\n";
    QTest::newRow("in an alarm") << head + "\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\n";
    QTest::newRow("without a calendar") << head.mid(head.indexOf("BEGIN:VEVENT"));
}

void TestCalendarReading::cutShortFiles()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.ics");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QCOMPARE(read.failure, QString());
    QStringList ids;
    for (const UpcomingMeeting &m : read.upcoming)
        ids.append(m.id.section(u'@', 0, 0));
    QCOMPARE(ids, (QStringList { "first", "cut" }));
}

void TestCalendarReading::filesThatCantBeRead()
{
    QTemporaryDir dir;
    const QString junk = dir.filePath("notes.ics");
    {
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("These are my notes, not a calendar.\n");
    }
    const QString folder = dir.filePath("folder.ics");
    QVERIFY(QDir().mkpath(folder));
    const QString missing = dir.filePath("gone.ics");

    for (const QString &bad : { junk, folder, missing }) {
        const CalendarRead read
            = CalendarReading::read(CalendarSources { { bad, fixture("allday.ics") }, own }, now);
        QCOMPARE(read.failure, QStringLiteral("Velka couldn’t read the calendar file “%1”.").arg(bad));
        // The other file is still read.
        QCOMPARE(read.happening.size(), 2);
    }

    // An empty file is an empty calendar.
    const QString empty = dir.filePath("empty.ics");
    QFile(empty).open(QIODevice::WriteOnly);
    const CalendarRead read = CalendarReading::read(CalendarSources { { empty }, own }, now);
    QCOMPARE(read.failure, QString());
    QVERIFY(read.past.isEmpty() && read.upcoming.isEmpty() && read.happening.isEmpty());

    // Two bad files: both named.
    const CalendarRead both = CalendarReading::read(CalendarSources { { junk, missing }, own }, now);
    QVERIFY(both.failure.contains(junk));
    QVERIFY(both.failure.contains(missing));
}

void TestCalendarReading::defaultCalendarMayBeMissing()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString file = CalendarReading::defaultCalendarFile();
    QCOMPARE(file, home.path() + "/.local/share/evolution/calendar/system/calendar.ics");

    CalendarRead read = CalendarReading::read(CalendarSources { { file }, own }, now);
    QCOMPARE(read.failure, QString());
    QVERIFY(read.happening.isEmpty());

    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QVERIFY(QFile::copy(fixture("allday.ics"), file));
    read = CalendarReading::read(CalendarSources { { file }, own }, now);
    QCOMPARE(read.happening.size(), 2);

    // Shown with the home folder as "~".
    QFile::remove(file);
    {
        QFile garbage(file);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not a calendar");
    }
    read = CalendarReading::read(CalendarSources { { file }, own }, now);
    QCOMPARE(read.failure,
        QStringLiteral("Velka couldn’t read the calendar file "
                       "“~/.local/share/evolution/calendar/system/calendar.ics”."));
    qputenv("HOME", oldHome);
}

void TestCalendarReading::manyFilesAreReadInOrder()
{
    const CalendarRead read = readFixtures({ "declined.ics", "timezones.ics", "declined.ics" });
    // The same file named twice is read once; the lists are in order of start across files.
    QCOMPARE(read.happening.size(), 2);
    QCOMPARE(read.happening.at(0).id.section(u'@', 0, 0), QStringLiteral("accepted-1"));
    QCOMPARE(read.happening.at(1).id.section(u'@', 0, 0), QStringLiteral("berlin-1"));
    QCOMPARE(read.upcoming.size(), 7);
    for (int i = 1; i < read.upcoming.size(); ++i)
        QVERIFY(read.upcoming.at(i - 1).start <= read.upcoming.at(i).start);
}

void TestCalendarReading::largeCalendarIsReadInOnePass()
{
    // Thousands of old events and a few near now: all read, none kept but those.
    TemporaryCalendar calendar;
    QByteArray events;
    const QDateTime base(QDate(2015, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 20'000; ++i) {
        const QDateTime start = base.addSecs(qint64(i) * 3 * 3600);
        events += vevent("old-" + QByteArray::number(i),
            "DTSTART:" + start.toString(u"yyyyMMdd'T'HHmmss'Z'").toLatin1()
                + "\nDURATION:PT1H\nSUMMARY:Old meeting\nDESCRIPTION:" + QByteArray(200, 'x'));
    }
    events += vevent("recent", "DTSTART:20260311T110000Z\nDTEND:20260311T130000Z\nSUMMARY:Recent");
    const QString path = calendar.write(events);
    const CalendarRead read = CalendarReading::read(CalendarSources { { path }, own }, now);
    QCOMPARE(read.failure, QString());
    QCOMPARE(read.happening.size(), 1);
    QCOMPARE(read.upcoming.size(), 1);
    QCOMPARE(read.past.size(), 1);
}

void TestCalendarReading::readsOnSeveralThreadsAtOnce()
{
    // An older read may still run when a newer one starts; both look up the same zones, the
    // first time together.
    const QStringList files { "timezones.ics", "recurring.ics", "allday.ics" };
    std::vector<CalendarRead> reads(4 * 10);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&reads, &files, t] {
            for (int round = 0; round < 10; ++round)
                reads[t * 10 + round] = readFixtures(files);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const CalendarRead alone = readFixtures(files);
    QCOMPARE(alone.upcoming.size(), 10);
    for (const CalendarRead &read : reads) {
        QCOMPARE(read.upcoming, alone.upcoming);
        QCOMPARE(read.past, alone.past);
        QCOMPARE(read.happening, alone.happening);
    }
}

static int runCalendarReadingTests(int argc, char *argv[])
{
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    QCoreApplication app(argc, argv);
    TestCalendarReading test;
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runCalendarReadingTests)
} // namespace tst_calendarreading

#include "tst_calendarreading.moc"
