#include "window/outreachsteps.h"

#include "ui/shortcuttext.h"

#include <QKeySequence>
#include <QTimer>

namespace OutreachSteps {

QString undoes()
{
    return QStringLiteral(" ") + shortcutText(QKeySequence(QKeySequence::Undo)) + QStringLiteral(" undoes.");
}

TwoWayStep::TwoWayStep(
    const QString &name, const QString &laterName, std::function<void()> redo, std::function<void()> undo)
    : m_laterName(laterName.isEmpty() ? name : laterName)
    , m_redo(std::move(redo))
    , m_undo(std::move(undo))
{
    setText(name);
}

void TwoWayStep::undo()
{
    setText(m_laterName);
    if (m_undo)
        QTimer::singleShot(0, m_undo);
}

void TwoWayStep::redo()
{
    // QUndoStack::push calls redo() at once; the change has already been made by then.
    if (!m_pushed) {
        m_pushed = true;
        return;
    }
    setText(m_laterName);
    if (m_redo)
        QTimer::singleShot(0, m_redo);
}

void push(QUndoStack *stack, const QString &name, const QString &laterName, std::function<void()> redo,
    std::function<void()> undo)
{
    if (!stack)
        return;
    stack->push(new TwoWayStep(name, laterName, std::move(redo), std::move(undo)));
}

} // namespace OutreachSteps
