/*
 * Checks undo steps that are registered through free functions and land on a QUndoStack. With a
 * main stack set, registerUndo pushes there; without one it adds the step to the workspace's
 * pending list, which drainPendingUndos can later push to a stack. Two-way steps carry a change
 * and its inverse and alternate between them. The closures count or list their runs, and tests of
 * two-way steps let the event loop run before they count, so that posted work is included.
 */
#include "support/testmain.h"
#include "ui/undo.h"

#include <QCoreApplication>
#include <QTest>
#include <QUndoStack>

namespace tst_undo {

// A stand-in for the Workspace's queue, with the same two members the registration uses.
class FakeWorkspace
{
public:
    // Returns a copy, so adding to it does not change the queue; a new list has to come in through
    // setPendingUndos.
    QList<PendingUndo> pendingUndos() const { return m_steps; }
    void setPendingUndos(const QList<PendingUndo> &steps)
    {
        m_steps = steps;
        ++changes;
    }
    // Counts writes to the queue, not its length, so a test can prove that the queue was never
    // touched.
    int changes = 0;

private:
    QList<PendingUndo> m_steps;
};

class TestUndo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test. The main stack is shared by the whole program, and a test that expects
    // steps to queue needs it unset.
    void cleanup() { setMainUndoStack(nullptr); }
    void oneWayStepOffersNoRedo();
    void stepsWaitForTheWindowInOrder();
    void withAWindowTheQueueIsUntouched();
    void twoWayStepAlternatesWithoutEnd();
    void pushingNeverRunsTheChangeAgain();
    void secondNameWhileWaitingForRedo();
    void registerTwoWayRunsTheChangeOnce();
    void mainStackForgetsADeletedStack();
};

void TestUndo::oneWayStepOffersNoRedo()
{
    QUndoStack stack;
    setMainUndoStack(&stack);
    FakeWorkspace workspace;
    int undone = 0;
    registerUndo(QStringLiteral("Log Touch for Ada"), workspace, [&undone] { ++undone; });
    QCOMPARE(stack.undoText(), QStringLiteral("Log Touch for Ada"));
    // QUndoStack calls redo() on a command as it is pushed, so the command must not run its
    // closure at that point.
    QCOMPARE(undone, 0);
    stack.undo();
    QCOMPARE(undone, 1);
    QVERIFY(!stack.canRedo());
    QVERIFY(!stack.canUndo());
    // A QUndoStack normally keeps an undone command for redo. A one-way step has to be dropped
    // altogether, so the stack ends up empty.
    QCOMPARE(stack.count(), 0);
}

void TestUndo::stepsWaitForTheWindowInOrder()
{
    FakeWorkspace workspace;
    QStringList ran;
    registerUndo(QStringLiteral("First"), workspace, [&ran] { ran << QStringLiteral("first"); });
    registerUndo(QStringLiteral("Second"), workspace, [&ran] { ran << QStringLiteral("second"); });
    QCOMPARE(workspace.pendingUndos().size(), 2);
    QCOMPARE(workspace.changes, 2);

    // Without a stack the drain leaves the queue alone.
    QVERIFY(!drainPendingUndos(workspace.pendingUndos(), nullptr));

    QUndoStack stack;
    // The drain gets a copy of the list, so the workspace still holds both steps afterwards. The
    // result tells the caller whether they were handed over.
    QVERIFY(drainPendingUndos(workspace.pendingUndos(), &stack));
    // Steps are pushed in the order they were queued, which leaves the latest on top to be undone
    // first.
    QCOMPARE(stack.undoText(), QStringLiteral("Second"));
    stack.undo();
    QCOMPARE(stack.undoText(), QStringLiteral("First"));
    stack.undo();
    QCOMPARE(ran, (QStringList { QStringLiteral("second"), QStringLiteral("first") }));
}

