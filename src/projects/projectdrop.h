#pragma once

#include "store/contact.h"
#include "store/project.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

class QUndoStack;
class Store;
class Workspace;

// Adds people to a project as people who could help or, for an event, to its invite list: their
// project idea marks become "picked" (a mark set aside is picked again), as one undo step "Add to
// <Project>" (" Invites" for an event). While the window shows a project or Keep Warm, a notice
// names who was added. Returns how many people were added; 0 writes nothing and registers no step.
// The step is registered, and the notice shown, once the marks are stored; a failed write is shown
// through `failed` with its sentence (the workspace's failure notice when none is given).
int addPeopleToProject(const QSet<qint64> &ids, const Project &project, Store *store, Workspace *workspace,
    QUndoStack *undoStack, const std::function<void(const QString &sentence)> &failed = {});
