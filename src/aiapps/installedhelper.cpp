#include "aiapps/installedhelper.h"

#include "aiapps/launchvetting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstring>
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

std::optional<PeerProcess::OpenObject> objectAt(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return PeerProcess::OpenObject { quint64(info.st_dev), quint64(info.st_ino) };
}

// The program loader an ELF file names (its PT_INTERP), or empty.
QString loaderOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(64);
    // 64-bit, in this machine's byte order.
    if (header.size() < 64
        || !header.startsWith("\x7f"
                              "ELF")
        || header[4] != 2)
        return {};
    const auto number = [](const QByteArray &bytes, qsizetype at, int size) {
        quint64 value = 0;
        std::memcpy(&value, bytes.constData() + at, size_t(size));
        return value;
    };
    const quint64 tableAt = number(header, 32, 8);
    const quint64 entrySize = number(header, 54, 2);
    const quint64 entries = number(header, 56, 2);
    if (entrySize < 56 || entries > 256 || !file.seek(qint64(tableAt)))
        return {};
    const QByteArray table = file.read(qint64(entrySize * entries));
    for (quint64 i = 0; i < entries && qsizetype((i + 1) * entrySize) <= table.size(); ++i) {
        const qsizetype at = qsizetype(i * entrySize);
        if (number(table, at, 4) != 3) // PT_INTERP
            continue;
        const quint64 offset = number(table, at + 8, 8);
        const quint64 size = number(table, at + 32, 8);
        if (size == 0 || size > 4096 || !file.seek(qint64(offset)))
            return {};
        return QFile::decodeName(file.read(qint64(size)).split('\0').first());
    }
    return {};
}

// The files the helper runs code from: the helper, its loader, and what the
// loader lists for it (run in list mode, with a clean environment, so no
// code of the helper runs and nothing is preloaded).
QList<PeerProcess::OpenObject> codeOf(const QString &path)
{
    QList<PeerProcess::OpenObject> out;
    if (const auto self = objectAt(path))
        out.append(*self);
    const QString loader = loaderOf(path);
    if (loader.isEmpty() || !CodeIdentity::isSystemProgram(QFileInfo(loader).canonicalFilePath()))
        return out;
    if (const auto object = objectAt(loader))
        out.append(*object);
    QProcess list;
    list.setProcessEnvironment(QProcessEnvironment());
    list.start(loader, { QStringLiteral("--list"), path });
    if (!list.waitForFinished(10000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0)
        return out;
    for (const QByteArray &line : list.readAllStandardOutput().split('\n')) {
        // "libQt6Core.so.6 => /lib/x86_64-linux-gnu/libQt6Core.so.6 (0x…)"
        const qsizetype arrow = line.indexOf("=> ");
        const QByteArray rest = arrow >= 0 ? line.mid(arrow + 3) : line.trimmed();
        const qsizetype open = rest.lastIndexOf(" (");
        const QByteArray file = (open >= 0 ? rest.left(open) : rest).trimmed();
        if (!file.startsWith('/'))
            continue;
        if (const auto object = objectAt(QFile::decodeName(file)))
            out.append(*object);
    }
    return out;
}

// A module the C library loads for the password database (the helper looks
// up its home folder), from the system's own folders.
bool isNameServiceModule(const PeerProcess::Mapping &mapping)
{
    return QFileInfo(mapping.path).fileName().startsWith(QLatin1String("libnss_"))
        && CodeIdentity::isSystemProgram(mapping.path);
}

// The locale and character-set data the C library reads when a program sets
// its locale: data, never code, from the system's own folders, and the very
// file that is mapped.
bool isLocaleData(const PeerProcess::Mapping &mapping)
{
    if (mapping.executable()
        || !(mapping.path.startsWith(QLatin1String("/usr/lib/locale/"))
            || (mapping.path.startsWith(QLatin1String("/usr/lib/"))
                && mapping.path.contains(QLatin1String("/gconv/")))
            // The C library's own messages in the user's language (a helper started in German
            // maps libc.mo once it names an error).
            || (mapping.path.startsWith(QLatin1String("/usr/share/locale/"))
                && mapping.path.endsWith(QLatin1String(".mo"))))
        || !CodeIdentity::isSystemProgram(mapping.path))
        return false;
    return objectAt(mapping.path) == std::optional(mapping.file);
}

QStringList splitAtNul(const QByteArray &bytes)
{
    QStringList out;
    for (const QByteArray &entry : bytes.split('\0')) {
        if (!entry.isEmpty())
            out.append(QString::fromUtf8(entry));
    }
    return out;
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
        helper.file = objectAt(helper.path).value_or(PeerProcess::OpenObject {});
        helper.code = codeOf(helper.path);
        helper.userWritable = !CodeIdentity::isSystemProgram(helper.path);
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

bool runsInstalledHelper(const PeerProcess::Credentials &peer, int processHandle,
    const InstalledHelper &helper, const HelperProof &proof, uint ownUid)
{
    if (!helper.isValid() || peer.uid != ownUid)
        return false;
    const auto before = PeerProcess::record(peer.pid);
    if (!before)
        return false;
    const auto map = PeerProcess::readHandedOver(proof.memoryMap, peer.pid, "smaps");
    const auto environment = PeerProcess::readHandedOver(proof.environment, peer.pid, "environ");
    if (!map || !environment)
        return false;
    // Only the helper's own files are mapped, and their code as it is on
    // disk: a library preloaded (whether or not the environment still says
    // so, and whether or not it unmapped its code again), code written into
    // memory, or instructions patched by a debugger before it let go makes it
    // another program.
    bool runsHelper = false;
    for (const PeerProcess::Mapping &mapping : PeerProcess::mappings(*map)) {
        if (mapping.file == helper.file && mapping.executable())
            runsHelper = true;
        if (mapping.file.inode == 0) {
            if (mapping.executable() && mapping.path != QLatin1String("[vdso]")
                && mapping.path != QLatin1String("[vsyscall]"))
                return false;
            continue;
        }
        if (!helper.code.contains(mapping.file) && !isNameServiceModule(mapping) && !isLocaleData(mapping))
            return false;
        if (mapping.executable() && mapping.written())
            return false;
    }
    if (!runsHelper)
        return false;
    // A debugger could make the genuine helper say anything, and so could a
    // seccomp filter its starter put on it (it may answer the helper's
    // system calls or swap its descriptors); the helper installs none.
    if (!PeerProcess::isSound(peer.pid) || PeerProcess::isFiltered(peer.pid)
        || CodeIdentity::isInjected(splitAtNul(*environment)))
        return false;
    const auto after = PeerProcess::record(peer.pid);
    if (!after || after->startTime != before->startTime)
        return false;
    if (processHandle >= 0 && !PeerProcess::isAlive(processHandle))
        return false;
    return true;
}
