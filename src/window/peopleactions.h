#pragma once

#include "people/peopleselection.h"

#include <QFuture>
#include <QString>

#include <optional>

class QUndoStack;
class Store;
class Workspace;

// How the window carries out what the people views ask: the batch operations get the window's undo
// stack, say what they did in the window's done notice and show a failed write's sentence as the
// window's failure notice; deleting lets go of the
// selection and the editing through the workspace.
namespace PeopleActions {

// The operations' context for this window: steps go on `undoStack` (the main window's stack when
// null), failures become the workspace's failure notice.
PeopleSelection::Context context(Workspace *workspace, Store *store, QUndoStack *undoStack = nullptr);
PeopleSelection::DeleteHost deleteHost(Workspace *workspace);

// "New Contact" and "Add Someone": first saves the person open in the editor (as the editor's own
// save does), and unless that failed starts a new person, in `circle` when given. The future tells
// whether the new person was started.
QFuture<bool> newContact(
    Workspace *workspace, Store *store, QUndoStack *undoStack, const std::optional<QString> &circle);
// "Edit": saves what is open first, and unless that failed selects the person and opens the editor on
// them as stored now.
QFuture<bool> edit(Workspace *workspace, Store *store, QUndoStack *undoStack, qint64 id);

} // namespace PeopleActions
