/*
 * Builds the main window and keeps its undo stack registered through setMainUndoStack() for the
 * window's lifetime.
 */
#include "shell/mainscene.h"

#include "ui/undo.h"

#include <QUndoStack>
#include <QWindow>

MainScene::MainScene(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Velka"));
    m_undoStack = new QUndoStack(this);
    setMainUndoStack(m_undoStack);
    resize(1180, 740);
    // The platform window carries the identifier too, so mainWindow() finds it among the top-level
    // windows.
    winId();
    // windowHandle() returns null until winId() has created the native window.
    if (QWindow *handle = windowHandle())
        handle->setObjectName(QStringLiteral("main"));
}

MainScene::~MainScene()
{
    // Clears the registration only if it is still this window's stack.
    if (mainUndoStack() == m_undoStack)
        setMainUndoStack(nullptr);
}

void MainScene::setContent(QWidget *content)
{
    // Each dimension only grows: a 1000 × 400 minimum becomes 1000 × 560.
    content->setMinimumSize(content->minimumSize().expandedTo(QSize(960, 560)));
    setCentralWidget(content);
}

void MainScene::bringForward()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
