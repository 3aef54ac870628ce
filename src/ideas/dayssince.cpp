#include "ideas/dayssince.h"

double DaysSince::operator()(const QDateTime &date) const
{
    return double(date.msecsTo(now)) / 86400000.0;
}
