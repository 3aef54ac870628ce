#include "aiapps/installedhelper.h"

#include "aiapps/launchvetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QString stampOf(const QString &path)
{
    struct stat info
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QStringLiteral("%1|%2|%3|%4.%5|%6.%7")
        .arg(quint64(info.st_dev))
        .arg(quint64(info.st_ino))
        .arg(qint64(info.st_size))
        .arg(qint64(info.st_mtim.tv_sec))
        .arg(qint64(info.st_mtim.tv_nsec))
        .arg(qint64(info.st_ctim.tv_sec))
        .arg(qint64(info.st_ctim.tv_nsec));
}

} // namespace

InstalledHelper InstalledHelper::at(const QString &path)
{
    InstalledHelper helper;
    helper.configuredPath = path;
    helper.path = QFileInfo(path).canonicalFilePath();
    if (!helper.path.isEmpty()) {
        helper.fileStamp = stampOf(helper.path);
        helper.digest = PeerProcess::fileDigest(helper.path);
        // Rewritten while it was read: the next look reads it again.
        if (stampOf(helper.path) != helper.fileStamp)
            helper.fileStamp.clear();
    }
    return helper;
}

InstalledHelper InstalledHelper::besideThisProgram()
{
    return at(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velka-mcp")));
}

InstalledHelper InstalledHelper::current() const
{
    const QString resolved = QFileInfo(configuredPath).canonicalFilePath();
    if (resolved == path && !fileStamp.isEmpty() && stampOf(resolved) == fileStamp)
        return *this;
    return at(configuredPath);
}

bool runsInstalledHelper(
    const PeerProcess::Credentials &peer, int processHandle, const InstalledHelper &helper, uint ownUid)
{
    if (!helper.isValid() || peer.uid != ownUid)
        return false;
    const auto before = PeerProcess::record(peer.pid);
    if (!before)
        return false;
    if (PeerProcess::executablePath(peer.pid) != helper.path)
        return false;
    if (PeerProcess::executableDigest(peer.pid) != helper.digest)
        return false;
    // A debugger or a preloaded library could make the genuine helper say
    // anything.
    if (!PeerProcess::isSound(peer.pid))
        return false;
    const auto arguments = PeerProcess::arguments(peer.pid);
    if (!arguments || CodeIdentity::isInjected(arguments->environment))
        return false;
    const auto after = PeerProcess::record(peer.pid);
    if (!after || after->startTime != before->startTime)
        return false;
    if (processHandle >= 0 && !PeerProcess::isAlive(processHandle))
        return false;
    return true;
}
