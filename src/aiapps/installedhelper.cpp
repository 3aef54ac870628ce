#include "aiapps/installedhelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

InstalledHelper InstalledHelper::at(const QString &path)
{
    InstalledHelper helper;
    helper.path = QFileInfo(path).canonicalFilePath();
    if (!helper.path.isEmpty())
        helper.digest = PeerProcess::fileDigest(helper.path);
    return helper;
}

InstalledHelper InstalledHelper::besideThisProgram()
{
    return at(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velka-mcp")));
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
    const auto after = PeerProcess::record(peer.pid);
    if (!after || after->startTime != before->startTime)
        return false;
    if (processHandle >= 0 && !PeerProcess::isAlive(processHandle))
        return false;
    return true;
}
