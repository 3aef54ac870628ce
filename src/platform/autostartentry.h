#pragma once

#include <QString>

// Open at login: an XDG autostart entry that starts Velka with "--login".
// The entry's presence is the status, so a file removed elsewhere reads as off.
class AutostartEntry
{
public:
    // The autostart folder (XDG config home + "/autostart") is given explicitly by tests.
    explicit AutostartEntry(
        const QString &autostartFolder = defaultAutostartFolder(), const QString &program = {});

    static QString defaultAutostartFolder();

    bool isEnabled() const;
    // Writes or removes the entry; a failure is dropped, so callers read isEnabled() again.
    void setEnabled(bool enabled) const;

    QString entryPath() const;

private:
    QString m_folder;
    QString m_program;
};
