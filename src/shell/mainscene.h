#pragma once

#include <QMainWindow>

class QUndoStack;

// The main window ("main", 1180 × 740 at first, content at least 960 × 560). It shows the root view
// after a ready launch and the failure screen after a failed one. Closing it only hides it: the
// process lives on for the tray icon and the services; Quit ends it. The window's undo stack is the
// one every undo step lands on.
class MainScene : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainScene(QWidget *parent = nullptr);
    ~MainScene() override;

    QUndoStack *undoStack() const { return m_undoStack; }
    // The root view or the failure screen. The undo stack exists before the content is made, so the
    // content may register with it while it is built.
    void setContent(QWidget *content);
    // Shows the window (again) and brings it to the front.
    void bringForward();

private:
    QUndoStack *m_undoStack = nullptr;
};
