/*
 * Checks how BoardList::make turns a KeepWarmBoard into the flat run of lines a page shows:
 * headers, rows, show-all toggles and notes, with their order, texts, counts and items. Each test
 * fills a board by hand with the small factories below, passes it in with the ShowAll state and a
 * fixed time, and reads the lines back through helpers that filter by section. BoardList's static
 * text functions are also called directly, and one test feeds successive lists to
 * KeepWarmListModel to see that rows survive a change. The tests share only the constant time, so
 * they can run in any order.
 */
#include "history/relativedaylabel.h"
#include "keepwarm/pages/boardlist.h"
#include "keepwarm/pages/keepwarmlistmodel.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_boardlist {

namespace {

using Line = BoardList::Line;
using Section = BoardList::Section;

// Handed to BoardList::make as the current time, so that relative texts such as "Last touch 3d
// ago" come out the same on any day.
const QDateTime now = QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);

Contact person(qint64 id, const QString &first, const QString &last = QStringLiteral("Doe"))
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.cadenceDays = 30;
    return contact;
}

// A positive overdueBy is days past the target, and zero or less is days still left. Without a
// lastTouch the person counts as not touched since they were met.
TouchStatus status(qint64 id, qint64 overdueBy, std::optional<QDateTime> lastTouch = std::nullopt)
{
    TouchStatus status;
    status.contact = person(id, QStringLiteral("P%1").arg(id));
    status.overdueBy = overdueBy;
    status.lastTouch = lastTouch;
    return status;
}

// The key comes from FollowUp::makeKey, so the tests don't depend on its format.
FollowUp followUp(qint64 id, const QString &phrase)
{
    FollowUp result;
    result.contact = person(id, QStringLiteral("F%1").arg(id));
    result.phrase = phrase;
    result.key = FollowUp::makeKey(id, phrase);
    return result;
}

// The names are Ana and Ben whatever the ids, which is why titles and status texts below can be
// written out in full. The score comes back as the row's strength.
IntroIdea intro(qint64 a, qint64 b, int score = 9)
{
    IntroIdea idea;
    idea.a = std::make_shared<const Contact>(person(a, QStringLiteral("Ana")));
    idea.b = std::make_shared<const Contact>(person(b, QStringLiteral("Ben")));
    idea.key = IntroIdea::makeKey(a, b);
    idea.score = score;
    return idea;
}

// The event flag changes the wording of the row from people who could help to people to invite.
Project project(qint64 id, const QString &name, bool event = false)
{
    Project result;
    result.id = id;
    result.name = name;
    result.isEvent = event;
    return result;
}

// A board with one person in the snapshot, so the list is not empty.
KeepWarmBoard board()
{
    KeepWarmBoard board;
    board.network.contacts.append(person(1000, QStringLiteral("Someone")));
    return board;
}

// A count of zero is left out, so "Going cold" in an expected list means a header without a number
// and "Going cold 1" a header that counts one.
QStringList headers(const BoardList &list)
{
    QStringList titles;
    for (const Line &line : list.lines) {
        if (line.kind == Line::Kind::header)
            titles.append(line.count ? QStringLiteral("%1 %2").arg(line.title).arg(line.count) : line.title);
    }
    return titles;
}

// Leaves out the header but keeps toggles and notes, so a size taken from this list is not the
// number of rows; rowsOf gives that.
QList<Line> linesOf(const BoardList &list, Section section)
{
    QList<Line> lines;
    for (const Line &line : list.lines) {
        if (line.section == section && line.kind != Line::Kind::header)
            lines.append(line);
    }
    return lines;
}

int rowsOf(const BoardList &list, Section section)
{
    int rows = 0;
    for (const Line &line : linesOf(list, section))
        rows += line.kind == Line::Kind::row ? 1 : 0;
    return rows;
}

// Gives the toggle's text, or an empty string when the section has no toggle, so one comparison
// covers both cases.
QString showAllOf(const BoardList &list, Section section)
{
    for (const Line &line : linesOf(list, section)) {
        if (line.kind == Line::Kind::showAll)
            return line.title;
    }
    return {};
}

} // namespace

class TestBoardList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quietBoardSaysAllWarmAndExplainsProjects();
    void nothingBeforeTheFirstSnapshot();
    void sectionsInOrderWithCounts();
    void overdueInAMeetingIsNoAllClear();
    void meetingRowReadsItsPeopleAndEnd_data();
    void meetingRowReadsItsPeopleAndEnd();
    void overdueShownElsewhereHidesGoingCold();
    void capsNeverHideASingleRow_data();
    void capsNeverHideASingleRow();
    void linkedInAloneKeepsNewJobs();
    void projectsHeaderOffersNewProject();
    void emptyStateOnlyOnceLoaded();
    void findingLineWhileIdeasCome_data();
    void findingLineWhileIdeasCome();
    void rowsCarryTheirItems();
    void waitingRowSkipsPeopleNoLongerThere();
    void coldDetail();
    void projectLines_data();
    void projectLines();
    void introStatus();
    void smallTexts();
    void modelKeepsRowsByKey();
    void reviewRows();
    void foundRows_data();
    void foundRows();
};

