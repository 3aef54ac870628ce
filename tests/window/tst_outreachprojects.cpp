// Setting ideas aside, the project asks and invitations, marking a project done or deleting it, and
// saving a find for later.

#include "outreachtesting.h"
#include "support/testmain.h"

#include "platform/clock.h"

#include <QSignalSpy>

namespace tst_outreachprojects {

// Drives Outreach through the actions on ideas, projects and finds, and checks the store, waiting
// lines, undo, notices and selection afterwards. Dismissing, marking done, deleting and saving
// write at once, while asks and invitations leave a waiting line and are logged only when it is
// confirmed. A successful write may add an undo entry and move the selection; a refused one must
// leave both as they were and raise a failure notice. Several tests hand Outreach a board they
// filled themselves, because the next selection and the names on a line come from that board and
// not from the store.
class TestOutreachProjects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void dismissingSetsTheIdeaAsideWithUndo_data();
    void dismissingSetsTheIdeaAsideWithUndo();
    void aFailedDismissalIsShownAndKeepsTheLine();
    void theLinkedInReminderIsPutOff();
    void askingForHelpWaitsForTheLine_data();
    void askingForHelpWaitsForTheLine();
    void anInvitationIsLoggedAsOne();
    void aLineForSomeoneGoneIsRefused_data();
    void aLineForSomeoneGoneIsRefused();
    void aProjectIsMarkedDoneWithUndo_data();
    void aProjectIsMarkedDoneWithUndo();
    void aDeletedProjectComesBackWithItsId();
    void failingProjectWritesAreShownAndLeaveNothingToUndo();
    void aConfirmedAskThatCannotBeLoggedIsShown();
    void aFindIsSavedOnceUnderItsKey_data();
    void aFindIsSavedOnceUnderItsKey();
    void aFailedSaveIsShown();

private:
    qint64 addProject(const QString &name) const;
    std::optional<Project> project(qint64 id) const;
    ProjectFit fit(qint64 projectId, const QString &projectName) const;

    std::unique_ptr<OutreachFixture> f;
    // Sam is the person the lines and fits are about. Ben mainly serves as the cold entry that the
    // selection can move on to.
    qint64 sam = 0;
    qint64 ben = 0;
};

void TestOutreachProjects::init()
{
    f = std::make_unique<OutreachFixture>();
    QVERIFY(f->loaded());
    sam = f->add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    ben = f->add(person(QStringLiteral("Ben"), QStringLiteral("Roe")));
}

void TestOutreachProjects::cleanup()
{
    f.reset();
}

// Returns only when the project can be seen in the snapshot, because the tests read it back
// through project() straight away. The write itself finishes earlier and only yields the id.
qint64 TestOutreachProjects::addProject(const QString &name) const
{
    Project p;
    p.name = name;
    const qint64 id
        = await(f->store->write<qint64>([p](db::Connection &c) { return Store::insertProject(c, p); }));
    // QTest::qFail is called directly because the QFAIL macro contains a return without a value,
    // which does not compile in a function that returns an id.
    if (!settle([this, id] { return bool(project(id)); }))
        QTest::qFail("The new project never reached the snapshot.", __FILE__, __LINE__);
    return id;
}

// Searches the current snapshot on each call, so it can be polled while a write is on its way. An
// empty result means the project is not there, which is how the delete test sees it go and come
// back.
std::optional<Project> TestOutreachProjects::project(qint64 id) const
{
    for (const Project &p : f->store->network()->projects) {
        if (p.id == id)
            return p;
    }
    return std::nullopt;
}

// The fit is for Sam and gets only the id and name of its project. The project need not be stored:
// anInvitationIsLoggedAsOne uses 77, which no test project was saved under.
ProjectFit TestOutreachProjects::fit(qint64 projectId, const QString &projectName) const
{
    ProjectFit fit;
    fit.project.edit().id = projectId;
    fit.project.edit().name = projectName;
    fit.contact = f->stored(sam);
    return fit;
}

void TestOutreachProjects::dismissingSetsTheIdeaAsideWithUndo_data()
{
    // "before" is the mark the idea already has, "moveSelection" is what the caller asks for, and
    // "selected" tells whether the idea is the selected entry at that time.
    QTest::addColumn<std::optional<IdeaMark::State>>("before");
    QTest::addColumn<bool>("moveSelection");
    QTest::addColumn<bool>("selected");
    QTest::newRow("selected, no mark before") << std::optional<IdeaMark::State>() << true << true;
    QTest::newRow("done before") << std::optional(IdeaMark::State::done) << true << true;
    QTest::newRow("another item selected") << std::optional<IdeaMark::State>() << true << false;
    QTest::newRow("not a fit, on the project page") << std::optional<IdeaMark::State>() << false << true;
}

