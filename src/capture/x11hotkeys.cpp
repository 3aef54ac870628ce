/*
 * Holds passive key grabs on an X root window and turns the presses that come back into a signal.
 * connectTo() opens the connection and finds the root window, and the object it makes owns both
 * the connection and a notifier on its socket. grab() and release() go through the same key codes
 * and modifier variants, so one undoes the other. The notifier wakes readEvents(), which empties
 * xcb's queue and emits pressed().
 */
#include "capture/x11hotkeys.h"

#include "capture/capturelog.h"
#include "capture/globalhotkey.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// The X error code of a request that touches what another client holds.
constexpr quint8 badAccess = 10;

} // namespace

X11HotKeys::X11HotKeys(xcb_connection_t *connection, quint32 root)
    : m_connection(connection)
    , m_root(root)
{
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeys::readEvents);
}

// The X server drops a client's grabs when its connection closes, so no release() is needed first.
X11HotKeys::~X11HotKeys()
{
    xcb_disconnect(m_connection);
}

std::unique_ptr<HotKeyBackend> X11HotKeys::open(QString *unavailableReason)
{
    // Checked before DISPLAY, which is usually set in a Wayland session too, for XWayland.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // A grab through XWayland only sees keys typed into other X11 programs.
        if (unavailableReason)
            *unavailableReason = GlobalHotKey::waylandText();
        return nullptr;
    }
    std::unique_ptr<X11HotKeys> made = connectTo(qEnvironmentVariable("DISPLAY"));
    if (!made && unavailableReason)
        *unavailableReason = GlobalHotKey::noDisplayText();
    return made;
}

std::unique_ptr<X11HotKeys> X11HotKeys::connectTo(const QString &display)
{
    if (display.isEmpty())
        return nullptr;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // xcb_connect() hands back an object even when it fails, and that object must still be given
    // to xcb_disconnect().
    if (!connection || xcb_connection_has_error(connection)) {
        qCDebug(lcCapture) << "No X server at" << display << "for the quick capture shortcut";
        if (connection)
            xcb_disconnect(connection);
        return nullptr;
    }
    // The screen number comes from the display name: ":0.1" gives 1, so the loop steps once. `rem`
    // reaches 0 when the server has fewer screens than that.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11HotKeys>(new X11HotKeys(connection, screens.data->root));
}

QList<quint8> X11HotKeys::keycodesOf(quint32 keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const quint8 first = setup->min_keycode;
    const int count = int(setup->max_keycode) - first + 1;
    QList<quint8> found;
    xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, first, quint8(count)), nullptr);
    if (!reply)
        return found;
    // A flat table with `perCode` symbols for each key code. With `first` 8 and 7 symbols per
    // code, index 15 is code 2, column 1, which is key code 10. It points into the reply, so the
    // reply is freed only after the loop.
    const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(reply);
    const int perCode = reply->keysyms_per_keycode;
    for (int code = 0; code < count; ++code) {
        for (int column = 0; column < perCode; ++column) {
            if (symbols[code * perCode + column] == keysym) {
                found.append(quint8(first + code));
                // A code counts once, even when several of its columns carry the symbol.
                break;
            }
        }
    }
    std::free(reply);
    return found;
}

// X compares the modifier state exactly, so a grab without the lock bits would miss the key while
// Caps Lock is on.
QList<quint16> X11HotKeys::modifierVariants(quint16 modifiers)
{
    using S = QuickCaptureShortcut;
    return { modifiers, quint16(modifiers | S::lockMask), quint16(modifiers | S::mod2Mask),
        quint16(modifiers | S::lockMask | S::mod2Mask) };
}

// Sends every request before checking any, so the server works on them together: two key codes
// make eight requests. It is all or nothing for the caller.
HotKeyBackend::Result X11HotKeys::grab(const QuickCaptureShortcut::Grab &combination)
{
    const QList<quint8> codes = keycodesOf(combination.keysym);
    if (codes.isEmpty())
        return Result::failed;
    QList<xcb_void_cookie_t> cookies;
    for (const quint8 code : codes) {
        for (const quint16 modifiers : modifierVariants(combination.modifiers)) {
            cookies.append(xcb_grab_key_checked(
                m_connection, 1, m_root, modifiers, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    // `taken` outranks `failed`, whichever error comes first.
    Result result = Result::grabbed;
    for (const xcb_void_cookie_t cookie : std::as_const(cookies)) {
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            if (error->error_code == badAccess)
                result = Result::taken;
            else if (result == Result::grabbed)
                result = Result::failed;
            std::free(error);
        }
    }
    // Some variants may have been granted before another was refused; they are given back.
    if (result != Result::grabbed)
        release(combination);
    return result;
}

void X11HotKeys::release(const QuickCaptureShortcut::Grab &combination)
{
    for (const quint8 code : keycodesOf(combination.keysym)) {
        for (const quint16 modifiers : modifierVariants(combination.modifiers))
            xcb_ungrab_key(m_connection, code, m_root, modifiers);
    }
    // A round trip, so the key is free on the server when this returns: another program (or a grab
    // of ours on another connection) may take it at once.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

void X11HotKeys::readEvents()
{
    // One wake-up may stand for several events, so the queue is read until it is empty. The mask
    // removes the bit that marks events sent by a client: 0x82 becomes 2, XCB_KEY_PRESS.
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
        const bool press = (event->response_type & 0x7f) == XCB_KEY_PRESS;
        std::free(event);
        if (press)
            Q_EMIT pressed();
    }
    // A closed socket stays readable, so the notifier would fire without end if left enabled.
    if (xcb_connection_has_error(m_connection)) {
        qCWarning(lcCapture) << "The X server closed the quick capture shortcut's connection";
        m_notifier->setEnabled(false);
    }
}

#include "moc_x11hotkeys.cpp"
