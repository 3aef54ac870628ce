#include "window/outreachsteps.h"

#include "ui/shortcuttext.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QTimer>

namespace {

// The texts a person reads, translated under this name.
struct OutreachStepsTexts
{
    Q_DECLARE_TR_FUNCTIONS(OutreachStepsTexts)
};

} // namespace

namespace OutreachSteps {

QString undoes()
{
    return u' ' + OutreachStepsTexts::tr("%1 undoes.").arg(shortcutText(QKeySequence(QKeySequence::Undo)));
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
