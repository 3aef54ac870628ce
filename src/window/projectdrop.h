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
// A failed write is shown through `failed` with its sentence.
int addPeopleToProject(const QSet<qint64> &ids, const Project &project, Store *store, Workspace *workspace,
    QUndoStack *undoStack, const std::function<void(const QString &sentence)> &failed = {});

// The idea key of a person's place on a project: "ask:" (or "invite:" for an event), the project id,
// ":" and the person id.
QString projectIdeaKey(const Project &project, qint64 contactId);

// The people named for notices: "Ada Lee"; "Ada and Bo"; "Ada, Bo, and Cy"; "Ada, Bo, and 2 others".
QString namesPhrase(const QList<Contact> &people);
