#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>

#include <memory>
#include <type_traits>
#include <utility>

namespace whenfinished_detail {

// What whenFinished and whenResult share: once `future` has finished, `fill(promise, future)` runs on
// `context`'s thread and the promise is finished after it; it never runs once `context` is gone. The
// promise is shared by the connection only: when the watcher goes with its context, the promise is
// destroyed unfinished, which cancels and finishes the returned future.
template <typename Result, typename T, typename Fill>
QFuture<Result> continueOn(const QFuture<T> &future, QObject *context, Fill fill)
{
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> result = promise->future();
    promise->start();
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
        [watcher, promise, fill = std::move(fill)]() mutable {
            watcher->deleteLater();
            fill(*promise, watcher->future());
            promise->finish();
        });
    watcher->setFuture(future);
    return result;
}

template <typename T, typename Handler> struct HandlerResult
{
    using type = std::invoke_result_t<Handler &, const T &>;
};
template <typename Handler> struct HandlerResult<void, Handler>
{
    using type = std::invoke_result_t<Handler &>;
};

} // namespace whenfinished_detail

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
    return whenfinished_detail::continueOn<Result>(
        future, context, [handle = std::move(handle)](QPromise<Result> &promise, QFuture<T> done) mutable {
            if constexpr (std::is_void_v<Result>)
                handle(std::move(done));
            else
                promise.addResult(handle(std::move(done)));
        });
}

// Calls `handle(value)` (or `handle()` for a QFuture<void>) on `context`'s thread once `future` has
// finished with a result, and never once `context` is gone: the chaining counterpart of
// QFuture::then(context, …) without its assertion. A failed future passes its exception on to the
// returned future and a cancelled one (or one whose context went) cancels it, so a later
// whenFinished in the chain sees either.
template <typename T, typename Handler>
auto whenResult(const QFuture<T> &future, QObject *context, Handler handle)
{
    using Result = typename whenfinished_detail::HandlerResult<T, Handler>::type;
    return whenfinished_detail::continueOn<Result>(
        future, context, [handle = std::move(handle)](QPromise<Result> &promise, QFuture<T> done) mutable {
            try {
                done.waitForFinished();
                bool hasValue = !done.isCanceled();
                if constexpr (!std::is_void_v<T>)
                    hasValue = hasValue && done.resultCount() > 0;
                if (!hasValue) {
                    promise.future().cancel();
                } else if constexpr (std::is_void_v<T> && std::is_void_v<Result>) {
                    handle();
                } else if constexpr (std::is_void_v<T>) {
                    promise.addResult(handle());
                } else if constexpr (std::is_void_v<Result>) {
                    handle(done.result());
                } else {
                    promise.addResult(handle(done.result()));
                }
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}
