#pragma once

#include "shell/urlroute.h"

#include <QString>

#include <functional>
#include <optional>

// Carries out opened addresses (UrlRoute) on the running application. The entry fills in the targets
// from its Workspace and services; every target is optional, and a route whose target is missing does
// nothing, so an address that arrives before a service has started, or after a failed launch, is
// dropped instead of reaching something that does not exist.
class UrlRouter
{
public:
    struct Targets
    {
        // True once a ready launch has published its Workspace.
        std::function<bool()> hasWorkspace;
        std::function<void()> showMainWindow;
        // A sheet of the main window is up (Workspace.showsSheet).
        std::function<bool()> showsSheet;
        std::function<void()> beep;
        // Workspace.backupRequest = restore(path).
        std::function<void(const QString &path)> requestRestore;
        // Workspace.destination = keepWarm.
        std::function<void()> showKeepWarm;
        // Workspace.keepWarmSelection = intro(key).
        std::function<void(const QString &key)> selectIntro;
        // QuickCapture.showShared(link, text); empty until quick capture has started.
        std::function<void(const std::optional<QString> &link, const std::optional<QString> &text)>
            showCapture;
    };

    explicit UrlRouter(Targets targets = {});

    void setTargets(Targets targets) { m_targets = std::move(targets); }
    const Targets &targets() const { return m_targets; }

    void route(const UrlRoute &route) const;
    void route(const QString &address, const QString &workingFolder = QString()) const;

private:
    bool hasWorkspace() const;

    Targets m_targets;
};
