/*
 * Builds the callbacks through which an MCP session reaches the workspace. Both look the workspace
 * up when they are called, so they follow a change of workspace and do nothing while there is
 * none.
 */
#include "shell/aiappshost.h"

#include "shell/velkaapp.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/workspace.h"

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
