// The workspace's own rules: notification, requests, reset, the notice expiry, place memory and the
// back/forward history. No display and no data needed.

#include "platform/defaults.h"
#include "support/testmain.h"
#include "window/workspace.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cmath>

namespace tst_workspace {

namespace {

// Runs delayed work only when the test says so.
struct ManualLater
{
    // The delay is kept beside the action so that a test can check how long the workspace wanted
    // to wait.
    QList<std::pair<std::chrono::milliseconds, std::function<void()>>> queue;

    // Replaces the workspace's timer with the queue. The closure holds a pointer to this object,
    // which must therefore be alive whenever the workspace schedules something. The context object
    // is ignored.
    void install(Workspace &workspace)
    {
        workspace.neighbours().later
            = [this](std::chrono::milliseconds delay, QObject *, std::function<void()> action) {
                  queue.append({ delay, std::move(action) });
              };
    }
    void runAll()
    {
        // The queue is emptied before the actions run. An action that schedules another one thus
        // appends to a new list, not to the one being walked, and the new action waits for the
        // next runAll().
        const auto pending = std::exchange(queue, {});
        for (const auto &[delay, action] : pending)
            action();
    }
};

// Shortens the expected history entries; without a second argument the entry remembers nobody.
Workspace::Place place(const Destination &destination, std::optional<qint64> person = std::nullopt)
{
    return Workspace::Place { destination, person };
}

// Moves the window the way the root view does: set the place, then record it.
void move(Workspace &w, const std::optional<Destination> &to)
{
    // Read before the change, because recordMove() is told the place that was left and not the new
    // one.
    const std::optional<Destination> old = w.destination();
    w.setDestination(to);
    // Setting the place already shown records nothing, except while a Back or Forward step is
    // under way, which still has to be recorded.
    if (old != w.destination() || w.history().traveling())
        w.history().recordMove(old);
}

} // namespace

// The tests build their own workspace and drive it through its setters, with signal spies to count
// notifications. The history needs two steps: the place changes first, then recordMove() is told
// where the window came from; move() does both for ordinary moves. Remembering places likewise
// starts only after restore() has been called with a Defaults object.
class TestWorkspace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnShare();
    void comparingFieldsNotifyOnlyOnChange();
    void requestsAlwaysNotify();
    void showsSheetCountsOnlySheets();
    void openImportReadsTheFileOrChangesNothing();
    void theNameDecoderIsThere();
    void closingAHiddenBarChangesNothing();
    void noticeExpiry();
    void resetForgetsTheOldData();

    void restore_data();
    void restore();
    void restoreWithoutKeysWritesNothing();
    void sidebarFlagsAreWrittenOnChange();
    void rememberPlace();

    void backStackKeepsFifty();
    void backAndForwardBringThePersonBack();
    void stepsOnEmptyStacks();
    void movesToAndFromNoPlace();
    void selectionFollowsPins();
    void findKeys_data();
    void findKeys();
};

// Pins down the starting state that other tests rely on, such as the share place in the back stack
// and the list width of 340.
void TestWorkspace::startsOnShare()
{
    Workspace w;
    QCOMPARE(w.destination(), std::optional(Destination::share()));
    QVERIFY(w.selectedContactIds().isEmpty());
    QVERIFY(w.circlesOpen());
    QVERIFY(w.projectsOpen());
    QCOMPARE(w.listWidth(), 340.0);
    QVERIFY(!w.showsSheet());
    QVERIFY(w.share().isBlank());
}

// Setting a value equal to the current one must stay silent, so that listeners don't run for
// nothing.
void TestWorkspace::comparingFieldsNotifyOnlyOnChange()
{
    Workspace w;
    QSignalSpy destination(&w, &Workspace::destinationChanged);
    QSignalSpy selection(&w, &Workspace::selectedContactIdsChanged);
    // Share and an empty selection are already the starting values, so neither call changes
    // anything.
    w.setDestination(Destination::share());
    w.setSelectedContactIds({});
    QCOMPARE(destination.count(), 0);
    QCOMPARE(selection.count(), 0);
    // Two equal calls give one signal; clearing the selection below gives the second.
    w.selectContact(4);
    w.selectContact(4);
    QCOMPARE(selection.count(), 1);
    w.selectContact(std::nullopt);
    QVERIFY(w.selectedContactIds().isEmpty());
    QCOMPARE(selection.count(), 2);

    QSignalSpy log(&w, &Workspace::logRequestChanged);
    w.setLogRequest(LogRequest { 3, Interaction::Kind::call });
    w.setLogRequest(LogRequest { 3, Interaction::Kind::call });
    w.setLogRequest(LogRequest { 3, std::nullopt });
    // The first request and the one without a kind differ from what was set before; the repeated
    // one in the middle doesn't, so three calls give two signals.
    QCOMPARE(log.count(), 2);
}

