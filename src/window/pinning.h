#pragma once

#include "window/sidebarpins.h"

#include <QString>

#include <functional>

class QUndoStack;
class Store;

// The one operation that pins or unpins a person, circle or project in the sidebar, as one undo step
// "Pin <name>" or "Unpin <name>" when an undo stack is given. The write runs in the background; a
// failure is logged and its sentence handed to `failed`, and the sidebar keeps showing the stored
// state. A circle whose name holds a
// control character is never pinned: its stored line could be read back as other pins.
void setPinned(const Pin &pin, const QString &name, bool pinned, Store *store, QUndoStack *undoStack,
    const std::function<void(const QString &sentence)> &failed = {});

// Whether a circle name can be stored as a pin line.
bool isPinnableCircleName(const QString &name);
