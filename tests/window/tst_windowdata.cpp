// The window over real data: saving a draft with its undo steps, the place-change chain of the root
// view (without a display), pins, and drops of people. A real encrypted database in a temporary
// folder.

#include "platform/defaults.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/undo.h"
#include "window/pinning.h"
#include "window/rootreactions.h"
#include "window/workspace.h"
#include "windowtesting.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tst_windowdata {

// Every test works on a fresh store, workspace and undo stack that init() builds and cleanup()
// takes down. A test changes the workspace or writes to the store, calls runReactions() so the
// root view's reactions can answer, and then compares the workspace with what it expects. Store
// writes reach the snapshot behind network() only some time later, so checks on stored data wait
// with QTRY_ macros or go through add(). The workspace, the reactions and the undo code share one
// undo stack, which is also registered as the main one.
class TestWindowData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void newPersonSavesAndUndoes();
    void namelessDraftIsKept();
    void unchangedAndBlankDraftsClose();
    void failedSaveKeepsTheDraft();

    void circlePlaceSelectsMembers();
    void projectPlaceOpensSectionAndBoard();
    void restoredPlacesFallBack();
    void selectionLeavingTheEditSavesIt();
    void queuedUndoStepsReachTheStack();

    void pinsRoundTripThroughTheStore();
    void controlCharactersCannotForgePins();

private:
    qint64 add(const Contact &contact);
    // Delivers the queued events and runs the reactions' pass.
    void runReactions();

    std::unique_ptr<EncryptedStore> m_data;
    // Borrowed from m_data, which owns the store; it is valid only between init() and cleanup().
    Store *m_store = nullptr;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Defaults> m_defaults;
    // Built on raw pointers to the workspace, the store and the defaults, so it has to go before
    // them.
    std::unique_ptr<RootReactions> m_reactions;
    std::unique_ptr<QUndoStack> m_undo;
};

// Qt Test calls this before each test. The order matters: the store must have loaded before the
// reactions look at its snapshot, and the undo stack must exist before it is handed to them.
void TestWindowData::init()
{
    m_data = std::make_unique<EncryptedStore>();
    QVERIFY(m_data->dir.isValid());
    m_store = m_data->store.get();
    // Loading finishes in the background, so the wait keeps a test from starting on a snapshot
    // that isn't there yet.
    QTRY_VERIFY(m_store->isLoaded());
    m_undo = std::make_unique<QUndoStack>();
    setMainUndoStack(m_undo.get());
    m_workspace = std::make_unique<Workspace>();
    m_defaults = std::make_unique<Defaults>();
    m_reactions = std::make_unique<RootReactions>(m_workspace.get(), m_store, m_defaults.get());
    m_reactions->setUndoStack(m_undo.get());
    // The first pass happens here, so that a test sees only the effects of its own changes.
    runReactions();
}

// Takes things down in the reverse of their dependence: the reactions hold pointers to the
// workspace and the store, so they go first, and the store's owner goes last.
void TestWindowData::cleanup()
{
    m_reactions.reset();
    m_workspace.reset();
    // The registered main stack is a plain pointer, so it is cleared before the stack is
    // destroyed; otherwise it would dangle until the next init().
    setMainUndoStack(nullptr);
    m_undo.reset();
    m_store = nullptr;
    m_data.reset();
}

// Writes a person straight to the store, bypassing the draft, so no undo step is made. It returns
// only once the snapshot holds the person and the reactions have run, which lets callers look the
// id up without waiting.
qint64 TestWindowData::add(const Contact &contact)
{
    const qint64 id = await(m_store->addContact(contact));
    // qFail() is called directly because the QFAIL macro contains a plain return, which can't
    // compile in a function that returns a value. It records the failure but doesn't leave, so the
    // id is still returned.
    if (!settle([&] { return bool(m_store->network()->contact(id)); }))
        QTest::qFail("The new person never reached the snapshot.", __FILE__, __LINE__);
    runReactions();
    return id;
}

// Needs m_reactions, so a test that resets it must call neither this nor add() afterwards.
void TestWindowData::runReactions()
{
    // Events run on both sides of the pass: first to deliver changes that are still queued, then
    // to deliver what the pass itself has posted.
    QCoreApplication::processEvents();
    m_reactions->settle();
    QCoreApplication::processEvents();
}

