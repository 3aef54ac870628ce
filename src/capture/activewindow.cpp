/*
 * Asks the X server which window is active and copies out its title, class and process id. atom
 * turns a property name into the server's number, property fetches the bytes, and cardinal reads a
 * number from them; read chains these on one connection. Once a window is found, a property it
 * lacks leaves its field empty or 0 instead of failing the whole read.
 */
#include "capture/activewindow.h"

#include "capture/capturelog.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The 1 asks for an existing atom only, so an unknown name comes back as XCB_ATOM_NONE, which
// property answers with nullopt.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, quint16(qstrlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// The property's bytes when it has the type asked for (any type for XCB_ATOM_ANY).
std::optional<QByteArray> property(
    xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    if (name == XCB_ATOM_NONE)
        return std::nullopt;
    // The length counts 32-bit units, so at most 4096 × 4 = 16384 bytes come back and a longer
    // value is cut.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<QByteArray> value;
    // On a type mismatch the server still replies, with the real type and no bytes, so having a
    // reply is not enough.
    if (reply->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || reply->type == type)) {
        value = QByteArray(
            static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return value;
}

std::optional<quint32> cardinal(const std::optional<QByteArray> &bytes)
{
    if (!bytes || bytes->size() < 4)
        return std::nullopt;
    quint32 value = 0;
    std::memcpy(&value, bytes->constData(), 4);
    return value;
}

} // namespace

std::optional<ActiveWindow> ActiveWindow::read(const QString &display)
{
    // An X server running under Wayland knows only its own X clients, so it is not asked.
    if (qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return std::nullopt;
    const QByteArray name = (display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display).toLocal8Bit();
    if (name.isEmpty())
        return std::nullopt;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(name.constData(), &screenNumber);
    // xcb_connect reports failure through a connection in an error state, which must be
    // disconnected as well.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return std::nullopt;
    }
    std::optional<ActiveWindow> found;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // For display :0.1 the number is 1, so one step is taken; a number past the last screen ends
    // with rem at 0 and no window.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (screens.rem) {
        const xcb_window_t root = screens.data->root;
        const std::optional<quint32> active
            = cardinal(property(connection, root, atom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW));
        if (active && *active != XCB_WINDOW_NONE) {
            ActiveWindow window;
            const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
            if (const auto title = property(connection, *active, atom(connection, "_NET_WM_NAME"), utf8))
                window.title = QString::fromUtf8(*title);
            else if (const auto legacy = property(connection, *active, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                window.title = QString::fromLatin1(*legacy);
            if (const auto classes = property(connection, *active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
                // Two texts, each ending in a zero byte: the instance, then the class.
                const QList<QByteArray> parts = classes->split('\0');
                // The bytes "term", zero, "Term", zero split into term, Term and an empty part,
                // and Term is used. value(1) gives an empty text when there is no second part.
                const QString instance
                    = parts.value(0).isEmpty() ? QString() : QString::fromLatin1(parts.value(0));
                const QString className = QString::fromLatin1(parts.value(1));
                window.windowClass = className.isEmpty() ? instance : className;
            }
            window.pid
                = cardinal(property(connection, *active, atom(connection, "_NET_WM_PID"), XCB_ATOM_CARDINAL))
                      .value_or(0);
            found = window;
        }
    }
    xcb_disconnect(connection);
    return found;
}
