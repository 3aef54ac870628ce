/*
 * Feeds assembleKeepWarmBoard a snapshot of people, projects and history, the ideas of one run,
 * upcoming meetings, pending hand-offs and the LinkedIn flag, and checks which section of the
 * board each lands in. Much of it is about holding back: an overdue person in a meeting soon, or
 * an entry waiting on a hand-off, must not be offered a second time. The later tests read the
 * finished board through items, order, nextSelection, summary, person and fit, and through
 * keepWarmItem, which leads from a hand-off's place back to an entry. Each test builds its own
 * input with the helpers at the top.
 */
#include "keepwarm/board/keepwarmboard.h"
#include "support/testmain.h"

#include <QTest>

#include <memory>

namespace tst_keepwarmboard {

namespace {

const QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);

// A person whose touch clock has run `cadence + overdueBy` whole days: past their target by
// `overdueBy` days (going cold from 1, in good shape at 0 or less).
Contact person(std::optional<qint64> id, const QString &first, qint64 cadence = 30, qint64 overdueBy = 5)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.email = first.toLower() + QStringLiteral("@example.com");
    contact.cadenceDays = cadence;
    // These people have no history unless a test adds some, so their clock runs from the day they
    // were created. With the defaults that is 30 + 5 = 35 days ago, five past the target; with
    // overdueBy -5 it is 25 days ago, five short of it.
    contact.createdAt = now.addDays(-(cadence + overdueBy));
    return contact;
}

// Place says where the line was written and people whom it names. The two hold entries back in
// different ways, so some tests set just the place.
Handoffs::Handoff handoff(const Handoffs::Place &place, const QList<qint64> &people = {})
{
    Handoffs::Handoff h;
    h.id = QUuid::createUuid();
    h.place = place;
    h.contactIds = people;
    h.at = now.addSecs(-60);
    return h;
}

// Starts the given minutes after now and lasts half an hour. The attendees are bare addresses; the
// board has to find the people behind them.
UpcomingMeeting meeting(const QString &id, const QStringList &emails, qint64 startMinutes = 30)
{
    UpcomingMeeting m;
    m.id = id;
    m.title = QStringLiteral("Sync");
    m.start = now.addSecs(startMinutes * 60);
    m.end = m.start.addSecs(1800);
    m.attendeeEmails = emails;
    return m;
}

FollowUp followUp(const Contact &contact, const QString &phrase)
{
    FollowUp f;
    // The key is made from person and phrase, so one person can have several follow-ups that are
    // told apart. An unsaved person counts as -1.
    f.key = FollowUp::makeKey(contact.id.value_or(-1), phrase);
    f.contact = contact;
    f.phrase = phrase;
    f.date = now.addDays(-20);
    return f;
}

// Both contacts need an id, since the key is made by dereferencing them. The idea holds its own
// copies, so changing a local Contact afterwards doesn't reach it.
IntroIdea intro(const Contact &a, const Contact &b)
{
    IntroIdea idea;
    idea.key = IntroIdea::makeKey(*a.id, *b.id);
    idea.a = std::make_shared<const Contact>(a);
    idea.b = std::make_shared<const Contact>(b);
    idea.score = 10;
    return idea;
}

ProjectFit fit(const Project &project, const Contact &contact, const QString &kind = QStringLiteral("ask"))
{
    ProjectFit f;
    f.kind = kind == QLatin1String("invite") ? ProjectFit::Kind::invite : ProjectFit::Kind::ask;
    f.project = project;
    f.contact = contact;
    f.score = 5;
    return f;
}

Project project(
    std::optional<qint64> id, const QString &name, Project::Status status = Project::Status::active)
{
    Project p;
    p.id = id;
    p.name = name;
    p.status = status;
    p.createdAt = now.addDays(-10);
    return p;
}

// The companies differ and the date is three days back; the id ends up in the entry's key, so 40
// becomes "job:40".
ProfileChange jobChange(qint64 id, qint64 contactId)
{
    ProfileChange change;
    change.id = id;
    change.contactId = contactId;
    change.oldCompany = QStringLiteral("Acme");
    change.newCompany = QStringLiteral("Beta");
    change.date = now.addDays(-3);
    return change;
}

// Reduces a list to ids in its own order, so one comparison checks both who is in a section and
// how it is sorted. An unsaved person reads as -1.
QList<qint64> idsOf(const TouchStatusList &statuses)
{
    QList<qint64> ids;
    for (const TouchStatus &status : statuses)
        ids.append(status.contact.id.value_or(-1));
    return ids;
}

QStringList keysOf(const QList<FollowUp> &followUps)
{
    QStringList keys;
    for (const FollowUp &f : followUps)
        keys.append(f.key);
    return keys;
}

QStringList keysOf(const IntroList &intros)
{
    QStringList keys;
    for (const IntroIdea &idea : intros)
        keys.append(idea.key);
    return keys;
}

// Fills in the inputs a test leaves out and passes the fixed clock, so a call names only what
// matters to it.
KeepWarmBoard assemble(const Network &network, const Ideas &ideas = Ideas(),
    const QList<UpcomingMeeting> &upcoming = {}, const QList<Handoffs::Handoff> &pending = {},
    bool linkedInDue = false)
{
    return assembleKeepWarmBoard(network, ideas, upcoming, pending, linkedInDue, now);
}

using Ids = QList<qint64>;

} // namespace

