#pragma once

#include <QPointer>
#include <QWidget>

class QToolButton;
class Workspace;

// The toolbar over the detail column: the Back and Forward buttons, each enabled while the
// workspace's history has a place that way (Ctrl+[ and Ctrl+] do the same from the menu).
class BackForwardButtons : public QWidget
{
    Q_OBJECT

public:
    BackForwardButtons(Workspace *workspace, QWidget *parent);

    QToolButton *back() const { return m_back; }
    QToolButton *forward() const { return m_forward; }

private:
    void updateEnabled();

    QPointer<Workspace> m_workspace;
    QToolButton *m_back;
    QToolButton *m_forward;
};
