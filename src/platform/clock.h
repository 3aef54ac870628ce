#pragma once

// The one source of the current time. Code asks Clock::now() instead of the
// system clock, so tests can pin time with a FixedClock and never sleep.

#include <QDateTime>
#include <QMutex>

#include <functional>

class Clock
{
public:
    // The current time in UTC, from the installed source (the system clock
    // unless a test replaced it). Safe to call from any thread.
    static QDateTime now();

    // Replaces the process-wide source; an empty function restores the system
    // clock. Meant for tests and for FixedClock.
    static void setSource(std::function<QDateTime()> source);
    static void resetSource() { setSource({}); }
};

// A clock that stands still until told otherwise. While it lives it is the
// source of Clock::now(); destroying it restores the system clock.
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

private:
    mutable QMutex m_mutex;
    QDateTime m_now;
};
