#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <memory>
#include <type_traits>
#include <utility>

// Calls `handle(future)` on `context`'s thread once `future` has finished (cancelled or failed
// futures included: the handler looks), and never once `context` is gone. Work that may outlive its
// receiver (a photo read, an index built on a pool thread) uses this instead of
// QFuture::then(context, …), which in Qt 6.4 asserts and posts to a dead object when the context is
// destroyed before the future finishes.
//
// The returned future carries what `handle` returns; it is cancelled when `context` goes before
// `handle` has run, so whoever waits on it is never left waiting.
template <typename T, typename Handler>
auto whenFinished(const QFuture<T> &future, QObject *context, Handler handle)
{
    using Result = std::invoke_result_t<Handler &, QFuture<T>>;
    // Shared by the connection only: when the watcher goes with its context, the promise is
    // destroyed unfinished, which cancels and finishes its future.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> result = promise->future();
    promise->start();
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
        [watcher, promise, handle = std::move(handle)]() mutable {
            watcher->deleteLater();
            if constexpr (std::is_void_v<Result>) {
                handle(watcher->future());
            } else {
                promise->addResult(handle(watcher->future()));
            }
            promise->finish();
        });
    watcher->setFuture(future);
    return result;
}
