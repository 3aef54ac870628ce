/*
 * Keeps one process-wide pointer to the main window's undo stack and builds the commands pushed
 * onto stacks. A one-way command runs its action inside undo(), while a two-way command leaves its
 * actions to runSoon(), so they run after undo() or redo() has returned. The push functions ignore
 * a null stack.
 */
#include "ui/undo.h"

#include <QPointer>
#include <QTimer>
#include <QUndoStack>

namespace {

QPointer<QUndoStack> &mainStackSlot()
{
    static QPointer<QUndoStack> slot;
    return slot;
}

// Runs an action after the current turn of the event loop, once.
void runSoon(const std::function<void()> &action)
{
    // Calling an empty std::function throws, so an empty action is dropped before anything is
    // queued.
    if (!action)
        return;
    // The lambda holds its own copy of the action, so the command may be deleted before the timer
    // fires.
    QTimer::singleShot(0, [action] { action(); });
}

} // namespace

QUndoStack *mainUndoStack()
{
    return mainStackSlot().data();
}

void setMainUndoStack(QUndoStack *stack)
{
    mainStackSlot() = stack;
}

OneWayUndoCommand::OneWayUndoCommand(const QString &name, std::function<void()> perform)
    : m_perform(std::move(perform))
{
    setText(name);
}

void OneWayUndoCommand::undo()
{
    // Dropped from the stack after this undo: nothing to redo.
    setObsolete(true);
    if (m_perform)
        m_perform();
}

TwoWayUndoCommand::TwoWayUndoCommand(const QString &name, std::function<void()> change,
    std::function<void()> inverse, const QString &secondName)
    : m_name(name)
    , m_secondName(secondName.isEmpty() ? name : secondName)
    , m_change(std::move(change))
    , m_inverse(std::move(inverse))
{
    setText(name);
}

void TwoWayUndoCommand::undo()
{
    // Set before the stack announces its new redo text, which happens once undo() returns.
    setText(m_secondName);
    runSoon(m_inverse);
}

void TwoWayUndoCommand::redo()
{
    setText(m_name);
    // QUndoStack::push calls redo() at once; the change has already been made by then.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    runSoon(m_change);
}

void pushOneWayUndo(QUndoStack *stack, const QString &name, std::function<void()> perform)
{
    if (!stack)
        return;
    stack->push(new OneWayUndoCommand(name, std::move(perform)));
}

bool drainPendingUndos(const QList<PendingUndo> &steps, QUndoStack *stack)
{
    if (!stack)
        return false;
    for (const PendingUndo &step : steps)
        pushOneWayUndo(stack, step.name, step.perform);
    return true;
}

void registerTwoWayUndo(
    std::function<void()> change, const QString &name, QUndoStack *stack, std::function<void()> inverse)
{
    // Must come before the push: the next line moves `change` away, and runSoon() needs it intact
    // to copy.
    runSoon(change);
    pushTwoWayUndo(stack, name, std::move(change), std::move(inverse));
}

void pushTwoWayUndo(QUndoStack *stack, const QString &name, std::function<void()> change,
    std::function<void()> inverse, const QString &secondName)
{
    if (!stack)
        return;
    stack->push(new TwoWayUndoCommand(name, std::move(change), std::move(inverse), secondName));
}
