#pragma once

// Reads the page in front for quick capture. `front()` looks at the active window when the panel is
// asked to open (before the panel takes the focus): whether it is Velka's own, and which browser it
// is with its page title. `read()` then puts the find together: a link on the clipboard with the
// browser's page title, an address the browser shows as its title, or, without a browser in front,
// a link on the clipboard alone. Main thread; the window and the clipboard are injectable.

#include "capture/fronttab.h"

#include <QString>

#include <functional>
#include <optional>

struct ActiveWindow;
class Clipboard;

class FrontTabReader
{
public:
    struct Front
    {
        // The active window belongs to this process.
        bool isOwn = false;
        // The browser in front, by name; none for any other window or none known.
        std::optional<QString> browser;
        // The page's title that the browser's window shows.
        QString title;
        // Which program the window belongs to (its class, else its process); empty when unknown.
        QString program;

        friend bool operator==(const Front &, const Front &) = default;
    };

    using WindowSource = std::function<std::optional<ActiveWindow>()>;

    // The X server's active window and the shared clipboard unless given.
    explicit FrontTabReader(WindowSource window = {}, Clipboard *clipboard = nullptr);

    Front front() const;
    FrontTab::Result read(const Front &front) const;

    static FrontTabReader &shared();

private:
    WindowSource m_window;
    Clipboard *m_clipboard;
};
