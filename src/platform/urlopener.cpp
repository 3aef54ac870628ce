#include "platform/urlopener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex urlOpenerMutex;

std::shared_ptr<UrlOpener> &urlOpenerSlot()
{
    static std::shared_ptr<UrlOpener> slot;
    return slot;
}

} // namespace

UrlOpener &UrlOpener::shared()
{
    QMutexLocker lock(&urlOpenerMutex);
    std::shared_ptr<UrlOpener> &slot = urlOpenerSlot();
    if (!slot)
        slot = std::make_shared<SystemUrlOpener>();
    return *slot;
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener)
{
    QMutexLocker lock(&urlOpenerMutex);
    urlOpenerSlot() = std::move(opener);
}

bool SystemUrlOpener::open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool SystemUrlOpener::reveal(const QString &path)
{
    const QFileInfo info(path);
    const QUrl fileUrl = QUrl::fromLocalFile(info.absoluteFilePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface()) {
        // The file manager may be started on demand, so an activatable name counts too.
        const auto activatable = bus.interface()->activatableServiceNames();
        const bool reachable = bus.interface()->isServiceRegistered(service).value()
            || (activatable.isValid() && activatable.value().contains(service));
        if (reachable) {
            QDBusMessage call = QDBusMessage::createMethodCall(service,
                QStringLiteral("/org/freedesktop/FileManager1"), service, QStringLiteral("ShowItems"));
            call << QStringList { fileUrl.toString(QUrl::FullyEncoded) } << QString();
            if (bus.call(call, QDBus::Block, 3000).type() == QDBusMessage::ReplyMessage)
                return true;
        }
    }
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool RecordingUrlOpener::open(const QUrl &url)
{
    opened.append(url);
    return answer;
}

bool RecordingUrlOpener::reveal(const QString &path)
{
    revealed.append(path);
    return answer;
}
