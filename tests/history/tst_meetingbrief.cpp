/*
 * Checks how meetings, a contact network and ideas about it become briefs, and how a brief words
 * what it knows of each person. Small builders make the inputs around one fixed clock. The upper
 * tests send them through MeetingBrief::make, which orders the meetings, finds their people and
 * attaches touches, notes, follow-ups and fits. The lower tests fill a MeetingBrief or a Person by
 * hand and check only the text that comes out. Where a test has a twin ending in _data, Qt Test
 * runs it once for each row of that twin's table.
 */
#include "history/meetingbrief.h"
#include "ideas/ideas.h"
#include "keepwarm/touchstatus.h"
#include "store/network.h"
#include "support/fitreasonstexts.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_meetingbrief {

namespace {

// Every date in the tests is an offset from this moment, and make and ordered receive it as an
// argument, so results don't depend on the day the tests run. UTC keeps day offsets at exactly 24
// hours, with no daylight saving shift.
const QDateTime now(QDate(2026, 5, 12), QTime(9, 0), Qt::UTC);

// Without an id the contact stands alone, which is enough for the wording tests. Tests that go
// through make need ids, because history and observed touches are keyed by them.
Contact person(const QString &first, const QString &last = QString(), std::optional<qint64> id = std::nullopt)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// Sets nothing but the contact, so a test switches on exactly the sources it wants line() or
// nudgeText() to choose from.
MeetingBrief::Person briefPerson(const Contact &contact)
{
    MeetingBrief::Person p;
    p.contact = contact;
    return p;
}

// Reasons are attached through fitWithReasons, which returns the finished fit. Without reasons the
// fit still carries its project name, and that is all the "Could help with" line needs.
ProjectFit fit(const QString &project, const QStringList &reasons = {})
{
    ProjectFit f;
    Project named;
    named.name = project;
    f.project = named;
    return fitWithReasons(f, reasons);
}

// Leaves the contact unset, so this suits a follow-up placed straight on a Person. One that make
// has to match to somebody needs its contact too, as in whatIsKnownOfEachPerson.
FollowUp followUp(const QString &phrase)
{
    FollowUp f;
    f.phrase = phrase;
    return f;
}

Interaction note(const QString &text)
{
    Interaction touch;
    touch.note = text;
    return touch;
}

// Times are minutes from now, and negative ones lie in the past: -70 and -10 give a meeting from
// 07:50 to 08:50 on the fixed day. The id doubles as the title.
UpcomingMeeting meeting(const QString &id, qint64 startMinutes, qint64 endMinutes)
{
    UpcomingMeeting m;
    m.id = id;
    m.title = id;
    m.start = now.addSecs(startMinutes * 60);
    m.end = now.addSecs(endMinutes * 60);
    return m;
}

// Ana and Ben are found by address, Cy Dorn by name; Eve is in nobody's meetings.
Network network()
{
    // Tests reach these contacts by position as well as by id, and the id is one more than the
    // position: contacts.at(1) is Ben, whose id is 2. Keep the order when adding people.
    Network n;
    Contact ana = person(QStringLiteral("Ana"), QStringLiteral("Lima"), 1);
    // Mixed case on purpose: the tests look Ana up with a lower-case address and must still find
    // her.
    ana.email = QStringLiteral("Ana@Example.com");
    ana.cadenceDays = 30;
    Contact ben = person(QStringLiteral("Ben"), QStringLiteral("Okafor"), 2);
    ben.email = QStringLiteral("ben@example.com");
    // Zero days means no target, so Ben can't become overdue however long the silence.
    ben.cadenceDays = 0;
    Contact cy = person(QStringLiteral("Cy"), QStringLiteral("Dorn"), 3);
    // Cy has no address, so only a title can bring him into a meeting. His notes give line()
    // something to fall back on, which shows that a fit outranks them.
    cy.notes = QStringLiteral("sails on weekends");
    cy.cadenceDays = 30;
    Contact eve = person(QStringLiteral("Eve"), QStringLiteral("Stone"), 4);
    eve.email = QStringLiteral("eve@example.com");
    n.contacts = { ana, ben, cy, eve };
    // Puts each contact's creation well before the oldest touch used here, 31 days back. The loop
    // takes a reference, as a copy would leave the stored contacts unchanged.
    for (Contact &c : n.contacts)
        c.createdAt = now.addDays(-400);
    return n;
}

// By default the meeting runs from 10:00 to 11:00, so it is still ahead. The title replaces the id
// that meeting() put there, since names in a title count as people.
UpcomingMeeting meetingWith(const QString &id, const QString &title, const QStringList &attendees,
    qint64 startMinutes = 60, qint64 endMinutes = 120)
{
    UpcomingMeeting m = meeting(id, startMinutes, endMinutes);
    m.title = title;
    m.attendeeEmails = attendees;
    return m;
}

// Keeps the order of the brief, so comparing the result checks who was found and in which sequence
// at once.
QStringList firstNames(const MeetingBrief &brief)
{
    QStringList names;
    for (const MeetingBrief::Person &p : brief.people)
        names << p.contact.firstName;
    return names;
}

} // namespace

