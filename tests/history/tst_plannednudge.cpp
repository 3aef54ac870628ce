/*
 * Checks the reminders planned from people who are going cold and from meetings, down to the exact
 * text. goingCold() makes at most one reminder from a list of overdue people, with an action
 * chosen from the first person's contact details. meetingNudges() makes up to two for each
 * meeting, one before it starts and one after it ends, and returns them by date. The helpers build
 * the input, and the present moment is passed in, so the results are the same on any day.
 */
#include "history/plannednudge.h"
#include "keepwarm/touchstatus.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_plannednudge {

using Region = std::optional<QString>;

namespace {

// All dates below are counted from this fixed moment.
const QDateTime now(QDate(2026, 5, 12), QTime(9, 0), Qt::UTC);

// Follows the list of names directly and so brings its own leading space. The sentences about
// finds do the same, which lets the tests simply join the parts.
const QString warmTail = QStringLiteral(" — past their stay-in-touch target. A quick note keeps it warm.");

// The overdue time is what the texts show in brackets: 30 becomes "(30d)". Phone, address and
// links are empty unless a test is about the action.
TouchStatus cold(qint64 id, const QString &first, const QString &last, qint64 overdueBy,
    const QString &phone = QString(), const QString &email = QString(), const QStringList &links = {})
{
    TouchStatus status;
    status.contact.id = id;
    status.contact.firstName = first;
    status.contact.lastName = last;
    status.contact.phone = phone;
    status.contact.email = email;
    status.contact.links = links;
    status.overdueBy = overdueBy;
    return status;
}

// Gives the first count entries of a fixed list, the most overdue first. The code is expected to
// name people in the order given, so this order shows in the texts. Person 5 has no name at all.
QList<TouchStatus> people(int count)
{
    const QList<TouchStatus> all = {
        cold(1, QStringLiteral("Ana"), QStringLiteral("Lima"), 30),
        cold(2, QStringLiteral("Ben"), QStringLiteral("Okafor"), 12),
        cold(3, QStringLiteral("Cy"), QString(), 5),
        cold(4, QStringLiteral("Dee"), QStringLiteral("Park"), 2),
        cold(5, QString(), QString(), 1),
    };
    return all.mid(0, count);
}

// The people get the ids 10, 11 and so on in the order of their names, starting again at 10 for
// each brief. The first person of any brief therefore has the id 10.
MeetingBrief brief(const QString &id, const QString &title, const QDateTime &start, const QDateTime &end,
    const QStringList &firstNames, const QString &nudgeFit = QString())
{
    MeetingBrief b;
    b.meeting.id = id;
    b.meeting.title = title;
    b.meeting.start = start;
    b.meeting.end = end;
    qint64 id0 = 10;
    for (const QString &first : firstNames) {
        MeetingBrief::Person p;
        p.contact.id = id0++;
        p.contact.firstName = first;
        p.contact.lastName = QStringLiteral("Moreau");
        // Without a project name the person has no fits, which leads to the other wording of the
        // brief reminder.
        if (!nudgeFit.isEmpty()) {
            ProjectFit f;
            Project named;
            named.name = nudgeFit;
            f.project = named;
            p.fits = { f };
        }
        b.people.append(p);
    }
    return b;
}

} // namespace

// No state is kept between the slots: each builds its lists and compares what the planning
// functions return.
class TestPlannedNudge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindFromRawText_data();
    void kindFromRawText();
    void goingColdTexts_data();
    void goingColdTexts();
    void goingColdCounts_data();
    void goingColdCounts();
    void goingColdAction_data();
    void goingColdAction();
    void noOneGoingCold();
    void meetingNudgeTiming_data();
    void meetingNudgeTiming();
    void meetingNudgeTexts();
    void meetingNudgesInDateOrder();
};

