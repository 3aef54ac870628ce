#pragma once

#include <QCoreApplication>
#include <QFuture>

#include <type_traits>

// Waits for a future, a Store write say, while the event loop runs, so that what the write sets
// off (the observation delivering a new snapshot) can happen on the way.
template <typename T> T await(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}
