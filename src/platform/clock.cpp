#include "platform/clock.h"

#include <QMutexLocker>

namespace {

QMutex sourceMutex;
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> installed;
    return installed;
}

} // namespace

QDateTime Clock::now()
{
    std::function<QDateTime()> current;
    {
        QMutexLocker locker(&sourceMutex);
        current = source();
    }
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
    : m_now(at.toUTC())
{
    Clock::setSource([this] { return now(); });
}

FixedClock::~FixedClock()
{
    Clock::resetSource();
}

QDateTime FixedClock::now() const
{
    QMutexLocker locker(&m_mutex);
    return m_now;
}

void FixedClock::set(const QDateTime &at)
{
    QMutexLocker locker(&m_mutex);
    m_now = at.toUTC();
}

void FixedClock::advanceMilliseconds(qint64 milliseconds)
{
    QMutexLocker locker(&m_mutex);
    m_now = m_now.addMSecs(milliseconds);
}