void TestBoardList::quietBoardSaysAllWarmAndExplainsProjects()
{
    const BoardList list = BoardList::make(board(), {}, now);
    // These two sections appear even with nothing in them, each with a single line that says so;
    // the other sections drop out.
    QCOMPARE(headers(list), QStringList({ "Going cold", "Your projects" }));
    const QList<Line> cold = linesOf(list, Section::cold);
    QCOMPARE(cold.size(), 1);
    QCOMPARE(cold.first().kind, Line::Kind::allWarm);
    QCOMPARE(cold.first().detail, "Nobody’s going cold. You’re on top of it.");
    QCOMPARE(cold.first().symbol, "flame");
    const QList<Line> projects = linesOf(list, Section::projects);
    QCOMPARE(projects.size(), 1);
    // With no projects, the section holds a note whose title is the label of the action and whose
    // detail is the explanation.
    QCOMPARE(projects.first().kind, Line::Kind::projectsNote);
    QVERIFY(projects.first().detail.startsWith("Tell Velka what you’re working on — raising a round"));
    QCOMPARE(projects.first().title, "Add a Project…");
    QVERIFY(!list.showsEmptyState);
}

void TestBoardList::nothingBeforeTheFirstSnapshot()
{
    // The board of the empty snapshot the store starts with is no all-clear.
    const BoardList loading = BoardList::make(board(), {}, now, false);
    QVERIFY(loading.lines.isEmpty());
    QVERIFY(!loading.showsEmptyState);
    const BoardList loaded = BoardList::make(board(), {}, now, true);
    QCOMPARE(linesOf(loaded, Section::cold).value(0).kind, Line::Kind::allWarm);
}

// Puts one entry in each section but the review one, which has a test of its own, and checks the
// order of the headers and that each counts its one entry.
void TestBoardList::sectionsInOrderWithCounts()
{
    KeepWarmBoard b = board();
    Handoffs::Handoff handoff;
    handoff.id = QUuid::createUuid();
    handoff.names = "Ana";
    b.waiting = { handoff };
    MeetingBrief brief;
    brief.meeting.id = "m1";
    brief.meeting.title = "Coffee";
    brief.meeting.start = now.addSecs(3600);
    MeetingBrief::Person met;
    met.contact = person(5, "Mia");
    brief.people = { met };
    b.briefs = { brief };
    b.cold = { status(1, 3) };
    // The cold list holds the rows of the section, while allCold holds overdue people wherever
    // they are shown. A test that sets only one of them describes someone overdue who is listed
    // elsewhere.
    b.allCold = b.cold;
    b.followUps = { followUp(2, "the launch") };
    JobChangeIdea job;
    job.change.id = 7;
    job.change.newCompany = "Acme";
    job.contact = person(3, "Jo");
    b.jobChanges = { job };
    b.intros = IntroList({ intro(1, 2) });
    b.projects = { project(4, "launch") };
    b.healthy = { status(6, -4) };
    FeedItem item;
    item.id = 11;
    b.found = { FeedFit { item, {} } };
    const BoardList list = BoardList::make(b, {}, now);
    // Person 1 is both going cold and half of an introduction, and is counted in both sections.
    QCOMPARE(headers(list),
        QStringList({ "Waiting on your Send 1", "Coming up 1", "Going cold 1", "Follow up 1", "New jobs 1",
            "Found for you 1", "Intros you could make 1", "Your projects 1", "In good shape 1" }));
}

void TestBoardList::overdueInAMeetingIsNoAllClear()
{
    // The only overdue person is met this afternoon: the board holds them in the brief alone.
    KeepWarmBoard b = board();
    MeetingBrief brief;
    brief.meeting.id = "m1";
    brief.meeting.start = now.addSecs(3 * 3600);
    MeetingBrief::Person met;
    met.contact = person(5, "Mia");
    met.overdueBy = 12;
    brief.people = { met };
    b.briefs = { brief };
    // Both cold lists are empty here, so the answer can only come from the overdue days of the
    // people in the brief.
    QVERIFY(!BoardList::nobodyOverdue(b));
    const BoardList list = BoardList::make(b, {}, now);
    // With no cold rows and no all-clear to show, the whole section goes, header included.
    for (const Line &line : list.lines)
        QVERIFY2(line.kind != Line::Kind::allWarm, "no all-clear while someone met soon is overdue");
    QVERIFY(!headers(list).contains("Going cold"));

    // Met soon but not overdue: everyone is warm.
    b.briefs.first().people.first().overdueBy.reset();
    QVERIFY(BoardList::nobodyOverdue(b));
    QCOMPARE(linesOf(BoardList::make(b, {}, now), Section::cold).first().kind, Line::Kind::allWarm);
}

