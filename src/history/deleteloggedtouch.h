#pragma once

// The deletion of one logged touch, shared by the history row and by the undo of a touch logged
// from an AI app or the desktop's shortcut, so every way of taking a touch back is the same.

#include <QString>

#include <functional>
#include <optional>

class QObject;
class Store;

// Deletes the touch with this id in one write. Callers start it and need not wait. A failure is
// logged; `done`, when given, is called on `context`'s thread (the store's without one) once the
// write ended: with the failure's sentence, or nothing once the deletion committed.
void deleteLoggedTouch(Store &store, qint64 id, QObject *context = nullptr,
    std::function<void(const std::optional<QString> &failure)> done = {});