void TestOutreachProjects::dismissingSetsTheIdeaAsideWithUndo()
{
    QFETCH(std::optional<IdeaMark::State>, before);
    QFETCH(bool, moveSelection);
    QFETCH(bool, selected);
    // Time stands still until the test moves it, so the undone mark is dated after the first.
    FixedClock clock(Clock::now());
    FollowUp followUp;
    followUp.contact = f->stored(sam);
    followUp.phrase = QStringLiteral("renovating the barn");
    // The same key serves as the mark's key, the board item's key and the place of the fit's line,
    // so one dismissal has to reach all three.
    followUp.key = FollowUp::makeKey(sam, followUp.phrase);
    const KeepWarmItem item = KeepWarmItem::followUp(followUp.key);
    if (before)
        f->setMark(followUp.key, before);
    // Read before dismissing, since the dismissal replaces this mark and its date.
    const QDateTime markedBefore = before ? f->mark(followUp.key)->at : QDateTime();
    KeepWarmBoard board = f->board();
    board.cold = { status(f->stored(ben), 2) };
    board.followUps = { followUp };
    const KeepWarmItem other = KeepWarmItem::cold(ben);
    f->workspace.setKeepWarmSelection(selected ? item : other);
    // A line for the idea waits, and one for the fit of the same key; one elsewhere stays.
    const Handoffs::Handoff forIdea = f->waiting({ sam }, Handoffs::Place::keepWarm(item));
    const Handoffs::Handoff forFit = f->waiting({ sam }, Handoffs::Place::fit(followUp.key));
    const Handoffs::Handoff elsewhere = f->waiting({ sam }, Handoffs::Place::contact(sam));

    f->outreach(board).dismiss(followUp.key, item, QStringLiteral("Dismiss Follow-Up"), moveSelection);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Dismiss Follow-Up"));
    // Moved on to another entry, the notice is said at the window's foot instead of over its page.
    const bool movedOn = selected && moveSelection;
    QCOMPARE(movedOn ? f->workspace.doneNotice() : f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Won’t suggest that again. Ctrl+Z undoes.")));
    // The notice is shown in one of the two spots, never in both.
    QCOMPARE(bool(movedOn ? f->workspace.keepWarmNotice() : f->workspace.doneNotice()), false);
    QTRY_COMPARE(f->state(followUp.key), std::optional(IdeaMark::State::dismissed));
    // Three rows end on the other entry: the first two because the selection moved there, the
    // third because it was there all along. Only the "not a fit" row keeps the dismissed item
    // selected.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(selected && !moveSelection ? item : other));
    QVERIFY(!f->handoffs.pendingWithId(forIdea.id));
    QVERIFY(!f->handoffs.pendingWithId(forFit.id));
    // A forgotten line still has an outcome under its id after it has left the pending ones, and
    // it counts as not sent.
    QCOMPARE(f->handoffs.outcome(forIdea.id)->sent, false);
    QVERIFY(f->handoffs.pendingWithId(elsewhere.id));

    // Undo puts back the mark it had, dated now; the lines stay forgotten.
    clock.advanceSeconds(1);
    f->undo.undo();
    // In the "done before" row the mark goes back to done with a newer date. In the other rows
    // "before" is empty, so the mark has to be gone.
    QTRY_COMPARE(f->state(followUp.key), before);
    if (before)
        QVERIFY(f->mark(followUp.key)->at > markedBefore);
    QVERIFY(!f->handoffs.pendingWithId(forIdea.id));
    QCOMPARE(f->undo.redoText(), QStringLiteral("Dismiss Follow-Up"));
    f->undo.redo();
    QTRY_COMPARE(f->state(followUp.key), std::optional(IdeaMark::State::dismissed));
}

void TestOutreachProjects::aFailedDismissalIsShownAndKeepsTheLine()
{
    const QString key = QStringLiteral("job:9");
    const KeepWarmItem item = KeepWarmItem::jobChange(key);
    KeepWarmBoard board = f->board();
    board.cold = { status(f->stored(ben), 2) };
    f->workspace.setKeepWarmSelection(item);
    // A line for the idea is waiting so that the test can show it survives. Lines may be forgotten
    // only once the mark is written.
    const Handoffs::Handoff line = f->waiting({ sam }, Handoffs::Place::keepWarm(item));
    f->refuse(QStringLiteral("ideaMark"), QStringLiteral("INSERT"));
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Dismiss New Job failed:.*The disk said no")));
    f->outreach(board).dismiss(key, item, QStringLiteral("Dismiss New Job"), true);
    // The failure notice is the sign that the write is over. The checks below, that nothing
    // changed, mean something only after it.
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->undo.count(), 0);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(item));
    QVERIFY(f->handoffs.pendingWithId(line.id));
    QVERIFY(!f->mark(key));
}

