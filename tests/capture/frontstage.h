#pragma once

// The window in front and the clipboard as a test sets them, with a front-tab reader over both.

#include "capture/activewindow.h"
#include "capture/fronttabreader.h"
#include "platform/clipboard.h"

#include <QCoreApplication>

#include <optional>

class FrontStage
{
public:
    FrontStage()
        : reader([this] { return window; }, &clipboard)
    { }

    void browser(const QString &title, const QString &windowClass = QStringLiteral("firefox"))
    {
        window = ActiveWindow { title, windowClass, 4242 };
    }
    void otherProgram()
    {
        window = ActiveWindow { QStringLiteral("Terminal"), QStringLiteral("xterm"), 4243 };
    }
    void velka()
    {
        window = ActiveWindow { QStringLiteral("Velka"), QStringLiteral("velka"),
            QCoreApplication::applicationPid() };
    }
    void copy(const QString &text) { clipboard.setText(text); }

    std::optional<ActiveWindow> window;
    RecordingClipboard clipboard;
    FrontTabReader reader;
};