void TestPlannedNudge::kindFromRawText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<std::optional<PlannedNudge::Kind>>("expected");
    QTest::newRow("goingCold") << QStringLiteral("goingCold")
                               << std::optional<PlannedNudge::Kind>(PlannedNudge::Kind::goingCold);
    QTest::newRow("brief") << QStringLiteral("brief")
                           << std::optional<PlannedNudge::Kind>(PlannedNudge::Kind::brief);
    QTest::newRow("afterMeeting") << QStringLiteral("afterMeeting")
                                  << std::optional<PlannedNudge::Kind>(PlannedNudge::Kind::afterMeeting);
    // The text must match exactly, so another case or a leading space gives no kind. Neither does
    // the start of a reminder's id, although it contains the word "brief".
    QTest::newRow("other case") << QStringLiteral("AfterMeeting") << std::optional<PlannedNudge::Kind>();
    QTest::newRow("spaces") << QStringLiteral(" brief") << std::optional<PlannedNudge::Kind>();
    QTest::newRow("empty") << QString() << std::optional<PlannedNudge::Kind>();
    QTest::newRow("identifier") << QStringLiteral("velka.brief.") << std::optional<PlannedNudge::Kind>();
}

void TestPlannedNudge::kindFromRawText()
{
    QFETCH(QString, raw);
    QFETCH(std::optional<PlannedNudge::Kind>, expected);
    QCOMPARE(PlannedNudge::kindFromStoredValue(raw), expected);
    // The way back is checked for the valid rows, so a kind survives being stored and read. The
    // other rows have no kind to convert.
    if (expected)
        QCOMPARE(PlannedNudge::storedValue(*expected), raw);
}

void TestPlannedNudge::goingColdTexts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("list");
    // One person is named in the title by first name; from two on the title gives the number and
    // the names are left to the body.
    QTest::newRow("one") << 1 << QStringLiteral("Ana is going cold") << QStringLiteral("Ana Lima (30d)");
    QTest::newRow("two") << 2 << QStringLiteral("2 people are going cold")
                         << QStringLiteral("Ana Lima (30d) and Ben Okafor (12d)");
    // Three people are all named, with "and" before the last and no comma there. From four on,
    // three are named and the rest are counted after a comma.
    QTest::newRow("three") << 3 << QStringLiteral("3 people are going cold")
                           << QStringLiteral("Ana Lima (30d), Ben Okafor (12d) and Cy (5d)");
    QTest::newRow("four") << 4 << QStringLiteral("4 people are going cold")
                          << QStringLiteral("Ana Lima (30d), Ben Okafor (12d), Cy (5d), and 1 more");
    // Five less the three named leaves "2 more". The person without a name is in that number and
    // in the title, so no blank name appears in the text.
    QTest::newRow("five, one without a name")
        << 5 << QStringLiteral("5 people are going cold")
        << QStringLiteral("Ana Lima (30d), Ben Okafor (12d), Cy (5d), and 2 more");
}

void TestPlannedNudge::goingColdTexts()
{
    QFETCH(int, count);
    QFETCH(QString, title);
    QFETCH(QString, list);
    // Both counts are 0, so no sentence about finds is added and the body is the list and the tail
    // alone.
    const auto nudge
        = PlannedNudge::goingCold(people(count), now, QStringLiteral("velka.goingCold"), 0, 0, Region());
    // Ends the test on an empty result before it is dereferenced in the lines after.
    QVERIFY(nudge);
    QCOMPARE(nudge->kind, PlannedNudge::Kind::goingCold);
    QCOMPARE(nudge->id, QStringLiteral("velka.goingCold"));
    QCOMPARE(nudge->date, now);
    QCOMPARE(nudge->title, title);
    QCOMPARE(nudge->body, list + warmTail);
    // Several people may be named, but the reminder leads to the first of them.
    QCOMPARE(nudge->contactID, std::optional<qint64>(1));
    QCOMPARE(nudge->meetingID, std::optional<QString>());
}