void TestOutreachProjects::theLinkedInReminderIsPutOff()
{
    // With the clock held still, the time Outreach reads and the time the test reads are the same,
    // so the end of the pause can be compared exactly.
    const FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC));
    KeepWarmBoard board = f->board();
    board.linkedInDue = true;
    board.cold = { status(f->stored(ben), 2) };
    f->workspace.setKeepWarmSelection(KeepWarmItem::cold(ben));
    f->outreach(board).snoozeLinkedIn();
    QCOMPARE(
        f->reminder.snoozedUntil(), std::optional(Clock::now().addSecs(LinkedInReminder::periodSeconds)));
    // The notice shows even when the row was not selected, and the selection stays.
    QCOMPARE(f->workspace.keepWarmNotice(), std::optional(QStringLiteral("Will ask again in a month.")));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(ben)));
    // The second round has the reminder itself selected. Putting it off then moves on to the next
    // entry, where the first round left Ben selected.
    f->workspace.setKeepWarmSelection(KeepWarmItem::linkedIn());
    f->outreach(board).snoozeLinkedIn();
    QCOMPARE(f->workspace.keepWarmSelection(), board.nextSelection(KeepWarmItem::linkedIn()));
    // Putting the reminder off twice leaves nothing to undo.
    QCOMPARE(f->undo.count(), 0);
}

void TestOutreachProjects::askingForHelpWaitsForTheLine_data()
{
    QTest::addColumn<SendRoute::Channel>("channel");
    QTest::addColumn<bool>("copyFirst");
    QTest::addColumn<Interaction::Kind>("kind");
    // The LinkedIn row has the text copied before the link opens and logs the touch as other. The
    // WhatsApp row expects an empty clipboard and logs it as a text.
    QTest::newRow("LinkedIn") << SendRoute::Channel::linkedIn << true << Interaction::Kind::other;
    QTest::newRow("WhatsApp") << SendRoute::Channel::whatsApp << false << Interaction::Kind::text;
}

void TestOutreachProjects::askingForHelpWaitsForTheLine()
{
    QFETCH(SendRoute::Channel, channel);
    QFETCH(bool, copyFirst);
    QFETCH(Interaction::Kind, kind);
    const qint64 id = addProject(QStringLiteral("garden club"));
    const ProjectFit asked = fit(id, QStringLiteral("garden club"));
    KeepWarmBoard board = f->board();
    // The board has to hold the fit under its project's id, as the line's origin comes from there.
    // The invitation test below leaves it out and gets "Keep Warm" instead.
    board.ideas.fits.insert(id, { asked });
    f->workspace.setKeepWarmSelection(KeepWarmItem::project(id));
    QVERIFY(
        f->outreach(board).askForHelp(asked, route(channel, copyFirst), QStringLiteral("Could you help?")));
    QCOMPARE(f->opener.clipboardAtOpen.first(),
        copyFirst ? QStringList { QStringLiteral("Could you help?") } : QStringList());
    const auto line = f->handoffs.pendingAt(Handoffs::Place::fit(asked.key()));
    QVERIFY(line);
    QCOMPARE(line->subject, QStringLiteral("Asking for help with garden club"));
    // The name gets a capital where it stands alone as the origin, while the subject above keeps
    // "garden club" as it was typed.
    QCOMPARE(line->origin, QStringLiteral("Garden club"));
    QCOMPARE(line->names, QStringLiteral("Sam"));
    // The project page stays as it was.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));

    // Nothing is logged until this point. Confirming writes the touch and the mark together under
    // one undo entry.
    f->outreach(board).confirmWaiting(line->place);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Ask Sam"));
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().kind, kind);
    QCOMPARE(f->history(sam).first().note, QStringLiteral("Asked for help with garden club"));
    // A confirmed ask for help marks the fit done at once. An ask about an introduction is marked
    // asked, because an answer is still to come.
    QTRY_COMPARE(f->state(asked.key()), std::optional(IdeaMark::State::done));
    f->undo.undo();
    QTRY_VERIFY(!f->mark(asked.key()));
    QTRY_VERIFY(f->history(sam).isEmpty());
}

