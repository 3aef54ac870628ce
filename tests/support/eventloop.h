#pragma once

// Waiting in tests: on a future, on a condition or on the events already posted, never on a fixed
// time, so a test holds on a loaded two-core machine and in the sanitizer build.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QTest>

#include <chrono>
#include <source_location>
#include <type_traits>

// The longest a test waits for something that must happen. Generous, because a met condition
// returns at once and only a failing test waits it out.
inline constexpr std::chrono::milliseconds settleBound { 30000 };

// Runs the event loop until the future has finished, so the store's observation and the
// continuations can deliver on the way; returns its result or throws its exception.
template <typename T> T await(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

// Runs the event loop until done() holds, for at most `bound` of wall time; returns whether it
// held.
template <typename F> bool settle(F done, std::chrono::milliseconds bound = settleBound)
{
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QTest::qWait(10);
    }
    return true;
}

// settle() for a helper that has a value to return and so can't QVERIFY: a condition that never
// holds fails the running test at the caller's line instead of letting it read on.
template <typename F>
bool mustSettle(F done, const std::source_location where = std::source_location::current())
{
    if (settle(done))
        return true;
    QTest::qFail("The awaited condition never held.", where.file_name(), int(where.line()));
    return false;
}

// Delivers the events already posted to this thread and those they post in turn (timers that
// are not yet due excepted): the reactions queued by what just happened have run when it returns.
// A test shows that a reaction on this thread does not happen by flushing instead of sleeping;
// work on the thread pool is flushPool()'s, writes to the store are catchUp()'s.
void flush();

// Waits (within settleBound) for the work on the global thread pool to finish, then flushes what
// it posted: work that a test started has run to its end unless it waits on something else.
void flushPool();
