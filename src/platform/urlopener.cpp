#include "platform/urlopener.h"
#include "platform/platformlog.h"
#include "platform/sharedinstance.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

UrlOpener &UrlOpener::shared()
{
    if (UrlOpener *installed = SharedInstance<UrlOpener>::installed())
        return *installed;
    static SystemUrlOpener system; // outside the application
    return system;
}

void UrlOpener::setShared(std::shared_ptr<UrlOpener> opener)
{
    SharedInstance<UrlOpener>::install(std::move(opener));
}

SystemUrlOpener::SystemUrlOpener(std::chrono::milliseconds settle)
    : m_settle(settle)
{ }

bool SystemUrlOpener::open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    // The desktop services start xdg-open detached and report that it started, not whether a
    // program took the link, so a failing handler would read as a line that went.
    // Owned by the application, so one still running when it quits is ended with it.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({ url.toString(QUrl::FullyEncoded) });
    process->setStandardInputFile(QProcess::nullDevice());
    // xdg-open and the programs it tries on the way write their own noise (sixteen lines of
    // "x-www-browser: not found …" for one link on a plain window manager): it reaches the
    // terminal only while the platform's debug lines are on.
    if (!lcPlatform().isDebugEnabled()) {
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
    }
    process->start();
    if (!process->waitForStarted(3000)) {
        qCWarning(lcPlatform) << "xdg-open could not be started for a" << url.scheme() << "link";
        delete process;
        return false;
    }
    if (process->waitForFinished(int(m_settle.count()))) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        if (!opened) {
            // untranslated: logged
            qCWarning(lcPlatform) << "xdg-open opened no program for a" << url.scheme()
                                  << "link; it exited with" << process->exitCode();
        }
        delete process;
        return opened;
    }
    // Still running: the program it started took the link and runs on; the process object goes
    // once it ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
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
    // The desktop's opener reports a folder as opened even when no program takes folders, so it is
    // asked only when one does.
    if (!opensFolders())
        return false;
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool SystemUrlOpener::opensFolders()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
        { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory") });
    if (!query.waitForStarted(3000) || !query.waitForFinished(3000)
        || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // The answer is the file manager's desktop file name, or nothing when none is set.
    return !QString::fromUtf8(query.readAllStandardOutput()).trimmed().isEmpty();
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