void TestOutreachProjects::anInvitationIsLoggedAsOne()
{
    ProjectFit invited = fit(77, QStringLiteral("Summer party"));
    invited.kind = ProjectFit::Kind::invite;
    // A fit the board no longer holds: the line comes from "Keep Warm".
    QVERIFY(
        f->outreach(f->board()).invite(invited, route(SendRoute::Channel::email), QStringLiteral("Come!")));
    const auto line = f->handoffs.pendingAt(Handoffs::Place::fit(invited.key()));
    QVERIFY(line);
    QCOMPARE(line->origin, QStringLiteral("Keep Warm"));
    QCOMPARE(line->subject, QStringLiteral("Inviting them to Summer party"));
    f->handoffs.confirm(line->id, false);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Invite Sam"));
    QTRY_COMPARE(f->history(sam).size(), 1);
    QCOMPARE(f->history(sam).first().note, QStringLiteral("Invited to Summer party"));

    // Someone the board does not know yet gives the line no name.
    const KeepWarmBoard before = f->board();
    const qint64 zed = f->add(person(QStringLiteral("Zed"), QString()));
    ProjectFit stranger = invited;
    stranger.contact = f->stored(zed);
    QVERIFY(f->outreach(before).invite(stranger, route(SendRoute::Channel::email), QStringLiteral("Come!")));
    QCOMPARE(f->handoffs.pendingAt(Handoffs::Place::fit(stranger.key()))->names, QString());
}

void TestOutreachProjects::aLineForSomeoneGoneIsRefused_data()
{
    QTest::addColumn<bool>("invitation");
    QTest::addColumn<bool>("everStored");
    // Tells the two ways of being gone apart: someone deleted after the page was drawn, or a
    // contact that has no id at all.
    QTest::newRow("ask, deleted") << false << true;
    QTest::newRow("invite, deleted") << true << true;
    QTest::newRow("ask, never stored") << false << false;
}