void TestUndo::withAWindowTheQueueIsUntouched()
{
    QUndoStack stack;
    setMainUndoStack(&stack);
    FakeWorkspace workspace;
    registerUndo(QStringLiteral("Pin Ada"), workspace, [] {});
    QCOMPARE(workspace.changes, 0);
    QCOMPARE(stack.count(), 1);
}

void TestUndo::twoWayStepAlternatesWithoutEnd()
{
    QUndoStack stack;
    int changes = 0, inverses = 0;
    pushTwoWayUndo(
        &stack, QStringLiteral("Delete Circle Friends"), [&changes] { ++changes; },
        [&inverses] { ++inverses; });
    // In cycle 3, for example, the undo brings the inverses to 3 while the changes are still 2,
    // and the redo then brings the changes to 3.
    for (int cycle = 1; cycle <= 5; ++cycle) {
        QCOMPARE(stack.undoText(), QStringLiteral("Delete Circle Friends"));
        stack.undo();
        QCoreApplication::processEvents();
        QCOMPARE(inverses, cycle);
        QCOMPARE(changes, cycle - 1);
        QCOMPARE(stack.redoText(), QStringLiteral("Delete Circle Friends"));
        stack.redo();
        QCoreApplication::processEvents();
        QCOMPARE(changes, cycle);
        QCOMPARE(inverses, cycle);
    }
}

void TestUndo::pushingNeverRunsTheChangeAgain()
{
    QUndoStack stack;
    int changes = 0;
    pushTwoWayUndo(
        &stack, QStringLiteral("Set Aside Find"), [&changes] { ++changes; }, [] {});
    // A change posted by the push would run now, so the count of 0 rules out a late run as well as
    // an immediate one.
    QCoreApplication::processEvents();
    QCOMPARE(changes, 0);
}

void TestUndo::secondNameWhileWaitingForRedo()
{
    QUndoStack stack;
    // The last argument names the step just while it waits for redo. QUndoStack reads both texts
    // from the command, so the name has to switch on each undo and back on each redo.
    pushTwoWayUndo(
        &stack, QStringLiteral("Mark Done"), [] {}, [] {}, QStringLiteral("Mark Not Done"));
    QCOMPARE(stack.undoText(), QStringLiteral("Mark Done"));
    stack.undo();
    QCOMPARE(stack.redoText(), QStringLiteral("Mark Not Done"));
    stack.redo();
    QCOMPARE(stack.undoText(), QStringLiteral("Mark Done"));
}

void TestUndo::registerTwoWayRunsTheChangeOnce()
{
    QUndoStack stack;
    int changes = 0, inverses = 0;
    registerTwoWayUndo(
        [&changes] { ++changes; }, QStringLiteral("Pin Ada"), &stack, [&inverses] { ++inverses; });
    // The change starts on the event loop, not inside the registration.
    QCOMPARE(changes, 0);
    QCoreApplication::processEvents();
    QCOMPARE(changes, 1);
    stack.undo();
    QCoreApplication::processEvents();
    QCOMPARE(inverses, 1);
    QCOMPARE(changes, 1);

    // Without a stack the change still runs, once, and nothing can be undone.
    int alone = 0;
    registerTwoWayUndo([&alone] { ++alone; }, QStringLiteral("Pin Bo"), nullptr, [] {});
    QCoreApplication::processEvents();
    QCOMPARE(alone, 1);
}

void TestUndo::mainStackForgetsADeletedStack()
{
    auto *stack = new QUndoStack;
    setMainUndoStack(stack);
    QCOMPARE(mainUndoStack(), stack);
    delete stack;
    QCOMPARE(mainUndoStack(), nullptr);
    FakeWorkspace workspace;
    // With the main pointer cleared by the deletion, the step goes to the queue instead of to a
    // stack that no longer exists.
    registerUndo(QStringLiteral("Queued"), workspace, [] {});
    QCOMPARE(workspace.pendingUndos().size(), 1);
}

VELKA_TEST_GUILESS_MAIN(TestUndo)
} // namespace tst_undo
#include "tst_undo.moc"
