#pragma once

#include "store/failuresentence.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>

// Watches a store write whose result nobody waits for: when it fails, logs `what` with the error's
// sentence under the window's category and hands the sentence to `show` on `context`'s thread.
void reportWriteFailure(QFuture<void> write, QObject *context, const QString &what,
    std::function<void(const QString &sentence)> show);

// The same for a write that gives a value.
template <typename T>
void reportWriteFailure(QFuture<T> write, QObject *context, const QString &what,
    std::function<void(const QString &sentence)> show)
{
    reportWriteFailure(QFuture<void>(write), context, what, std::move(show));
}
