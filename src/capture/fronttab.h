#pragma once

// What the page in front is, as quick capture reads it. No Linux desktop tells another program the
// address of a browser's front tab, so the reader puts together what it can: the active window's
// title and class (which browser it is, and the page's title), and a link the user copied. Pure
// parsing here; FrontTabReader does the reading. Safe on any thread.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct FrontTab
{
    struct Page
    {
        // The address, trimmed.
        QString url;
        // The page's title, trimmed; may be empty.
        QString title;

        friend bool operator==(const Page &, const Page &) = default;
    };

    struct Result
    {
        enum class Kind {
            // The page was read.
            page,
            // Nothing in front is a browser, and the clipboard holds no link.
            notABrowser,
            // A browser is in front but shows nothing readable.
            nothingOpen,
        };

        Kind kind = Kind::nothingOpen;
        Page page;
        // Where the page came from: the browser's name, or "the clipboard".
        QString browser;

        static Result ofPage(const Page &page, const QString &browser)
        {
            return { Kind::page, page, browser };
        }
        static Result notABrowser() { return { Kind::notABrowser, {}, {} }; }
        static Result nothingOpen() { return { Kind::nothingOpen, {}, {} }; }

        friend bool operator==(const Result &, const Result &) = default;
    };

    // A browser this reader knows by its window class.
    struct Browser
    {
        // The window's WM_CLASS class names, lower-cased.
        QStringList windowClasses;
        // Its name in sentences ("Reading Firefox…", "from Firefox").
        QString name;
        // What the browser adds after the page's title, the separator included.
        QStringList titleSuffixes;
    };

    static const QList<Browser> &browsers();
    // The browser whose window class this is (letter case aside), or none.
    static std::optional<Browser> browserFor(const QString &windowClass);

    // The text "address, line feed, title": the page when the address begins with "http", else
    // nothing open. Line feeds after the first stay in the title.
    static Result parseFrontTab(const QString &text);
    // The page's title in a browser window's title: the browser's suffix (and anything after it,
    // such as a profile name) taken off, trimmed; empty when the window shows only the browser's
    // name.
    static QString pageTitle(const QString &windowTitle, const Browser &browser);
    // The link the clipboard holds: its whole text, trimmed, when that is one http or https address
    // with a host and without white space inside; none otherwise.
    static std::optional<QString> clipboardLink(const QString &text);
    // Where a page taken from the clipboard came from, as the hints name it.
    static QString clipboardSource();
};