// Follows a new person from the draft through saving, undo and redo.
void TestWindowData::newPersonSavesAndUndoes()
{
    Workspace &w = *m_workspace;
    w.personDraft().newContact(QStringLiteral("Friends"));
    QCOMPARE(w.draft()->circles, QStringList { QStringLiteral("Friends") });
    QCOMPARE(w.draft()->cadenceDays, qint64(90));
    // The circle and the 90 days were filled in by newContact(), so they belong to the starting
    // point and don't count as something typed.
    QVERIFY(!w.draftHasChanges());
    // The draft is changed by copying it, editing the copy and setting it back, so one setDraft()
    // carries the whole edit.
    Contact typed = *w.draft();
    typed.firstName = QStringLiteral("Grace");
    typed.lastName = QStringLiteral("Hopper");
    w.setDraft(typed);
    QVERIFY(w.draftHasChanges());

    const PersonDraft::Save result = await(w.personDraft().save(m_store, m_undo.get()));
    QCOMPARE(result.kind, PersonDraft::Save::Kind::saved);
    QVERIFY(!w.draft());
    QTRY_VERIFY(m_store->network()->contact(result.id).has_value());
    QCOMPARE(m_undo->undoText(), QStringLiteral("Add Grace Hopper"));

    // The same id is looked up after undo and after redo: redo has to bring the person back under
    // the old id, or whatever refers to that id would lose them.
    m_undo->undo();
    QTRY_VERIFY(!m_store->network()->contact(result.id).has_value());
    m_undo->redo();
    QTRY_VERIFY(m_store->network()->contact(result.id).has_value());
    QCOMPARE(m_store->network()->contact(result.id)->fullName(), QStringLiteral("Grace Hopper"));
}

// A phone number and notes aren't enough to save. The save must fail with a reason and leave the
// draft exactly as typed.
void TestWindowData::namelessDraftIsKept()
{
    Workspace &w = *m_workspace;
    w.personDraft().newContact(std::nullopt);
    Contact typed = *w.draft();
    typed.phone = QStringLiteral("+44 20 7946 0000");
    typed.notes = QStringLiteral("Met at the harbour");
    w.setDraft(typed);
    const PersonDraft::Save result = await(w.personDraft().save(m_store, m_undo.get()));
    QCOMPARE(result.kind, PersonDraft::Save::Kind::failed);
    QCOMPARE(w.draft(), std::optional(typed));
    QCOMPARE(w.draftError(), std::optional<QString>(QStringLiteral("Add a first or last name to save")));
    // Says something only because the database starts without people, so a contact found here
    // could come only from this save.
    QVERIFY(m_store->network()->contacts.isEmpty());
}

// Covers the two saves with nothing to write: a new draft left blank, which gives no id, and an
// existing person left as stored, who gives their own id. Both close as unchanged.
void TestWindowData::unchangedAndBlankDraftsClose()
{
    Workspace &w = *m_workspace;
    // A name made only of spaces counts as no name.
    QVERIFY(!PersonDraft::hasName(person(QStringLiteral("   "), QString())));
    w.personDraft().newContact(std::nullopt);
    PersonDraft::Save result = await(w.personDraft().save(m_store, m_undo.get()));
    QCOMPARE(result, PersonDraft::Save::unchanged(std::nullopt));
    QVERIFY(!w.draft());

    const qint64 id = add(person(QStringLiteral("Ada"), QStringLiteral("Lovelace")));
    const Contact stored = *m_store->network()->contact(id);
    // The original is what the draft is compared with. With both set to the stored person there is
    // no difference to write.
    w.setDraftOriginal(stored);
    w.setDraft(stored);
    result = await(w.personDraft().save(m_store, m_undo.get()));
    QCOMPARE(result, PersonDraft::Save::unchanged(id));
    // Covers both saves above, and add() leaves no step either, so the stack must still be empty.
    QCOMPARE(m_undo->count(), 0);
}