void TestOutreachProjects::aLineForSomeoneGoneIsRefused()
{
    QFETCH(bool, invitation);
    QFETCH(bool, everStored);
    const qint64 id = addProject(QStringLiteral("garden club"));
    const qint64 zed = f->add(person(QStringLiteral("Zed"), QStringLiteral("Stone")));
    ProjectFit gone = fit(id, QStringLiteral("garden club"));
    gone.contact = f->stored(zed);
    // The page was drawn while the person was there.
    KeepWarmBoard board = f->board();
    board.ideas.fits.insert(id, { gone });
    if (everStored) {
        await(f->store->removeContacts({ zed }));
        // The deletion has to reach the snapshot before the line is tried, or Zed could still be
        // found there.
        QTRY_VERIFY(!f->store->network()->contact(zed));
    } else {
        // Only the fit's own copy loses its id. Zed himself stays stored, so the refusal here
        // rests on the missing id and not on his name.
        gone.contact.edit().id.reset();
    }
    f->workspace.setKeepWarmSelection(KeepWarmItem::project(id));
    // Given as plain text, the message has to match in full, unlike the patterns used for failed
    // writes.
    QTest::ignoreMessage(QtWarningMsg, "A project line was not sent: its person is no longer stored");
    const Outreach outreach = f->outreach(board);
    const SendRoute by = route(SendRoute::Channel::signal, true);
    QVERIFY(!(invitation ? outreach.invite(gone, by, QStringLiteral("Come!"))
                         : outreach.askForHelp(gone, by, QStringLiteral("Help?"))));
    // The full name comes from the contact inside the fit, as the store can no longer supply it in
    // the deleted rows.
    QCOMPARE(f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Zed Stone is no longer among your people, so nothing was sent.")));
    // Nothing opened, nothing copied, nothing waits, nothing is logged.
    QVERIFY(f->opener.clipboardAtOpen.isEmpty());
    QVERIFY(f->clipboard.copied.isEmpty());
    QVERIFY(f->handoffs.pending().isEmpty());
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
    QCOMPARE(f->undo.count(), 0);
    QVERIFY(f->history(-1).isEmpty());
}

void TestOutreachProjects::aProjectIsMarkedDoneWithUndo_data()
{
    QTest::addColumn<bool>("selected");
    QTest::newRow("selected") << true;
    QTest::newRow("not selected") << false;
}

void TestOutreachProjects::aProjectIsMarkedDoneWithUndo()
{
    QFETCH(bool, selected);
    const qint64 first = addProject(QStringLiteral("book club"));
    const qint64 id = addProject(QStringLiteral("garden club"));
    KeepWarmBoard board = f->board();
    // The project to be marked done stands last, so there is no entry after it to move to and the
    // selection has to step back.
    board.projects = { *project(first), *project(id) };
    f->workspace.setKeepWarmSelection(KeepWarmItem::project(selected ? id : first));
    f->outreach(board).markProjectDone(*project(id));
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Mark Garden club Done"));
    QCOMPARE(selected ? f->workspace.doneNotice() : f->workspace.keepWarmNotice(),
        std::optional(QStringLiteral("Marked Garden club done. Ctrl+Z undoes.")));
    // The last item leaves: the one before it is selected.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(first)));
    QTRY_COMPARE(project(id)->status, Project::Status::done);
    // The capital belongs to the undo text and the notice only. The stored name must not pick it
    // up.
    QCOMPARE(project(id)->name, QStringLiteral("garden club"));
    f->undo.undo();
    QTRY_COMPARE(project(id)->status, Project::Status::active);
    f->undo.redo();
    QTRY_COMPARE(project(id)->status, Project::Status::done);

    // A project never stored: nothing happens.
    Project unsaved;
    unsaved.name = QStringLiteral("later");
    f->outreach(board).markProjectDone(unsaved);
    // The wait gives a stray write time to show itself. The count then stays at 1, the entry from
    // marking the garden club done.
    QVERIFY(f->catchUp());
    QCOMPARE(f->undo.count(), 1);
}

void TestOutreachProjects::aDeletedProjectComesBackWithItsId()
{
    const qint64 id = addProject(QStringLiteral("garden club"));
    KeepWarmBoard board = f->board();
    board.projects = { *project(id) };
    board.cold = { status(f->stored(ben), 2) };
    f->workspace.setKeepWarmSelection(KeepWarmItem::project(id));
    f->outreach(board).deleteProject(id);
    QTRY_COMPARE(f->undo.count(), 1);
    QCOMPARE(f->undo.undoText(), QStringLiteral("Delete Garden club"));
    // Deleting gives no notice when it succeeds, unlike marking a project done.
    QVERIFY(!f->workspace.keepWarmNotice());
    QTRY_VERIFY(!project(id));
    // The deleted project was the only one on the board, so the selection goes on to Ben's cold
    // entry.
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::cold(ben)));
    f->undo.undo();
    // project() looks for the old id, so a project brought back under a new one would not be found
    // here.
    QTRY_VERIFY(project(id));
    QCOMPARE(project(id)->name, QStringLiteral("garden club"));
    f->undo.redo();
    QTRY_VERIFY(!project(id));

    // One that is gone already, or none at all: nothing to undo.
    f->outreach(board).deleteProject(id);
    f->outreach(board).deleteProject(std::nullopt);
    QVERIFY(f->catchUp());
    QCOMPARE(f->undo.count(), 1);
}

void TestOutreachProjects::failingProjectWritesAreShownAndLeaveNothingToUndo()
{
    const qint64 id = addProject(QStringLiteral("garden club"));
    KeepWarmBoard board = f->board();
    board.projects = { *project(id) };
    board.cold = { status(f->stored(ben), 2) };
    f->workspace.setKeepWarmSelection(KeepWarmItem::project(id));
    // Marking done is an update and deleting is a delete, so each action meets its own refusal.
    // Both are set before the first action, and one spy counts through the whole test.
    f->refuse(QStringLiteral("project"), QStringLiteral("UPDATE"));
    f->refuse(QStringLiteral("project"), QStringLiteral("DELETE"));
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);

    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Mark Garden club Done failed:.*The disk said no")));
    f->outreach(board).markProjectDone(*project(id));
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));

    // A failed deletion is logged under a fixed text and not under the undo text with the
    // project's name, so the pattern differs from the one above.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Deleting a project failed:")));
    f->outreach(board).deleteProject(id);
    // The count runs on from the first failure, so 2 means that the deletion failed once as well.
    QTRY_COMPARE(failures.count(), 2);
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
    QCOMPARE(f->undo.count(), 0);
    QCOMPARE(project(id)->status, Project::Status::active);
}