// Holds no fields, so nothing carries over from one slot to the next.
class TestKeepWarmBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyBoard()
    {
        // An empty board still reports the going-cold count in its summary; the parts about
        // meetings, hand-offs and job changes are left out when they are zero.
        const KeepWarmBoard board = assemble(Network());
        QVERIFY(board.items().isEmpty());
        QCOMPARE(board.nextSelection(KeepWarmItem::linkedIn()), std::nullopt);
        QCOMPARE(board.nextSelection(KeepWarmItem::cold(3)), std::nullopt);
        QCOMPARE(board.summary(), QStringLiteral("0 going cold"));
        QCOMPARE(board.person(1), std::nullopt);
    }

    void noTargetsStillFillsOtherSections()
    {
        Network network;
        // A cadence of 0 and a negative one both mean no target, so neither person is in a status
        // list, good shape included.
        network.contacts = { person(1, QStringLiteral("Ana"), 0), person(2, QStringLiteral("Ben"), -3) };
        network.projects = { project(7, QStringLiteral("Podcast")) };
        Ideas ideas;
        ideas.followUps = { followUp(network.contacts.at(0), QStringLiteral("moving house")) };
        const KeepWarmBoard board = assemble(network, ideas, {}, {}, true);
        QVERIFY(board.cold.isEmpty());
        QVERIFY(board.allCold.isEmpty());
        QVERIFY(board.healthy.isEmpty());
        QCOMPARE(board.followUps.size(), 1);
        // With none shown elsewhere the section is the run's own list, not a copy of it.
        QVERIFY(board.followUps.isSharedWith(ideas.followUps));
        QCOMPARE(board.projects.size(), 1);
        QVERIFY(board.linkedInDue);
    }

    // Where a person stands in the status lists: exactly at the target is good shape, a day past it
    // going cold; overdue people come most overdue first, ties by ascending id.
    void statusLists_data()
    {
        QTest::addColumn<Ids>("overdue");
        QTest::addColumn<Ids>("cold");
        QTest::addColumn<Ids>("healthy");
        // People 1, 2, 3 … past their target by the given days.
        QTest::newRow("boundary") << Ids { 0, 1 } << Ids { 2 } << Ids { 1 };
        // Traced: person 2 is 9 days over and comes first, 1 and 3 tie at 3 days and go by id, and
        // 4 is two days short of the target, so in good shape.
        QTest::newRow("most overdue first") << Ids { 3, 9, 3, -2 } << Ids { 2, 1, 3 } << Ids { 4 };
        QTest::newRow("everyone fine") << Ids { 0, -1 } << Ids {} << Ids { 1, 2 };
    }
    void statusLists()
    {
        QFETCH(Ids, overdue);
        QFETCH(Ids, cold);
        QFETCH(Ids, healthy);
        Network network;
        // Adds the people from the highest id down, so an ascending tie in the result must come
        // from sorting and not from the order of the input. The index is signed, which lets the
        // loop end after 0.
        for (qsizetype i = overdue.size() - 1; i >= 0; --i)
            network.contacts.append(person(i + 1, QStringLiteral("P%1").arg(i + 1), 30, overdue.at(i)));
        const KeepWarmBoard board = assemble(network);
        QCOMPARE(idsOf(board.cold), cold);
        QCOMPARE(idsOf(board.allCold), cold);
        QCOMPARE(idsOf(board.healthy), healthy);
    }

    // Which section wins for a person going cold (Ana, 1) and one in good shape (Ben, 2), with
    // Cy (3) going cold and left alone for comparison.
    void whichSectionWins_data()
    {
        // cold is what the section shows; allCold also keeps those going cold who are held back by
        // a hand-off or shown as a job change. Someone overdue with a meeting soon is in neither.
        QTest::addColumn<QList<UpcomingMeeting>>("meetings");
        QTest::addColumn<QList<Handoffs::Handoff>>("pending");
        QTest::addColumn<bool>("anaChangedJobs");
        QTest::addColumn<Ids>("cold");
        QTest::addColumn<Ids>("allCold");
        QTest::addColumn<Ids>("healthy");
        QTest::addColumn<int>("jobChanges");

        const QList<UpcomingMeeting> none;
        QTest::newRow("nothing else")
            << none << QList<Handoffs::Handoff>() << false << Ids { 1, 3 } << Ids { 1, 3 } << Ids { 2 } << 0;
        // Being in the brief takes Ana out of both cold lists, while Ben, in the same meeting,
        // keeps his place in good shape.
        QTest::newRow("meeting soon: only in the brief") << QList<UpcomingMeeting> { meeting(
            QStringLiteral("m"), { QStringLiteral("ana@example.com"), QStringLiteral("ben@example.com") }) }
                                                         << QList<Handoffs::Handoff>() << false << Ids { 3 }
                                                         << Ids { 3 } << Ids { 2 } << 0;
        // Naming Ana as a recipient holds her back from the section. Ben is named too, but good
        // shape doesn't give way.
        QTest::newRow("named by a hand-off")
            << none << QList<Handoffs::Handoff> { handoff(Handoffs::Place::contact(1), { 1, 2 }) } << false
            << Ids { 3 } << Ids { 1, 3 } << Ids { 2 } << 0;
        // No recipients here, so the place alone has to hold back Ana's entry.
        QTest::newRow("its cold entry waits on a hand-off")
            << none << QList<Handoffs::Handoff> { handoff(Handoffs::Place::keepWarm(KeepWarmItem::cold(1))) }
            << false << Ids { 3 } << Ids { 1, 3 } << Ids { 2 } << 0;
        QTest::newRow("another's cold entry waits")
            << none << QList<Handoffs::Handoff> { handoff(Handoffs::Place::keepWarm(KeepWarmItem::cold(3))) }
            << false << Ids { 1 } << Ids { 1, 3 } << Ids { 2 } << 0;
        // The id is Ana's but the kind is healthy, so her cold entry isn't the one waiting.
        QTest::newRow("healthy entry waiting hides nobody")
            << none
            << QList<Handoffs::Handoff> { handoff(Handoffs::Place::keepWarm(KeepWarmItem::healthy(1))) }
            << false << Ids { 1, 3 } << Ids { 1, 3 } << Ids { 2 } << 0;
        // Ana is shown once, under her job change; allCold still counts her.
        QTest::newRow("job change shown instead")
            << none << QList<Handoffs::Handoff>() << true << Ids { 3 } << Ids { 1, 3 } << Ids { 2 } << 1;
        // Once the congratulation waits on a hand-off, its entry leaves the job changes. With it
        // gone and no recipient named, Ana's cold entry comes back.
        QTest::newRow("job change being congratulated")
            << none
            << QList<Handoffs::Handoff> { handoff(
                   Handoffs::Place::keepWarm(KeepWarmItem::jobChange(QStringLiteral("job:40")))) }
            << true << Ids { 1, 3 } << Ids { 1, 3 } << Ids { 2 } << 0;
    }
    void whichSectionWins()
    {
        QFETCH(QList<UpcomingMeeting>, meetings);
        QFETCH(QList<Handoffs::Handoff>, pending);
        QFETCH(bool, anaChangedJobs);
        QFETCH(Ids, cold);
        QFETCH(Ids, allCold);
        QFETCH(Ids, healthy);
        QFETCH(int, jobChanges);

        Network network;
        network.contacts = { person(1, QStringLiteral("Ana"), 30, 10),
            person(2, QStringLiteral("Ben"), 30, -5), person(3, QStringLiteral("Cy"), 30, 2) };
        if (anaChangedJobs)
            network.profileChanges = { jobChange(40, 1) };
        const KeepWarmBoard board = assemble(network, Ideas(), meetings, pending);
        QCOMPARE(idsOf(board.cold), cold);
        QCOMPARE(idsOf(board.allCold), allCold);
        QCOMPARE(idsOf(board.healthy), healthy);
        QCOMPARE(board.jobChanges.size(), jobChanges);
        // Whatever the hand-offs hold back, the waiting list itself keeps all of them in the order
        // given.
        QCOMPARE(board.waiting.size(), pending.size());
        for (qsizetype i = 0; i < pending.size(); ++i)
            QCOMPARE(board.waiting.at(i).id, pending.at(i).id);
    }

    void followUpsGoWhereThePersonIs()
    {
        Network network;
        const Contact ana = person(1, QStringLiteral("Ana"), 30, 4); // going cold
        const Contact ben = person(2, QStringLiteral("Ben"), 30, -4); // fine
        const Contact cy = person(3, QStringLiteral("Cy"), 30, -4); // meeting soon
        const Contact dee = person(4, QStringLiteral("Dee"), 30, -4); // waiting on a hand-off
        const Contact eve = person(5, QStringLiteral("Eve"), 30, 2); // going cold, waiting
        // Not in the snapshot and without an id; the follow-up about this person must still be
        // shown.
        const Contact nobody = person(std::nullopt, QStringLiteral("New"), 30, 0);
        network.contacts = { ana, ben, cy, dee, eve };
        Ideas ideas;
        const FollowUp anaFirst = followUp(ana, QStringLiteral("moving to Lisbon"));
        const FollowUp anaSecond = followUp(ana, QStringLiteral("training for a marathon"));
        const FollowUp benOwn = followUp(ben, QStringLiteral("writing a book"));
        const FollowUp benAsked = followUp(ben, QStringLiteral("hiring"));
        const FollowUp cyOwn = followUp(cy, QStringLiteral("launching a podcast"));
        const FollowUp deeOwn = followUp(dee, QStringLiteral("learning Rust"));
        const FollowUp eveOwn = followUp(eve, QStringLiteral("starting a company"));
        const FollowUp unsaved = followUp(nobody, QStringLiteral("buying a boat"));
        // Ana's two follow-ups are apart in the list, with the one about Lisbon first; the board
        // goes by this order when it gives her row a single follow-up.
        ideas.followUps = { anaFirst, benOwn, cyOwn, anaSecond, deeOwn, eveOwn, unsaved, benAsked };
        // The first hand-off holds back by person, Dee and Eve; the second by entry, just Ben's
        // follow-up about hiring.
        const QList<Handoffs::Handoff> pending { handoff(Handoffs::Place::contact(4), { 4, 5 }),
            handoff(Handoffs::Place::keepWarm(KeepWarmItem::followUp(benAsked.key))) };
        const KeepWarmBoard board = assemble(
            network, ideas, { meeting(QStringLiteral("m"), { QStringLiteral("cy@example.com") }) }, pending);

        // Of eight, two are left: Ana's first and Eve's went to the cold rows, Cy is in a brief,
        // Dee is named by a hand-off, and Ben's other one is waiting. Ana's second one is in
        // neither place.
        QCOMPARE(keysOf(board.followUps), (QStringList { benOwn.key, unsaved.key }));
        QCOMPARE(board.coldFollowUp.size(), 2);
        QCOMPARE(board.coldFollowUp.value(1).key, anaFirst.key);
        // A person going cold held back by a hand-off keeps their follow-up on their row.
        QCOMPARE(idsOf(board.cold), (Ids { 1 }));
        QCOMPARE(board.coldFollowUp.value(5).key, eveOwn.key);
    }

    void introsAskedAboutAreHeldBack()
    {
        const Contact ana = person(1, QStringLiteral("Ana"));
        const Contact ben = person(2, QStringLiteral("Ben"));
        const Contact cy = person(3, QStringLiteral("Cy"));
        Ideas ideas;
        ideas.intros = IntroList({ intro(ana, ben), intro(ana, cy), intro(ben, cy) });
        const QString asked = IntroIdea::makeKey(1, 3);

        // The snapshot is empty, so introductions depend on the ideas alone and not on the people
        // being in it.
        KeepWarmBoard board = assemble(Network(), ideas);
        QCOMPARE(board.intros.size(), 3);

        // The pair 1-3 is held back because the ask names its key; the pair 2-3 stays, though Cy
        // is named as a recipient.
        board = assemble(Network(), ideas, {}, { handoff(Handoffs::Place::introAsk(asked, 3), { 3 }) });
        QCOMPARE(keysOf(board.intros), (QStringList { IntroIdea::makeKey(1, 2), IntroIdea::makeKey(2, 3) }));
        // The first argument is a position in the filtered list. With 1-3 gone, position 1 is the
        // pair 2-3, which names 3 but not 1.
        QVERIFY(board.intros.names(1, 3));
        QVERIFY(!board.intros.names(1, 1));
        QCOMPARE(board.intros.people(1), (std::pair<std::optional<qint64>, std::optional<qint64>>(2, 3)));
        QCOMPARE(board.items().count(KeepWarmItem::intro(asked)), 0);

        // A hand-off on an introduction's own entry holds it back too; a key of no idea changes nothing.
        board = assemble(Network(), ideas, {},
            { handoff(Handoffs::Place::keepWarm(KeepWarmItem::intro(IntroIdea::makeKey(1, 2)))),
                handoff(Handoffs::Place::introAsk(QStringLiteral("intro:8-9"), 8)),
                handoff(Handoffs::Place::introAsk(QStringLiteral("intro:x"), 8)) });
        // Only the pair 1-2 is gone. "intro:8-9" is the key of no pair here and "intro:x" has no
        // ids at all; neither may disturb the rest. The pair 1-3 is back, because this call has no
        // ask for it.
        QCOMPARE(keysOf(board.intros), (QStringList { asked, IntroIdea::makeKey(2, 3) }));
    }

    void projectsAndFits()
    {
        const Project podcast = project(7, QStringLiteral("Podcast"));
        const Project garden = project(3, QStringLiteral("Garden"));
        const Project done = project(9, QStringLiteral("Old"), Project::Status::done);
        Network network;
        // The finished project is dropped and the other three keep the order of the snapshot; the
        // unsaved one is listed but can't have an entry.
        network.projects = { podcast, garden, done, project(std::nullopt, QStringLiteral("Draft")) };
        QList<Contact> people;
        for (qint64 id = 1; id <= 6; ++id)
            people.append(person(id, QStringLiteral("P%1").arg(id)));
        Ideas ideas;
        // Garden (the lower id) wins for 2; the sixth fit of the podcast never gives 6 a hint.
        ideas.fits.insert(7,
            { fit(podcast, people[0]), fit(podcast, people[1]), fit(podcast, people[2]),
                fit(podcast, people[3]), fit(podcast, people[4]), fit(podcast, people[5]) });
        ideas.fits.insert(3, { fit(garden, people[1]) });
        ideas.invites.insert(3, { fit(garden, people[5], QStringLiteral("invite")) });

        const KeepWarmBoard board = assemble(network, ideas);
        QCOMPARE(board.projects.size(), 3);
        QCOMPARE(board.projects.at(2).name, QStringLiteral("Draft"));
        // People 1 to 5 each get one hint: only a project's first five fits count, and an
        // invitation gives none, which is why 6 is missing although both projects list them.
        QCOMPARE(board.fitByContact.size(), 5);
        QCOMPARE(board.fitByContact.value(2).project->id, std::optional<qint64>(3));
        QCOMPARE(board.fitByContact.value(1).project->id, std::optional<qint64>(7));
        QVERIFY(!board.fitByContact.contains(6));
        // The unsaved project has no entry.
        QCOMPARE(board.items(), (QList<KeepWarmItem> { KeepWarmItem::project(7), KeepWarmItem::project(3) }));

        // Keys read kind, project, person. The lookup isn't limited to five fits, so the sixth is
        // found, and invitations are searched by their own kind: 6 is invited to project 3 but
        // isn't an ask there.
        QCOMPARE(board.fit(QStringLiteral("ask:7:6"))->contact->id, std::optional<qint64>(6));
        QCOMPARE(board.fit(QStringLiteral("invite:3:6"))->project->name, QStringLiteral("Garden"));
        QCOMPARE(board.fit(QStringLiteral("ask:3:6")), std::nullopt);
    }

    void lastNoteSkipsTheSystemsOwnLogs()
    {
        Network network;
        network.contacts = { person(1, QStringLiteral("Ana")), person(2, QStringLiteral("Ben")) };
        Interaction written;
        written.contactId = 1;
        written.note = QStringLiteral("Talked about her trip");
        written.date = now.addDays(-9);
        // Starts as a copy of the written note and changes only text and date, so the "Followed
        // up" text is what has it skipped, although it is newer.
        Interaction logged = written;
        logged.note = QStringLiteral("Followed up: the trip");
        logged.date = now.addDays(-2);
        Interaction shortcut = written;
        shortcut.contactId = 2;
        shortcut.note = QStringLiteral("From my phone");
        shortcut.source = QStringLiteral("Shortcuts");
        // Newest first, so the logged note is the first one met and has to be passed over.
        network.historyByContact.insert(1, { logged, written });
        network.historyByContact.insert(2, { shortcut });
        const KeepWarmBoard board = assemble(network);
        QCOMPARE(board.lastNote.value(1).note, written.note);
        QCOMPARE(board.lastNote.value(2).note, shortcut.note);
    }

    // A find goes along with a congratulation when it fits the person well (a score of 8 or
    // more), has a link, was not sent to them yet and is among the 20 newest.
    void jobFinds_data()
    {
        // newerFinds is the number of finds saved later than the one under test: 19 make it the
        // 20th newest, the last one looked at, and 20 push it out.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("newerFinds");
        QTest::addColumn<bool>("sentToThem");
        QTest::addColumn<bool>("chosen");
        const QString two = QStringLiteral("Sailing regatta results");
        const QString link = QStringLiteral("https://example.com/regatta");
        // Two words in her notes (3 each) and a target never met (4): 10.
        QTest::newRow("fits well") << two << link << 0 << false << true;
        // One word (3) and the target (4): 7.
        QTest::newRow("score 7") << QStringLiteral("Regatta") << link << 0 << false << false;
        QTest::newRow("no link") << two << QString() << 0 << false << false;
        QTest::newRow("sent to her") << two << link << 0 << true << false;
        QTest::newRow("20th newest") << two << link << 19 << false << true;
        QTest::newRow("21st newest") << two << link << 20 << false << false;
    }
    void jobFinds()
    {
        QFETCH(QString, content);
        QFETCH(QString, link);
        QFETCH(int, newerFinds);
        QFETCH(bool, sentToThem);
        QFETCH(bool, chosen);

        Network network;
        Contact ana = person(1, QStringLiteral("Ana"), 30, -5);
        // Two words of the find's text are here, sailing and regatta; case and the comma don't
        // matter. The cooking finds share none, so they can't be chosen in its place.
        ana.notes = QStringLiteral("Loves sailing, went to every regatta");
        network.contacts = { ana, person(2, QStringLiteral("Ben"), 0) };
        network.profileChanges = { jobChange(40, 1), jobChange(41, 2) };
        SavedFind find;
        find.id = 1;
        find.content = content;
        find.link = link;
        find.savedAt = now.addDays(-30);
        network.savedFinds = { find };
        for (int i = 0; i < newerFinds; ++i) {
            SavedFind newer;
            newer.id = 100 + i;
            newer.content = QStringLiteral("Cooking notes %1").arg(i);
            newer.link = QStringLiteral("https://example.com/cook/%1").arg(i);
            // The newer finds are 19 days old at most, against 30 for the one under test, which
            // also stays last in the list because they are prepended.
            newer.savedAt = now.addDays(-i);
            network.savedFinds.prepend(newer);
        }
        // A shared link in the person's history with the same text and link is what counts as
        // already sent.
        if (sentToThem) {
            Interaction shared;
            shared.contactId = 1;
            shared.kind = Interaction::Kind::sharedLink;
            shared.note = QStringLiteral("Shared: ") + content;
            shared.link = link;
            shared.date = now.addDays(-40);
            network.historyByContact.insert(1, { shared });
        }
        const KeepWarmBoard board = assemble(network);
        QCOMPARE(board.jobChanges.size(), 2);
        QCOMPARE(board.jobFinds.contains(1), chosen);
        if (chosen)
            QCOMPARE(board.jobFinds.value(1).link, link);
        QVERIFY(!board.jobFinds.contains(2));
    }

    // The display order: waiting, meetings, going cold, follow-ups, job changes, LinkedIn,
    // introductions, projects, good shape.
    void itemsInDisplayOrder()
    {
        Network network;
        const Contact ana = person(1, QStringLiteral("Ana"), 30, 10);
        const Contact ben = person(2, QStringLiteral("Ben"), 30, -1);
        const Contact cy = person(3, QStringLiteral("Cy"), 30, 3);
        const Contact dee = person(4, QStringLiteral("Dee"), 30, -2);
        const Contact eve = person(5, QStringLiteral("Eve"), 30, 8);
        network.contacts = { ana, ben, cy, dee, eve };
        network.profileChanges = { jobChange(40, 2) };
        network.projects = { project(7, QStringLiteral("Podcast")) };
        Ideas ideas;
        const FollowUp benOwn = followUp(ben, QStringLiteral("writing a book"));
        ideas.followUps = { benOwn };
        ideas.intros = IntroList({ intro(ana, dee) });
        // Names Eve, who is 8 days over; she shows up through the waiting line and not as going
        // cold.
        const Handoffs::Handoff waiting = handoff(Handoffs::Place::contact(5), { 5 });

        const KeepWarmBoard board = assemble(network, ideas,
            { meeting(QStringLiteral("m@1"), { QStringLiteral("cy@example.com") }) }, { waiting }, true);
        // Traced by person: Eve waits, Cy is in the brief, Ana goes cold, Ben has the follow-up
        // and the job change, Ana and Dee share the introduction, and Ben and Dee end the list in
        // good shape.
        const QList<KeepWarmItem> expected { KeepWarmItem::waiting(waiting.id),
            KeepWarmItem::meeting(QStringLiteral("m@1")), KeepWarmItem::cold(1),
            KeepWarmItem::followUp(benOwn.key), KeepWarmItem::jobChange(QStringLiteral("job:40")),
            KeepWarmItem::linkedIn(), KeepWarmItem::intro(IntroIdea::makeKey(1, 4)), KeepWarmItem::project(7),
            KeepWarmItem::healthy(2), KeepWarmItem::healthy(4) };
        QCOMPARE(board.items(), expected);

        // The order without written-out introductions reads the same entries.
        const KeepWarmOrder order = board.order();
        QCOMPARE(order.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(order.at(i), expected.at(i));
            QCOMPARE(order.indexOf(expected.at(i)), std::optional<qsizetype>(i));
        }
        QVERIFY(!order.contains(KeepWarmItem::intro(IntroIdea::makeKey(1, 2))));
        QVERIFY(!order.contains(KeepWarmItem::healthy(3)));

        // Another run's introductions naming the same pairs are the same entries; another pair is not.
        Ideas again = ideas;
        // A new list with the same pair doesn't share storage with the first one, which the next
        // check confirms; the equality below therefore has to come from the pairs and not from the
        // storage.
        again.intros = IntroList({ intro(ana, dee) });
        QVERIFY(!again.intros.isSharedWith(ideas.intros));
        const KeepWarmBoard same = assemble(network, again,
            { meeting(QStringLiteral("m@1"), { QStringLiteral("cy@example.com") }) }, { waiting }, true);
        QVERIFY(same.order() == order);
        // The count of entries stays the same, only the pair changes from 1-4 to 1-2, so comparing
        // sizes wouldn't notice.
        again.intros = IntroList({ intro(ana, ben) });
        const KeepWarmBoard other = assemble(network, again,
            { meeting(QStringLiteral("m@1"), { QStringLiteral("cy@example.com") }) }, { waiting }, true);
        QVERIFY(!(other.order() == order));
    }

    void nextSelection_data()
    {
        // What to select when an entry leaves: the one after it, the one before it if it was last,
        // and the first on the board if it wasn't there at all.
        QTest::addColumn<KeepWarmItem>("leaving");
        QTest::addColumn<std::optional<KeepWarmItem>>("next");
        // The board: cold(1), cold(2), linkedIn, healthy(3).
        QTest::newRow("first") << KeepWarmItem::cold(1) << std::optional(KeepWarmItem::cold(2));
        QTest::newRow("middle") << KeepWarmItem::linkedIn() << std::optional(KeepWarmItem::healthy(3));
        QTest::newRow("last") << KeepWarmItem::healthy(3) << std::optional(KeepWarmItem::linkedIn());
        QTest::newRow("gone from the board") << KeepWarmItem::cold(9) << std::optional(KeepWarmItem::cold(1));
        // Person 1 is on the board as going cold, so the healthy entry with the same id counts as
        // gone and the first entry is chosen.
        QTest::newRow("same id, other kind")
            << KeepWarmItem::healthy(1) << std::optional(KeepWarmItem::cold(1));
    }
    void nextSelection()
    {
        QFETCH(KeepWarmItem, leaving);
        QFETCH(std::optional<KeepWarmItem>, next);
        Network network;
        network.contacts = { person(1, QStringLiteral("Ana"), 30, 9), person(2, QStringLiteral("Ben"), 30, 2),
            person(3, QStringLiteral("Cy"), 30, 0) };
        const KeepWarmBoard board = assemble(network, Ideas(), {}, {}, true);
        QCOMPARE(board.nextSelection(leaving), next);
    }

    void onlyItemHasNoNextSelection()
    {
        // The one entry has no neighbour on either side, so nothing follows it. An entry that
        // isn't on the board leads to it.
        const KeepWarmBoard board = assemble(Network(), Ideas(), {}, {}, true);
        QCOMPARE(board.items(), QList<KeepWarmItem> { KeepWarmItem::linkedIn() });
        QCOMPARE(board.nextSelection(KeepWarmItem::linkedIn()), std::nullopt);
        QCOMPARE(board.nextSelection(KeepWarmItem::cold(1)), std::optional(KeepWarmItem::linkedIn()));
    }

    // The neighbours of an introduction, and of the entries around the introductions.
    void nextSelectionThroughIntroductions()
    {
        const Contact ana = person(1, QStringLiteral("Ana"), 30, 3);
        // No target for Ben and Cy, so they bring no entries of their own and the introductions
        // directly follow Ana's.
        const Contact ben = person(2, QStringLiteral("Ben"), 0);
        const Contact cy = person(3, QStringLiteral("Cy"), 0);
        Network network;
        network.contacts = { ana, ben, cy };
        network.projects = { project(7, QStringLiteral("Podcast")) };
        Ideas ideas;
        ideas.intros = IntroList({ intro(ana, ben), intro(ana, cy), intro(ben, cy) });
        const KeepWarmBoard board = assemble(network, ideas);
        const KeepWarmItem first = KeepWarmItem::intro(IntroIdea::makeKey(1, 2));
        const KeepWarmItem second = KeepWarmItem::intro(IntroIdea::makeKey(1, 3));
        const KeepWarmItem third = KeepWarmItem::intro(IntroIdea::makeKey(2, 3));
        QCOMPARE(board.items(),
            (QList<KeepWarmItem> { KeepWarmItem::cold(1), first, second, third, KeepWarmItem::project(7) }));
        QCOMPARE(board.nextSelection(KeepWarmItem::cold(1)), std::optional(first));
        QCOMPARE(board.nextSelection(second), std::optional(third));
        QCOMPARE(board.nextSelection(third), std::optional(KeepWarmItem::project(7)));
        QCOMPARE(board.nextSelection(KeepWarmItem::project(7)), std::optional(third));
        // A pair that isn't listed and a key that isn't made of ids both count as gone, and both
        // lead to the first entry.
        QCOMPARE(board.nextSelection(KeepWarmItem::intro(QStringLiteral("intro:1-9"))),
            std::optional(KeepWarmItem::cold(1)));
        QCOMPARE(board.nextSelection(KeepWarmItem::intro(QStringLiteral("intro:odd"))),
            std::optional(KeepWarmItem::cold(1)));
    }

    void unsavedEntriesHaveNoItem()
    {
        Network network;
        network.contacts = { person(std::nullopt, QStringLiteral("New"), 30, 5) };
        network.projects = { project(std::nullopt, QStringLiteral("Draft")) };
        const KeepWarmBoard board = assemble(network);
        QVERIFY(board.items().isEmpty());
    }

    // The board of a morning: two hand-offs waiting, two meetings (Cy past his target in both,
    // Dee in good shape), Ana and Ben going cold, Ben with a new job, Eve going cold but named by a
    // hand-off and with a new job too.
    void boardOfAMorning()
    {
        Network network;
        const Contact ana = person(1, QStringLiteral("Ana"), 30, 12);
        const Contact ben = person(2, QStringLiteral("Ben"), 14, 3);
        const Contact cy = person(3, QStringLiteral("Cy"), 60, 20);
        const Contact dee = person(4, QStringLiteral("Dee"), 30, -10);
        const Contact eve = person(5, QStringLiteral("Eve"), 30, 1);
        const Contact fay = person(6, QStringLiteral("Fay"), 90, -30);
        network.contacts = { ana, ben, cy, dee, eve, fay };
        // Listed with 41 first, and the board keeps it that way, although 40 is the lower id.
        network.profileChanges = { jobChange(41, 5), jobChange(40, 2) };
        const Handoffs::Handoff toEve = handoff(Handoffs::Place::contact(5), { 5 });
        const Handoffs::Handoff share = handoff(Handoffs::Place::share(1, QStringLiteral("find"), 6), { 6 });
        // Given with the later one first; the board puts the one in 15 minutes before the one in
        // 120.
        const QList<UpcomingMeeting> meetings { meeting(QStringLiteral("late@1"),
                                                    { QStringLiteral("cy@example.com") }, 120),
            meeting(QStringLiteral("early@1"),
                { QStringLiteral("dee@example.com"), QStringLiteral("cy@example.com") }, 15) };

        const KeepWarmBoard board = assemble(network, Ideas(), meetings, { toEve, share }, true);
        // Only Ana is left: Ben and Eve have new jobs, and Eve is also named by a hand-off. Both
        // stay in allCold, where Cy isn't, because the meetings claim that one.
        QCOMPARE(idsOf(board.cold), (Ids { 1 }));
        QCOMPARE(idsOf(board.allCold), (Ids { 1, 2, 5 }));
        QCOMPARE(idsOf(board.healthy), (Ids { 4, 6 }));
        QCOMPARE(board.items(),
            (QList<KeepWarmItem> { KeepWarmItem::waiting(toEve.id), KeepWarmItem::waiting(share.id),
                KeepWarmItem::meeting(QStringLiteral("early@1")),
                KeepWarmItem::meeting(QStringLiteral("late@1")), KeepWarmItem::cold(1),
                KeepWarmItem::jobChange(QStringLiteral("job:41")),
                KeepWarmItem::jobChange(QStringLiteral("job:40")), KeepWarmItem::linkedIn(),
                KeepWarmItem::healthy(4), KeepWarmItem::healthy(6) }));
        // The first number counts the section as shown, so 1 and not 3. Cy is in two meetings and
        // is counted once; Dee is met as well, but isn't overdue and doesn't count.
        QCOMPARE(board.summary(),
            QStringLiteral(
                "1 going cold · 1 you’re meeting soon · 2 waiting on your Send · 2 with a new job"));
    }

    void summary_data()
    {
        QTest::addColumn<QList<UpcomingMeeting>>("meetings");
        QTest::addColumn<int>("handoffs");
        QTest::addColumn<QString>("summary");
        const QString ana = QStringLiteral("ana@example.com");
        const QString ben = QStringLiteral("ben@example.com");
        // Ana and Cy are past their targets in each row; meeting Ana moves one from the first
        // number to the second, so 2 becomes 1 and 1. Ben is in good shape and changes neither.
        QTest::newRow("nothing but cold") << QList<UpcomingMeeting>() << 0 << QStringLiteral("2 going cold");
        QTest::newRow("meeting a fine person")
            << QList<UpcomingMeeting> { meeting(QStringLiteral("m"), { ben }) } << 0
            << QStringLiteral("2 going cold");
        QTest::newRow("meeting an overdue person")
            << QList<UpcomingMeeting> { meeting(QStringLiteral("m"), { ana, ben }) } << 1
            << QStringLiteral("1 going cold · 1 you’re meeting soon · 1 waiting on your Send");
        QTest::newRow("same overdue person in two briefs") << QList<UpcomingMeeting> {
            meeting(QStringLiteral("m"), { ana }), meeting(QStringLiteral("n"), { ana })
        } << 3 << QStringLiteral("1 going cold · 1 you’re meeting soon · 3 waiting on your Send");
    }
    void summary()
    {
        QFETCH(QList<UpcomingMeeting>, meetings);
        QFETCH(int, handoffs);
        QFETCH(QString, summary);
        Network network;
        network.contacts = { person(1, QStringLiteral("Ana"), 30, 3),
            person(2, QStringLiteral("Ben"), 30, -3), person(3, QStringLiteral("Cy"), 30, 1) };
        QList<Handoffs::Handoff> pending;
        // The hand-offs name person 9, who isn't in the snapshot, so they add to the waiting count
        // without holding anyone back.
        for (int i = 0; i < handoffs; ++i)
            pending.append(handoff(Handoffs::Place::share(1, QStringLiteral("f%1").arg(i), 9), { 9 }));
        QCOMPARE(assemble(network, Ideas(), meetings, pending).summary(), summary);
    }

    // Suggested updates waiting for review: one entry per batch, first on the board and in the summary
    // after the lines waiting on the user's Send.
    void reviewsLeadTheBoard()
    {
        Network network;
        network.contacts = { person(1, QStringLiteral("Ana"), 30, 3) };
        auto suggestion = [](qint64 id, const QString &batch) {
            Suggestion s;
            s.id = id;
            s.batch = batch;
            s.firstName = QStringLiteral("Zoe");
            return s;
        };
        // B, A, B: the batches come out in the order they are first met, B with two suggestions
        // and A with one.
        network.suggestions = { suggestion(1, QStringLiteral("B")), suggestion(2, QStringLiteral("A")),
            suggestion(3, QStringLiteral("B")) };
        const Handoffs::Handoff waiting = handoff(Handoffs::Place::contact(1), { 1 });
        const KeepWarmBoard board = assemble(network, Ideas(), {}, { waiting });
        QCOMPARE(board.reviews.size(), 2);
        QCOMPARE(board.reviews.first().suggestions.size(), 2);
        const QList<KeepWarmItem> items = board.items();
        QCOMPARE(items.mid(0, 3),
            (QList<KeepWarmItem> { KeepWarmItem::review(QStringLiteral("B")),
                KeepWarmItem::review(QStringLiteral("A")), KeepWarmItem::waiting(waiting.id) }));
        QCOMPARE(board.nextSelection(KeepWarmItem::review(QStringLiteral("A"))),
            std::optional(KeepWarmItem::waiting(waiting.id)));
        // Ana is named by the hand-off, which leaves 0 going cold. Reviews are counted by batch,
        // so three suggestions make 2.
        QCOMPARE(board.summary(), QStringLiteral("0 going cold · 1 waiting on your Send · 2 to review"));
    }

    void placesBelongToItems_data()
    {
        QTest::addColumn<Handoffs::Place>("place");
        QTest::addColumn<std::optional<KeepWarmItem>>("item");
        const QUuid uuid = QUuid::createUuid();
        // An entry's own place leads straight to that entry, whether or not the board shows it:
        // nobody with id 4 is on this one.
        QTest::newRow("cold entry") << Handoffs::Place::keepWarm(KeepWarmItem::cold(4))
                                    << std::optional(KeepWarmItem::cold(4));
        QTest::newRow("waiting entry") << Handoffs::Place::keepWarm(KeepWarmItem::waiting(uuid))
                                       << std::optional(KeepWarmItem::waiting(uuid));
        QTest::newRow("linkedIn") << Handoffs::Place::keepWarm(KeepWarmItem::linkedIn())
                                  << std::optional(KeepWarmItem::linkedIn());
        QTest::newRow("job change") << Handoffs::Place::keepWarm(
            KeepWarmItem::jobChange(QStringLiteral("job:-1")))
                                    << std::optional(KeepWarmItem::jobChange(QStringLiteral("job:-1")));
        // A fit's place carries only its key. The board has to find the fit, and its project gives
        // the entry.
        QTest::newRow("fit on the board")
            << Handoffs::Place::fit(QStringLiteral("ask:7:1")) << std::optional(KeepWarmItem::project(7));
        // An unsaved project counts as -1 in the key, and the entry is made from the same number.
        QTest::newRow("invitation of an unsaved project") << Handoffs::Place::fit(
            QStringLiteral("invite:-1:1")) << std::optional(KeepWarmItem::project(-1));
        // Person 2 isn't among the fits of project 7, so there is no entry to lead back to.
        QTest::newRow("fit gone") << Handoffs::Place::fit(QStringLiteral("ask:7:2"))
                                  << std::optional<KeepWarmItem>();
        // Unlike a fit, this needs no match on the board: it has no introductions at all, yet the
        // key gives the entry.
        QTest::newRow("introduction ask") << Handoffs::Place::introAsk(QStringLiteral("intro:1-2"), 2)
                                          << std::optional(KeepWarmItem::intro(QStringLiteral("intro:1-2")));
        // A share, like a person's page below, belongs to no entry of the board.
        QTest::newRow("share") << Handoffs::Place::share(1, QStringLiteral("k"), 1)
                               << std::optional<KeepWarmItem>();
        QTest::newRow("person's page") << Handoffs::Place::contact(1) << std::optional<KeepWarmItem>();
    }
    void placesBelongToItems()
    {
        QFETCH(Handoffs::Place, place);
        QFETCH(std::optional<KeepWarmItem>, item);
        Ideas ideas;
        const Contact ana = person(1, QStringLiteral("Ana"));
        ideas.fits.insert(7, { fit(project(7, QStringLiteral("Podcast")), ana) });
        ideas.invites.insert(
            -1, { fit(project(std::nullopt, QStringLiteral("Party")), ana, QStringLiteral("invite")) });
        const KeepWarmBoard board = assemble(Network(), ideas);
        QCOMPARE(keepWarmItem(place, board), item);
    }

    // The sections are searched first, in their order; a person none of them shows (held back from
    // the going-cold list, only in a brief, only invited) is found in the snapshot.
    void personLookup()
    {
        Network network;
        const Contact ana = person(1, QStringLiteral("Ana"), 30, 5);
        const Contact ben = person(2, QStringLiteral("Ben"), 30, 5);
        const Contact cy = person(3, QStringLiteral("Cy"), 0);
        const Contact dee = person(4, QStringLiteral("Dee"), 0);
        const Contact eve = person(5, QStringLiteral("Eve"), 0);
        network.contacts = { ana, ben, cy, dee, eve };
        Ideas ideas;
        // The engine's copy of Dee is older than the snapshot's.
        Contact oldDee = dee;
        oldDee.firstName = QStringLiteral("Deirdre");
        ideas.fits.insert(7, { fit(project(7, QStringLiteral("Podcast")), oldDee) });
        ideas.invites.insert(
            7, { fit(project(7, QStringLiteral("Podcast")), eve, QStringLiteral("invite")) });
        ideas.intros = IntroList({ intro(ana, dee) });
        // Puts Cy in a brief and holds Ben back, so both are missing from the sections that list
        // people.
        const KeepWarmBoard board
            = assemble(network, ideas, { meeting(QStringLiteral("m"), { QStringLiteral("cy@example.com") }) },
                { handoff(Handoffs::Place::contact(2), { 2 }) });
        QCOMPARE(idsOf(board.cold), (Ids { 1 }));

        QCOMPARE(board.person(1)->firstName, QStringLiteral("Ana"));
        QCOMPARE(board.person(4)->firstName, QStringLiteral("Dee")); // the introduction comes before the fit
        QCOMPARE(board.person(2)->firstName, QStringLiteral("Ben")); // only in allCold
        QCOMPARE(board.person(3)->firstName, QStringLiteral("Cy")); // only in a brief
        QCOMPARE(board.person(5)->firstName, QStringLiteral("Eve")); // only invited
        QCOMPARE(board.person(6), std::nullopt);
        // -1 only stands for a missing id and matches nobody.
        QCOMPARE(board.person(-1), std::nullopt);

        // Without the introduction, the fit's copy is the one found.
        ideas.intros = IntroList();
        // The meetings and the hand-off are left out as well, but they don't touch Dee. The fit is
        // asked before the snapshot, so the older name comes back.
        QCOMPARE(assemble(network, ideas).person(4)->firstName, QStringLiteral("Deirdre"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestKeepWarmBoard)
} // namespace tst_keepwarmboard
#include "tst_keepwarmboard.moc"
