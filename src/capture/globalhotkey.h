#pragma once

// The one combination that opens and closes quick capture from any program. Each registration lets
// the previous combination go first, so at most one is held; "off" holds none. When another
// program holds the combination, `isTaken` turns true and the settings say so. Where no desktop
// lets a program grab a key for the whole session (Wayland, or no X server at all), the shortcut is
// unavailable: nothing is grabbed and the settings give the reason. Main thread only.

#include "capture/quickcaptureshortcut.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class HotKeyBackend;

class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    explicit GlobalHotKey(QObject *parent = nullptr);
    ~GlobalHotKey() override;

    // The application's one instance, on the X server when the session has one.
    static GlobalHotKey &shared();

    // Grabs on the session's X server, or says why the shortcut cannot work here.
    void useSessionKeys();
    // The desktop to grab on; none makes the shortcut unavailable with the reason given.
    void setBackend(std::unique_ptr<HotKeyBackend> backend, const QString &unavailableReason = QString());
    HotKeyBackend *backend() const { return m_backend.get(); }

    void registerShortcut(QuickCaptureShortcut::Choice choice);

    std::optional<QuickCaptureShortcut::Grab> registered() const { return m_registered; }
    // The last registration failed because another program holds the combination.
    bool isTaken() const { return m_taken; }
    bool isAvailable() const { return m_backend != nullptr; }
    // Why the shortcut cannot work here; empty while it can.
    QString unavailableReason() const { return m_backend ? QString() : m_unavailable; }
    // The settings' line under the shortcut: the reason it cannot work, that another program holds
    // it, or nothing.
    QString settingsWarning() const;

    static QString takenText();
    static QString waylandText();
    static QString noDisplayText();

Q_SIGNALS:
    void takenChanged(bool taken);
    // The registered combination was pressed.
    void activated();

private:
    void setTaken(bool taken);
    void pressed();

    std::unique_ptr<HotKeyBackend> m_backend;
    QString m_unavailable;
    std::optional<QuickCaptureShortcut::Grab> m_registered;
    bool m_taken = false;
};
