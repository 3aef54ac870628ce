/*
 * Names the files a restore needs, prepares the private folder they live in and clears out old
 * ones. The process id placed right after the prefix ties the parts together: make and workingCopy
 * write it, and removeLeftovers reads it back to decide whether a file's owner is still running.
 * Changing the name format therefore means changing both sides.
 */
#include "store/restorepoint.h"

#include "store/appdatabase.h"
#include "store/backuperror.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The texts a person reads, translated under this name.
struct RestorePointTexts
{
    Q_DECLARE_TR_FUNCTIONS(RestorePointTexts)
};

// Makes folder with mode 0700 when missing, and makes sure it is a real folder of this user that
// nobody else may enter.
void makePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // An existing entry is accepted here because the checks below decide whether it can be used.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        throw BackupFileError(errno, folder);
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
    // test below even if it points to a real folder.
    if (::lstat(name.constData(), &info) != 0)
        throw BackupFileError(errno, folder);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        throw BackupFileError(ENOTDIR, folder);
    // The mask picks out the group and other bits: 0755 leaves 0055 and is tightened to 0700,
    // while 0700 leaves 0 and needs no change.
    if ((info.st_mode & 0077) != 0 && ::chmod(name.constData(), 0700) != 0)
        throw BackupFileError(errno, folder);
}

} // namespace

RestorePoint RestorePoint::make(const QString &folder)
{
    // The UUID keeps several points of one process apart, and each point gets its own random key.
    const QString name = prefix + QString::number(QCoreApplication::applicationPid()) + u'-'
        + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".sqlite");
    return RestorePoint { QDir(folder).filePath(name), BackupKey::random() };
}

QString RestorePoint::workingCopy(const QString &folder)
{
    return QDir(folder).filePath(prefix + QString::number(QCoreApplication::applicationPid())
        + QStringLiteral("-restoring-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QStringLiteral(".sqlite"));
}

QString RestorePoint::folder()
{
    return folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

QString RestorePoint::folder(const QString &cacheFolder)
{
    if (cacheFolder.isEmpty())
        throw BackupFileError(ENOENT, RestorePointTexts::tr("the cache folder"));
    if (!QDir().mkpath(cacheFolder))
        throw BackupFileError(errno ? errno : EACCES, cacheFolder);
    // Both levels are made and checked in turn, parent first, since mkdir creates just one level
    // at a time.
    const QString velka = QDir(cacheFolder).filePath(AppDatabase::folderName);
    makePrivateFolder(velka);
    const QString points = QDir(velka).filePath(QStringLiteral("restore-points"));
    makePrivateFolder(points);
    return points;
}

void RestorePoint::removeLeftovers(const std::optional<RestorePoint> &keep)
{
    QString where;
    try {
        where = folder();
    } catch (const std::exception &error) {
        // Cleaning up is optional work, so failing to get the folder is logged and not passed on
        // to the caller.
        qCWarning(lcStore) << "No folder of restore points:" << error.what();
        return;
    }
    removeLeftovers(keep, where);
}

void RestorePoint::removeLeftovers(const std::optional<RestorePoint> &keep, const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // The point to keep is recognised by file name alone, without its folder.
    const QString kept = keep ? QFileInfo(keep->path).fileName() : QString();
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(prefix) || (keep && name == kept))
            continue;
        // What follows the prefix starts with the process id: "4321-restoring-..." gives 4321.
        // Text that is not a number, or does not fit an int, leaves isNumber false and the file is
        // removed.
        const QStringList pieces = name.mid(prefix.size()).split(u'-', Qt::SkipEmptyParts);
        bool isNumber = false;
        const int pid = pieces.isEmpty() ? 0 : pieces.first().toInt(&isNumber);
        bool remove = !isNumber || pid == self;
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it has
        // ended; another error, such as EPERM for another user's process, means the file stays.
        // Zero is caught first because kill would take it as the caller's own process group.
        if (!remove)
            remove = pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH);
        if (remove)
            AppDatabase::removeDatabaseFiles(dir.filePath(name));
    }
}
