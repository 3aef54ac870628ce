#include "aiapps/peerprocess.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace PeerProcess {

namespace {

QString procPath(qint64 pid, const char *entry)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

std::optional<QByteArray> readProcFile(qint64 pid, const char *entry)
{
    QFile file(procPath(pid, entry));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray all;
    // /proc files report no size; read until the end.
    for (;;) {
        const QByteArray chunk = file.read(65536);
        if (chunk.isEmpty())
            break;
        all += chunk;
        if (all.size() > 4 * 1024 * 1024)
            break;
    }
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return all;
}

QStringList splitAtNul(const QByteArray &bytes)
{
    QStringList out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\0', start);
        if (end < 0)
            end = bytes.size();
        out.append(QString::fromUtf8(bytes.constData() + start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

std::optional<Credentials> credentials(int fd)
{
    ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred
        || cred.pid <= 0)
        return std::nullopt;
    return Credentials { cred.pid, cred.uid, cred.gid };
}

int peerProcessHandle(int fd)
{
    int handle = -1;
    socklen_t length = sizeof handle;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERPIDFD, &handle, &length) != 0 || length != sizeof handle)
        return -1;
    return handle;
}

bool isAlive(int processHandle)
{
#ifdef SYS_pidfd_send_signal
    return ::syscall(SYS_pidfd_send_signal, processHandle, 0, nullptr, 0) == 0;
#else
    return false;
#endif
}

std::optional<Record> record(qint64 pid)
{
    const auto stat = readProcFile(pid, "stat");
    if (!stat)
        return std::nullopt;
    // The command name in parentheses may hold spaces and parentheses itself;
    // the fields after it start behind the last closing one.
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat->mid(close + 2).trimmed().split(' ');
    // Fields from the state on: state(3) ppid(4) ... flags(9) ... starttime(22).
    if (fields.size() < 20 || fields[0].size() != 1)
        return std::nullopt;
    bool okParent = false, okFlags = false, okStart = false;
    Record out;
    out.state = fields[0][0];
    out.parent = fields[1].toLongLong(&okParent);
    out.flags = fields[6].toULongLong(&okFlags);
    out.startTime = fields[19].toULongLong(&okStart);
    if (!okParent || !okFlags || !okStart)
        return std::nullopt;
    return out;
}

bool isTraced(qint64 pid)
{
    const auto status = readProcFile(pid, "status");
    if (!status)
        return true;
    for (const QByteArray &line : status->split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed() != "0";
    }
    return true;
}

bool isSound(qint64 pid)
{
    constexpr quint64 exiting = 0x4; // PF_EXITING
    const auto r = record(pid);
    if (!r)
        return false;
    switch (r->state) {
    case 'T': // stopped
    case 't': // stopped by a debugger
    case 'Z': // zombie
    case 'X': // dead
        return false;
    default:
        break;
    }
    if (r->flags & exiting)
        return false;
    return !isTraced(pid);
}

std::optional<QString> executablePath(qint64 pid)
{
    const QByteArray link = QFile::encodeName(procPath(pid, "exe"));
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(n));
}

QByteArray fileDigest(const QString &path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (maxSize >= 0 && file.size() > maxSize)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file) || file.error() != QFile::NoError)
        return {};
    return hash.result();
}

QByteArray executableDigest(qint64 pid)
{
    return fileDigest(procPath(pid, "exe"));
}

std::optional<Arguments> arguments(qint64 pid)
{
    const auto cmdline = readProcFile(pid, "cmdline");
    const auto environ = readProcFile(pid, "environ");
    if (!cmdline || !environ || cmdline->isEmpty())
        return std::nullopt;
    return Arguments { splitAtNul(*cmdline), splitAtNul(*environ) };
}

std::optional<QString> workingFolder(qint64 pid)
{
    const QByteArray link = QFile::encodeName(procPath(pid, "cwd"));
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(n));
}

} // namespace PeerProcess
