#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

// Keeps an action's shortcut for the action in every text field of one window. On Linux a line
// or text edit takes some Ctrl keys for itself (Ctrl+K deletes to the end of the line), so a
// window-wide shortcut such as Go to Anything would do nothing while the cursor is in a field.
// Watches the application's shortcut-override events and declines those of the action's keys on
// the window's widgets, so the action runs instead. Lives as long as its parent.
class WindowShortcut : public QObject
{
    Q_OBJECT

public:
    WindowShortcut(QAction *action, QWidget *window, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QAction> m_action;
    QPointer<QWidget> m_window;
};
