/*
 * Keeps a backup's scratch folder traceable from before it exists until after it is gone. The
 * constructor writes a note holding the destination folder, with the process id in the note's
 * name, and then makes the scratch folder there; the destructor undoes both in reverse. After a
 * crash, removeLeftovers() joins the two halves: the id from the note's name and the folder from
 * its content give the pattern of the folders to remove.
 */
#include "store/backupscratch.h"

#include "platform/regularfile.h"
#include "store/appdatabase.h"
#include "store/backuperror.h"
#include "store/restorepoint.h"
#include "store/storelog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString scratchPrefix = QStringLiteral(".velka-backup-");
const QString scratchFile = QStringLiteral("velka-backup.sqlite");

// The scratch folders of process pid in folder begin so.
QString scratchPrefixOf(qint64 pid)
{
    return scratchPrefix + QString::number(pid) + u'-';
}

// Writes the note: the folder the scratch folder is made in, nothing else.
void writeNote(const QString &note, const QString &folder)
{
    const int fd = ::open(
        QFile::encodeName(note).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw BackupFileError(errno, note);
    const QByteArray bytes = QFile::encodeName(folder);
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // Kept before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink(QFile::encodeName(note).constData());
        throw BackupFileError(error ? error : EIO, note);
    }
}

// rmdir() removes only an empty folder, so one that holds any other file stays.
void removeScratchFolder(const QString &folder)
{
    AppDatabase::removeDatabaseFiles(QDir(folder).filePath(scratchFile));
    ::rmdir(QFile::encodeName(folder).constData());
}

} // namespace

BackupScratch::BackupScratch(const QString &folder, const QString &notes)
{
    const qint64 pid = QCoreApplication::applicationPid();
    if (!notes.isEmpty()) {
        m_note = QDir(notes).filePath(notePrefix + QString::number(pid) + u'-'
            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        // The note comes first: a process killed between the two steps leaves a note without a
        // folder, which is harmless, and not a folder that nothing points to.
        writeNote(m_note, folder);
    }
    QByteArray scratch
        = QFile::encodeName(QDir(folder).filePath(scratchPrefixOf(pid) + QStringLiteral("XXXXXX")));
    if (!::mkdtemp(scratch.data())) {
        const int error = errno;
        // The destructor doesn't run when a constructor throws, so the note must be removed here.
        if (!m_note.isEmpty())
            ::unlink(QFile::encodeName(m_note).constData());
        throw BackupFileError(error, folder);
    }
    m_folder = QFile::decodeName(scratch);
}

BackupScratch::~BackupScratch()
{
    // The folder goes before its note, so an interruption in between still leaves the note for a
    // later start.
    removeScratchFolder(m_folder);
    if (!m_note.isEmpty())
        ::unlink(QFile::encodeName(m_note).constData());
}

QString BackupScratch::file() const
{
    return QDir(m_folder).filePath(scratchFile);
}

void BackupScratch::removeLeftovers()
{
    try {
        removeLeftovers(RestorePoint::folder());
    } catch (const std::exception &error) {
        qCWarning(lcStore) << "No folder of restore points:" << error.what();
    }
}

void BackupScratch::removeLeftovers(const QString &notes)
{
    const QDir dir(notes);
    for (const QString &name :
        dir.entryList({ notePrefix + u'*' }, QDir::Files | QDir::Hidden | QDir::System)) {
        // For "velka-backup-scratch-4711-" and a UUID, the first piece is "4711"; the UUID's own
        // dashes only add later pieces.
        const QStringList pieces = name.mid(notePrefix.size()).split(u'-', Qt::SkipEmptyParts);
        bool isNumber = false;
        const qint64 pid = pieces.isEmpty() ? 0 : pieces.first().toLongLong(&isNumber);
        // A backup still running (in this process or another) keeps its scratch folder.
        if (isNumber && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH))
            continue;
        const QString note = dir.filePath(name);
        const std::optional<QByteArray> folder = RegularFile::read(note, 4096);
        if (folder && isNumber && pid > 0) {
            const QDir destination(QFile::decodeName(*folder));
            if (!destination.exists())
                continue;
            // The dash that ends the prefix keeps process 47 from matching the folders of process
            // 471.
            const QStringList left = destination.entryList({ scratchPrefixOf(pid) + u'*' },
                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
            for (const QString &scratch : left)
                removeScratchFolder(destination.filePath(scratch));
        }
        ::unlink(QFile::encodeName(note).constData());
    }
}
