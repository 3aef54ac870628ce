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
    // The moment in milliseconds since the epoch; only meaningful when it is valid.
    bool isValid() const { return m_valid; }
    qint64 nowMs() const { return m_nowMs; }

private:
    bool m_valid = false;
    qint64 m_nowMs = 0;
};
