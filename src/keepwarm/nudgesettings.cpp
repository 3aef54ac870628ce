/*
 * Turns the entries stored in Defaults into a plain settings struct and writes the reminder date
 * back. read() fills the struct through the static readers, which can also be called one at a
 * time. Nothing is cached here, so a changed entry shows at the next read.
 */
#include "keepwarm/nudgesettings.h"

#include "platform/defaults.h"

#include <QTimeZone>

#include <cmath>

const QString NudgeSettings::goingColdKey = QStringLiteral("nudge.goingCold");
const QString NudgeSettings::meetingsKey = QStringLiteral("nudge.meetings");
const QString NudgeSettings::hourKey = QStringLiteral("nudge.hour");
const QString NudgeSettings::remindAtKey = QStringLiteral("nudge.remindAt");
const QString NudgeSettings::dockBadgeKey = QStringLiteral("dock.badge");

namespace {

QDateTime referenceDate()
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
}

// Ten thousand years either way of the reference date: beyond that no date is meant.
constexpr double farthestSeconds = 10000.0 * 366 * 24 * 3600;

} // namespace

NudgeSettings NudgeSettings::read(const Defaults &defaults)
{
    NudgeSettings settings;
    settings.goingCold = flag(defaults, goingColdKey);
    settings.meetings = flag(defaults, meetingsKey);
    settings.hour = nudgeHour(defaults);
    settings.remindAt = storedRemindAt(defaults);
    settings.dockBadge = flag(defaults, dockBadgeKey);
    return settings;
}

int NudgeSettings::nudgeHour(const Defaults &defaults)
{
    if (defaults.kind(hourKey) != Defaults::Kind::integer)
        return defaultHour;
    // Clamped as a 64-bit number before the cast, so a huge stored value such as 4294967301 gives
    // 23 instead of wrapping round to 5.
    return int(qBound(qint64(0), defaults.intValue(hourKey, defaultHour), qint64(23)));
}

std::optional<QDateTime> NudgeSettings::storedRemindAt(const Defaults &defaults)
{
    const Defaults::Kind kind = defaults.kind(remindAtKey);
    if (kind != Defaults::Kind::number && kind != Defaults::Kind::integer)
        return std::nullopt;
    const double seconds = defaults.doubleValue(remindAtKey, 0);
    // Tested before llround, whose result is unspecified for NaN, infinity or a value too large
    // for it.
    if (!std::isfinite(seconds) || std::abs(seconds) > farthestSeconds)
        return std::nullopt;
    // Rounds to the nearest millisecond, so a date written by setRemindAt survives the division by
    // 1000 there.
    const QDateTime date = referenceDate().addMSecs(qint64(std::llround(seconds * 1000)));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void NudgeSettings::setRemindAt(Defaults &defaults, const QDateTime &date)
{
    defaults.setDouble(remindAtKey, double(referenceDate().msecsTo(date)) / 1000.0);
}

bool NudgeSettings::flag(const Defaults &defaults, const QString &key)
{
    return defaults.boolValue(key, false);
}
