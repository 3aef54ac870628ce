#pragma once

// A notice that passes: it shows a sentence and takes it away a fixed time later, but only when it
// still shows that same sentence, so a newer notice is never cleared by an older one's timer. The
// timer comes from the owner, so tests run time forward without waiting. Main thread only.

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class PassingNotice : public QObject
{
    Q_OBJECT

public:
    // Runs `action` after `delay` on the main thread while `context` lives.
    using Later = std::function<void(
        std::chrono::milliseconds delay, QObject *context, std::function<void()> action)>;

    struct Shown
    {
        QString text;
        bool warning = false;

        friend bool operator==(const Shown &, const Shown &) = default;
    };

    explicit PassingNotice(std::chrono::milliseconds lifetime, QObject *parent = nullptr);

    // A timer of QTimer::singleShot; the default.
    static Later realTimer();
    void setLater(Later later) { m_later = std::move(later); }

    std::optional<Shown> shown() const { return m_shown; }
    std::chrono::milliseconds lifetime() const { return m_lifetime; }
    // Shows the sentence now; nothing happens for none.
    void show(const std::optional<QString> &text, bool warning = false);
    void clear();

Q_SIGNALS:
    void changed();

private:
    std::chrono::milliseconds m_lifetime;
    Later m_later;
    std::optional<Shown> m_shown;
};
