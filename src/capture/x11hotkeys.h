#pragma once

// The global hot key on an X server: a connection of its own (so it works whatever Qt draws
// with), a passive grab of the combination on the root window for every key code that carries the
// key and with Caps Lock and Num Lock either way, and the presses read off the connection's socket.
// The X server refuses a grab that another client holds with BadAccess: that is `taken`.

#include "capture/hotkeybackend.h"

#include <QList>
#include <QString>

#include <memory>

class QSocketNotifier;
struct xcb_connection_t;

class X11HotKeys : public HotKeyBackend
{
    Q_OBJECT

public:
    ~X11HotKeys() override;

    // The backend of this session, or none with the reason the shortcut cannot work: a Wayland
    // session, or no X server to talk to.
    static std::unique_ptr<HotKeyBackend> open(QString *unavailableReason);
    // A connection to the named display (":99"); none when it cannot be reached.
    static std::unique_ptr<X11HotKeys> connectTo(const QString &display);

    Result grab(const QuickCaptureShortcut::Grab &combination) override;
    void release(const QuickCaptureShortcut::Grab &combination) override;

    // The key codes that carry the key symbol in the server's keyboard map.
    QList<quint8> keycodesOf(quint32 keysym) const;

private:
    X11HotKeys(xcb_connection_t *connection, quint32 root);
    void readEvents();
    // The grab and its variants with the lock modifiers.
    static QList<quint16> modifierVariants(quint16 modifiers);

    xcb_connection_t *m_connection;
    quint32 m_root;
    QSocketNotifier *m_notifier = nullptr;
};