// Makes the store refuse a save by editing somebody it has never held, and checks that nothing
// typed is lost.
void TestWindowData::failedSaveKeepsTheDraft()
{
    Workspace &w = *m_workspace;
    Contact ghost = person(QStringLiteral("Alan"), QStringLiteral("Turing"));
    // The database is new and nobody was added, so no row has this id and the update has nothing
    // to change.
    ghost.id = 999;
    Contact edited = ghost;
    edited.city = QStringLiteral("Wilmslow");
    w.setDraftOriginal(ghost);
    w.setDraft(edited);
    const PersonDraft::Save result = await(w.personDraft().save(m_store, m_undo.get()));
    QCOMPARE(result.kind, PersonDraft::Save::Kind::failed);
    QCOMPARE(w.draft(), std::optional(edited));
    // Only the two ends of the message are fixed; the part between them is the reason for the
    // failure, which the test leaves open.
    QVERIFY(w.draftError()->startsWith(QStringLiteral("Couldn’t save Alan Turing: ")));
    QVERIFY(w.draftError()->endsWith(QStringLiteral(" What you typed is still here — try again.")));
    // The test selects nobody itself, so the workspace must have put the selection on the person
    // whose edit failed.
    QCOMPARE(w.selectedContactIds(), QSet<qint64> { 999 });
}

// Walks through what entering a circle does to the selection: members stay selected, an outsider
// gives way to one member, and a circle without members leaves nobody selected.
void TestWindowData::circlePlaceSelectsMembers()
{
    Workspace &w = *m_workspace;
    const qint64 a = add(person(QStringLiteral("Ada"), QStringLiteral("A"), { QStringLiteral("Chess") }));
    const qint64 b = add(person(QStringLiteral("Bea"), QStringLiteral("B"), { QStringLiteral("Chess") }));
    const qint64 c = add(person(QStringLiteral("Cy"), QStringLiteral("C")));

    // Both are members of Chess, so the move must leave this selection of two alone.
    w.setSelectedContactIds({ a, b });
    w.setDestination(Destination::circle(QStringLiteral("Chess")));
    runReactions();
    QCOMPARE(w.selectedContactIds(), (QSet<qint64> { a, b }));
    QCOMPARE(w.backStack().last().destination, Destination::share());

    w.setDestination(Destination::contacts());
    runReactions();
    // This person isn't in Chess. The pass after the selection lets it settle before the next
    // move, whose history entry is expected to carry this id.
    w.selectContact(c);
    runReactions();
    w.setDestination(Destination::circle(QStringLiteral("Chess")));
    runReactions();
    QCOMPARE(int(w.selectedContactIds().size()), 1);
    // Either member will do, so the test doesn't depend on how the list is sorted.
    QVERIFY(w.selectedContactIds().contains(a) || w.selectedContactIds().contains(b));
    // The way back remembers who was selected on the people list.
    QCOMPARE(w.backStack().last(), (Workspace::Place { Destination::contacts(), c }));

    // Nobody carries this circle, so there is no member to fall back on.
    w.setDestination(Destination::circle(QStringLiteral("Nobody")));
    runReactions();
    QVERIFY(w.selectedContactIds().isEmpty());

    // Closing the command bar is part of every move.
    w.openCommandBar();
    w.setDestination(Destination::keepWarm());
    runReactions();
    QVERIFY(!w.showsCommandBar());
    // The bar was closed by the move, not by somebody returning to the list, so the list must not
    // ask for the focus.
    QVERIFY(!w.listWantsFocus());
}

// Checks that the project place, the sidebar section and the selection on the Keep Warm board stay
// in step, in both directions.
void TestWindowData::projectPlaceOpensSectionAndBoard()
{
    Workspace &w = *m_workspace;
    Project project;
    project.name = QStringLiteral("garden party");
    // The closure captures the project by value, so it doesn't depend on this function's local
    // while the write is pending.
    await(m_store->write<qint64>([project](db::Connection &c) { return Store::insertProject(c, project); }));
    QTRY_VERIFY(!m_store->network()->projects.isEmpty());
    const qint64 id = *m_store->network()->projects.first().id;
    runReactions();

    // Folded on purpose, so that the check after the move proves the move opened the section.
    w.setProjectsOpen(false);
    w.setDestination(Destination::project(id));
    runReactions();
    QVERIFY(w.projectsOpen());
    QCOMPARE(w.keepWarmSelection(), std::optional(KeepWarmItem::project(id)));
    // A copy, taken before the next change, to compare the later history with.
    const auto back = w.backStack();

    // Choosing another entry on the board goes back to Keep Warm without a history step.
    w.setKeepWarmSelection(KeepWarmItem::cold(5));
    runReactions();
    QCOMPARE(w.destination(), std::optional(Destination::keepWarm()));
    QCOMPARE(w.backStack(), back);

    // A project marked done takes the window back to Keep Warm.
    w.setDestination(Destination::project(id));
    runReactions();
    // This change comes from the store, not from the workspace, so the test waits for the snapshot
    // first and only then lets the reactions respond to it.
    await(m_store->updateProject(id, Project::Status::done));
    QTRY_VERIFY(m_store->network()->projects.first().status == Project::Status::done);
    runReactions();
    QCOMPARE(w.destination(), std::optional(Destination::keepWarm()));
}

