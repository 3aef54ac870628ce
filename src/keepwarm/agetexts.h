#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// How long ago something happened, in the terse house style ("3d ago", "2mo ago", "just now"), and
// those terse ages spelled out for screen readers. Fixed English words; only the clock time of
// minutesAgoText follows the user's locale.

// "never" without a date; else by whole days since the date: "today" (also for the future),
// "yesterday", "5d ago" up to 29 days, whole 30-day months "1mo ago" up to 364 days, then whole
// 365-day years "2y ago".
QString daysAgoText(const std::optional<QDateTime> &date, const QDateTime &now);

// "just now" under a minute (also for the future), "7 min ago" under an hour, else the date's clock
// time alone in the locale's short time format.
QString minutesAgoText(const QDateTime &date, const QDateTime &now);

// The text with every terse age ("3mo", "1d", "2y") spoken in words ("3 months", "1 day",
// "2 years"); text without a numeric character comes back unchanged.
QString spokenAgeText(const QString &text);