void TestOutreachProjects::aConfirmedAskThatCannotBeLoggedIsShown()
{
    const qint64 id = addProject(QStringLiteral("garden club"));
    const ProjectFit asked = fit(id, QStringLiteral("garden club"));
    KeepWarmBoard board = f->board();
    board.projects = { *project(id) };
    board.ideas.fits.insert(id, { asked });
    f->workspace.setKeepWarmSelection(KeepWarmItem::project(id));
    QVERIFY(f->outreach(board).askForHelp(asked, route(SendRoute::Channel::email), QStringLiteral("Help?")));
    // Set after the ask has gone out, so what fails is the logging at the confirmation and not the
    // sending.
    f->refuse(QStringLiteral("interaction"), QStringLiteral("INSERT"));
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Ask Sam failed:.*The disk said no")));
    f->outreach(board).confirmWaiting(Handoffs::Place::fit(asked.key()));
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(!f->workspace.keepWarmNotice());
    QCOMPARE(f->undo.count(), 0);
    QVERIFY(f->history(sam).isEmpty());
    // The touch and the mark stand or fall together: when the history entry is refused, the fit
    // must not be left marked as done.
    QVERIFY(!f->mark(asked.key()));
    QCOMPARE(f->workspace.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
}

void TestOutreachProjects::aFindIsSavedOnceUnderItsKey_data()
{
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<QString>("firstLink");
    QTest::addColumn<QString>("secondTitle");
    QTest::addColumn<QString>("secondLink");
    QTest::newRow("the host's case, www. and a trailing slash")
        << QStringLiteral("Tide tables") << QStringLiteral("https://www.Example.com/Tides/")
        << QStringLiteral("Tide tables!") << QStringLiteral("https://example.com/Tides");
    // With no link the text has to serve as the key: the double space and the capitals of "FOR"
    // must not make a second find.
    QTest::newRow("no link: the text, case and spacing aside")
        << QStringLiteral("Tide  tables for the coast") << QString()
        << QStringLiteral("tide tables FOR the coast") << QString();
}

void TestOutreachProjects::aFindIsSavedOnceUnderItsKey()
{
    QFETCH(QString, firstTitle);
    QFETCH(QString, firstLink);
    QFETCH(QString, secondTitle);
    QFETCH(QString, secondLink);
    FixedClock clock(Clock::now());
    FeedItem item;
    item.title = firstTitle;
    item.link = firstLink;
    f->outreach(f->board()).saveForLater(item);
    QTRY_COMPARE(f->store->network()->savedFinds.size(), 1);
    QTRY_COMPARE(
        f->workspace.keepWarmNotice(), std::optional(QStringLiteral("Saved for later, in Recent Finds.")));
    const SavedFind saved = f->store->network()->savedFinds.first();
    QCOMPARE(saved.content, item.shareText());
    QCOMPARE(saved.link, firstLink);

    // The clock stands still otherwise, and the second save would carry the same date as the
    // first.
    clock.advanceSeconds(1);
    item.title = secondTitle;
    item.link = secondLink;
    f->outreach(f->board()).saveForLater(item);
    // Waiting for the newer date shows that the second save has arrived. Checking the size first
    // would prove little, as it is 1 before that save too.
    QTRY_VERIFY(f->store->network()->savedFinds.first().savedAt > saved.savedAt);
    QCOMPARE(f->store->network()->savedFinds.size(), 1);
    QCOMPARE(f->undo.count(), 0);
}

void TestOutreachProjects::aFailedSaveIsShown()
{
    f->refuse(QStringLiteral("savedFind"), QStringLiteral("INSERT"));
    QSignalSpy failures(&f->workspace, &Workspace::failureNoticeChanged);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Save for Later failed:.*The disk said no")));
    FeedItem item;
    // A title alone is enough for a find, so the refused insert is the only thing that can stop
    // this save.
    item.title = QStringLiteral("Tide tables");
    f->outreach(f->board()).saveForLater(item);
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(!f->workspace.keepWarmNotice());
    // The failure is shown and the list stays empty, so the user is not told of a find that was
    // never kept.
    QVERIFY(f->store->network()->savedFinds.isEmpty());
}

VELKA_TEST_GUI_MAIN(TestOutreachProjects)
} // namespace tst_outreachprojects
#include "tst_outreachprojects.moc"