// Covers the second line of a meeting row and its overdue pill. At most two people are named and
// the rest are counted, and " · ended" is added once the end is reached.
void TestBoardList::meetingRowReadsItsPeopleAndEnd_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qint64>>("overdue"); // 0: within the target
    QTest::addColumn<qint64>("endsIn"); // seconds from now
    QTest::addColumn<QString>("detail");
    QTest::addColumn<qint64>("pill"); // 0: none
    // Built with the same function as the row's own label, so the expected text holds in whatever
    // zone the test runs. The start is half an hour ago in each case, matching the meeting set up
    // below.
    const QString day = relativeDayLabel(now.addSecs(-1800), now);
    QTest::newRow("one person, still on")
        << QStringList { "Ana" } << QList<qint64> { 0 } << qint64(1800) << day + " · Ana" << qint64(0);
    QTest::newRow("two, one overdue") << QStringList { "Ana", "Ben" } << QList<qint64> { 3, 0 }
                                      << qint64(1800) << day + " · Ana and Ben" << qint64(3);
    // The pill shows the largest number of overdue days, not the first or the sum: 3, 0, 12 and 5
    // give 12. Here it belongs to Cy, who is only part of "2 more".
    QTest::newRow("four, the most days overdue")
        << QStringList { "Ana", "Ben", "Cy", "Dee" } << QList<qint64> { 3, 0, 12, 5 } << qint64(1800)
        << day + " · Ana, Ben, and 2 more" << qint64(12);
    // An end equal to the current time already counts as ended.
    QTest::newRow("ended just now") << QStringList { "Ana" } << QList<qint64> { 0 } << qint64(0)
                                    << day + " · Ana · ended" << qint64(0);
    QTest::newRow("ended an hour ago")
        << QStringList { "Ana", "Ben", "Cy" } << QList<qint64> { 0, 0, 7 } << qint64(-3600)
        << day + " · Ana, Ben, and 1 more · ended" << qint64(7);
}

void TestBoardList::meetingRowReadsItsPeopleAndEnd()
{
    QFETCH(QStringList, names);
    QFETCH(QList<qint64>, overdue);
    QFETCH(qint64, endsIn);
    QFETCH(QString, detail);
    QFETCH(qint64, pill);
    KeepWarmBoard b = board();
    MeetingBrief brief;
    brief.meeting.id = "m1";
    brief.meeting.title = "Demo day";
    brief.meeting.start = now.addSecs(-1800);
    brief.meeting.end = now.addSecs(endsIn);
    for (int i = 0; i < names.size(); ++i) {
        MeetingBrief::Person met;
        met.contact = person(10 + i, names.at(i));
        // A zero in the table leaves overdueBy unset, which is how a brief marks someone within
        // their target.
        if (overdue.at(i) > 0)
            met.overdueBy = overdue.at(i);
        brief.people.append(met);
    }
    b.briefs = { brief };
    const QList<Line> rows = linesOf(BoardList::make(b, {}, now), Section::comingUp);
    QCOMPARE(rows.size(), 1);
    const Line &row = rows.first();
    QCOMPARE(row.title, "Demo day");
    QCOMPARE(row.detail, detail);
    QCOMPARE(row.overdueDays.value_or(0), pill);
    // Checked apart from the value, because value_or(0) can't tell a missing pill from one that
    // says 0.
    QCOMPARE(row.overdueDays.has_value(), pill > 0);
}

// Someone is overdue but has no row in this section. Showing the all-clear would be wrong and
// there is nothing to list, so the section disappears.
void TestBoardList::overdueShownElsewhereHidesGoingCold()
{
    KeepWarmBoard b = board();
    b.allCold = { status(1, 3) }; // overdue, but listed in another section
    const BoardList list = BoardList::make(b, {}, now);
    QVERIFY(!headers(list).contains("Going cold"));
    QCOMPARE(linesOf(list, Section::cold).size(), 0);
}

// Going cold and In good shape show 5 rows when collapsed, the other sections here show 3. One row
// over the cap is still shown in full, since a toggle would take up the line it saves. So 6 cold
// rows all appear, while 7 become 5 rows and "Show All 7", hiding two.
void TestBoardList::capsNeverHideASingleRow_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("collapsed");
    QTest::addColumn<QString>("toggle");
    const auto add = [](const char *name, Section section, int total, int collapsed, const QString &toggle) {
        QTest::newRow(name) << int(section) << total << collapsed << toggle;
    };
    add("cold 5", Section::cold, 5, 5, {});
    add("cold 6", Section::cold, 6, 6, {});
    add("cold 7", Section::cold, 7, 5, "Show All 7");
    add("follow-ups 4", Section::followUp, 4, 4, {});
    add("follow-ups 5", Section::followUp, 5, 3, "Show All 5");
    add("jobs 4", Section::jobs, 4, 4, {});
    add("jobs 5", Section::jobs, 5, 3, "Show All 5");
    add("intros 4", Section::intros, 4, 4, {});
    add("intros 5", Section::intros, 5, 3, "Show All 5");
    add("healthy 6", Section::healthy, 6, 6, {});
    add("healthy 7", Section::healthy, 7, 5, "Show All 7");
    add("healthy 12", Section::healthy, 12, 5, "Show All 12");
}

