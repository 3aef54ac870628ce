/*
 * Prepares the context for PeopleSelection::addToProject, which does the adding and gives the
 * count returned here. The caller's undo stack and failure handler decide what that context keeps,
 * and the notice callback holds the workspace weakly.
 */
#include "window/projectdrop.h"

#include "store/network.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/peopleactions.h"
#include "window/workspace.h"

#include <QPointer>
#include <QUndoStack>

int addPeopleToProject(const QSet<qint64> &ids, const Project &project, Store *store, Workspace *workspace,
    QUndoStack *undoStack, const std::function<void(const QString &sentence)> &failed)
{
    if (!store)
        return 0;
    PeopleSelection::Context context = PeopleActions::context(workspace, store, undoStack);
    if (!undoStack)
        context.registerUndo = nullptr;
    // A handler from the caller replaces the one the context came with; without one, that stays in
    // force.
    if (failed)
        context.failed = failed;
    // The notice names who was added while the window shows a project or Keep Warm, once the marks
    // are stored.
    QPointer<Workspace> w(workspace);
    const auto notice = [w, project](const QList<Contact> &added) {
        // The destination is read when the notice arrives, so a person who has moved elsewhere by
        // then sees none.
        if (w && w->destination()
            && (w->destination()->is(Destination::Kind::Project)
                || w->destination()->is(Destination::Kind::KeepWarm)))
            w->setKeepWarmNotice(PeopleSelection::addedToProjectNotice(
                added, project, shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z))));
    };
    return PeopleSelection::addToProject(ids, project, context, notice);
}
