#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

#include <utility>

// Calls `handle(future)` on `context`'s thread once `future` has finished, and never once
// `context` is gone. Work that may outlive its receiver (a photo read, an index built on a pool
// thread) uses this instead of QFuture::then(context, …), which in Qt 6.4 asserts and posts to a
// dead object when the context is destroyed before the future finishes.
template <typename T, typename Handler>
void whenFinished(const QFuture<T> &future, QObject *context, Handler handle)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, context, [watcher, handle = std::move(handle)]() mutable {
            watcher->deleteLater();
            handle(watcher->future());
        });
    watcher->setFuture(future);
}