// Qt Test finds the tests as private slots and runs them in the order declared. A table slot must
// carry the name of its test plus _data, or the test gets no rows to fetch from.
class TestMeetingBrief : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void meetingOrder();
    void noMeetingsNoBriefs();
    void peopleOfAMeeting();
    void briefsComeInMeetingOrder();
    void changedPeopleAreFoundAgain();
    void whatIsKnownOfEachPerson();
    void overdueDays_data();
    void overdueDays();
    void names_data();
    void names();
    void lineTakesTheFirstRuleThatApplies_data();
    void lineTakesTheFirstRuleThatApplies();
    void noteRule_data();
    void noteRule();
    void nudgeText_data();
    void nudgeText();
    void fitText_data();
    void fitText();
};

void TestMeetingBrief::meetingOrder()
{
    // Ends in 3 h (starts in 1 h), ends in 5 h (starts in 2 h), ended 10 min ago, ended 2 h ago:
    // the two ahead by start, then the ended ones, the most recently ended first. Given shuffled.
    const QList<UpcomingMeeting> given = {
        meeting(QStringLiteral("ended2h"), -180, -120),
        meeting(QStringLiteral("in2h"), 120, 300),
        meeting(QStringLiteral("ended10m"), -70, -10),
        meeting(QStringLiteral("in1h"), 60, 180),
    };
    // Ids alone are compared, which is enough because each meeting in a list has its own.
    QStringList order;
    for (const UpcomingMeeting &m : MeetingBrief::ordered(given, now))
        order << m.id;
    QCOMPARE(order,
        (QStringList { QStringLiteral("in1h"), QStringLiteral("in2h"), QStringLiteral("ended10m"),
            QStringLiteral("ended2h") }));

    // A meeting ending exactly now has ended; equal keys keep their given order.
    const QList<UpcomingMeeting> ties = {
        meeting(QStringLiteral("a"), 30, 60),
        meeting(QStringLiteral("endsNow"), -60, 0),
        meeting(QStringLiteral("b"), 30, 90),
        meeting(QStringLiteral("alsoEndsNow"), -30, 0),
    };
    // The list is used a second time; without clearing, the four ids from the first check would
    // stand before the new ones.
    order.clear();
    for (const UpcomingMeeting &m : MeetingBrief::ordered(ties, now))
        order << m.id;
    // The ties differ in the other time: a and b both start in 30 minutes but end at 60 and 90,
    // while the two ended ones started 60 and 30 minutes ago. Only the start counts for meetings
    // ahead, and only the end for those over.
    QCOMPARE(order,
        (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("endsNow"),
            QStringLiteral("alsoEndsNow") }));
}

// An empty result can come about in two ways: no meetings at all, or a meeting where neither an
// address nor the title leads to a contact.
void TestMeetingBrief::noMeetingsNoBriefs()
{
    QCOMPARE(MeetingBrief::make({}, network(), Ideas(), std::nullopt, now), QList<MeetingBrief>());
    // A meeting that names nobody in the network gives no brief.
    const QList<UpcomingMeeting> strangers = { meetingWith(QStringLiteral("m"),
        QStringLiteral("Sync with Zed Quill"), { QStringLiteral("mailto:zed@example.com") }) };
    QCOMPARE(MeetingBrief::make(strangers, network(), Ideas(), std::nullopt, now), QList<MeetingBrief>());
}

