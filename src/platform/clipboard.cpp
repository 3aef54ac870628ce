/*
 * Hands out the installed clipboard, or a function-local SystemClipboard when there is none, which
 * passes plain text to and from QClipboard.
 */
#include "platform/clipboard.h"
#include "platform/sharedinstance.h"

#include <QClipboard>
#include <QGuiApplication>

Clipboard &Clipboard::shared()
{
    if (Clipboard *installed = SharedInstance<Clipboard>::installed())
        return *installed;
    static SystemClipboard system; // outside the application
    return system;
}

void Clipboard::setShared(std::shared_ptr<Clipboard> clipboard)
{
    SharedInstance<Clipboard>::install(std::move(clipboard));
}

void SystemClipboard::setText(const QString &text)
{
    // A null clipboard makes this do nothing, and makes text() return an empty string.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString SystemClipboard::text() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        return clipboard->text();
    return {};
}