// Fills one section with the given number of entries, then makes the list twice from the same
// board, first collapsed and then with the section opened.
void TestBoardList::capsNeverHideASingleRow()
{
    QFETCH(int, section);
    QFETCH(int, total);
    QFETCH(int, collapsed);
    QFETCH(QString, toggle);
    KeepWarmBoard b = board();
    QList<IntroIdea> intros;
    for (int i = 1; i <= total; ++i) {
        switch (Section(section)) {
        case Section::cold:
            // Goes into both lists, as for someone overdue who is shown in this section.
            b.cold.append(status(i, i));
            b.allCold.append(status(i, i));
            break;
        case Section::followUp:
            b.followUps.append(followUp(i, QStringLiteral("thing %1").arg(i)));
            break;
        case Section::jobs: {
            JobChangeIdea job;
            job.change.id = i;
            job.contact = person(i, "J");
            b.jobChanges.append(job);
            break;
        }
        case Section::intros:
            // The second id is moved up by 100 so that each pair is made of different people and
            // gets its own key.
            intros.append(intro(i, 100 + i));
            break;
        default:
            b.healthy.append(status(i, -i));
        }
    }
    b.intros = IntroList(intros);
    const Section s = Section(section);
    const BoardList collapsedList = BoardList::make(b, {}, now);
    QCOMPARE(rowsOf(collapsedList, s), collapsed);
    QCOMPARE(showAllOf(collapsedList, s), toggle);

    // The open state lives outside the board and is passed in on each call. One flip from the
    // default opens the section.
    BoardList::ShowAll all;
    all.flip(s);
    QVERIFY(all.of(s));
    const BoardList open = BoardList::make(b, all, now);
    QCOMPARE(rowsOf(open, s), total);
    // An opened section keeps its toggle, now worded to close it, but only if it had one to begin
    // with: 6 cold rows have none in either state, 7 have "Show All 7" and then "Show Few".
    QCOMPARE(showAllOf(open, s), toggle.isEmpty() ? QString() : QStringLiteral("Show Few"));
    // The toggle closes the section's rows; it is never in front of them.
    if (!toggle.isEmpty())
        QCOMPARE(linesOf(open, s).last().kind, Line::Kind::showAll);
}

// The reminder to bring in connections is a row under New jobs without being a job change. It
// keeps the section alive when there are no changes, and the header doesn't count it.
void TestBoardList::linkedInAloneKeepsNewJobs()
{
    KeepWarmBoard b = board();
    b.linkedInDue = true;
    const BoardList list = BoardList::make(b, {}, now);
    QVERIFY(headers(list).contains("New jobs")); // no count
    const QList<Line> jobs = linesOf(list, Section::jobs);
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().item, KeepWarmItem::linkedIn());
    QCOMPARE(jobs.first().title, "Bring in your LinkedIn connections again");
    QCOMPARE(jobs.first().detail, "Not brought in yet · finds who changed jobs");
}

void TestBoardList::projectsHeaderOffersNewProject()
{
    KeepWarmBoard b = board();
    QVERIFY(!BoardList::make(b, {}, now).lines.at(2).newProjectAction);
    b.projects = { project(4, "launch") };
    const BoardList list = BoardList::make(b, {}, now);
    const QList<Line> projects = linesOf(list, Section::projects);
    QCOMPARE(projects.size(), 1);
    QCOMPARE(projects.first().kind, Line::Kind::row);
    QCOMPARE(projects.first().title, "Launch");
    // Once a project exists the note is gone, so the action moves to the header, and to no other
    // header.
    for (const Line &line : list.lines) {
        if (line.kind == Line::Kind::header)
            QCOMPARE(line.newProjectAction, line.section == Section::projects);
    }
}

// The empty state needs both a loaded board and nobody in the snapshot. Taking away either one, as
// the last two checks do, turns it off.
void TestBoardList::emptyStateOnlyOnceLoaded()
{
    KeepWarmBoard empty;
    QVERIFY(BoardList::make(empty, {}, now, true).showsEmptyState);
    QVERIFY(!BoardList::make(empty, {}, now, false).showsEmptyState);
    QVERIFY(!BoardList::make(board(), {}, now, true).showsEmptyState);
}