void TestMeetingBrief::peopleOfAMeeting()
{
    // Two matched attendees and a third person named in the title: three people, attendees first
    // in attendee order; an attendee also named in the title is listed once.
    const QList<UpcomingMeeting> meetings
        = { meetingWith(QStringLiteral("m"), QStringLiteral("Planning with cy dorn and Ana Lima"),
            { QStringLiteral("mailto:ben@example.com"), QStringLiteral("mailto:zed@example.com"),
                QStringLiteral(" MAILTO:ana@example.com") }) };
    const QList<MeetingBrief> briefs = MeetingBrief::make(meetings, network(), Ideas(), std::nullopt, now);
    // QCOMPARE leaves the test when it fails, so first() below is not reached on an empty list.
    QCOMPARE(briefs.size(), 1);
    QCOMPARE(briefs.first().id(), QStringLiteral("m"));
    QCOMPARE(briefs.first().meeting, meetings.first());
    // Ana comes before Cy although the title names Cy first, because her address already placed
    // her. Her entry also needs the leading space dropped and the case of MAILTO ignored, and Cy
    // is matched from lower-case "cy dorn". The unknown zed address is passed over.
    QCOMPARE(firstNames(briefs.first()),
        (QStringList { QStringLiteral("Ben"), QStringLiteral("Ana"), QStringLiteral("Cy") }));
    QCOMPARE(briefs.first().names(), QStringLiteral("Ben, Ana, and 1 more"));
}

void TestMeetingBrief::briefsComeInMeetingOrder()
{
    // The same attendee everywhere makes time the only thing that can order the briefs. The
    // meeting named "nobody" starts soonest, in 10 minutes, and would lead the list if a meeting
    // without people got a brief.
    const QStringList ana = { QStringLiteral("mailto:ana@example.com") };
    const QList<UpcomingMeeting> meetings = {
        meetingWith(QStringLiteral("ended2h"), QStringLiteral("A"), ana, -180, -120),
        meetingWith(QStringLiteral("nobody"), QStringLiteral("B"), {}, 10, 20),
        meetingWith(QStringLiteral("in2h"), QStringLiteral("C"), ana, 120, 300),
        meetingWith(QStringLiteral("ended10m"), QStringLiteral("D"), ana, -70, -10),
        meetingWith(QStringLiteral("in1h"), QStringLiteral("E"), ana, 60, 180),
    };
    QStringList ids;
    for (const MeetingBrief &brief : MeetingBrief::make(meetings, network(), Ideas(), std::nullopt, now))
        ids << brief.id();
    QCOMPARE(ids,
        (QStringList { QStringLiteral("in1h"), QStringLiteral("in2h"), QStringLiteral("ended10m"),
            QStringLiteral("ended2h") }));
}

void TestMeetingBrief::changedPeopleAreFoundAgain()
{
    // Briefs made again from the same people, then from a copy of them with an address and a name
    // changed: each must find the people as they are now, however the index of them is kept.
    const QList<UpcomingMeeting> meetings = { meetingWith(QStringLiteral("m"),
        QStringLiteral("Lunch with Eve Stone"), { QStringLiteral("mailto:new@example.com") }) };
    Network before = network();
    QCOMPARE(firstNames(MeetingBrief::make(meetings, before, Ideas(), std::nullopt, now).value(0)),
        (QStringList { QStringLiteral("Eve") }));
    QCOMPARE(firstNames(MeetingBrief::make(meetings, before, Ideas(), std::nullopt, now).value(0)),
        (QStringList { QStringLiteral("Eve") }));

    // The edits below must stay in the copy: the last check goes back to the first network and
    // expects Eve again. An index kept from one network must therefore not answer for the other.
    Network after = before;
    after.contacts[0].email = QStringLiteral("new@example.com"); // Ana
    after.contacts[3].lastName = QStringLiteral("Marsh"); // Eve is no longer named in the title
    QCOMPARE(firstNames(MeetingBrief::make(meetings, after, Ideas(), std::nullopt, now).value(0)),
        (QStringList { QStringLiteral("Ana") }));
    // The old people are still the old people.
    QCOMPARE(firstNames(MeetingBrief::make(meetings, before, Ideas(), std::nullopt, now).value(0)),
        (QStringList { QStringLiteral("Eve") }));
}

