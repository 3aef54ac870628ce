#include "projects/projectdrop.h"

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
    if (failed)
        context.failed = failed;
    // The notice names who was added once the marks are stored: over the page while the window shows a
    // project or Keep Warm, at the window's foot elsewhere.
    QPointer<Workspace> w(workspace);
    const bool undoable = undoStack != nullptr;
    const auto notice = [w, project, undoable](const QList<Contact> &added) {
        if (!w)
            return;
        const QString sentence = PeopleSelection::addedToProjectNotice(
            added, project, shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z)));
        if (w->destination()
            && (w->destination()->is(Destination::Kind::project)
                || w->destination()->is(Destination::Kind::keepWarm)))
            w->setKeepWarmNotice(sentence);
        else if (undoable)
            // Elsewhere (a people list) the window's foot says it.
            w->showDoneNotice(sentence);
    };
    return PeopleSelection::addToProject(ids, project, context, notice);
}