// While the first ideas come in stages, one line over the board says what is still coming, and
// nothing says there is none of it: no empty state, no "Nobody fits yet" on a project.
void TestBoardList::findingLineWhileIdeasCome_data()
{
    QTest::addColumn<KeepWarmBoard::Finding>("finding");
    QTest::addColumn<QString>("text");
    QTest::newRow("no ideas yet") << KeepWarmBoard::Finding::everything
                                  << "Finding follow-ups, introductions and project fits…";
    QTest::newRow("follow-ups in") << KeepWarmBoard::Finding::introsAndFits
                                   << "Finding introductions and project fits…";
    QTest::newRow("all in") << KeepWarmBoard::Finding::nothing << QString();
}

void TestBoardList::findingLineWhileIdeasCome()
{
    QFETCH(KeepWarmBoard::Finding, finding);
    QFETCH(QString, text);
    KeepWarmBoard b = board();
    // One plain project and one event, because their texts differ once the search is over but are
    // the same while it runs.
    b.projects = { project(4, "podcast launch"), project(5, "demo night", true) };
    b.finding = finding;
    const BoardList list = BoardList::make(b, {}, now);
    QCOMPARE(BoardList::findingText(finding), text);
    // The line must come first, before any header. An empty text stands for no such line, so one
    // column covers both cases.
    const bool shown = !list.lines.isEmpty() && list.lines.first().kind == Line::Kind::finding;
    QCOMPARE(shown, !text.isEmpty());
    if (shown) {
        QCOMPARE(list.lines.first().detail, text);
        QCOMPARE(list.lines.first().key, "finding");
    }
    QStringList projectDetails;
    for (const Line &line : linesOf(list, Section::projects))
        projectDetails.append(line.detail);
    QCOMPARE(projectDetails,
        text.isEmpty() ? QStringList({ "Nobody fits yet", "Nobody to invite yet" })
                       : QStringList({ "Finding who fits…", "Finding who fits…" }));

    // Nobody stored yet, but ideas coming: no empty state until they are in.
    KeepWarmBoard empty;
    empty.finding = finding;
    // An empty board with ideas still on the way is not yet known to be empty, so the empty state
    // waits until the finding stage is nothing.
    QCOMPARE(BoardList::make(empty, {}, now).showsEmptyState, text.isEmpty());
}

// Records without an id still get a row. The item that identifies it uses -1 in place of the id.
void TestBoardList::rowsCarryTheirItems()
{
    KeepWarmBoard b = board();
    TouchStatus noId = status(1, 4);
    noId.contact.id.reset();
    b.cold = { noId };
    b.allCold = b.cold;
    JobChangeIdea job;
    job.contact = person(3, "Jo");
    b.jobChanges = { job }; // a change without id
    Project unsaved = project(0, "x");
    unsaved.id.reset();
    b.projects = { unsaved };
    const BoardList list = BoardList::make(b, {}, now);
    QCOMPARE(linesOf(list, Section::cold).first().item, KeepWarmItem::cold(-1));
    // The missing id affects only the item; the days overdue still come from the status.
    QCOMPARE(linesOf(list, Section::cold).first().overdueDays, 4);
    QCOMPARE(linesOf(list, Section::jobs).first().item, KeepWarmItem::jobChange("job:-1"));
    QCOMPARE(linesOf(list, Section::projects).first().item, KeepWarmItem::project(-1));
}

// A hand-off keeps the names it was written with, but its pictures are looked up by id in the
// current network. Ids that are no longer found are passed over, so the picture depends on how
// many are left: none, one avatar, or a pair.
void TestBoardList::waitingRowSkipsPeopleNoLongerThere()
{
    KeepWarmBoard b = board();
    b.network.contacts = { person(1, "Ana"), person(2, "Ben"), person(3, "Cy") };
    Handoffs::Handoff handoff;
    handoff.id = QUuid::createUuid();
    handoff.names = "Ana, Ben and Cy";
    handoff.subject = "The introduction";
    handoff.status = "In Mail";
    handoff.detail = "Written in Mail, to both of them.";
    handoff.origin = "Keep Warm";
    // Nobody has id 9. It is skipped, and the pair is made of the next two, Ana and Ben; Cy is
    // left out because only two fit.
    handoff.contactIds = { 9, 1, 2, 3 };
    b.waiting = { handoff };
    Line line = linesOf(BoardList::make(b, {}, now), Section::waiting).first();
    QCOMPARE(line.item, KeepWarmItem::waiting(handoff.id));
    QCOMPARE(line.title, "Sent to Ana, Ben and Cy?");
    QCOMPARE(line.detail, "The introduction · In Mail");
    // The tooltip joins subject, detail and origin as sentences, while the row's own detail has
    // the subject and the status.
    QCOMPARE(line.toolTip, "The introduction. Written in Mail, to both of them. From Keep Warm.");
    QCOMPARE(line.visual, Line::Visual::pair);
    QCOMPARE(line.first.firstName, "Ana");
    QCOMPARE(line.second.firstName, "Ben");

    b.waiting.first().contactIds = { 9 };
    QCOMPARE(linesOf(BoardList::make(b, {}, now), Section::waiting).first().visual, Line::Visual::none);
    b.waiting.first().contactIds = { 3 };
    line = linesOf(BoardList::make(b, {}, now), Section::waiting).first();
    QCOMPARE(line.visual, Line::Visual::avatar);
    QCOMPARE(line.first.firstName, "Cy");
}

