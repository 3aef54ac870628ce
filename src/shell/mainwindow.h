#pragma once

#include <functional>

class QWindow;

// Finding and showing the main window from code outside the view tree (the URL router, menus, the
// tray icon, services).

// The first top-level window whose object name begins "main", or nullptr.
QWindow *mainWindow();

// Brings the main window up and to the front: through the handler the main window's scene installs
// (which makes the window when needed), else by raising the window mainWindow() finds; else nothing.
void showMainWindow();
void setShowMainWindowHandler(std::function<void()> handler);