// Unlike the fields above, a project request isn't compared with the previous one: the very same
// request set twice gives two signals.
void TestWorkspace::requestsAlwaysNotify()
{
    Workspace w;
    QSignalSpy projects(&w, &Workspace::projectRequestChanged);
    const ProjectRequest request;
    w.setProjectRequest(request);
    w.setProjectRequest(request);
    QCOMPARE(projects.count(), 2);
}

// A log request, people waiting to be deleted and the command bar are all set at once and still
// don't count as a sheet, while a backup request does.
void TestWorkspace::showsSheetCountsOnlySheets()
{
    Workspace w;
    w.setLogRequest(LogRequest { 1, std::nullopt });
    w.setPeopleToDelete(QList<Contact> { Contact {} });
    w.setShowsCommandBar(true);
    QVERIFY(!w.showsSheet());
    w.setBackupRequest(BackupRequest::backUp());
    QVERIFY(w.showsSheet());
    w.setBackupRequest(std::nullopt);
    bool welcome = true;
    // The welcome sheet is known only through this callback. The backup request is already
    // cleared, so the callback alone must make the answer true.
    w.setWelcomeShowing([&] { return welcome; });
    QVERIFY(w.showsSheet());
}

// A dropped file goes to the import sheet, which reads it and says why when it can't; what is no
// local file changes nothing.
void TestWorkspace::openImportReadsTheFileOrChangesNothing()
{
    Workspace w;
    QSignalSpy importing(&w, &Workspace::importingChanged);
    // A web address is refused with false, before the importing state is touched, so not even a
    // signal goes out.
    QVERIFY(!w.openImport(QUrl(QStringLiteral("https://example.org/people.csv"))));
    QVERIFY(!w.importing());
    QVERIFY(!w.pendingImport());
    QCOMPARE(importing.count(), 0);
    // The test doesn't create this file. openImport() accepts the address as it is and leaves
    // reading to the sheet.
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/me/Downloads/people.csv"));
    QVERIFY(w.openImport(file));
    QVERIFY(w.importing());
    QCOMPARE(w.pendingImport()->file, file);
}

// Without neighbours set, a typed name is decoded by the name convention.
void TestWorkspace::theNameDecoderIsThere()
{
    Workspace w;

    Contact draft;
    draft.firstName = QStringLiteral("Lena");
    // The last name holds an event and a year. Decoding splits it into "Startup Weekend" and
    // "2023", empties the last name and leaves the first name alone.
    draft.lastName = QStringLiteral("Startup Weekend 2023");
    w.setDraft(draft);
    QCOMPARE(w.fillMetFromName(),
        QStringLiteral("Filled in where and when from the name: Startup Weekend, 2023."));
    QCOMPARE(w.draft()->firstName, QStringLiteral("Lena"));
    QCOMPARE(w.draft()->lastName, QString());
    QCOMPARE(w.draft()->metEvent, QStringLiteral("Startup Weekend"));
    QCOMPARE(w.draft()->metDate, QStringLiteral("2023"));

    draft.firstName = QStringLiteral("Rosa");
    draft.lastName = QStringLiteral("Lind");
    w.setDraft(draft);
    // An ordinary surname has nothing to decode: no message comes back, and the draft stays as it
    // was.
    QVERIFY(!w.fillMetFromName());
    QCOMPARE(w.draft(), draft);
}

void TestWorkspace::closingAHiddenBarChangesNothing()
{
    Workspace w;
    // The argument asks for the list to get the focus after closing. As no bar was open, that wish
    // must be dropped too, or the focus would jump for no reason.
    w.closeCommandBar(true);
    QVERIFY(!w.listWantsFocus());
    w.openCommandBar();
    QVERIFY(w.showsCommandBar());
    w.closeCommandBar(true);
    QVERIFY(!w.showsCommandBar());
    QVERIFY(w.listWantsFocus());

    // Never over a sheet.
    w.setCircleRequest(CircleRequest {});
    w.openCommandBar();
    QVERIFY(!w.showsCommandBar());
}

