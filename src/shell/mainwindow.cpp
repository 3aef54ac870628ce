/*
 * Reaches the main window through one process-wide handler, or by searching the top-level windows
 * by name when no handler is set.
 */
#include "shell/mainwindow.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

std::function<void()> &showHandler()
{
    static std::function<void()> handler;
    return handler;
}

} // namespace

QWindow *mainWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        // A prefix match: "main" and "main-2" both qualify.
        if (window->objectName().startsWith(QLatin1String("main")))
            return window;
    }
    return nullptr;
}

void showMainWindow()
{
    // Setting an empty handler brings back the search below.
    if (showHandler()) {
        showHandler()();
        return;
    }
    if (QWindow *window = mainWindow()) {
        window->show();
        window->raise();
        window->requestActivate();
    }
}

void setShowMainWindowHandler(std::function<void()> handler)
{
    showHandler() = std::move(handler);
}