void TestMeetingBrief::whatIsKnownOfEachPerson()
{
    Network n = network();
    // Ana: a logged call with a note, a newer system line and a newer observed message.
    Interaction call;
    call.id = 11;
    call.contactId = 1;
    call.date = now.addDays(-20);
    call.kind = Interaction::Kind::call;
    call.note = QStringLiteral("talked about the garden");
    // Copied from the call, so it differs only in id, date and note. It is 10 days newer, yet
    // lastNote must pass over it and return the call.
    Interaction automatic = call;
    automatic.id = 12;
    automatic.date = now.addDays(-10);
    automatic.note = QStringLiteral("Marked as touched");
    n.historyByContact[1] = { automatic, call };
    ObservedTouch seen;
    seen.contactId = 1;
    seen.source = ObservedTouch::Source::messages;
    seen.date = now.addDays(-2);
    n.observedByContact[1] = { seen };

    Ideas ideas;
    FollowUp loop;
    // Position 1 is Ben. Follow-ups sit in one flat list, and this contact is what ties the entry
    // to him.
    loop.contact = n.contacts.at(1);
    loop.phrase = QStringLiteral("moving to Lisbon");
    ideas.followUps = { loop };
    ProjectFit atlas;
    Project atlasProject;
    atlasProject.id = 7;
    atlasProject.name = QStringLiteral("Atlas");
    atlas.project = atlasProject;
    atlas.contact = n.contacts.at(2);
    // Fits are grouped by project id, so the key matches atlasProject.id, while the contact
    // inside, Cy, says whom the fit is for.
    ideas.fits[7] = { atlas };

    // Attendees come first and the title's person last, which fixes the positions read below: Ana
    // 0, Ben 1, Cy 2.
    const QList<UpcomingMeeting> meetings = { meetingWith(QStringLiteral("m"), QStringLiteral("Cy Dorn"),
        { QStringLiteral("mailto:ana@example.com"), QStringLiteral("mailto:ben@example.com") }) };
    const QList<MeetingBrief> briefs = MeetingBrief::make(meetings, n, ideas, std::nullopt, now);
    QCOMPARE(briefs.size(), 1);
    const MeetingBrief::Person &a = briefs.first().people.at(0);
    // The observed message of 2 days ago beats the logged entries of 10 and 20 days ago, so the
    // last touch and the last note can come from different records. Expected values are wrapped in
    // optional because QCOMPARE wants the same type on both sides.
    QCOMPARE(a.lastTouch, std::optional<QDateTime>(now.addDays(-2)));
    QCOMPARE(a.lastNote, std::optional<Interaction>(call));
    QCOMPARE(a.line(), QStringLiteral("Last time: talked about the garden"));
    const MeetingBrief::Person &b = briefs.first().people.at(1);
    // Ben has neither history nor observed touches, and both fields stay empty. His follow-up
    // alone supplies the line.
    QCOMPARE(b.lastTouch, std::optional<QDateTime>());
    QCOMPARE(b.lastNote, std::optional<Interaction>());
    QCOMPARE(b.followUp, std::optional<FollowUp>(loop));
    QCOMPARE(b.line(), QStringLiteral("Ask how it’s going — they were moving to Lisbon."));
    const MeetingBrief::Person &c = briefs.first().people.at(2);
    QCOMPARE(c.fits, QList<ProjectFit> { atlas });
    // Cy's own notes are filled in, but the fit ranks above them.
    QCOMPARE(c.line(), QStringLiteral("Could help with Atlas."));
    QCOMPARE(c.nudgeText(), QStringLiteral("Could help with Atlas."));
    QVERIFY(c.intros.isEmpty());
}

// Both rows share one set of expectations, so overdue days must come out alike whether the
// statuses are handed in or derived from history.
void TestMeetingBrief::overdueDays_data()
{
    QTest::addColumn<bool>("given");
    QTest::newRow("statuses given") << true;
    QTest::newRow("statuses worked out") << false;
}

