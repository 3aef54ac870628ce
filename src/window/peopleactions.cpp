/*
 * Connects the people operations to one window through callbacks, and runs the two commands that
 * first save the person open in the editor. The callbacks hold the workspace and a given undo
 * stack weakly, so they may be called after either is gone. Those of one context share the last
 * sentence reported, so an operation has to call done before registerUndo for its undo step to
 * know which notice is its own.
 */
#include "window/peopleactions.h"

#include "platform/whenfinished.h"
#include "store/network.h"
#include "store/store.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/workspace.h"

#include <QPointer>

#include <memory>

namespace PeopleActions {

PeopleSelection::Context context(Workspace *workspace, Store *store, QUndoStack *undoStack)
{
    PeopleSelection::Context context;
    context.store = store;
    QPointer<QUndoStack> stack(undoStack);
    // Recorded now because a QPointer whose stack was destroyed looks the same as one that never
    // had a stack. Without this flag, late steps for a closed window's stack would land on the
    // main window's.
    const bool ownStack = undoStack != nullptr;
    QPointer<Workspace> w(workspace);
    // What the operation said it did, just before it registers its step.
    auto said = std::make_shared<QString>();
    context.registerUndo = [stack, ownStack, w, said](
                               const QString &name, std::function<void()> redo, std::function<void()> undo) {
        QUndoStack *target = ownStack ? stack.data() : mainUndoStack();
        if (!target)
            return;
        // Once undone, "Deleted Ada and Bo." no longer holds: the sentence goes, unless a newer
        // one has taken its place.
        const QString sentence = *said;
        // The sentence is captured by value, so a later operation that overwrites the shared one
        // does not change which notice this step clears.
        pushTwoWayUndo(target, name, std::move(redo), [w, sentence, undo = std::move(undo)] {
            if (w && !sentence.isEmpty() && w->doneNotice() == sentence)
                w->clearDoneNotice();
            undo();
        });
    };
    context.failed = [w](const QString &sentence) {
        if (w)
            w->setFailureNotice(sentence);
    };
    context.done = [w, said](const QString &sentence) {
        *said = sentence;
        if (w)
            w->showDoneNotice(sentence);
    };
    context.undoKey = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z));
    return context;
}

PeopleSelection::DeleteHost deleteHost(Workspace *workspace)
{
    QPointer<Workspace> w(workspace);
    PeopleSelection::DeleteHost host;
    host.selectedIds = [w]() { return w ? w->selectedContactIds() : QSet<qint64>(); };
    host.setSelectedIds = [w](const QSet<qint64> &ids) {
        if (w)
            w->setSelectedContactIds(ids);
    };
    host.endEditing = [w]() {
        if (w)
            w->personDraft().clear();
    };
    return host;
}

QFuture<bool> newContact(
    Workspace *workspace, Store *store, QUndoStack *undoStack, const std::optional<QString> &circle)
{
    QPointer<Workspace> w(workspace);
    return whenFinished(workspace->personDraft().save(store, undoStack), workspace,
        [w, circle](QFuture<PersonDraft::Save> done) {
            // Cancellation is tested before result() is read, because a cancelled future may hold
            // no result.
            if (!w || done.isCanceled() || done.result().kind == PersonDraft::Save::Kind::failed)
                return false;
            w->personDraft().newContact(circle);
            return true;
        });
}

QFuture<bool> edit(Workspace *workspace, Store *store, QUndoStack *undoStack, qint64 id)
{
    QPointer<Workspace> w(workspace);
    QPointer<Store> s(store);
    return whenFinished(workspace->personDraft().save(store, undoStack), workspace,
        [w, s, id](QFuture<PersonDraft::Save> done) {
            if (!w || !s || done.isCanceled() || done.result().kind == PersonDraft::Save::Kind::failed)
                return false;
            // Looked up after the save has finished, so the editor opens on current values,
            // including any the save just wrote. Someone no longer in the network gives false and
            // leaves the selection alone.
            const std::optional<Contact> person = s->network()->contact(id);
            if (!person)
                return false;
            w->selectContact(id);
            w->setDraftOriginal(person);
            w->setDraft(person);
            return true;
        });
}

} // namespace PeopleActions
