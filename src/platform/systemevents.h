#pragma once

#include <QDBusConnection>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QTimer>

#include <functional>

// What happens to the computer's time while Velka runs: a new day begins (local midnight), the
// computer wakes from sleep, the clock is set. Timers count steady time, so whatever waits for a
// date on the clock re-arms on these.
//
// The wall clock is Clock::now(); the steady clock is the monotonic clock (injectable for tests).
// A periodic look compares the two: when the wall clock moved more than the steady clock allows,
// the clock jumped. The wake comes from logind's PrepareForSleep(false) on the system bus; without
// a system bus (or without logind) the periodic look still finds the jump a sleep leaves behind.
class SystemEvents : public QObject
{
    Q_OBJECT

public:
    // Milliseconds of steady time since some fixed moment.
    using SteadyClock = std::function<qint64()>;

    // How often the clocks are compared, and how far apart they may drift before it counts as a jump.
    static constexpr int lookInterval = 60 * 1000;
    static constexpr qint64 jumpTolerance = 30 * 1000;

    explicit SystemEvents(const QDBusConnection &systemBus = QDBusConnection::systemBus(),
        const QTimeZone &zone = QTimeZone::systemTimeZone(), SteadyClock steady = {},
        QObject *parent = nullptr);

    // Takes the clocks' first readings, listens for sleep and arms the timer.
    void start();
    // Compares the clocks now: emits clockJumped and dayChanged as they apply, then re-arms.
    void look();

    QDate today() const { return m_today; }
    QTimeZone zone() const { return m_zone; }
    bool listensForSleep() const { return m_listensForSleep; }
    // The next look, in milliseconds: at most lookInterval, and never past the next local midnight.
    int msecsToNextLook() const;

Q_SIGNALS:
    void dayChanged();
    void wokeUp();
    void clockJumped();

private Q_SLOTS:
    void onPrepareForSleep(bool starting);

private:
    void arm();

    QDBusConnection m_systemBus;
    QTimeZone m_zone;
    SteadyClock m_steady;
    QTimer m_timer;
    QDate m_today;
    QDateTime m_lastWall;
    qint64 m_lastSteady = 0;
    bool m_listensForSleep = false;
};