// A notice is removed after a delay, but only if its own text is still showing by then.
// ManualLater stands in for the timer, so the test decides when the delay ends.
void TestWorkspace::noticeExpiry()
{
    Workspace w;
    ManualLater later;
    later.install(w);

    w.setKeepWarmNotice(QStringLiteral("Copied."));
    w.expireKeepWarmNotice(QStringLiteral("Copied."));
    QCOMPARE(later.queue.first().first, std::chrono::milliseconds(4000));
    // Replaces the notice while the removal of "Copied." is still pending. When that removal runs
    // it finds a different text and must leave it.
    w.setKeepWarmNotice(QStringLiteral("Logged a touch for Ada."));
    later.runAll();
    QCOMPARE(w.keepWarmNotice(), std::optional<QString>(QStringLiteral("Logged a touch for Ada.")));

    // The same text showing at the end is removed, even after being cleared and set again.
    w.expireKeepWarmNotice(QStringLiteral("Logged a touch for Ada."));
    // Cleared and set again, the notice is a new one with an old text. The pending removal goes by
    // the text alone, so it still applies.
    w.setKeepWarmNotice(std::nullopt);
    w.setKeepWarmNotice(QStringLiteral("Logged a touch for Ada."));
    later.runAll();
    QVERIFY(!w.keepWarmNotice());

    w.setKeepWarmNotice(QStringLiteral("Copied."));
    // The returned function calls the removal off; running the queue afterwards must leave the
    // notice in place.
    const auto cancel = w.expireKeepWarmNotice(QStringLiteral("Copied."));
    cancel();
    later.runAll();
    QCOMPARE(w.keepWarmNotice(), std::optional<QString>(QStringLiteral("Copied.")));
}

// Fills the workspace with things that point at stored people, resets it, and checks that none of
// those references is left.
void TestWorkspace::resetForgetsTheOldData()
{
    Workspace w;
    QUndoStack stack;
    // reset() finds the undo stack only through this registration, so without it the step pushed
    // next would survive.
    setMainUndoStack(&stack);
    stack.push(new QUndoCommand(QStringLiteral("Edit Ada")));

    w.share().setContent(QStringLiteral("https://example.com/a"));
    Contact ada;
    ada.id = 1;
    ada.firstName = QStringLiteral("Ada");
    w.setDraftOriginal(ada);
    w.setDraft(ada);
    w.selectContact(1);
    w.setKeepWarmNotice(QStringLiteral("Copied."));
    w.setPeopleToDelete(QList<Contact> { ada });
    w.setCircleRequest(CircleRequest { QUuid::createUuid(), QStringLiteral("Friends"), { 1, 2 } });
    // Kept to show that the open sheet is still the same request after the reset, and not a new
    // one.
    const QUuid sheet = w.circleRequest()->id;
    w.setDestination(Destination::person(1));
    // Recorded by hand so that there is a back entry and a current place for the reset to clear.
    w.history().recordMove(Destination::contacts());
    QVERIFY(!w.backStack().isEmpty());
    // What lives beside the window (quick capture's find) hears of it once.
    QSignalSpy beside(&w, &Workspace::wasReset);

    w.reset();

    QCOMPARE(beside.count(), 1);
    QVERIFY(w.share().isBlank());
    QVERIFY(w.backStack().isEmpty());
    QVERIFY(w.forwardStack().isEmpty());
    QVERIFY(!w.history().here());
    QVERIFY(!w.keepWarmNotice());
    QVERIFY(!w.draft());
    QVERIFY(w.selectedContactIds().isEmpty());
    // Nothing keeps pointing at the replaced data: the person place, the people to delete, the
    // circle sheet's picks and the undo steps are gone; the open circle sheet stays open.
    QCOMPARE(w.destination(), std::optional(Destination::contacts()));
    QVERIFY(!w.peopleToDelete());
    QVERIFY(w.circleRequest());
    QCOMPARE(w.circleRequest()->id, sheet);
    QVERIFY(w.circleRequest()->picked.isEmpty());
    QCOMPARE(stack.count(), 0);
    // The stack is a local variable, so the registration must end before it goes out of scope.
    setMainUndoStack(nullptr);
}