void TestPlannedNudge::goingColdCounts_data()
{
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<qint64>("sources");
    QTest::addColumn<QString>("sentences");
    // A count of 0 adds nothing, not even a space.
    QTest::newRow("none") << qint64(0) << qint64(0) << QString();
    // One is written as words, "a find", and more as a number. The two sentences are independent,
    // saved finds first, as the two rows below show by giving one count each.
    QTest::newRow("one find, three fits")
        << qint64(1) << qint64(3)
        << QStringLiteral(
               " You have a find saved for later. Your sources found 3 things that fit people you know.");
    QTest::newRow("finds only") << qint64(4) << qint64(0)
                                << QStringLiteral(" You have 4 finds saved for later.");
    QTest::newRow("one fit only") << qint64(0) << qint64(1)
                                  << QStringLiteral(" Your sources found something that fits someone.");
}

void TestPlannedNudge::goingColdCounts()
{
    QFETCH(qint64, saved);
    QFETCH(qint64, sources);
    QFETCH(QString, sentences);
    // Another id than in the tests above, to show that it is passed through and not made up from
    // the kind.
    const auto nudge = PlannedNudge::goingCold(
        people(1), now, QStringLiteral("velka.goingCold.later"), saved, sources, Region());
    QVERIFY(nudge);
    QCOMPARE(nudge->id, QStringLiteral("velka.goingCold.later"));
    QCOMPARE(nudge->body, QStringLiteral("Ana Lima (30d)") + warmTail + sentences);
}

void TestPlannedNudge::goingColdAction_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<Region>("region");
    QTest::addColumn<std::optional<QString>>("actionTitle");
    const auto none = std::optional<QString>();
    // With no phone, address or link there is no action title, but the reminder itself is still
    // made.
    QTest::newRow("no way to reach them")
        << QString() << QString() << QStringList() << Region(QStringLiteral("US")) << none;
    // A link alone isn't enough: of the links in this table just the LinkedIn one leads to an
    // action.
    QTest::newRow("only other profiles")
        << QString() << QString() << QStringList { QStringLiteral("https://x.com/ana") } << Region() << none;
    // Texting comes before e-mail when both are possible. The number has no country code, so the
    // region is given with it.
    QTest::newRow("a phone that can be texted")
        << QStringLiteral("(415) 555-0132") << QStringLiteral("ana@example.com") << QStringList()
        << Region(QStringLiteral("US")) << std::optional<QString>(QStringLiteral("Text Ana"));
    QTest::newRow("e-mail only") << QString() << QStringLiteral("ana@example.com") << QStringList()
                                 << Region() << std::optional<QString>(QStringLiteral("Email Ana"));
    QTest::newRow("linkedIn only") << QString() << QString()
                                   << QStringList { QStringLiteral("https://www.linkedin.com/in/ana") }
                                   << Region()
                                   << std::optional<QString>(QStringLiteral("Copy & Open LinkedIn"));
}

void TestPlannedNudge::goingColdAction()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QStringList, links);
    QFETCH(Region, region);
    QFETCH(std::optional<QString>, actionTitle);
    QList<TouchStatus> list = people(2);
    // The first entry is replaced by one with the row's contact details. The second has a phone in
    // every row, so falling back on Ben would show up in the rows that expect no action.
    list[0] = cold(1, QStringLiteral("Ana"), QStringLiteral("Lima"), 30, phone, email, links);
    // Only the first person's routes count.
    list[1] = cold(2, QStringLiteral("Ben"), QStringLiteral("Okafor"), 12, QStringLiteral("+14155550100"));
    const auto nudge = PlannedNudge::goingCold(list, now, QStringLiteral("velka.goingCold"), 0, 0, region);
    QVERIFY(nudge);
    QCOMPARE(nudge->actionTitle, actionTitle);
}

