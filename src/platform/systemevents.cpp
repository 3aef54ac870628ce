/*
 * Turns a single-shot timer and logind's sleep signal into dayChanged, clockJumped and wokeUp.
 * start() takes the first readings; each look() compares both clocks with the previous readings,
 * checks the date in m_zone and arms the next look. A wake goes through the same look(), which
 * also restarts the timer.
 */
#include "platform/systemevents.h"

#include "platform/clock.h"
#include "platform/platformlog.h"

#include <QElapsedTimer>

#include <cstdlib>

namespace {

qint64 monotonicMilliseconds()
{
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

SystemEvents::SystemEvents(
    const QDBusConnection &systemBus, const QTimeZone &zone, SteadyClock steady, QObject *parent)
    : QObject(parent)
    , m_systemBus(systemBus)
    , m_zone(zone.isValid() ? zone : QTimeZone::systemTimeZone())
    , m_steady(steady ? std::move(steady) : SteadyClock(monotonicMilliseconds))
{
    // Qt's default coarse timers may be late by a twentieth of their interval; midnight is a date.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SystemEvents::look);
}

void SystemEvents::start()
{
    m_lastWall = Clock::now();
    m_lastSteady = m_steady();
    m_today = m_lastWall.toTimeZone(m_zone).date();
    if (m_systemBus.isConnected()) {
        m_listensForSleep = m_systemBus.connect(QStringLiteral("org.freedesktop.login1"),
            QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
            QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
    }
    if (!m_listensForSleep)
        qCDebug(lcPlatform) << "No system bus to hear sleep and wake; the clock comparison stands in";
    arm();
}

void SystemEvents::look()
{
    const QDateTime wall = Clock::now();
    const qint64 steady = m_steady();
    // An invalid wall reading means there is nothing to compare with, as after a wake: this look
    // only takes new readings.
    if (m_lastWall.isValid()) {
        const qint64 expected = steady - m_lastSteady;
        const qint64 moved = m_lastWall.msecsTo(wall);
        // Stored before the signal goes out, so a slot that calls look() again doesn't report the
        // same jump twice.
        m_lastWall = wall;
        m_lastSteady = steady;
        // Either direction counts: with 60 s of steady time, a wall clock that moved 3660 s is
        // 3600 s off and jumped; one that moved 80 s is within tolerance.
        if (std::llabs(moved - expected) > jumpTolerance) {
            // untranslated: logged
            qCDebug(lcPlatform) << "The clock moved" << moved / 1000 << "s in" << expected / 1000
                                << "s of steady time";
            Q_EMIT clockJumped();
        }
    } else {
        m_lastWall = wall;
        m_lastSteady = steady;
    }
    const QDate today = wall.toTimeZone(m_zone).date();
    if (today != m_today) {
        m_today = today;
        Q_EMIT dayChanged();
    }
    arm();
}

int SystemEvents::msecsToNextLook() const
{
    const QDateTime now = Clock::now().toTimeZone(m_zone);
    const QDateTime midnight = QDateTime(now.date().addDays(1), QTime(0, 0), m_zone);
    // A zone whose clock change skips midnight may give no valid time here; the regular interval
    // then finds the new day.
    if (!midnight.isValid())
        return lookInterval;
    // A moment past midnight, so the look sees the new day.
    const qint64 toMidnight = now.msecsTo(midnight) + 1;
    // At 23:59:50.000 this gives 10001 ms, at noon the full 60000.
    return int(qBound(qint64(0), toMidnight, qint64(lookInterval)));
}

void SystemEvents::arm()
{
    m_timer.start(msecsToNextLook());
}

void SystemEvents::onPrepareForSleep(bool starting)
{
    if (starting)
        return;
    qCDebug(lcPlatform) << "The computer woke";
    // Steady time stood still during the sleep: take fresh readings so the sleep isn't also a jump.
    m_lastWall = QDateTime();
    // Runs before wokeUp, so today() is current and dayChanged has gone out when listeners hear of
    // the wake.
    look();
    Q_EMIT wokeUp();
}

#include "moc_systemevents.cpp"
