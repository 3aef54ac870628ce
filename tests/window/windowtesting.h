#pragma once

// Helpers shared by the window tests that run over a real Store.

#include "store/contact.h"

#include <QCoreApplication>
#include <QFuture>

inline Contact person(const QString &first, const QString &last, const QStringList &circles = {})
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    c.circles = circles;
    return c;
}

// Waits for a Store write while the event loop runs, so the observation can deliver on the way.
template <typename T> T await(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}