void TestMeetingBrief::overdueDays()
{
    QFETCH(bool, given);
    Network n = network();
    // Ana is 1 day past her 30-day target, Cy exactly at it; Ben has no target.
    Interaction touch;
    touch.contactId = 1;
    touch.kind = Interaction::Kind::call;
    touch.date = now.addDays(-31);
    // The list holds its own copy of the touch, so the same variable can be changed and used for
    // Cy next.
    n.historyByContact[1] = { touch };
    touch.contactId = 3;
    touch.date = now.addDays(-30);
    n.historyByContact[3] = { touch };

    // Left empty, this tells make to work the statuses out from history and targets: 31 - 30 gives
    // 1 day for Ana, 30 - 30 gives 0 for Cy.
    std::optional<QList<TouchStatus>> statuses;
    if (given) {
        // The board hands over what it holds; the brief trusts it.
        TouchStatus ana;
        ana.contact = n.contacts.at(0);
        ana.overdueBy = 1;
        TouchStatus cy;
        cy.contact = n.contacts.at(2);
        cy.overdueBy = 0;
        // Ben is left out of the list, and a person without a status must end up with no overdue
        // days.
        statuses = QList<TouchStatus> { ana, cy };
    }
    const QList<UpcomingMeeting> meetings = { meetingWith(QStringLiteral("m"), QStringLiteral("Cy Dorn"),
        { QStringLiteral("mailto:ana@example.com"), QStringLiteral("mailto:ben@example.com") }) };
    const QList<MeetingBrief> briefs = MeetingBrief::make(meetings, n, Ideas(), statuses, now);
    QCOMPARE(briefs.size(), 1);
    QCOMPARE(firstNames(briefs.first()),
        (QStringList { QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cy") }));
    QCOMPARE(briefs.first().people.at(0).overdueBy, std::optional<qint64>(1));
    QCOMPARE(briefs.first().people.at(1).overdueBy, std::optional<qint64>());
    // Zero days over is stored as empty, not as 0, even when the status handed in says 0. A value
    // here thus means at least one day late.
    QCOMPARE(briefs.first().people.at(2).overdueBy, std::optional<qint64>());
}

// Two names are spelled out at most and the rest counted: four people give 4 - 2 = "2 more".
void TestMeetingBrief::names_data()
{
    QTest::addColumn<QStringList>("firstNames");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList { QStringLiteral("Ana") } << QStringLiteral("Ana");
    QTest::newRow("two") << QStringList { QStringLiteral("Ana"), QStringLiteral("Ben") }
                         << QStringLiteral("Ana and Ben");
    QTest::newRow("three") << QStringList { QStringLiteral("Ana"), QStringLiteral("Ben"),
        QStringLiteral("Cy") }
                           << QStringLiteral("Ana, Ben, and 1 more");
    QTest::newRow("four") << QStringList { QStringLiteral("Ana"), QStringLiteral("Ben"), QStringLiteral("Cy"),
        QStringLiteral("Dee") }
                          << QStringLiteral("Ana, Ben, and 2 more");
}

void TestMeetingBrief::names()
{
    // QFETCH declares a local with the column's name, which hides the firstNames() helper inside
    // this test.
    QFETCH(QStringList, firstNames);
    QFETCH(QString, expected);
    MeetingBrief brief;
    // A last name is set on each person so the comparison also shows that names() leaves it out.
    for (const QString &first : firstNames)
        brief.people.append(briefPerson(person(first, QStringLiteral("Last"))));
    QCOMPARE(brief.names(), expected);
}

// The order of rules is follow-up, last note, fits, the contact's notes, where you met, then the
// first-time sentence. In each of the first four rows something of lower rank is also present, so
// the row fails if the order changes.
void TestMeetingBrief::lineTakesTheFirstRuleThatApplies_data()
{
    QTest::addColumn<bool>("hasFollowUp");
    QTest::addColumn<bool>("hasNote");
    QTest::addColumn<bool>("hasFits");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("metEvent");
    QTest::addColumn<QString>("metDate");
    QTest::addColumn<QString>("expected");

    const QString sails = QStringLiteral("sails on weekends");
    QTest::newRow("follow-up wins over a note")
        << true << true << true << sails << QString() << QString()
        << QStringLiteral("Ask how it’s going — they were moving to Lisbon.");
    QTest::newRow("note") << false << true << true << sails << QString() << QString()
                          << QStringLiteral("Last time: talked about the garden");
    QTest::newRow("fits without follow-up or note") << false << false << true << sails << QString()
                                                    << QString() << QStringLiteral("Could help with Atlas.");
    QTest::newRow("their notes") << false << false << false << sails << QStringLiteral("Expo") << QString()
                                 << QStringLiteral("Into: sails on weekends");
    QTest::newRow("met line") << false << false << false << QString() << QStringLiteral("Expo")
                              << QStringLiteral("2024") << QStringLiteral("You met at Expo · 2024.");
    // With no event the date takes its place after "You met at"; the dot appears only between two
    // known parts.
    QTest::newRow("met year only") << false << false << false << QString() << QString()
                                   << QStringLiteral("2024") << QStringLiteral("You met at 2024.");
    QTest::newRow("nothing known") << false << false << false << QString() << QString() << QString()
                                   << QStringLiteral("First time you’ve logged anything with Ana.");
}

void TestMeetingBrief::lineTakesTheFirstRuleThatApplies()
{
    QFETCH(bool, hasFollowUp);
    QFETCH(bool, hasNote);
    QFETCH(bool, hasFits);
    QFETCH(QString, notes);
    QFETCH(QString, metEvent);
    QFETCH(QString, metDate);
    QFETCH(QString, expected);

    Contact contact = person(QStringLiteral("Ana"), QStringLiteral("Lima"), 1);
    contact.notes = notes;
    contact.metEvent = metEvent;
    contact.metDate = metDate;
    MeetingBrief::Person p = briefPerson(contact);
    if (hasFollowUp)
        p.followUp = followUp(QStringLiteral("moving to Lisbon"));
    if (hasNote)
        p.lastNote = note(QStringLiteral("talked about the garden"));
    // Two fits are given but only the first, Atlas, may be named in the line.
    if (hasFits)
        p.fits = { fit(QStringLiteral("Atlas")), fit(QStringLiteral("Borealis")) };
    QCOMPARE(p.line(), expected);
}

// Lengths count visible characters, and the ellipsis is added on top of the 90 kept. Trimming
// happens only at a cut, so a short note keeps its outer spaces.
void TestMeetingBrief::noteRule_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("expected");

    const QString ninety = QString(90, u'a');
    QTest::newRow("exactly 90 stays whole") << ninety << ninety;
    QTest::newRow("91 is cut to 90") << ninety + u'b' << ninety + u'…';
    // 95 characters whose 90th is a space: the first 89 and "…".
    const QString spaced = QString(89, u'x') + u' ' + QStringLiteral("tail!");
    // The cut keeps 89 letters and the space; the space is then dropped, so the ellipsis follows a
    // letter.
    QTest::newRow("space at 90 is trimmed") << spaced << QString(89, u'x') + u'…';
    // Each line feed becomes one space and runs are not merged, so the blank line leaves two
    // spaces before "three".
    QTest::newRow("line feeds become spaces")
        << QStringLiteral("one\ntwo\n\nthree") << QStringLiteral("one two  three");
    QTest::newRow("a short note keeps its spaces")
        << QStringLiteral("  spaced  ") << QStringLiteral("  spaced  ");
    // Counted as the user sees them: 90 flags (two code units each) stay whole, 91 are cut to 90.
    const QString flag = QStringLiteral("🇵🇹");
    // Counting by QString::size() would cut these far too early, and a cut at an arbitrary unit
    // could split a flag in half.
    QTest::newRow("90 flags stay whole") << flag.repeated(90) << flag.repeated(90);
    QTest::newRow("91 flags are cut") << flag.repeated(91) << flag.repeated(90) + u'…';
    // An accent kept with its letter at the cut.
    const QString accented = QStringLiteral("e\u0301");
    // Each letter here is an "e" followed by a combining accent, two code units seen as one
    // character. The 90 that are kept take 180 units.
    QTest::newRow("accents stay with their letter") << accented.repeated(95) << accented.repeated(90) + u'…';
    // The 90th character is the line feed; it turns into a space and is trimmed like any other
    // space at the cut.
    QTest::newRow("a line feed at the cut")
        << QString(89, u'y') + u'\n' + QStringLiteral("more words") << QString(89, u'y') + u'…';
}

void TestMeetingBrief::noteRule()
{
    QFETCH(QString, note);
    QFETCH(QString, expected);
    QCOMPARE(MeetingBrief::shortNote(note), expected);

    MeetingBrief::Person p = briefPerson(person(QStringLiteral("Ana")));
    // The namespace is spelled out because the fetched local called note hides the helper. The
    // prefix "Last time: " does not count towards the 90 characters.
    p.lastNote = tst_meetingbrief::note(note);
    QCOMPARE(p.line(), QStringLiteral("Last time: ") + expected);
    // The last note outranks the contact's notes, so it has to go before the "Into: " wording can
    // appear.
    p.lastNote.reset();
    p.contact.notes = note;
    QCOMPARE(p.line(), QStringLiteral("Into: ") + expected);
}

// The nudge follows a shorter ladder than line(): follow-up, first fit, then a general invitation.
// For a follow-up it says only that there is one and leaves the phrase to the brief.
void TestMeetingBrief::nudgeText_data()
{
    QTest::addColumn<bool>("hasFollowUp");
    QTest::addColumn<bool>("hasFits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("follow-up") << true << true
                               << QStringLiteral("There’s a follow-up to ask about. It’s in the brief.");
    QTest::newRow("fits") << false << true << QStringLiteral("Could help with Atlas.");
    QTest::newRow("neither") << false << false << QStringLiteral("Open the brief for what to bring up.");
}

void TestMeetingBrief::nudgeText()
{
    QFETCH(bool, hasFollowUp);
    QFETCH(bool, hasFits);
    QFETCH(QString, expected);
    MeetingBrief::Person p = briefPerson(person(QStringLiteral("Ana")));
    // A note never shows in the nudge.
    p.lastNote = note(QStringLiteral("talked about the garden"));
    if (hasFollowUp)
        p.followUp = followUp(QStringLiteral("moving"));
    if (hasFits)
        p.fits = { fit(QStringLiteral("Atlas")), fit(QStringLiteral("Borealis")) };
    QCOMPARE(p.nudgeText(), expected);
}

// The start of a reason picks the wording: "tagged" and "mentions" have their own phrases, and
// other text is quoted whole as their work. Reasons about silence are skipped, and when nothing
// else is left the sentence ends after the project name.
void TestMeetingBrief::fitText_data()
{
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<QString>("expected");
    QTest::newRow("silence skipped, tag") << QStringList {
        QStringLiteral("tagged design, for the launch"), QStringLiteral("no touch in 120 days")
    } << QStringLiteral("They could help with Atlas — you tagged them design.");
    QTest::newRow("only silence") << QStringList { QStringLiteral("never contacted since meeting") }
                                  << QStringLiteral("They could help with Atlas.");
    QTest::newRow("no reasons") << QStringList() << QStringLiteral("They could help with Atlas.");
    QTest::newRow("mentions") << QStringList { QStringLiteral("mentions sailing, for the regatta") }
                              << QStringLiteral("They could help with Atlas — their notes mention sailing.");
    // Only the first usable reason is told; the tag behind it is dropped.
    QTest::newRow("work") << QStringList { QStringLiteral("Designer at Acme"),
        QStringLiteral("tagged design") }
                          << QStringLiteral("They could help with Atlas — their work: Designer at Acme.");
    // Everything from the first ", for the" on is removed, leaving "a". Cutting at the last one
    // would leave "a, for the b".
    QTest::newRow("cut at the first purpose")
        << QStringList { QStringLiteral("tagged a, for the b, for the c") }
        << QStringLiteral("They could help with Atlas — you tagged them a.");
    QTest::newRow("silence words only at the start")
        << QStringList { QStringLiteral("writes about no touch in design") }
        << QStringLiteral("They could help with Atlas — their work: writes about no touch in design.");
}

void TestMeetingBrief::fitText()
{
    QFETCH(QStringList, reasons);
    QFETCH(QString, expected);
    const ProjectFit made = fit(QStringLiteral("Atlas"), reasons);
    // Checks first that the reasons survive being attached to the fit, so a failure in the next
    // comparison points at the wording.
    QCOMPARE(made.reasons(), reasons);
    QCOMPARE(MeetingBrief::Person::fitText(made), expected);
}

// The moc output names the class together with its namespace, so its include has to stay outside
// the closing brace below.
VELKA_TEST_GUILESS_MAIN(TestMeetingBrief)
} // namespace tst_meetingbrief
#include "tst_meetingbrief.moc"
