/*
 * Checks the data behind the meeting brief page and behind its row in the list, without any
 * widgets. Briefs are built by hand and passed with a fixed time and locale to the model's static
 * functions, so the expected texts hold whatever the machine's clock and language. The tests cover
 * finding a brief by id, the switch to "ended" with the texts that depend on it, and the overdue
 * count shown on the row.
 */
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/pages/meetingbriefpagemodel.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_meetingbriefpagemodel {

namespace {

// Sunday 10 May 2026, 14:30 local time.
const QDateTime now(QDate(2026, 5, 10), QTime(14, 30));
// The expected texts follow this locale: times on the 12-hour clock with AM and PM, and English
// day names.
const QLocale us(QLocale::English, QLocale::UnitedStates);

// Leaving out overdueBy makes a person who is within the target.
MeetingBrief::Person attendee(qint64 id, const QString &first, std::optional<qint64> overdueBy = std::nullopt)
{
    MeetingBrief::Person person;
    person.contact.id = id;
    person.contact.firstName = first;
    person.overdueBy = overdueBy;
    return person;
}

MeetingBrief brief(const QString &id, const QDateTime &start, const QDateTime &end,
    const QList<MeetingBrief::Person> &people)
{
    MeetingBrief b;
    b.meeting.id = id;
    b.meeting.title = QStringLiteral("Design review");
    b.meeting.start = start;
    b.meeting.end = end;
    b.people = people;
    return b;
}

// Locale data differ in the space before the day period; compare with plain spaces.
QString plain(QString text)
{
    // U+202F is the narrow no-break space. The text is taken by value, so the model's own string
    // is left alone.
    return text.replace(QChar(0x202f), QLatin1Char(' '));
}

} // namespace

class TestMeetingBriefPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookup();
    void endedSwitch_data();
    void endedSwitch();
    void rowOverdueBy_data();
    void rowOverdueBy();
};

void TestMeetingBriefPageModel::lookup()
{
    KeepWarmBoard board;
    const QDateTime start = now.addSecs(3600);
    // Two briefs share the id "b@1" but have different people, so the people found tell which of
    // the two was taken.
    board.briefs = { brief(QStringLiteral("a@1"), start, start.addSecs(1800),
                         { attendee(1, QStringLiteral("Ana")) }),
        brief(QStringLiteral("b@1"), start, start.addSecs(1800),
            { attendee(2, QStringLiteral("Ben")), attendee(3, QStringLiteral("Cai")) }),
        brief(QStringLiteral("b@1"), start, start.addSecs(1800), { attendee(4, QStringLiteral("Dee")) }) };

    const std::optional<MeetingBriefPageModel> page
        = MeetingBriefPageModel::find(board, QStringLiteral("b@1"), now, us);
    QVERIFY(page);
    // The first brief of the board with the id, its people in the brief's order.
    QCOMPARE(page->people.size(), 2);
    QCOMPARE(page->people.at(0).name, QStringLiteral("Ben"));
    QCOMPARE(page->people.at(1).name, QStringLiteral("Cai"));
    QCOMPARE(page->title, QStringLiteral("Design review"));
    // For an id that is not on the board the result is an empty optional, not a page without
    // content.
    QVERIFY(!MeetingBriefPageModel::find(board, QStringLiteral("c@1"), now, us));
}

