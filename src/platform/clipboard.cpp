#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex clipboardMutex;

std::shared_ptr<Clipboard> &clipboardSlot()
{
    static std::shared_ptr<Clipboard> slot;
    return slot;
}

} // namespace

Clipboard &Clipboard::shared()
{
    QMutexLocker lock(&clipboardMutex);
    std::shared_ptr<Clipboard> &slot = clipboardSlot();
    if (!slot)
        slot = std::make_shared<SystemClipboard>();
    return *slot;
}

void Clipboard::setShared(std::shared_ptr<Clipboard> clipboard)
{
    QMutexLocker lock(&clipboardMutex);
    clipboardSlot() = std::move(clipboard);
}

void SystemClipboard::setText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

QString SystemClipboard::text() const
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        return clipboard->text();
    return {};
}
