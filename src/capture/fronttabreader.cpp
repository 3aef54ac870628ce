/*
 * Finds the page in front by combining the active window with the clipboard. front() takes a
 * snapshot of the window, and read() works from that snapshot but looks at the clipboard only when
 * called, so a link copied between the two calls counts. The window source and the clipboard can
 * be replaced; otherwise the active window and the shared clipboard are used.
 */
#include "capture/fronttabreader.h"

#include "capture/activewindow.h"
#include "platform/clipboard.h"
#include "platform/sharedinstance.h"

#include <QCoreApplication>

FrontTabReader::FrontTabReader(WindowSource window, Clipboard *clipboard)
    : m_window(std::move(window))
    , m_clipboard(clipboard)
{
    // Calling an empty std::function throws, so front() relies on a source being set here.
    if (!m_window)
        m_window = [] { return ActiveWindow::read(); };
}

FrontTabReader &FrontTabReader::shared()
{
    if (FrontTabReader *installed = SharedInstance<FrontTabReader>::installed())
        return *installed;
    static FrontTabReader reader; // outside the application
    return reader;
}

FrontTabReader::Front FrontTabReader::front() const
{
    Front front;
    const std::optional<ActiveWindow> window = m_window();
    if (!window)
        return front;
    // A process id of 0 stands for unknown and never counts as this process.
    front.isOwn = window->pid != 0 && window->pid == QCoreApplication::applicationPid();
    // The class is preferred; without one the text is like "pid 1234", or empty when the id is
    // unknown too.
    front.program = !window->windowClass.isEmpty() ? window->windowClass
        : window->pid != 0                         ? QStringLiteral("pid ") + QString::number(window->pid)
                                                   : QString();
    // Returning before the browser lookup leaves `browser` unset for the program's own window.
    if (front.isOwn)
        return front;
    if (const std::optional<FrontTab::Browser> browser = FrontTab::browserFor(window->windowClass)) {
        front.browser = browser->name;
        front.title = FrontTab::pageTitle(window->title, *browser);
    }
    return front;
}

FrontTab::Result FrontTabReader::read(const Front &front) const
{
    // Velka's own window is no browser (front() names none for it), but a link the user copied is
    // taken from the clipboard as over any other program.
    const Clipboard &clipboard = m_clipboard ? *m_clipboard : Clipboard::shared();
    const std::optional<QString> link = FrontTab::clipboardLink(clipboard.text());
    if (front.browser) {
        // A copied link goes first, even when the window's title is an address itself.
        if (link)
            return FrontTab::Result::ofPage(FrontTab::Page { *link, front.title }, *front.browser);
        // A page without a title of its own shows its address as the window's title.
        FrontTab::Result shown = FrontTab::parseFrontTab(front.title);
        // parseFrontTab() accepts any title that begins with "http"; a title such as "http basics"
        // is turned down here because of its space.
        if (shown.kind == FrontTab::Result::Kind::page && FrontTab::clipboardLink(shown.page.url)) {
            // The title was only the address, so it is not passed on as a page title.
            shown.page.title.clear();
            shown.browser = *front.browser;
            return shown;
        }
        FrontTab::Result none = FrontTab::Result::nothingOpen();
        // Keeps the name, so the caller can say which browser showed nothing readable.
        none.browser = *front.browser;
        return none;
    }
    if (link)
        return FrontTab::Result::ofPage(FrontTab::Page { *link, QString() }, FrontTab::clipboardSource());
    return FrontTab::Result::notABrowser();
}
