#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// Runs "after it changed" reactions the way the window's views expect them: Qt signals fire at once
// and in the middle of a change, so a reaction here runs after the current turn instead (one queued
// call for every burst of changes), gets the value it last saw and the value now, is skipped when the
// value came back to what it last saw, and runs in the order the reactions were declared. A reaction
// that changes watched values makes another pass follow, so chains settle in declaration order.
class Reactor : public QObject
{
    Q_OBJECT

public:
    explicit Reactor(QObject *parent = nullptr);

    // Declares a reaction. `read` gives the watched value; it is read now, so the reaction runs only
    // on a later change. With `alsoAtStart` it also runs once in the first pass (old and new equal),
    // for reactions that check the state when the window first shows.
    template <typename T>
    void watch(std::function<T()> read, std::function<void(const T &before, const T &now)> react,
        bool alsoAtStart = false)
    {
        auto last = std::make_shared<T>(read());
        auto pendingStart = std::make_shared<bool>(alsoAtStart);
        m_checks.push_back([read = std::move(read), react = std::move(react), last, pendingStart]() {
            T now = read();
            if (*pendingStart) {
                *pendingStart = false;
                *last = now;
                react(now, now);
                return;
            }
            if (now == *last)
                return;
            T before = std::exchange(*last, now);
            react(before, now);
        });
        if (alsoAtStart)
            schedule();
    }

    // Wakes the reactor whenever `signal` fires.
    template <typename Sender, typename Signal> void listen(const Sender *sender, Signal signal)
    {
        connect(sender, signal, this, &Reactor::schedule);
    }

    // Asks for a pass after the current turn; repeated calls before it runs give one pass.
    void schedule();
    // Runs the pending passes now (tests, and code that must see the settled state).
    void settle();
    bool isPending() const { return m_scheduled; }

private:
    void runPass();

    std::vector<std::function<void()>> m_checks;
    bool m_scheduled = false;
    bool m_running = false;
};