// Pairs stored settings with the state expected after a restore. A value of the wrong type or
// without a usable meaning gives the default for that setting alone; the others are still read.
void TestWorkspace::restore_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<std::optional<Destination>>("place");
    QTest::addColumn<double>("width");
    QTest::addColumn<QSet<qint64>>("selection");
    QTest::addColumn<bool>("circlesOpen");

    const auto share = std::optional(Destination::share());
    QTest::newRow("nothing stored") << QVariantMap {} << share << 340.0 << QSet<qint64> {} << true;
    // The width is held between 290 and 440: 100 becomes 290, 1000 becomes 440 in the next row,
    // and 300.5 passes unrounded.
    QTest::newRow("narrow width") << QVariantMap { { "layout.listWidth", 100.0 } } << share << 290.0
                                  << QSet<qint64> {} << true;
    // Stored as a whole number, unlike the row above, so both number types have to be read.
    QTest::newRow("wide width") << QVariantMap { { "layout.listWidth", qlonglong(1000) } } << share << 440.0
                                << QSet<qint64> {} << true;
    QTest::newRow("fractional width")
        << QVariantMap { { "layout.listWidth", 300.5 } } << share << 300.5 << QSet<qint64> {} << true;
    QTest::newRow("text width") << QVariantMap { { "layout.listWidth", "wide" } } << share << 340.0
                                << QSet<qint64> {} << true;
    QTest::newRow("not a number width")
        << QVariantMap { { "layout.listWidth", std::nan("") } } << share << 340.0 << QSet<qint64> {} << true;
    // Infinity isn't treated as a very wide list: it gives the default 340, not the upper limit of
    // 440.
    QTest::newRow("infinite width") << QVariantMap { { "layout.listWidth", HUGE_VAL } } << share << 340.0
                                    << QSet<qint64> {} << true;
    QTest::newRow("folded circles") << QVariantMap { { "sidebar.circlesOpen", false } } << share << 340.0
                                    << QSet<qint64> {} << false;
    // Text isn't turned into a flag. A "no" is ignored and the section stays open.
    QTest::newRow("circles as text") << QVariantMap { { "sidebar.circlesOpen", "no" } } << share << 340.0
                                     << QSet<qint64> {} << true;
    // A find isn't brought back after a restart; the window opens on share instead.
    QTest::newRow("remembered find") << QVariantMap { { "lastPlace", "find:example.com" } } << share << 340.0
                                     << QSet<qint64> {} << true;
    // The place can't be read, but the person beside it can, so one bad value doesn't cost the
    // other.
    QTest::newRow("unreadable project")
        << QVariantMap { { "lastPlace", "project:abc" }, { "lastPerson", qlonglong(5) } } << share << 340.0
        << QSet<qint64> { 5 } << true;
    QTest::newRow("keep warm") << QVariantMap { { "lastPlace", "keepWarm" } }
                               << std::optional(Destination::keepWarm()) << 340.0 << QSet<qint64> {} << true;
    // A whole number stored as a double still counts as an id: 12.0 selects person 12.
    QTest::newRow("person as whole double")
        << QVariantMap { { "lastPerson", 12.0 } } << share << 340.0 << QSet<qint64> { 12 } << true;
    // Far beyond what a qint64 can hold, and converting such a double is undefined in C++, so it
    // has to be rejected before the conversion.
    QTest::newRow("person out of range")
        << QVariantMap { { "lastPerson", 1e300 } } << share << 340.0 << QSet<qint64> {} << true;
    // Not rounded to 2 or 3, since either could be the id of a different person.
    QTest::newRow("person fractional")
        << QVariantMap { { "lastPerson", 2.5 } } << share << 340.0 << QSet<qint64> {} << true;
    QTest::newRow("person not a number")
        << QVariantMap { { "lastPerson", std::nan("") } } << share << 340.0 << QSet<qint64> {} << true;
}

void TestWorkspace::restore()
{
    QFETCH(QVariantMap, stored);
    QFETCH(std::optional<Destination>, place);
    QFETCH(double, width);
    QFETCH(QSet<qint64>, selection);
    QFETCH(bool, circlesOpen);

    Defaults defaults;
    // The settings must be in place before restore(), which reads them at that moment.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        QVERIFY(defaults.setValue(it.key(), it.value()));
    Workspace w;
    w.restore(defaults);
    QCOMPARE(w.destination(), place);
    QCOMPARE(w.listWidth(), width);
    QCOMPARE(w.selectedContactIds(), selection);
    QCOMPARE(w.circlesOpen(), circlesOpen);
    // A restore also switches the place memory on, even when nothing was stored.
    QVERIFY(w.remembersPlace());
    // A width outside the range is written back clamped.
    if (stored.contains("layout.listWidth") && (width == 290.0 || width == 440.0))
        QCOMPARE(defaults.doubleValue("layout.listWidth"), width);
}

