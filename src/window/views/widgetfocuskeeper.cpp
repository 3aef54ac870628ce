/*
 * Returns keyboard focus to a widget and makes sure it stays there. Focus can be lost again
 * shortly after it is set, so check() reschedules itself through the workspace's timer until its
 * rounds run out or the view is gone, hidden or in another window.
 */
#include "window/views/widgetfocuskeeper.h"

#include <QApplication>
#include <QWidget>

#include <array>

QObject *WidgetFocusKeeper::focusedView() const
{
    QWidget *window = QApplication::activeWindow();
    return window ? window->focusWidget() : nullptr;
}

bool WidgetFocusKeeper::refocus(QObject *view)
{
    auto *widget = qobject_cast<QWidget *>(view);
    if (!widget || !widget->window() || !widget->isVisible())
        return false;
    widget->setFocus(Qt::OtherFocusReason);
    return true;
}

void WidgetFocusKeeper::handFocusBack(QObject *view, Workspace *workspace)
{
    auto *widget = qobject_cast<QWidget *>(view);
    if (!widget)
        return;
    check(QPointer<QWidget>(widget), QPointer<QWidget>(widget->window()), QPointer<Workspace>(workspace), 0);
}

void WidgetFocusKeeper::check(
    QPointer<QWidget> view, QPointer<QWidget> window, QPointer<Workspace> workspace, int round)
{
    // Each delay starts when the previous check ends, so the checks fall about 120, 370 and 820 ms
    // after the start.
    static constexpr std::array delays { 120, 250, 450 };
    if (!workspace)
        return;
    if (round >= int(delays.size()) || !view || !view->isVisible() || view->window() != window) {
        // Nothing holds the focus after the checks: ask the list on screen to take it.
        if (window && workspace && !window->focusWidget())
            workspace->setListWantsFocus(true);
        return;
    }
    workspace->neighbours().later(std::chrono::milliseconds(delays[round]), workspace, [=]() {
        // Focus that has meanwhile gone to another widget in the window is left alone.
        if (view && window && !window->focusWidget())
            view->setFocus(Qt::OtherFocusReason);
        check(view, window, workspace, round + 1);
    });
}
