#pragma once

#include "platform/whenfinished.h"
#include "store/failuresentence.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// The one way a handler runs a store write and hears how it went: "run the write, then register the
// undo step (or whatever follows), or report the failure".
//
// whenCommitted runs `then` on `context`'s thread once `write` has committed, with the written value
// for a write that gives one. A failed write is logged under `category` as `what` with the error's
// sentence, the sentence goes to `failed`, and `then` does not run. Nothing runs once `context` is
// gone. Empty std::functions are allowed for `failed` and `then`.
using WriteLogCategory = const QLoggingCategory &(*)();

namespace whencommitted_detail {

template <typename F> bool isSet(const F &f)
{
    if constexpr (std::is_constructible_v<bool, const F &>)
        return bool(f);
    else
        return true;
}

template <typename Failed>
void report(WriteLogCategory category, const QString &what, Failed &failed, const std::exception_ptr &error)
{
    const QString sentence = failureSentence(error);
    qCWarning(category).noquote() << what << "failed:" << sentence;
    if (isSet(failed))
        failed(sentence);
}

} // namespace whencommitted_detail

template <typename T, typename Failed, typename Then>
void whenCommitted(const QFuture<T> &write, QObject *context, WriteLogCategory category, const QString &what,
    Failed failed, Then then)
{
    whenFinished(write, context,
        [category, what, failed = std::move(failed), then = std::move(then)](QFuture<T> done) mutable {
            using namespace whencommitted_detail;
            if constexpr (std::is_void_v<T>) {
                try {
                    done.waitForFinished();
                } catch (...) {
                    report(category, what, failed, std::current_exception());
                    return;
                }
                if (isSet(then))
                    then();
            } else {
                std::optional<T> value;
                try {
                    value.emplace(done.result());
                } catch (...) {
                    report(category, what, failed, std::current_exception());
                    return;
                }
                if (isSet(then))
                    then(*value);
            }
        });
}

// A write nobody waits for (one started by an undo or a redo): a failure is only reported.
template <typename T, typename Failed>
void whenFailed(
    const QFuture<T> &write, QObject *context, WriteLogCategory category, const QString &what, Failed failed)
{
    whenCommitted(write, context, category, what, std::move(failed), [](const auto &...) {});
}
