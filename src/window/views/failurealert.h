#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

class QWidget;
class Workspace;

// The alert for a write that failed while nobody waited for it: takes the workspace's failure
// notice, clears it, and shows its sentence over the window (a newer failure replaces the alert).
class FailureAlert : public QObject
{
    Q_OBJECT

public:
    // The alert opens over `window`, window-modal.
    FailureAlert(Workspace *workspace, QWidget *window);

    // The alert while it is open.
    QMessageBox *alert() const { return m_alert; }

private:
    void show();

    QPointer<Workspace> m_workspace;
    QWidget *m_window;
    QPointer<QMessageBox> m_alert;
};
