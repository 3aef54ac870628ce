#pragma once

#include <QDateTime>

// Fractional days from a date to the run's moment, negative for a future date.
// A run asks this of tens of thousands of dates, so the moment is turned into
// milliseconds once.
class DaysSince
{
public:
    DaysSince(const QDateTime &now);

    double operator()(const QDateTime &date) const;

private:
    bool m_valid = false;
    qint64 m_nowMs = 0;
};
