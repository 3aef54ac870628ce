/*
 * Filters the events of the whole application and acts on one kind, the question Qt asks a focused
 * widget before treating a key as a shortcut.
 */
#include "ui/views/windowshortcut.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

WindowShortcut::WindowShortcut(QAction *action, QWidget *window, QObject *parent)
    : QObject(parent)
    , m_action(action)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

bool WindowShortcut::eventFilter(QObject *watched, QEvent *event)
{
    // Both pointers turn null when their object is deleted. While the action is disabled, the
    // field keeps the key.
    if (event->type() != QEvent::ShortcutOverride || !m_action || !m_window || !m_action->isEnabled())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Widgets in other windows, dialogs included, are left alone.
    if (!widget || widget->window() != m_window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    if (!m_action->shortcuts().contains(pressed))
        return false;
    // Declined, and kept from the field: the shortcut map then runs the action.
    event->ignore();
    return true;
}

#include "moc_windowshortcut.cpp"
