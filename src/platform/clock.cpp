/*
 * Answers the time from the newest living FixedClock, else from the installed source, else from
 * the system clock. One mutex guards the list of fixed clocks and the source; another inside each
 * State guards its time.
 */
#include "platform/clock.h"

#include <QList>
#include <QMutexLocker>

namespace {

QMutex sourceMutex;

std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> installed;
    return installed;
}

// The fixed clocks alive now, oldest first; the last one is in force.
QList<std::shared_ptr<FixedClock::State>> &fixedClocks()
{
    static QList<std::shared_ptr<FixedClock::State>> clocks;
    return clocks;
}

QDateTime readState(const FixedClock::State &state)
{
    QMutexLocker locker(&state.mutex);
    return state.now;
}

} // namespace

QDateTime Clock::now()
{
    // Both are copies taken under the lock and used after it is released, so a source that calls
    // setSource() itself can't deadlock.
    std::shared_ptr<FixedClock::State> fixed;
    std::function<QDateTime()> current;
    {
        QMutexLocker locker(&sourceMutex);
        if (!fixedClocks().isEmpty())
            fixed = fixedClocks().constLast();
        else
            current = source();
    }
    if (fixed)
        return readState(*fixed);
    if (current)
        return current().toUTC();
    return QDateTime::currentDateTimeUtc();
}

void Clock::setSource(std::function<QDateTime()> newSource)
{
    QMutexLocker locker(&sourceMutex);
    source() = std::move(newSource);
}

FixedClock::FixedClock(const QDateTime &at)
    : m_state(std::make_shared<State>())
{
    // Set before the state enters the list, so no reader can find it without a time.
    m_state->now = at.toUTC();
    QMutexLocker locker(&sourceMutex);
    fixedClocks().append(m_state);
}

FixedClock::~FixedClock()
{
    QMutexLocker locker(&sourceMutex);
    // Removed by identity, not position: with A and then B alive, destroying A leaves B in force.
    fixedClocks().removeOne(m_state);
}

QDateTime FixedClock::now() const
{
    return readState(*m_state);
}

void FixedClock::set(const QDateTime &at)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->now = at.toUTC();
}

void FixedClock::advanceMilliseconds(qint64 milliseconds)
{
    QMutexLocker locker(&m_state->mutex);
    m_state->now = m_state->now.addMSecs(milliseconds);
}
