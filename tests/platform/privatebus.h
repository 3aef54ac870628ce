#pragma once

// A private D-Bus daemon for one test: started with the test, stopped with it, with nothing on the
// bus but what the test puts there.

#include <QProcess>
#include <QString>

class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Empty when dbus-daemon could not be started.
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