// The detail takes the first thing it has: what was last heard, then a project they could help
// with, then the last touch. The calls below drop one source at a time to show each step.
void TestBoardList::coldDetail()
{
    const TouchStatus never = status(1, 3);
    ProjectFit fit;
    fit.project = project(4, "the launch");
    const FollowUp heard = followUp(1, "moving to Lisbon");
    QCOMPARE(BoardList::coldDetail(never, fit, heard, now), "Last heard: moving to Lisbon");
    QCOMPARE(BoardList::coldDetail(never, fit, std::nullopt, now), "Could help with the launch");
    // Neither a phrase nor a fit nor a touch is left, so the text falls back to the day they met.
    QCOMPARE(BoardList::coldDetail(never, std::nullopt, std::nullopt, now), "No touch since you met");
    QCOMPARE(BoardList::coldDetail(status(1, 3, now.addDays(-3)), std::nullopt, std::nullopt, now),
        "Last touch 3d ago");
    QCOMPARE(BoardList::coldDetail(status(1, 3, now.addDays(-1)), std::nullopt, std::nullopt, now),
        "Last touch yesterday");

    // The board's lookups feed the row.
    KeepWarmBoard b = board();
    b.cold = { never };
    b.allCold = b.cold;
    // Keyed by the contact's id, so it must match the 1 given to the status above for the row to
    // find it.
    b.coldFollowUp.insert(1, heard);
    QCOMPARE(
        linesOf(BoardList::make(b, {}, now), Section::cold).first().detail, "Last heard: moving to Lisbon");
}

// The row's line is made of counts joined by a dot. A plain project leads with who could help, an
// event with who could be invited, and either says so when there is nobody.
void TestBoardList::projectLines_data()
{
    QTest::addColumn<bool>("event");
    QTest::addColumn<int>("fits");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("invites");
    QTest::addColumn<int>("invited");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing found") << false << 0 << 0 << 0 << 0 << "Nobody fits yet";
    QTest::newRow("nobody, one asked") << false << 0 << 1 << 0 << 0 << "Nobody fits yet · asked 1";
    QTest::newRow("three, two asked") << false << 3 << 2 << 0 << 0 << "3 could help · asked 2";
    QTest::newRow("one could help") << false << 1 << 0 << 0 << 0 << "1 could help";
    QTest::newRow("event, three invited") << true << 0 << 0 << 0 << 3 << "Nobody to invite yet · invited 3";
    // The five people already asked don't show up: an event reports its 4 to invite, its 2 who
    // could help and the 1 invited, but no asked count.
    QTest::newRow("event, all") << true << 2 << 5 << 4 << 1 << "4 to invite · 2 could help · invited 1";
    QTest::newRow("event, empty") << true << 0 << 0 << 0 << 0 << "Nobody to invite yet";
}

void TestBoardList::projectLines()
{
    QFETCH(bool, event);
    QFETCH(int, fits);
    QFETCH(int, asked);
    QFETCH(int, invites);
    QFETCH(int, invited);
    QFETCH(QString, line);
    Ideas ideas;
    // Only the lengths matter here, so the fits are default-made and carry no person. When nobody
    // was asked or invited, the key is missing from that table altogether, which the line has to
    // read as zero.
    ideas.fits.insert(4, QList<ProjectFit>(fits));
    for (int i = 0; i < asked; ++i)
        ideas.asked[4].append(person(i, "A"));
    ideas.invites.insert(4, QList<ProjectFit>(invites));
    for (int i = 0; i < invited; ++i)
        ideas.invited[4].append(person(i, "I"));
    QCOMPARE(BoardList::projectLine(project(4, "p", event), ideas), line);
}

