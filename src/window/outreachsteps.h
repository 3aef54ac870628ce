#pragma once

// Pieces the Keep Warm actions share: waiting for a write, the undo steps they register and the
// closing words of their notices.

#include "platform/whenfinished.h"

#include <QFuture>
#include <QObject>
#include <QString>
#include <QUndoCommand>
#include <QUndoStack>

#include <exception>
#include <functional>

namespace OutreachSteps {

// " Ctrl+Z undoes.", the end of every notice of a step that can be undone.
QString undoes();

// Calls `then(future, error)` on `context`'s thread once the write has finished; error is null when
// the write went through. Never called once `context` is gone.
template <typename T, typename Then> void afterWrite(const QFuture<T> &write, QObject *context, Then then)
{
    whenFinished(write, context, [then = std::move(then)](QFuture<T> done) mutable {
        try {
            done.waitForFinished();
        } catch (...) {
            then(done, std::current_exception());
            return;
        }
        then(done, std::exception_ptr());
    });
}

// A two-way step: undo and redo alternate for as long as the stack keeps the step, each starting
// its action on the event loop. Once undone, the step goes by `laterName` for good. The change has
// been made before the step is pushed, so the push itself runs nothing.
class TwoWayStep : public QUndoCommand
{
public:
    TwoWayStep(const QString &name, const QString &laterName, std::function<void()> redo,
        std::function<void()> undo);

    void undo() override;
    void redo() override;

private:
    QString m_laterName;
    std::function<void()> m_redo;
    std::function<void()> m_undo;
    bool m_pushed = false;
};

// Pushes a TwoWayStep; without a stack nothing is registered.
void push(QUndoStack *stack, const QString &name, const QString &laterName, std::function<void()> redo,
    std::function<void()> undo);

} // namespace OutreachSteps
