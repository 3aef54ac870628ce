#pragma once

#include <QFuture>
#include <QList>
#include <QString>
#include <QUndoCommand>

#include <functional>
#include <memory>

class QUndoStack;

// Undo registration. Every user change is one step on the main window's QUndoStack, under an action
// name made of a verb and its object ("Pin Ada Lovelace").
//
// - One-way steps (registerUndo): undoing runs the action once; no redo is offered. They work with no
//   main window at all: the step then waits in the Workspace's pendingUndos until the root view hands
//   it to the window's stack (drainPendingUndos).
// - Two-way steps (registerTwoWayUndo, pushTwoWayUndo): undo and redo alternate without end under the
//   same name, each running exactly one of the two actions.
//
// A change has always happened before its step is pushed, so pushing never runs a write a second time
// (QUndoStack::push calls redo(); our steps skip that first call).

// An undo step waiting for the main window's stack.
struct PendingUndo
{
    QString name;
    std::function<void()> perform;
};

// The main window's undo stack, or nullptr while there is no main window. The main window's scene
// sets it when it makes its stack; the pointer clears itself when the stack is destroyed.
QUndoStack *mainUndoStack();
void setMainUndoStack(QUndoStack *stack);

// A one-way step: undo runs `perform` (synchronously) and the step is then dropped, so the Edit menu
// offers no redo for it.
class OneWayUndoCommand : public QUndoCommand
{
public:
    OneWayUndoCommand(const QString &name, std::function<void()> perform);

    void undo() override;
    void redo() override { }

private:
    std::function<void()> m_perform;
};

// A two-way step (the step handler `runUndoStep` of the other platform's design). Undo runs the
// inverse, redo runs the change again; each run starts on the event loop after the Edit command
// returns, like the asynchronous writes they usually are. With a second name, the step reads under
// that name while it waits to be redone.
class TwoWayUndoCommand : public QUndoCommand
{
public:
    TwoWayUndoCommand(const QString &name, std::function<void()> change, std::function<void()> inverse,
        const QString &secondName = QString());

    void undo() override;
    void redo() override;

private:
    QString m_name;
    QString m_secondName;
    std::function<void()> m_change;
    std::function<void()> m_inverse;
    bool m_pushed = false;
};

// Pushes a one-way step onto `stack`.
void pushOneWayUndo(QUndoStack *stack, const QString &name, std::function<void()> perform);

// Registers a one-way step on the main window's stack, or, without a main window, appends it to the
// workspace's queue as one change. `W` is the Workspace (it has pendingUndos()/setPendingUndos()).
template <class W> void registerUndo(const QString &name, W &workspace, std::function<void()> perform)
{
    if (QUndoStack *stack = mainUndoStack()) {
        pushOneWayUndo(stack, name, std::move(perform));
        return;
    }
    QList<PendingUndo> queue = workspace.pendingUndos();
    queue.append(PendingUndo { name, std::move(perform) });
    workspace.setPendingUndos(queue);
}

// The root view's drain: pushes the queued steps onto `stack` in queue order (the last one ends on
// top). Returns false, doing nothing, without a stack; the caller empties the queue only when true.
bool drainPendingUndos(const QList<PendingUndo> &steps, QUndoStack *stack);

// Starts `change` now (on the event loop) and registers the two-way step on `stack`. Without a stack
// the change still runs and cannot be undone.
void registerTwoWayUndo(
    std::function<void()> change, const QString &name, QUndoStack *stack, std::function<void()> inverse);

// For a caller that has already made its change: registers the two-way step only.
void pushTwoWayUndo(QUndoStack *stack, const QString &name, std::function<void()> change,
    std::function<void()> inverse, const QString &secondName = QString());

// A box that one direction of a two-way step fills for the other (the id of the row written last).
template <class T> struct UndoBox
{
    T value {};
};

template <class T> std::shared_ptr<UndoBox<T>> makeUndoBox(T value = T {})
{
    return std::make_shared<UndoBox<T>>(UndoBox<T> { std::move(value) });
}

// The rows a write added, boxed for the step that takes them back as that write's future: a redo
// writes them again under new ids and puts its write in the box, and the undo waits for its ids
// (whenResult) instead of taking back the ids an earlier undo already removed.
using WrittenIds = std::shared_ptr<UndoBox<QFuture<QList<qint64>>>>;

inline WrittenIds writtenIds(const QList<qint64> &ids)
{
    return makeUndoBox(QtFuture::makeReadyFuture<QList<qint64>>(QList<qint64>(ids)));
}