void TestBoardList::introStatus()
{
    const IntroIdea idea = intro(1, 2);
    Network network;
    // The key names both the introduction and the person asked, so each side has its own mark.
    // Marking the same person again replaces the earlier state, which is how Ben goes from asked
    // to passed to agreed below.
    const auto mark = [&](qint64 id, IdeaMark::State state) {
        const QString key = QStringLiteral("introAsk:%1:%2").arg(idea.key).arg(id);
        network.ideaMarks.insert(key, IdeaMark { key, state, now });
    };
    // With neither side marked there is no status at all, which lets the row show a reason
    // instead.
    QCOMPARE(BoardList::introStatus(idea, network), std::nullopt);
    mark(1, IdeaMark::State::agreed);
    // One mark is enough for a status, and the side without a mark then reads "to ask".
    QCOMPARE(BoardList::introStatus(idea, network), "Ana: said yes · Ben: to ask");
    mark(2, IdeaMark::State::asked);
    QCOMPARE(BoardList::introStatus(idea, network), "Ana: said yes · Ben: asked");
    mark(2, IdeaMark::State::declined);
    QCOMPARE(BoardList::introStatus(idea, network), "Ana: said yes · Ben: passed");
    mark(2, IdeaMark::State::agreed);
    QCOMPARE(BoardList::introStatus(idea, network), "Both said yes · ready to introduce");

    // The row shows the status, else the first reason, else nothing.
    KeepWarmBoard b = board();
    IntroIdea quiet = intro(5, 6, 14);
    // No marks and no reasons, so the detail stays empty.
    b.intros = IntroList({ quiet });
    Line line = linesOf(BoardList::make(b, {}, now), Section::intros).first();
    QCOMPARE(line.title, "Ana & Ben");
    QCOMPARE(line.strength, 14);
    QCOMPARE(line.detail, QString());
    // Two reasons are given and only the first is shown.
    quiet.reasons = { "both in climate", "same city" };
    b.intros = IntroList({ quiet });
    QCOMPARE(linesOf(BoardList::make(b, {}, now), Section::intros).first().detail, "both in climate");
}

void TestBoardList::smallTexts()
{
    // Takes the days with their sign turned round: -12 becomes "due in 12d", and 0 is due now.
    QCOMPARE(BoardList::dueText(status(1, 0)), "due in 0d");
    QCOMPARE(BoardList::dueText(status(1, -12)), "due in 12d");
    QCOMPARE(BoardList::projectTitle("launch"), "Launch");
    QCOMPARE(BoardList::projectTitle(""), "");
    // The first letter is raised by Unicode rules, so an accented one works too, and an empty name
    // stays empty.
    QCOMPARE(BoardList::projectTitle("éclair"), "Éclair");
    JobChangeIdea job;
    job.change.oldCompany = "Acme";
    job.change.newCompany = "Globex";
    job.change.newRole = "CTO";
    // The new title is set as well, but a change of company wins over it.
    QCOMPARE(BoardList::jobDetail(job), "Moved to Globex");
    // Without an old company there is nothing to have moved from, so the text turns to the title
    // even though a new company is still given.
    job.change.oldCompany = "";
    QCOMPARE(BoardList::jobDetail(job), "New title: CTO");
}

// Sets three lists on one model in turn. Rows are matched by key, so a view keeps its selection
// and position when the board changes; a reset would lose both.
void TestBoardList::modelKeepsRowsByKey()
{
    KeepWarmBoard b = board();
    b.cold = { status(1, 5), status(2, 4) };
    b.allCold = b.cold;
    KeepWarmListModel model;
    model.setList(BoardList::make(b, {}, now));
    const int row = model.rowOf(KeepWarmItem::cold(2));
    QVERIFY(row > 0);
    QCOMPARE(model.flags(model.index(row)) & Qt::ItemIsSelectable, Qt::ItemIsSelectable);
    QCOMPARE(model.flags(model.index(0)) & Qt::ItemIsSelectable, Qt::NoItemFlags); // a header
    // A persistent index follows its row through inserts, removals and moves, but a model reset
    // makes it invalid, so it shows whether the row was really kept.
    const QPersistentModelIndex kept = model.index(row);

    // The first person leaves and a third arrives: rows move, nothing resets.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Person 1 goes, person 3 is new, and person 2 moves up to first place with 5 days overdue
    // instead of 4. The row's content changes while its key doesn't.
    b.cold = { status(2, 5), status(3, 4) };
    b.allCold = b.cold;
    model.setList(BoardList::make(b, {}, now));
    QCOMPARE(resets.count(), 0);
    QVERIFY(kept.isValid());
    QCOMPARE(model.itemAt(kept.row()), KeepWarmItem::cold(2));
    QCOMPARE(model.rowOf(KeepWarmItem::cold(1)), -1);
    QCOMPARE(model.rowCount(), int(BoardList::make(b, {}, now).lines.size()));
    // After the row changes, the model must match a freshly made list line by line, in order as
    // well as in number.
    for (int i = 0; i < model.rowCount(); ++i)
        QCOMPARE(model.line(i).key, BoardList::make(b, {}, now).lines.at(i).key);

    // Everyone warm again: the all-clear comes back in place of the rows.
    b.cold.clear();
    b.allCold.clear();
    model.setList(BoardList::make(b, {}, now));
    QCOMPARE(model.line(1).kind, Line::Kind::allWarm);
}