// Restoring must not store the defaults it falls back on; the keys stay absent until somebody
// changes a value.
void TestWorkspace::restoreWithoutKeysWritesNothing()
{
    Defaults defaults;
    Workspace w;
    w.restore(defaults);
    QVERIFY(!defaults.contains("sidebar.circlesOpen"));
    QVERIFY(!defaults.contains("sidebar.projectsOpen"));
    QVERIFY(!defaults.contains("layout.listWidth"));
}

void TestWorkspace::sidebarFlagsAreWrittenOnChange()
{
    Defaults defaults;
    Workspace before;
    before.setCirclesOpen(false); // no place memory yet: nothing is written
    QVERIFY(!defaults.contains("sidebar.circlesOpen"));

    // After restore() the workspace knows these defaults and writes later changes to them by
    // itself.
    Workspace w;
    w.restore(defaults);
    w.setCirclesOpen(false);
    w.setListWidth(400);
    // The type matters as well as the value: a flag stored as text would be ignored by the next
    // restore.
    QCOMPARE(defaults.kind("sidebar.circlesOpen"), Defaults::Kind::boolean);
    QCOMPARE(defaults.boolValue("sidebar.circlesOpen", true), false);
    QCOMPARE(defaults.doubleValue("layout.listWidth"), 400.0);
    // NaN can't be held between two limits, so it is refused and the width stays at 400.
    w.setListWidth(std::nan(""));
    QCOMPARE(w.listWidth(), 400.0);
}

// Checks which keys are written for a place and a selection, and that keys which no longer apply
// are removed.
void TestWorkspace::rememberPlace()
{
    Defaults defaults;
    Workspace w;
    w.setSelectedContactIds({ 1 });
    w.rememberPlace(defaults); // before a restore the memory is off
    QVERIFY(!defaults.contains("lastPlace"));

    w.restore(defaults);
    w.setDestination(Destination::circle(QStringLiteral("Book club")));
    // Only a single selected person is remembered. With two there is no one person to return to,
    // so no key is written.
    w.setSelectedContactIds({ 1, 2 });
    w.rememberPlace(defaults);
    QCOMPARE(defaults.stringValue("lastPlace"), QStringLiteral("circle:Book club"));
    QVERIFY(!defaults.contains("lastPerson"));
    w.selectContact(2);
    // Without a place, the key left by the circle above must go, or the next start would open an
    // outdated place. The person is stored independently of it.
    w.setDestination(std::nullopt);
    w.rememberPlace(defaults);
    QVERIFY(!defaults.contains("lastPlace"));
    QCOMPARE(defaults.intValue("lastPerson"), qint64(2));
}

// An entry is the place that was left, so 60 moves push share and projects 1 to 59, while project
// 60 is the current place. The limit of 50 drops entries from the old end.
void TestWorkspace::backStackKeepsFifty()
{
    Workspace w;
    for (int i = 1; i <= 60; ++i)
        move(w, Destination::project(i));
    QCOMPARE(int(w.backStack().size()), 50);
    // The ten oldest are gone: share and projects 1 … 9.
    QCOMPARE(w.backStack().first(), place(Destination::project(10)));
    QCOMPARE(w.backStack().last(), place(Destination::project(59)));
}

void TestWorkspace::backAndForwardBringThePersonBack()
{
    Workspace w;
    move(w, Destination::contacts());
    w.selectContact(7);
    // Writes the selected person onto the current place, so the entry pushed by the next move
    // brings 7 along.
    w.history().noteSelection();
    move(w, Destination::keepWarm());
    move(w, Destination::sources());
    QCOMPARE(w.backStack(),
        (QList<Workspace::Place> { place(Destination::share()), place(Destination::contacts(), 7),
            place(Destination::keepWarm()) }));
    // Cleared so that person 7 can reappear later only by coming out of the history.
    w.selectContact(std::nullopt);

    w.goBack();
    // goBack() changes the place, and this call completes the step as the root view would. It
    // reports the step as travelled, so it isn't pushed as an ordinary move.
    QCOMPARE(w.history().recordMove(Destination::sources()), Workspace::MoveKind::travelled);
    w.goBack();
    QCOMPARE(w.history().recordMove(Destination::keepWarm()), Workspace::MoveKind::travelled);
    QCOMPARE(w.destination(), std::optional(Destination::contacts()));
    QCOMPARE(w.selectedContactIds(), QSet<qint64> { 7 });
    w.goForward();
    QCOMPARE(w.history().recordMove(Destination::contacts()), Workspace::MoveKind::travelled);
    QCOMPARE(w.destination(), std::optional(Destination::keepWarm()));
    // The two steps back left sources and Keep Warm ahead; the step forward used up Keep Warm, so
    // only sources remains.
    QCOMPARE(w.forwardStack(), (QList<Workspace::Place> { place(Destination::sources()) }));

    // An ordinary move empties the forward stack.
    move(w, Destination::circle(QStringLiteral("Friends")));
    QVERIFY(w.forwardStack().isEmpty());
}

