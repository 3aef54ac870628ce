#include "share/coveredbeat.h"

#include <QTimer>

CoveredBeat::CoveredBeat(QObject *parent)
    : QObject(parent)
    , m_later([](std::chrono::milliseconds delay, QObject *context, std::function<void()> action) {
        QTimer::singleShot(delay, context, std::move(action));
    })
{ }

void CoveredBeat::run(bool celebrate, bool reduceMotion, std::function<void()> lower)
{
    cancel();
    if (!celebrate)
        return;
    m_lower = std::move(lower);
    if (reduceMotion) {
        if (const auto lowerIt = std::exchange(m_lower, {}))
            lowerIt();
        return;
    }
    m_running = true;
    step(++m_run, 0);
}

void CoveredBeat::cancel()
{
    if (!m_running)
        return;
    // The waits end at once and the steps after them still run: at rest, flag lowered.
    ++m_run;
    m_running = false;
    setBeat(false);
    if (const auto lower = std::exchange(m_lower, {}))
        lower();
}

void CoveredBeat::step(quint64 run, int stage)
{
    if (run != m_run)
        return;
    if (stage == 4) {
        m_running = false;
        if (const auto lower = std::exchange(m_lower, {}))
            lower();
        return;
    }
    // Stages 0 and 2 grow the flame, 1 and 3 settle it; each is followed by a pause.
    setBeat(stage % 2 == 0);
    m_later(pause, this, [this, run, stage] { step(run, stage + 1); });
}

void CoveredBeat::setBeat(bool beat)
{
    if (m_beat == beat)
        return;
    m_beat = beat;
    Q_EMIT beatChanged(beat);
}

#include "moc_coveredbeat.cpp"