// A batch shows its title and who sent it; its picture is the one person it is about, or the first
// two of several; someone unknown shows as the names the suggestion gives.
void TestBoardList::reviewRows()
{
    KeepWarmBoard b = board();
    b.network.contacts.append(person(5, "Mia", "Lund"));
    auto row = [](const QString &batch, std::optional<qint64> id, const QString &first, const QString &last) {
        Suggestion s;
        s.batch = batch;
        s.contactId = id;
        s.firstName = first;
        s.lastName = last;
        return s;
    };
    // A batch with neither title nor sender is called "Your notes" in both places. Id 99 isn't in
    // the network, so the picture is made from the names Zed Quinn and has no id.
    ReviewBatch one { "one", "", "", { row("one", 99, "Zed", "Quinn") } };
    ReviewBatch five { "five", "Standup", "Claude", {} };
    // The first suggestion has an id and no names, so Mia must come from the network; the second
    // has names and no id. Together they cover both ways to find a person for the pair.
    five.suggestions = { row("five", 5, "", ""), row("five", std::nullopt, "Ola", "Berg") };
    for (int i = 0; i < 3; ++i)
        five.suggestions.append(row("five", std::nullopt, "X", ""));
    b.reviews = { one, five };
    const BoardList list = BoardList::make(b, {}, now);
    // The header counts batches, not people: two here, though they hold six suggestions. It is
    // also the first header on the board.
    QCOMPARE(headers(list).first(), QString("To review 2"));
    const QList<Line> rows = linesOf(list, Section::review);
    QCOMPARE(rows.size(), 2);
    const Line &first = rows.at(0);
    QCOMPARE(first.item, std::optional(KeepWarmItem::review("one")));
    QCOMPARE(first.visual, Line::Visual::avatar);
    QVERIFY(!first.first.id);
    QCOMPARE(first.first.fullName(), QString("Zed Quinn"));
    QCOMPARE(first.title, QString("Your notes"));
    QCOMPARE(first.detail, QString("Your notes · 1 person"));
    const Line &second = rows.at(1);
    QCOMPARE(second.visual, Line::Visual::pair);
    QCOMPARE(second.first.id, std::optional<qint64>(5));
    QCOMPARE(second.second.fullName(), QString("Ola Berg"));
    QCOMPARE(second.title, QString("Standup"));
    QCOMPARE(second.detail, QString("From Claude · 5 people"));
}

void TestBoardList::foundRows_data()
{
    // Each row: the title, then the first names its detail lists (at most three, in the locale's list form).
    QTest::addColumn<int>("finds");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("none: no section") << 0 << QStringList();
    QTest::newRow("one") << 1 << QStringList { "Find 0|Ana" };
    // No cap: every find is listed, with no show-all line.
    QTest::newRow("seven, all listed")
        << 7
        << QStringList { "Find 0|Ana", "Find 1|Ana,Ben", "Find 2|Ana,Ben,Cy", "Find 3|Ana,Ben,Cy",
               "Find 4|Ana,Ben,Cy", "Find 5|Ana,Ben,Cy", "Find 6|Ana,Ben,Cy" };
}

void TestBoardList::foundRows()
{
    QFETCH(int, finds);
    QFETCH(QStringList, rows);
    KeepWarmBoard b = board();
    const QList<Contact> people { person(1, "Ana"), person(2, "Ben"), person(3, "Cy"), person(4, "Di") };
    for (int i = 0; i < finds; ++i) {
        FeedItem item;
        item.id = 100 + i;
        item.title = QStringLiteral("Find %1").arg(i);
        QList<MatchResult> matches;
        // Find i gets i + 1 matches, up to four. From find 3 on Di matches too but isn't named,
        // because the detail stops at three.
        for (int p = 0; p <= std::min(i, 3); ++p)
            matches.append(MatchResult { people.at(p), 14 - p, {} });
        b.found.append(FeedFit { item, matches });
    }
    const BoardList list = BoardList::make(b, {}, now);
    const QList<Line> lines = linesOf(list, Section::found);
    QCOMPARE(lines.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Line &line = lines.at(i);
        const QStringList parts = rows.at(i).split(u'|');
        QCOMPARE(line.kind, Line::Kind::row);
        QCOMPARE(line.title, parts.at(0));
        QCOMPARE(
            line.detail, QStringLiteral("fits ") + QLocale().createSeparatedList(parts.at(1).split(u',')));
        QCOMPARE(line.visual, Line::Visual::symbol);
        QCOMPARE(line.symbol, QStringLiteral("dot.radiowaves.up.forward"));
        // The item carries the id of the feed item, not the row's position, so it still points to
        // the same find when the order changes.
        QCOMPARE(line.item, KeepWarmItem::found(100 + i));
    }
    QCOMPARE(headers(list).contains(QStringLiteral("Found for you %1").arg(finds)), finds > 0);
}

VELKA_TEST_APPLESS_MAIN(TestBoardList)
} // namespace tst_boardlist
#include "tst_boardlist.moc"