void TestPlannedNudge::noOneGoingCold()
{
    // Saved finds and fits don't make a reminder by themselves: with nobody going cold, the 3 and
    // 3 are ignored. The region may be left out, as here.
    QVERIFY(!PlannedNudge::goingCold({}, now, QStringLiteral("velka.goingCold"), 3, 3));
    QVERIFY(!PlannedNudge::goingCold({}, now, QStringLiteral("velka.goingCold"), 3, 3, Region()));
}

void TestPlannedNudge::meetingNudgeTiming_data()
{
    QTest::addColumn<qint64>("startMinutes");
    QTest::addColumn<qint64>("endMinutes");
    // "kind at minutes from now", in date order.
    QTest::addColumn<QStringList>("expected");
    // The brief comes 15 minutes before the start, 60 - 15 = 45, and the other reminder 30 minutes
    // after the end, 120 + 30 = 150.
    QTest::newRow("an hour ahead") << qint64(
        60) << qint64(120) << QStringList { QStringLiteral("brief 45"), QStringLiteral("afterMeeting 150") };
    // The brief would fall at 10 - 15 = -5 minutes, in the past, and is dropped. The one after the
    // meeting is planned all the same, at 40 + 30 = 70.
    QTest::newRow("starts in 10 minutes")
        << qint64(10) << qint64(40) << QStringList { QStringLiteral("afterMeeting 70") };
    // 15 - 15 = 0: a reminder due exactly now is dropped as well, so the date must be later than
    // now.
    QTest::newRow("starts in exactly 15 minutes")
        << qint64(15) << qint64(45) << QStringList { QStringLiteral("afterMeeting 75") };
    // The meeting is over, but -20 + 30 = 10 is still ahead. At 30 minutes after the end the sum
    // is 0 and nothing is left.
    QTest::newRow("ended 20 minutes ago")
        << qint64(-80) << qint64(-20) << QStringList { QStringLiteral("afterMeeting 10") };
    QTest::newRow("ended exactly 30 minutes ago") << qint64(-90) << qint64(-30) << QStringList();
    QTest::newRow("ended 40 minutes ago") << qint64(-100) << qint64(-40) << QStringList();
}

void TestPlannedNudge::meetingNudgeTiming()
{
    QFETCH(qint64, startMinutes);
    QFETCH(qint64, endMinutes);
    QFETCH(QStringList, expected);
    const QList<MeetingBrief> briefs = { brief(QStringLiteral("m@1"), QStringLiteral("Sync"),
        now.addSecs(startMinutes * 60), now.addSecs(endMinutes * 60), { QStringLiteral("Ana") }) };
    QStringList actual;
    // Writes each reminder as its kind and its distance from now in minutes, in the order
    // returned, so the comparison covers the order too.
    for (const PlannedNudge &nudge : PlannedNudge::meetingNudges(briefs, now))
        actual << PlannedNudge::storedValue(nudge.kind) + u' ' + QString::number(now.secsTo(nudge.date) / 60);
    QCOMPARE(actual, expected);
}

