#pragma once

#include "window/workspace.h"

#include <QPointer>

class QWidget;

// The workspace's focus keeper for widgets: gives the focus back to the view that had it before the
// command bar opened, and checks three more times shortly afterwards that it kept it.
class WidgetFocusKeeper : public Workspace::FocusKeeper
{
public:
    QObject *focusedView() const override;
    bool refocus(QObject *view) override;
    void handFocusBack(QObject *view, Workspace *workspace) override;

private:
    static void check(
        QPointer<QWidget> view, QPointer<QWidget> window, QPointer<Workspace> workspace, int round);
};
