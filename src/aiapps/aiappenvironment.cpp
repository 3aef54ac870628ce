/*
 * Finds, watches and signals processes through /proc, gathers the folders in which apps are looked
 * for, and parses desktop entries into a program and its arguments. The pids that running()
 * returns serve terminate() and isRunning(). Nothing is kept between calls, so each look reads
 * /proc again. A file that can't be read gives an empty optional or false, not an exception.
 */
#include "aiapps/aiappenvironment.h"

#include "aiapps/aiappslog.h"
#include "platform/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimeZone>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds since the epoch at which the system started, from /proc/stat.
std::optional<qint64> bootTime()
{
    QFile file(QStringLiteral("/proc/stat"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return std::nullopt;
}

// Field 22 of /proc/<pid>/stat (start time in clock ticks after boot), read after the command's
// closing parenthesis, since the command itself may hold spaces and parentheses.
std::optional<QDateTime> startTime(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // The 2 skips the parenthesis and the space after it, so index 0 holds field 3 and field 22
    // sits at index 22 - 3 = 19, hence at least 20 fields.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the parenthesis the fields start at 3 (state); start time is field 22.
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const qint64 ticks = fields.at(19).toLongLong(&ok);
    const std::optional<qint64> boot = bootTime();
    const long hertz = ::sysconf(_SC_CLK_TCK);
    if (!ok || !boot || hertz <= 0)
        return std::nullopt;
    // At 100 ticks a second, 12345 ticks are 123450 ms after boot. Multiplying before dividing
    // keeps the fraction of a second that integer division would otherwise drop.
    return QDateTime::fromMSecsSinceEpoch(*boot * 1000 + ticks * 1000 / hertz, Qt::UTC);
}

} // namespace

QList<RunningApp> SystemRunningApps::running(const QString &program) const
{
    QList<RunningApp> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    // The path is empty when the file doesn't exist. An exe link that can't be read gives an empty
    // target too, so without this return such processes would count as matches.
    if (wanted.isEmpty())
        return found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &info) != 0
            || info.st_uid != ::getuid())
            continue;
        // The kernel shows the file itself even for a program started through a symbolic link,
        // which is why the wanted path was resolved first.
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) != wanted)
            continue;
        found.append({ pid, startTime(pid) });
    }
    return found;
}

// Returns without waiting for the process to go; isRunning tells that later.
void SystemRunningApps::terminate(qint64 pid)
{
    ::kill(pid_t(pid), SIGTERM);
}

bool SystemRunningApps::isRunning(qint64 pid) const
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    // In "1234 (my app) S 1" the state letter stands two places after the last parenthesis; the
    // size check below keeps a cut-off line from being read past its end.
    const qsizetype close = stat.lastIndexOf(')');
    // A zombie has quit; only its parent hasn't looked yet.
    return close >= 0 && stat.size() > close + 2 && stat.at(close + 2) != 'Z' && stat.at(close + 2) != 'X';
}

bool SystemRunningApps::open(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

AIAppEnvironment AIAppEnvironment::system()
{
    AIAppEnvironment environment;
    try {
        environment.home = homeFolder();
    } catch (const DataFolderError &error) {
        qCWarning(lcAiapps) << "No home folder to look for AI apps in:" << error.message();
        environment.home = QDir::homePath();
    }
    // An unset and an empty variable both give an empty list, and so the default folders.
    QStringList data = qEnvironmentVariable("XDG_DATA_DIRS").split(u':', Qt::SkipEmptyParts);
    if (data.isEmpty())
        data = { QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share") };
    environment.applicationFolders = { environment.home + QStringLiteral("/.local/share/applications"),
        environment.home + QStringLiteral("/.local/share/flatpak/exports/share/applications") };
    for (const QString &folder : data)
        environment.applicationFolders.append(folder + QStringLiteral("/applications"));
    environment.applicationFolders.append(QStringLiteral("/var/lib/flatpak/exports/share/applications"));
    // The first of equal folders stays, so the order holds even when XDG_DATA_DIRS already names a
    // Flatpak folder.
    environment.applicationFolders.removeDuplicates();
    environment.programFolders = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    environment.toolFolders = { QStringLiteral("/usr/local/bin"), QStringLiteral("/usr/bin") };
    environment.running = std::make_shared<SystemRunningApps>();
    return environment;
}

// toolFolders stays empty here, while running still looks at the system's real processes.
AIAppEnvironment AIAppEnvironment::inHome(const QString &home)
{
    AIAppEnvironment environment;
    environment.home = home;
    environment.applicationFolders = { home + QStringLiteral("/.local/share/applications") };
    environment.programFolders = { home + QStringLiteral("/.local/bin") };
    environment.running = std::make_shared<SystemRunningApps>();
    return environment;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    QString exec;
    bool inGroup = false;
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Other groups, such as those for an entry's extra actions, can hold Name and Exec
            // lines of their own, so each new heading decides afresh whether lines count.
            inGroup = line == QLatin1String("[Desktop Entry]"); // untranslated: the file format's group
            continue;
        }
        if (!inGroup)
            continue;
        // The equals sign keeps out translated keys such as Name[de]=, and the isEmpty tests let
        // the first non-empty value win.
        if (line.startsWith(QLatin1String("Name=")) && entry.name.isEmpty())
            entry.name = line.mid(5).trimmed();
        else if (line.startsWith(QLatin1String("Icon=")) && entry.icon.isEmpty())
            entry.icon = line.mid(5).trimmed();
        else if (line.startsWith(QLatin1String("Exec=")) && exec.isEmpty())
            exec = line.mid(5).trimmed();
    }
    if (entry.name.isEmpty() || exec.isEmpty())
        return std::nullopt;
    // Quotes hold a path with spaces together: "/opt/My App/app" --new %U gives three words, of
    // which the path and --new remain.
    QStringList words = QProcess::splitCommand(exec);
    // Field codes (%U, %f…) stand for what the launcher passes; a restart passes nothing.
    words.erase(std::remove_if(words.begin(), words.end(),
                    [](const QString &word) { return word.size() == 2 && word.startsWith(u'%'); }),
        words.end());
    if (words.isEmpty())
        return std::nullopt;
    entry.program = words.takeFirst();
    entry.arguments = words;
    return entry;
}