// Starts reactions on a workspace that already has a place, as after a restart, and checks that a
// place whose target is gone turns into its list: people and circles fall back to contacts,
// projects to Keep Warm.
void TestWindowData::restoredPlacesFallBack()
{
    const qint64 ada = add(person(QStringLiteral("Ada"), QStringLiteral("A"), { QStringLiteral("Chess") }));
    // The cases below build their own workspace and reactions, so the shared ones are dropped.
    // This has to follow add(), which still needs them.
    m_reactions.reset();

    struct Case
    {
        Destination restored;
        Destination expected;
        // Empty means that the selection isn't checked for this case, not that it must be empty.
        QSet<qint64> selection;
    };
    // Only Ada and her circle Chess exist, so the circle Gone, person 424242 and project 77 have
    // nothing behind them.
    const QList<Case> cases {
        { Destination::circle(QStringLiteral("Gone")), Destination::contacts(), {} },
        { Destination::circle(QStringLiteral("Chess")), Destination::circle(QStringLiteral("Chess")), {} },
        { Destination::person(424242), Destination::contacts(), {} },
        { Destination::person(ada), Destination::person(ada), { ada } },
        { Destination::project(77), Destination::keepWarm(), {} },
    };
    for (const Case &c : cases) {
        // Declared before the reactions, so it is destroyed after them, which matters because they
        // hold a pointer to it.
        Workspace w;
        w.setDestination(c.restored);
        RootReactions reactions(&w, m_store, m_defaults.get());
        reactions.settle();
        QCOMPARE(w.destination(), std::optional(c.expected));
        if (!c.selection.isEmpty())
            QCOMPARE(w.selectedContactIds(), c.selection);
    }
}

// Selecting somebody else while a draft has changes must save that draft without being asked.
void TestWindowData::selectionLeavingTheEditSavesIt()
{
    Workspace &w = *m_workspace;
    const qint64 ada = add(person(QStringLiteral("Ada"), QStringLiteral("A")));
    const qint64 bea = add(person(QStringLiteral("Bea"), QStringLiteral("B")));
    w.setDestination(Destination::contacts());
    w.selectContact(ada);
    runReactions();
    Contact stored = *m_store->network()->contact(ada);
    // The original is set before the city changes, so the draft differs from it in that one field.
    w.setDraftOriginal(stored);
    stored.city = QStringLiteral("London");
    w.setDraft(stored);
    runReactions();
    w.selectContact(ada); // the edited person alone again: nothing saved
    runReactions();
    QVERIFY(w.draft());
    w.selectContact(bea);
    runReactions();
    // The save runs in the background, so both results are waited for: the draft closing, and the
    // new city reaching the snapshot.
    QTRY_VERIFY(!w.draft());
    QTRY_COMPARE(m_store->network()->contact(ada)->city, QStringLiteral("London"));
}