void TestWorkspace::stepsOnEmptyStacks()
{
    Workspace w;
    // This local hides the place() helper, which is why the entries in this test are written out
    // in full.
    QSignalSpy place(&w, &Workspace::destinationChanged);
    w.goBack();
    w.goForward();
    QCOMPARE(place.count(), 0);

    // Back while nothing was recorded as current puts nothing on the forward stack.
    w.history().setBackStack({ Workspace::Place { Destination::keepWarm(), std::nullopt } });
    // Only the back stack was filled, so the history has no current entry that could go onto the
    // forward stack.
    w.goBack();
    QCOMPARE(w.destination(), std::optional(Destination::keepWarm()));
    QVERIFY(w.forwardStack().isEmpty());

    // A Back step to the place already shown only changes the selection.
    w.history().recordMove(Destination::share());
    w.history().setBackStack({ Workspace::Place { Destination::keepWarm(), std::nullopt } });
    // The first step back did change the place, so its signal is cleared from the count.
    place.clear();
    w.goBack();
    QCOMPARE(place.count(), 0);
}

// Having no place is a valid state, but not one to go back to: leaving share for it pushes share,
// and leaving it again pushes nothing.
void TestWorkspace::movesToAndFromNoPlace()
{
    Workspace w;
    move(w, std::nullopt);
    QCOMPARE(w.backStack(), (QList<Workspace::Place> { place(Destination::share()) }));
    move(w, Destination::keepWarm());
    QCOMPARE(int(w.backStack().size()), 1);
}

// Selecting a pinned person on the people list turns the place into that person's own, and
// selecting somebody unpinned turns it back. Both count as refining the same stop, not as a new
// move.
void TestWorkspace::selectionFollowsPins()
{
    Workspace w;
    move(w, Destination::contacts());
    w.selectContact(3);
    // The set holds the pinned ids. Person 3 is selected and pinned, so the place becomes person
    // 3.
    w.history().followSelection({ 3 });
    QCOMPARE(w.destination(), std::optional(Destination::person(3)));
    QCOMPARE(w.history().recordMove(Destination::contacts()), Workspace::MoveKind::refined);
    w.selectContact(4);
    w.history().followSelection({ 3 });
    QCOMPARE(w.destination(), std::optional(Destination::contacts()));
    QCOMPARE(w.history().recordMove(Destination::person(3)), Workspace::MoveKind::refined);
    // The one entry is share, pushed by the move to contacts at the start.
    QCOMPARE(int(w.backStack().size()), 1); // neither move left an entry
    w.history().followSelection({ 3 });
    QCOMPARE(w.destination(), std::optional(Destination::contacts())); // 4 is not pinned
}

// Pairs of texts that should or shouldn't count as the same recent find.
void TestWorkspace::findKeys_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // A link inside a sentence decides the key, and the words around it are ignored.
    QTest::newRow("link among words") << "look at https://example.com/essay today"
                                      << "https://example.com/essay" << true;
    QTest::newRow("host case, www, slashes") << "https://WWW.Example.com/essay/"
                                             << "https://example.com/essay" << true;
    // Paths can be case-sensitive: only the scheme and host are folded.
    QTest::newRow("path case") << "https://example.com/Essay"
                               << "https://example.com/essay" << false;
    // Without a link the words are compared, with case folded and runs of spaces or line breaks
    // treated as one space.
    QTest::newRow("words, case and spacing") << "A  Good\nRead"
                                             << "a good read" << true;
    // Both texts start with the same 120 letters and differ only after them, so they share a key.
    QTest::newRow("first 120 characters")
        << QString(120, u'x') + "tail one" << QString(120, u'x') + "tail two" << true;
}

void TestWorkspace::findKeys()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    // Only the equality of the two keys is checked, which leaves the form of a key free to change.
    QCOMPARE(Composer::recentFindKey(a) == Composer::recentFindKey(b), same);
}

VELKA_TEST_GUILESS_MAIN(TestWorkspace)
} // namespace tst_workspace
#include "tst_workspace.moc"
