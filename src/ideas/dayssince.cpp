/*
 * Subtracts a date's epoch milliseconds from a moment converted once at construction; 43,200,000
 * milliseconds of difference give 0.5 days.
 */
#include "ideas/dayssince.h"

DaysSince::DaysSince(const QDateTime &now)
    : m_valid(now.isValid())
    , m_nowMs(m_valid ? now.toMSecsSinceEpoch() : 0)
{ }

double DaysSince::operator()(const QDateTime &date) const
{
    // As QDateTime::msecsTo: nothing between invalid dates.
    if (!m_valid || !date.isValid())
        return 0.0;
    return double(m_nowMs - date.toMSecsSinceEpoch()) / 86400000.0;
}
