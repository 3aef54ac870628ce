#include "aiapps/peerprocess.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// The inode of the unix socket connected to the one with this inode, asked of
// the kernel's socket diagnostics; none when it isn't a connected unix socket.
std::optional<quint64> unixPeerInode(quint64 inode)
{
    const int link = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (link < 0)
        return std::nullopt;
    struct
    {
        nlmsghdr header;
        unix_diag_req request;
    } message {};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_UNIX;
    message.request.udiag_states = ~0u;
    message.request.udiag_ino = quint32(inode);
    message.request.udiag_show = UDIAG_SHOW_PEER;
    message.request.udiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.udiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel {};
    kernel.nl_family = AF_NETLINK;
    std::optional<quint64> peer;
    if (::sendto(link, &message, sizeof message, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel)
        == ssize_t(sizeof message)) {
        alignas(nlmsghdr) char buffer[8192];
        const ssize_t count = ::recv(link, buffer, sizeof buffer, 0);
        auto *header = reinterpret_cast<nlmsghdr *>(buffer);
        if (count > 0 && NLMSG_OK(header, size_t(count)) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            auto *reply = static_cast<unix_diag_msg *>(NLMSG_DATA(header));
            int length = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *reply));
            for (auto *attribute = reinterpret_cast<rtattr *>(reply + 1); RTA_OK(attribute, length);
                 attribute = RTA_NEXT(attribute, length)) {
                if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(quint32)) {
                    quint32 value = 0;
                    std::memcpy(&value, RTA_DATA(attribute), sizeof value);
                    if (value != 0)
                        peer = value;
                }
            }
        }
    }
    ::close(link);
    return peer;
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

std::optional<Pin> pin(qint64 pid)
{
    const auto r = record(pid);
    struct stat info
    {
    };
    if (!r || ::stat(QFile::encodeName(procPath(pid, "exe")).constData(), &info) != 0)
        return std::nullopt;
    return Pin { pid, r->startTime, quint64(info.st_dev), quint64(info.st_ino) };
}

bool stillPinned(const Pin &before)
{
    const auto now = pin(before.pid);
    return now && *now == before;
}

std::optional<OpenObject> farEnd(qint64 pid, int fd)
{
    const QString path = procPath(pid, "fd/") + QString::number(fd);
    const QByteArray encoded = QFile::encodeName(path);
    char link[256];
    const ssize_t n = ::readlink(encoded.constData(), link, sizeof link - 1);
    struct stat info
    {
    };
    if (n <= 0 || ::stat(encoded.constData(), &info) != 0)
        return std::nullopt;
    const QByteArray name(link, n);
    // Anonymous pipes and sockets only: what has a name can be opened again.
    if (S_ISFIFO(info.st_mode) && name.startsWith("pipe:["))
        return OpenObject { quint64(info.st_dev), quint64(info.st_ino) };
    if (S_ISSOCK(info.st_mode) && name.startsWith("socket:[")) {
        const auto peer = unixPeerInode(quint64(info.st_ino));
        if (!peer)
            return std::nullopt;
        return OpenObject { quint64(info.st_dev), *peer };
    }
    return std::nullopt;
}

QList<qint64> holders(const OpenObject &object)
{
    QList<qint64> out;
    const uid_t self = ::getuid();
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *entry = ::readdir(proc)) {
        bool ok = false;
        const qint64 pid = QByteArray(entry->d_name).toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        struct stat owner
        {
        };
        const QByteArray folder = "/proc/" + QByteArray(entry->d_name);
        if (::stat(folder.constData(), &owner) != 0 || owner.st_uid != self)
            continue;
        const int fds = ::open((folder + "/fd").constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fds < 0)
            continue;
        DIR *list = ::fdopendir(fds);
        if (!list) {
            ::close(fds);
            continue;
        }
        while (const dirent *fd = ::readdir(list)) {
            if (fd->d_name[0] == '.')
                continue;
            struct stat info
            {
            };
            if (::fstatat(fds, fd->d_name, &info, 0) == 0 && quint64(info.st_dev) == object.device
                && quint64(info.st_ino) == object.inode) {
                out.append(pid);
                break;
            }
        }
        ::closedir(list);
    }
    ::closedir(proc);
    return out;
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