void TestMeetingBriefPageModel::endedSwitch_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QString>("timeLine");
    QTest::addColumn<QString>("rowSubtitle");

    const QDate today = now.date();
    // Now is 14:30 in each row. The row subtitle gives the start but not the end, then the first
    // two names and a count of the others, so three attendees read "Ana, Ben, and 1 more".
    QTest::newRow("this afternoon, ahead") << QDateTime(today, QTime(15, 0)) << QDateTime(today, QTime(16, 0))
                                           << false << "Today 3:00 PM – 4:00 PM"
                                           << "Today 3:00 PM · Ana, Ben, and 1 more";
    QTest::newRow("going on now") << QDateTime(today, QTime(14, 0)) << QDateTime(today, QTime(15, 0)) << false
                                  << "Today 2:00 PM – 3:00 PM"
                                  << "Today 2:00 PM · Ana, Ben, and 1 more";
    // The end equals now, which already counts as ended. In the row above, the meeting has begun
    // but ends at 15:00, so it does not.
    QTest::newRow("ends this very moment")
        << QDateTime(today, QTime(13, 30)) << now << true << "Today 1:30 PM – 2:30 PM · ended"
        << "Today 1:30 PM · Ana, Ben, and 1 more · ended";
    QTest::newRow("ended this morning") << QDateTime(today, QTime(9, 30)) << QDateTime(today, QTime(10, 0))
                                        << true << "Today 9:30 AM – 10:00 AM · ended"
                                        << "Today 9:30 AM · Ana, Ben, and 1 more · ended";
    QTest::newRow("tomorrow") << QDateTime(today.addDays(1), QTime(9, 30))
                              << QDateTime(today.addDays(1), QTime(10, 0)) << false
                              << "Tomorrow 9:30 AM – 10:00 AM"
                              << "Tomorrow 9:30 AM · Ana, Ben, and 1 more";
    // Four days after Sunday the 10th is Thursday the 14th. Past tomorrow, the day is given by its
    // short name.
    QTest::newRow("Thursday") << QDateTime(today.addDays(4), QTime(16, 0))
                              << QDateTime(today.addDays(4), QTime(17, 0)) << false << "Thu 4:00 PM – 5:00 PM"
                              << "Thu 4:00 PM · Ana, Ben, and 1 more";
}

void TestMeetingBriefPageModel::endedSwitch()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(bool, ended);
    QFETCH(QString, timeLine);
    QFETCH(QString, rowSubtitle);

    const MeetingBrief b = brief(QStringLiteral("m@1"), start, end,
        { attendee(1, QStringLiteral("Ana")), attendee(2, QStringLiteral("Ben")),
            attendee(3, QStringLiteral("Cai")) });
    const MeetingBriefPageModel page = MeetingBriefPageModel::make(b, now, us);
    QCOMPARE(page.ended, ended);
    // Only the model's side goes through plain(); the expected texts are written with ordinary
    // spaces.
    QCOMPARE(plain(page.timeLine), timeLine);
    QCOMPARE(plain(MeetingBriefPageModel::rowSubtitle(b, now, us)), rowSubtitle);
    // Every attendee's brief switches with the page: "Log Notes" only once it has ended.
    QCOMPARE(page.people.size(), 3);
    for (const PersonBriefModel &person : page.people)
        QCOMPARE(person.offersLogNotes, ended);
}

void TestMeetingBriefPageModel::rowOverdueBy_data()
{
    QTest::addColumn<QList<qint64>>("overdue"); // 0: within the target
    QTest::addColumn<qint64>("largest"); // 0: no pill

    // The largest count is last here and first in the next row, so code that simply took the first
    // or the last person would fail one of them.
    QTest::newRow("3 and 12 days over") << QList<qint64> { 3, 0, 12 } << qint64(12);
    QTest::newRow("the first is the largest") << QList<qint64> { 30, 12 } << qint64(30);
    QTest::newRow("everyone within") << QList<qint64> { 0, 0 } << qint64(0);
}

void TestMeetingBriefPageModel::rowOverdueBy()
{
    QFETCH(QList<qint64>, overdue);
    QFETCH(qint64, largest);

    QList<MeetingBrief::Person> people;
    // Ids start at 1. A 0 in the table becomes an unset overdueBy, so { 3, 0, 12 } gives three
    // people, of whom the second has no count.
    for (qsizetype i = 0; i < overdue.size(); ++i) {
        people.append(attendee(i + 1, QStringLiteral("P%1").arg(i),
            overdue.at(i) > 0 ? std::optional<qint64>(overdue.at(i)) : std::nullopt));
    }
    const MeetingBrief b = brief(QStringLiteral("m@1"), now, now.addSecs(600), people);
    QCOMPARE(
        MeetingBriefPageModel::rowOverdueBy(b), largest > 0 ? std::optional<qint64>(largest) : std::nullopt);
}

VELKA_TEST_GUILESS_MAIN(TestMeetingBriefPageModel)
} // namespace tst_meetingbriefpagemodel
#include "tst_meetingbriefpagemodel.moc"
