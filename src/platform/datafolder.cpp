#include "platform/datafolder.h"

#include "platform/useraccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

// The texts a person reads, translated under this name.
struct DataFolderTexts
{
    Q_DECLARE_TR_FUNCTIONS(DataFolderTexts)
};

} // namespace

DataFolderError::DataFolderError(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

QString homeFolder()
{
    // The password database, not $HOME: an environment variable must not be
    // able to move where the data lives.
    const std::optional<AccountEntry> entry = accountEntry();
    if (!entry || entry->home.isEmpty())
        throw DataFolderError(DataFolderTexts::tr("Your account has no home folder."));
    return QDir::cleanPath(entry->home);
}

QString supportFolder()
{
    const QString folder = homeFolder() + QStringLiteral("/.local/share");
    if (!QDir().mkpath(folder))
        throw DataFolderError(DataFolderTexts::tr("The folder “%1” couldn’t be created.").arg(folder));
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
            throw DataFolderError(DataFolderTexts::tr("“%1” is a file, not a folder.").arg(folder));
        return;
    }
    const QString parent = info.absolutePath();
    if (!QDir().mkpath(parent))
        throw DataFolderError(DataFolderTexts::tr("The folder “%1” couldn’t be created.").arg(parent));
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        throw DataFolderError(DataFolderTexts::tr("The folder “%1” couldn’t be created (%2).")
                                  .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    }
    // The umask may have taken bits away, never added: make it exactly 0700.
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}
