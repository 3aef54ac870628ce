#pragma once

// SIGTERM (what a session sends at logout) and SIGINT (Ctrl+C in a terminal) end Velka the way Quit
// does: the handler only notes the signal; the quit itself runs on the main thread's event loop,
// so the database is closed and the socket removed as on any other quit.

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; quit runs on this thread once per signal received.
    explicit QuitSignals(std::function<void()> quit, QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    // Whether the handlers are in place.
    bool isInstalled() const { return m_notifier != nullptr; }

private:
    std::function<void()> m_quit;
    QSocketNotifier *m_notifier = nullptr;
};
