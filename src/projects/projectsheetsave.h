#pragma once

// Saving the project sheet: an edit updates the stored project, an add inserts a new one; either is
// one undo step ("Edit Project", "Add Project", for events too) and then selects the project on the
// Keep Warm board, an add also going to Keep Warm. A write that fails logs its reason and hands its
// sentence back, with nothing to undo and the selection and place left as they were.

#include "projects/projectsheetmodel.h"

#include <QPointer>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <optional>

class Store;
class Workspace;

struct ProjectSheetSave
{
    QPointer<Store> store;
    // None: nothing can be undone; the save happens all the same.
    QPointer<QUndoStack> undoStack;
    QPointer<Workspace> workspace;

    // Starts the write; `done` runs on the main thread once it finished, with the failure's sentence
    // or nothing.
    void run(const ProjectSheetModel &sheet,
        std::function<void(const std::optional<QString> &failure)> done) const;
};
