#pragma once

// The flame of the everyone-covered row: when the share's celebration is raised it grows and
// settles twice (0.4 s each way, 0.42 s apart) and then lowers the celebration; under reduce
// motion it lowers it at once and nothing moves. A beat cut short finishes at once, at rest with
// the celebration lowered. The row's view draws `isBeating()` as the flame's scale. Main thread.

#include <QObject>

#include <chrono>
#include <functional>

class CoveredBeat : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds pause { 420 };
    static constexpr std::chrono::milliseconds animation { 400 };
    static constexpr double beatScale = 1.12;

    // Runs `action` after `delay` unless `context` is gone by then.
    using Later = std::function<void(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>;

    explicit CoveredBeat(QObject *parent = nullptr);
    void setLater(Later later) { m_later = std::move(later); }

    // The row came on screen, or the celebration flag changed: runs the beat for its new value.
    // `lower` lowers the flag.
    void run(bool celebrate, bool reduceMotion, std::function<void()> lower);
    // Cuts a running beat short (the row went away).
    void cancel();

    bool isBeating() const { return m_beat; }
    double scale() const { return m_beat ? beatScale : 1.0; }

Q_SIGNALS:
    // The flame grows (true) or settles (false), in an ease-out animation of 0.4 s.
    void beatChanged(bool beat);

private:
    void step(quint64 run, int stage);
    void setBeat(bool beat);

    Later m_later;
    std::function<void()> m_lower;
    quint64 m_run = 0;
    bool m_running = false;
    bool m_beat = false;
};
