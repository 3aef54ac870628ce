#include "platform/datafolder.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

DataFolderError::DataFolderError(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

QString homeFolder()
{
    // The password database, not $HOME: an environment variable must not be
    // able to move where the data lives.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size < 1024)
        size = 16384;
    std::vector<char> buffer(size_t(size), '\0');
    passwd entry {};
    passwd *result = nullptr;
    int rc;
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 || !result || !result->pw_dir || !*result->pw_dir)
        throw DataFolderError(QStringLiteral("Your account has no home folder."));
    return QDir::cleanPath(QString::fromLocal8Bit(result->pw_dir));
}

QString supportFolder()
{
    const QString folder = homeFolder() + QStringLiteral("/.local/share");
    if (!QDir().mkpath(folder))
        throw DataFolderError(QStringLiteral("The folder “%1” couldn’t be created.").arg(folder));
    return folder;
}

QString dataFolder()
{
    return homeFolder() + QStringLiteral("/.local/share/com.tavemoor.velka");
}

void makeDataFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists()) {
        if (!info.isDir())
            throw DataFolderError(QStringLiteral("“%1” is a file, not a folder.").arg(folder));
        return;
    }
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        throw DataFolderError(QStringLiteral("The folder “%1” couldn’t be created.").arg(parent));
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        throw DataFolderError(QStringLiteral("The folder “%1” couldn’t be created (%2).")
                                  .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The umask may have taken bits away, never added: make it exactly 0700.
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}
