#pragma once

// Removing a feed source and putting it back, the two halves of the undo steps of removing a
// source (Manage Sources) and of adding one from the starter catalogue. A removal keeps the whole
// record with the items it held; putting it back restores it under its old id and then has the
// reader read every source, so the restored one is current again. Failures of either write are
// logged and otherwise ignored: the steps stay on the stack either way.

#include "store/store.h"

#include <QFuture>
#include <QString>

#include <optional>

class QUndoStack;
class SourcesReader;
struct FeedSource;

namespace SourceUndo {

// Removes the source with this id; its record and items, or nothing when it was gone already or
// the write failed (logged).
QFuture<std::optional<Store::RemovedSource>> remove(Store &store, qint64 id);

// Puts the source back with its id and its items as the keeping rule allows them now, then reads
// every source once the snapshot shows it (at once when putting back failed).
void putBack(Store &store, SourcesReader &reader, const Store::RemovedSource &removed);

// Removes a stored source now and, with a stack, registers the two-way step `name`: undo puts it
// back and reads all sources, redo removes it again.
void removeWithUndo(
    Store &store, SourcesReader &reader, const FeedSource &source, QUndoStack *stack, const QString &name);

// For a source just added: registers the two-way step `name` on the stack (nothing without one):
// undo removes the source, redo puts it back with the same id and reads all sources.
void pushAddUndo(
    Store &store, SourcesReader &reader, const FeedSource &source, QUndoStack *stack, const QString &name);

} // namespace SourceUndo