void TestPlannedNudge::meetingNudgeTexts()
{
    const QDateTime start = now.addSecs(3600);
    const QDateTime end = now.addSecs(7200);
    // The second meeting is ten minutes later than the first. By date the reminders are at 45, 55,
    // 150 and 160 minutes, which fixes the positions read below.
    const QList<MeetingBrief> briefs = {
        brief(QStringLiteral("team@1778576400"), QStringLiteral("Design review"), start, end,
            { QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cy") }, QStringLiteral("Atlas")),
        brief(QStringLiteral("one@1"), QStringLiteral("Coffee"), start.addSecs(600), end.addSecs(600),
            { QStringLiteral("Dee") }),
        // A brief without people gives nothing.
        brief(QStringLiteral("empty@1"), QStringLiteral("Nobody"), start, end, {}),
    };
    const QList<PlannedNudge> nudges = PlannedNudge::meetingNudges(briefs, now);
    // Two meetings with people give two reminders each. This must hold before the entries are read
    // by index.
    QCOMPARE(nudges.size(), 4);

    const PlannedNudge &first = nudges.at(0);
    QCOMPARE(first.kind, PlannedNudge::Kind::brief);
    QCOMPARE(first.id, QStringLiteral("velka.brief.team@1778576400"));
    QCOMPARE(first.date, start.addSecs(-900));
    QCOMPARE(first.title, QStringLiteral("Design review in 15 minutes"));
    // The first person is named and the other two are counted; the project comes from that
    // person's fit.
    QCOMPARE(first.body, QStringLiteral("Ana Moreau (and 2 more): Could help with Atlas."));
    QCOMPARE(first.contactID, std::optional<qint64>(10));
    QCOMPARE(first.actionTitle, std::optional<QString>(QStringLiteral("Open Brief")));
    QCOMPARE(first.meetingID, std::optional<QString>(QStringLiteral("team@1778576400")));

    const PlannedNudge &single = nudges.at(1);
    QCOMPARE(single.id, QStringLiteral("velka.brief.one@1"));
    // With one person the count is left out, and without a fit a general sentence takes the place
    // of the project.
    QCOMPARE(single.body, QStringLiteral("Dee Moreau: Open the brief for what to bring up."));

    const PlannedNudge &after = nudges.at(2);
    QCOMPARE(after.kind, PlannedNudge::Kind::afterMeeting);
    QCOMPARE(after.id, QStringLiteral("velka.after.team@1778576400"));
    QCOMPARE(after.date, end.addSecs(1800));
    // Up to two first names are shown here and the rest counted, unlike the brief, which names one
    // person in full.
    QCOMPARE(after.title, QStringLiteral("How did it go with Ana, Ben, and 1 more?"));
    QCOMPARE(after.body,
        QStringLiteral(
            "Jot down what you talked about — it’s how Velka finds the right things to send Ana later."));
    QCOMPARE(after.contactID, std::optional<qint64>(10));
    QCOMPARE(after.actionTitle, std::optional<QString>(QStringLiteral("Log Notes")));
    QCOMPARE(after.meetingID, std::optional<QString>(QStringLiteral("team@1778576400")));

    QCOMPARE(nudges.at(3).title, QStringLiteral("How did it go with Dee?"));

    // Planning again gives the same nudges.
    QCOMPARE(PlannedNudge::meetingNudges(briefs, now), nudges);
}

void TestPlannedNudge::meetingNudgesInDateOrder()
{
    // The second meeting starts earlier than the first; equal dates keep the order they were made in.
    const QList<MeetingBrief> briefs = {
        brief(QStringLiteral("late"), QStringLiteral("Late"), now.addSecs(7200), now.addSecs(9000),
            { QStringLiteral("Ana") }),
        brief(QStringLiteral("early"), QStringLiteral("Early"), now.addSecs(3600), now.addSecs(5400),
            { QStringLiteral("Ben") }),
        // Its brief falls at the same moment as the after-meeting nudge of "early".
        brief(QStringLiteral("same"), QStringLiteral("Same"), now.addSecs(7200 + 900), now.addSecs(9900),
            { QStringLiteral("Cy") }),
    };
    // By minutes from now: the briefs are at 45, 105 and 120 and the later reminders at 120, 180
    // and 195. Both at 120 come out with "early" first, as it stands before "same" in the list, so
    // the sort has to be stable.
    QStringList ids;
    for (const PlannedNudge &nudge : PlannedNudge::meetingNudges(briefs, now))
        ids << nudge.id;
    QCOMPARE(ids,
        (QStringList { QStringLiteral("velka.brief.early"), QStringLiteral("velka.brief.late"),
            QStringLiteral("velka.after.early"), QStringLiteral("velka.brief.same"),
            QStringLiteral("velka.after.late"), QStringLiteral("velka.after.same") }));
}

VELKA_TEST_GUILESS_MAIN(TestPlannedNudge)
} // namespace tst_plannednudge
#include "tst_plannednudge.moc"
