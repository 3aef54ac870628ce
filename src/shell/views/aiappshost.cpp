/*
 * Links the AI-app sessions and the sidebar footer to the running application through callbacks.
 * The host's callbacks keep the function that finds the workspace, not a workspace pointer, and
 * ask it at each use; with no workspace, the notice or undo step is dropped.
 */
#include "shell/views/aiappshost.h"

#include "aiapps/mcplistener.h"
#include "window/views/onthiscomputer.h"

#include "shell/views/velkaapp.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QPointer>

MCPSession::Host aiAppsHost(std::function<Workspace *()> workspace)
{
    MCPSession::Host host;
    host.showNotice = [workspace](const QString &notice) {
        if (Workspace *current = workspace())
            current->setKeepWarmNotice(notice);
    };
    host.registerUndo = [workspace](const QString &name, std::function<void()> undo) {
        if (Workspace *current = workspace())
            registerUndo(name, *current, std::move(undo));
    };
    host.undoKeys = shortcutText(QKeySequence(QKeySequence::Undo));
    return host;
}

MCPSession::Host aiAppsHost()
{
    return aiAppsHost(&currentWorkspace);
}

void showActiveApp(OnThisComputer &footer, MCPListener *listener)
{
    // The footer's callback can outlive the listener. The QPointer turns null when the listener is
    // deleted, and the footer then gets no name.
    QPointer<MCPListener> watched(listener);
    footer.activeAppName = [watched]() -> std::optional<QString> {
        if (!watched || !watched->activity())
            return std::nullopt;
        return watched->activity()->name;
    };
    if (listener)
        QObject::connect(listener, &MCPListener::activityChanged, &footer, &OnThisComputer::refresh);
    // Shows an activity already under way, without waiting for the next change.
    footer.refresh();
}
