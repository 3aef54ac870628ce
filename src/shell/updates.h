#pragma once

#include <QObject>

// The software-update wrapper. Velka is updated by the system's package manager, so no update feed
// is configured: `isConfigured` is false for good, no updater is ever made, the flags stay false, and
// the "Check for Updates…" item and the settings window's update rows stay hidden.
class Updates : public QObject
{
    Q_OBJECT

public:
    static Updates &shared();

    bool isConfigured() const { return false; }
    bool canCheck() const { return m_canCheck; }
    bool checksAutomatically() const { return m_checksAutomatically; }
    bool installsAutomatically() const { return m_installsAutomatically; }
    // Without an updater only the mirrors change.
    void setChecksAutomatically(bool on);
    void setInstallsAutomatically(bool on);

    // Starts the updater when configured: never here. Safe to call again.
    void start() { }
    // Asks the updater to check now: there is none, so nothing happens.
    void checkNow() { }

Q_SIGNALS:
    void canCheckChanged();
    void checksAutomaticallyChanged();
    void installsAutomaticallyChanged();

private:
    bool m_canCheck = false;
    bool m_checksAutomatically = false;
    bool m_installsAutomatically = false;
};
