#pragma once

// Tells when the Secret Service on the session bus deletes an item or a
// whole collection, whoever asked for it (Velka, a keyring manager,
// secret-tool). The signals carry only object paths, so the listener asks the
// keyring itself what is left.

#include <QDBusConnection>
#include <QObject>

#include <functional>

class KeyringRemovals : public QObject
{
    Q_OBJECT

public:
    KeyringRemovals(const QDBusConnection &bus, std::function<void()> removed, QObject *parent = nullptr);

private Q_SLOTS:
    void removal();

private:
    std::function<void()> m_removed;
};
