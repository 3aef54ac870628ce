#pragma once

// The window the user works in, as the X server's window manager announces it (EWMH
// _NET_ACTIVE_WINDOW on the root window): its title (_NET_WM_NAME, else WM_NAME), its class
// (WM_CLASS) and the process that owns it (_NET_WM_PID). Read on a short connection of its own,
// synchronously on the calling thread; none under Wayland, without an X server, or when the window
// manager names no active window.

#include <QString>

#include <optional>

struct ActiveWindow
{
    QString title;
    // WM_CLASS's class name ("firefox"); its instance name when the class is empty.
    QString windowClass;
    // 0 when the window does not say.
    qint64 pid = 0;

    // The active window of the display named by DISPLAY (or `display` when given).
    static std::optional<ActiveWindow> read(const QString &display = QString());
};
