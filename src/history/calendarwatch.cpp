#include "history/calendarwatch.h"

#include "history/historylog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <sys/stat.h>

CalendarWatch::CalendarWatch(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &) {
        refresh();
        // A write in place can keep the size and, within the clock's grain, the time.
        Q_EMIT changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &) {
        // The folder changes for other files too; only a change to one of ours counts.
        if (refresh())
            Q_EMIT changed();
    });
}

void CalendarWatch::setFiles(const QStringList &files)
{
    QStringList absolute;
    for (const QString &file : files) {
        if (file.isEmpty())
            continue;
        const QString path = QFileInfo(file).absoluteFilePath();
        if (!absolute.contains(path))
            absolute.append(path);
    }
    m_files = absolute;
    m_seen.clear();
    for (const QString &path : std::as_const(m_files))
        m_seen.insert(path, signatureOf(path));
    arm();
}

CalendarWatch::Signature CalendarWatch::signatureOf(const QString &path)
{
    Signature signature;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return signature;
    signature.exists = true;
    signature.device = info.st_dev;
    signature.inode = info.st_ino;
    signature.size = info.st_size;
    signature.modifiedNs = qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return signature;
}

void CalendarWatch::arm()
{
    // Each file that exists, and its folder, which sees it created, removed or renamed over; for a
    // file not there yet, the nearest folder that is.
    QSet<QString> wanted;
    for (const QString &path : std::as_const(m_files)) {
        const QFileInfo info(path);
        if (info.exists())
            wanted.insert(path);
        QString folder = info.absolutePath();
        while (!QFileInfo(folder).isDir()) {
            const QString parent = QFileInfo(folder).absolutePath();
            if (parent == folder)
                break;
            folder = parent;
        }
        if (QFileInfo(folder).isDir())
            wanted.insert(folder);
    }
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    QStringList stale;
    for (const QString &path : watched) {
        if (!wanted.contains(path))
            stale.append(path);
    }
    if (!stale.isEmpty())
        m_watcher.removePaths(stale);
    QStringList missing;
    for (const QString &path : std::as_const(wanted)) {
        if (!watched.contains(path))
            missing.append(path);
    }
    if (!missing.isEmpty()) {
        const QStringList failed = m_watcher.addPaths(missing);
        if (!failed.isEmpty())
            qCDebug(lcHistory) << "Calendar watch can't watch" << failed;
    }
}

bool CalendarWatch::refresh()
{
    bool differs = false;
    for (const QString &path : std::as_const(m_files)) {
        const Signature now = signatureOf(path);
        const Signature before = m_seen.value(path);
        if (now == before)
            continue;
        differs = true;
        m_seen.insert(path, now);
        // A file renamed over the watched one is a new file: the old watch went with the old one.
        if (before.exists && now.exists && (now.inode != before.inode || now.device != before.device))
            if (m_watcher.files().contains(path))
                m_watcher.removePath(path);
    }
    arm();
    return differs;
}

#include "moc_calendarwatch.cpp"
