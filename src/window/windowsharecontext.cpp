/*
 * Fills a ShareContext with the store, the shared hand-offs, the ranking index and two callbacks,
 * one for undo steps and one for failures.
 */
#include "window/windowsharecontext.h"

#include "history/handoffs.h"
#include "share/sharelog.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QPointer>

ShareContext windowShareContext(Store *store, Workspace *workspace)
{
    ShareContext context;
    context.store = store;
    context.handoffs = &Handoffs::shared();
    context.index = ShareContext::rankingOf(store);
    context.registerUndo = [](const QString &name, std::function<void()> redo, std::function<void()> undo,
                               const QString &secondName) {
        pushTwoWayUndo(mainUndoStack(), name, std::move(redo), std::move(undo), secondName);
    };
    // The context may outlive the workspace. A failure is then still logged, just not shown.
    context.failed = [workspace = QPointer<Workspace>(workspace)](const QString &sentence) {
        qCWarning(lcShare) << "share write failed:" << sentence;
        if (workspace)
            workspace->setFailureNotice(sentence);
    };
    return context;
}
