#pragma once

// The one source of the current time. Code asks Clock::now() instead of the
// system clock, so tests can pin time with a FixedClock and never sleep.

#include <QDateTime>
#include <QMutex>

#include <functional>
#include <memory>

class Clock
{
public:
    // The current time in UTC, from the installed source (the system clock
    // unless a test replaced it). Safe to call from any thread.
    static QDateTime now();

    // Replaces the process-wide source; an empty function restores the system
    // clock. A living FixedClock stands in front of this source.
    static void setSource(std::function<QDateTime()> source);
    static void resetSource() { setSource({}); }
};

// A clock that stands still until told otherwise. While it lives it is the
// source of Clock::now(); the most recently made living FixedClock wins, and
// destroying one gives the time back to whichever clock was in force before it
// (another FixedClock or the system clock), in whatever order they go. A
// reading taken on another thread while the clock is destroyed still sees
// valid state: the time is shared with the reader, not borrowed from `this`.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime &at);
    ~FixedClock();
    FixedClock(const FixedClock &) = delete;
    FixedClock &operator=(const FixedClock &) = delete;

    QDateTime now() const;
    void set(const QDateTime &at);
    void advanceMilliseconds(qint64 milliseconds);
    void advanceSeconds(qint64 seconds) { advanceMilliseconds(seconds * 1000); }

    // The time a fixed clock holds, shared with Clock::now() while it reads.
    struct State
    {
        mutable QMutex mutex;
        QDateTime now;
    };

private:
    std::shared_ptr<State> m_state;
};
