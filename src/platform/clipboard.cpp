#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex sharedMutex;

std::shared_ptr<Clipboard> &sharedSlot()
{
    static std::shared_ptr<Clipboard> slot;
    return slot;
}

} // namespace

Clipboard &Clipboard::shared()
{
    QMutexLocker lock(&sharedMutex);
    std::shared_ptr<Clipboard> &slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<SystemClipboard>();
    return *slot;
}

void Clipboard::setShared(std::shared_ptr<Clipboard> clipboard)
{
    QMutexLocker lock(&sharedMutex);
    sharedSlot() = std::move(clipboard);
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
