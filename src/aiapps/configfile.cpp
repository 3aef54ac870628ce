/*
 * Reads, inspects and replaces files through their links, and turns a failed write into a
 * ConfigFileError with a sentence for the user. write resolves the links first, fills a temporary
 * file beside the target, and renames it over the target as the last step, so a failure before
 * that leaves the old file as it was. It doesn't create folders, so makeFolder has to come first
 * where the folder is missing.
 */
#include "aiapps/configfile.h"

#include "aiapps/aiappslog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ConfigFileError::ConfigFileError(const QString &message)
    : std::runtime_error(message.toStdString())
{ }

namespace {

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The path and the reason go in together, so a "%1" in a folder's name stays as it is written.
QString notSaved(const QString &path, const QString &why)
{
    return QCoreApplication::translate("ConfigFile", "Velka couldn’t save %1: %2.").arg(path, why);
}

} // namespace

namespace ConfigFile {

std::optional<unsigned> permissions(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return unsigned(info.st_mode & 07777);
}

std::optional<QByteArray> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString writtenPath(const QString &path)
{
    QString current = path;
    // Follow the chain by hand: a link whose target is missing still names where the file goes.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            return current;
        current = target;
    }
    return current;
}

void write(const QString &path, const QByteArray &bytes, unsigned mode)
{
    const QString target = writtenPath(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    // rename replaces a file in one step only within one file system, so the temporary file goes
    // in the target's own folder: config.toml gets .config.toml. followed by six characters that
    // mkostemp fills in.
    QByteArray pattern
        = QFile::encodeName(folder + u'/' + u'.' + info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw ConfigFileError(notSaved(path, reason()));
    // mkostemp makes the file 0600; it takes its final bits before it holds anything.
    bool ok = ::fchmod(fd, mode & 07777) == 0;
    qsizetype written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            written += n;
    }
    // The data is flushed to disk before the rename, so a crash can't leave the name on a file
    // whose contents were never stored.
    ok = ok && ::fsync(fd) == 0;
    // Read before close and unlink, which may overwrite errno.
    const QString error = ok ? QString() : reason();
    ::close(fd);
    if (ok && ::rename(pattern.constData(), QFile::encodeName(target).constData()) != 0) {
        ok = false;
        const QString renameError = reason();
        ::unlink(pattern.constData());
        throw ConfigFileError(notSaved(path, renameError));
    }
    if (!ok) {
        ::unlink(pattern.constData());
        throw ConfigFileError(notSaved(path, error));
    }
}

void makeFolder(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw ConfigFileError(
            QCoreApplication::translate("ConfigFile", "Velka couldn’t make the folder %1.").arg(folder));
}

} // namespace ConfigFile