// Steps registered while there is no undo stack wait on the workspace, and move to the stack once
// the reactions are given one.
void TestWindowData::queuedUndoStepsReachTheStack()
{
    // init() gave these reactions a stack, while this test needs reactions without one.
    m_reactions.reset();
    Workspace &w = *m_workspace;
    // With no main stack registered, registerUndo() has only the workspace's queue to put its
    // steps in.
    setMainUndoStack(nullptr);
    int undone = 0;
    registerUndo(QStringLiteral("First"), w, [&] { ++undone; });
    registerUndo(QStringLiteral("Second"), w, [&] { ++undone; });
    QCOMPARE(int(w.pendingUndos().size()), 2);

    // Without a stack the steps stay queued.
    RootReactions waiting(&w, m_store, m_defaults.get());
    waiting.settle();
    QCOMPARE(int(w.pendingUndos().size()), 2);

    waiting.setUndoStack(m_undo.get());
    QTRY_VERIFY(w.pendingUndos().isEmpty());
    QCOMPARE(m_undo->count(), 2);
    // The step on top is the later one, so the queue was emptied in the order the steps were
    // registered.
    QCOMPARE(m_undo->undoText(), QStringLiteral("Second"));
    setMainUndoStack(m_undo.get());
}

// Pins a person and a circle, then checks their number, their order, and undo and redo, as read
// back from the store's snapshot.
void TestWindowData::pinsRoundTripThroughTheStore()
{
    const qint64 ada
        = add(person(QStringLiteral("Ada"), QStringLiteral("Lovelace"), { QStringLiteral("Family") }));
    // This circle differs from Ada's only in case. The pin below must still come back once, under
    // the spelling it was pinned with.
    add(person(QStringLiteral("Bea"), QStringLiteral("B"), { QStringLiteral("family") }));
    setPinned(Pin::person(ada), QStringLiteral("Ada Lovelace"), true, m_store, m_undo.get());
    // Set without waiting for the first pin to arrive. Both must survive, so the second must not
    // be worked out from a list that lacks the first.
    setPinned(Pin::circle(QStringLiteral("Family")), QStringLiteral("Family"), true, m_store, m_undo.get());
    QTRY_COMPARE(int(pinnedItems(*m_store->network()).size()), 2);
    QCOMPARE(m_undo->undoText(), QStringLiteral("Pin Family"));
    QCOMPARE(pinnedItems(*m_store->network()).last().name(), QStringLiteral("Family"));
    // The circle's pin is left out here; only pins of people give ids.
    QCOMPARE(m_reactions->pinnedPeopleIds(), QSet<qint64> { ada });

    // Takes back only the latest step, the circle, which leaves one pin.
    m_undo->undo();
    QTRY_COMPARE(int(pinnedItems(*m_store->network()).size()), 1);
    m_undo->redo();
    QTRY_COMPARE(int(pinnedItems(*m_store->network()).size()), 2);

    // Pinning again moves the pin to the end.
    setPinned(Pin::person(ada), QStringLiteral("Ada Lovelace"), true, m_store, nullptr);
    // The order was Ada, Family and is now Family, Ada, so the last pin is a person. Passing no
    // undo stack is allowed.
    QTRY_COMPARE(pinnedItems(*m_store->network()).last().kind(), Pin::Kind::person);
}

// A circle name with a line break could read like a second pin once stored as text. Such a name
// must be refused before anything is written.
void TestWindowData::controlCharactersCannotForgePins()
{
    const qint64 ada
        = add(person(QStringLiteral("Ada"), QStringLiteral("L"), { QStringLiteral("x\nperson:1") }));
    Q_UNUSED(ada);
    QVERIFY(!isPinnableCircleName(QStringLiteral("x\nperson:1")));
    QVERIFY(!isPinnableCircleName(QStringLiteral("tab\there")));
    // Colons, digits and spaces are ordinary characters in a name and stay allowed.
    QVERIFY(isPinnableCircleName(QStringLiteral("Book club: 2024")));
    setPinned(Pin::circle(QStringLiteral("x\nperson:1")), QStringLiteral("x"), true, m_store, m_undo.get());
    // A marker written after the refused pin. Waiting for it gives a pin that was wrongly written
    // time to show up, which a check made at once could miss.
    await(m_store->setSetting(QStringLiteral("probe"), QStringLiteral("1")));
    QTRY_VERIFY(m_store->network()->settings.contains(QStringLiteral("probe")));
    QVERIFY(!m_store->network()->settings.contains(QStringLiteral("sidebar.pinned")));
    QCOMPARE(m_undo->count(), 0);
}

VELKA_TEST_GUILESS_MAIN(TestWindowData)
} // namespace tst_windowdata
#include "tst_windowdata.moc"
