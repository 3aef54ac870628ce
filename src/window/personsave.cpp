/*
 * Runs the draft's save and then follows up in the window: it selects the person and asks the
 * store which connections are new compared with the ideas held before the save. The two steps are
 * chained, and each checks its weak pointers again because window or store may have gone in
 * between.
 */
#include "window/personsave.h"

#include "platform/whenfinished.h"
#include "store/store.h"
#include "window/workspace.h"

#include <QPointer>

void savePersonDraft(Workspace *workspace, Store *store, QUndoStack *undoStack, QObject *context)
{
    if (!workspace || !store)
        return;
    // The ideas as they were before this save, so the new-idea notice names only what it brought.
    const std::shared_ptr<const Ideas> before = store->ideas();
    QPointer<Workspace> weakWorkspace = workspace;
    QPointer<Store> weakStore = store;
    whenFinished(workspace->personDraft().save(store, undoStack), context,
        [weakWorkspace, weakStore, before](const QFuture<PersonDraft::Save> &done) {
            // A cancelled or failed future carries no result, so reading one is avoided.
            if (!weakWorkspace || !weakStore || done.resultCount() == 0)
                return;
            const PersonDraft::Save save = done.result();
            // An unchanged save that has an id passes, so closing an unedited person still selects
            // them.
            if (save.kind == PersonDraft::Save::Kind::failed || !save.id)
                return;
            const qint64 id = *save.id;
            weakWorkspace->selectContact(id);
            whenFinished(weakStore->connections(before, id), weakWorkspace.data(),
                [weakWorkspace, id](const QFuture<QList<Store::IdeaLine>> &found) {
                    if (!weakWorkspace || found.resultCount() == 0)
                        return;
                    const QList<Store::IdeaLine> lines = found.result();
                    if (!lines.isEmpty())
                        weakWorkspace->setContactNotice(Workspace::ContactNotice { id, lines });
                });
        });
}
