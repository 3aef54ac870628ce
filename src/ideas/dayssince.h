#pragma once

#include <QDateTime>

// Fractional days from a date to the run's moment, negative for a future date.
struct DaysSince
{
    QDateTime now;
    double operator()(const QDateTime &date) const;
};
