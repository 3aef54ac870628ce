/*
 * Asks the Linux kernel about other processes, through /proc by process number and through socket
 * options and socket diagnostics for peers. Most readings are built on a few helpers: the stat
 * line feeds both the soundness check and the pin, and the link of a descriptor leads to the
 * object that the search for holders looks for. Nothing is kept between calls, so each answer is
 * true only for the moment it was read, and a number may pass to another process in between. A
 * caller therefore takes a pin, makes its readings and then checks that the pin still holds. What
 * can't be read comes back as none, empty or -1, and the checks for tracing and filtering answer
 * true.
 */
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
#include <linux/magic.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/unix_diag.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef SO_PEERPIDFD
// For system headers that don't define it yet. A kernel that doesn't know the option fails the
// getsockopt call, and peerProcessHandle returns -1.
#define SO_PEERPIDFD 77
#endif

namespace PeerProcess {

namespace {

// The entry may end in a slash: farEnd passes "fd/" and appends the descriptor's number.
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
        // An empty chunk means either the end or a failed read; the error check after the loop
        // tells them apart.
        const QByteArray chunk = file.read(65536);
        if (chunk.isEmpty())
            break;
        all += chunk;
        // Bounds the memory one entry can take: reading stops with the first chunk that passes 4
        // MiB, and what has been read is returned.
        if (all.size() > 4 * 1024 * 1024)
            break;
    }
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return all;
}

// The NUL ends an entry and doesn't separate two, so a final one adds no empty string. Empty
// entries in between are kept: "a", NUL, NUL, "b", NUL gives "a", "" and "b", which keeps the
// arguments at their positions.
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
    // A request without the dump flag asks for the one socket with the given inode, so a single
    // reply is enough.
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_UNIX;
    // Every socket state is accepted; whether there is a peer shows in the reply.
    message.request.udiag_states = ~0u;
    message.request.udiag_ino = quint32(inode);
    message.request.udiag_show = UDIAG_SHOW_PEER;
    // Only the inode is known, so the kernel is told not to compare the socket's cookie.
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
        // For an inode it doesn't know the kernel sends an error message, which has another type
        // and leaves peer empty.
        if (count > 0 && NLMSG_OK(header, size_t(count)) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY) {
            auto *reply = static_cast<unix_diag_msg *>(NLMSG_DATA(header));
            // The attributes fill what remains of the message after its header and the fixed part
            // of the reply.
            int length = int(header->nlmsg_len - NLMSG_LENGTH(sizeof *reply));
            for (auto *attribute = reinterpret_cast<rtattr *>(reply + 1); RTA_OK(attribute, length);
                 attribute = RTA_NEXT(attribute, length)) {
                if (attribute->rta_type == UNIX_DIAG_PEER && RTA_PAYLOAD(attribute) >= sizeof(quint32)) {
                    quint32 value = 0;
                    std::memcpy(&value, RTA_DATA(attribute), sizeof value);
                    // Inode 0 names no socket, so it counts as having no peer.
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
    // The kernel reports process 0 for a peer that has no number in this process's pid namespace;
    // there is nothing to look up then.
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
    // Signal 0 delivers nothing and only checks whether the process could be signalled. Any
    // failure counts as not alive, including a handle of -1 and a process this user may not
    // signal.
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
    // Skips the parenthesis and the space behind it. From "42 (a) b) S 1 ..." this leaves "S" as
    // the first field and "1" as the second.
    const QList<QByteArray> fields = stat->mid(close + 2).trimmed().split(' ');
    // Fields from the state on: state(3) ppid(4) ... flags(9) ... starttime(22).
    if (fields.size() < 20 || fields[0].size() != 1)
        return std::nullopt;
    bool okParent = false, okFlags = false, okStart = false;
    Record out;
    // The list starts at field 3, so field n is at index n - 3: the parent (4) at 1, the flags (9)
    // at 6, the start time (22) at 19. That is why 20 fields are required above.
    out.state = fields[0][0];
    out.parent = fields[1].toLongLong(&okParent);
    out.flags = fields[6].toULongLong(&okFlags);
    out.startTime = fields[19].toULongLong(&okStart);
    // One number that can't be read discards the record, so a default of 0 never passes for a real
    // value.
    if (!okParent || !okFlags || !okStart)
        return std::nullopt;
    return out;
}

// Answers true when the status can't be read or has no such line, so isSound turns down a process
// it can't judge.
bool isTraced(qint64 pid)
{
    const auto status = readProcFile(pid, "status");
    if (!status)
        return true;
    for (const QByteArray &line : status->split('\n')) {
        // Cuts off the 10 characters of the label; "TracerPid:" followed by a tab and 0 leaves
        // "0", which means no tracer.
        if (line.startsWith("TracerPid:")) // untranslated: a /proc field
            return line.mid(10).trimmed() != "0";
    }
    return true;
}

bool isFiltered(qint64 pid)
{
    const auto status = readProcFile(pid, "status");
    if (!status)
        return true;
    for (const QByteArray &line : status->split('\n')) {
        // The colon belongs to the prefix and keeps the similar line "Seccomp_filters:" from
        // matching.
        if (line.startsWith("Seccomp:")) // untranslated: a /proc field
            return line.mid(8).trimmed() != "0";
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
    // A process can already be on its way out while its state letter still looks ordinary, so the
    // flag is tested as well.
    if (r->flags & exiting)
        return false;
    return !isTraced(pid);
}

std::optional<QString> executablePath(qint64 pid)
{
    const QByteArray link = QFile::encodeName(procPath(pid, "exe"));
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    // readlink neither ends the text with a NUL nor reports that it cut it, so a path that fills
    // the whole buffer may be incomplete and is refused.
    if (n <= 0 || n >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(n));
}

QByteArray fileDigest(const QString &path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A negative maxSize means no limit. The size is compared before hashing, so a file that is
    // too large isn't read at all.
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
    // Kernel threads and zombies show an empty command line. An empty environment is accepted, as
    // a process may have been started without one.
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
    // stat follows the link, so device and inode are those of the program file and not of the
    // /proc entry.
    if (!r || ::stat(QFile::encodeName(procPath(pid, "exe")).constData(), &info) != 0)
        return std::nullopt;
    return Pin { pid, r->startTime, quint64(info.st_dev), quint64(info.st_ino) };
}

// A process that can't be read any more counts as changed.
bool stillPinned(const Pin &before)
{
    const auto now = pin(before.pid);
    return now && *now == before;
}

namespace {

std::optional<OpenObject> farEndAt(const QByteArray &encoded)
{
    char link[256];
    // The link's text tells what kind of object it is, while the stat below follows it to the
    // object and gives its device and inode.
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
        // The socket's own inode is of no use for finding the other side, which holds the peer's.
        // If the socket isn't connected there is no far end.
        const auto peer = unixPeerInode(quint64(info.st_ino));
        if (!peer)
            return std::nullopt;
        // Linux keeps its sockets in one internal file system, so the peer has the same device
        // number as this socket.
        return OpenObject { quint64(info.st_dev), *peer };
    }
    return std::nullopt;
}

// The uids of a process (real, effective, saved, file system) from its
// status, which anyone may read.
QList<uint> uidsOf(const QByteArray &folder)
{
    QFile file(QFile::decodeName(folder + "/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.startsWith("Uid:")) // untranslated: a /proc field
            continue;
        // The line holds four numbers separated by tabs, which simplified turns into single spaces
        // for the split.
        QList<uint> out;
        for (const QByteArray &field : line.mid(4).simplified().split(' '))
            out.append(field.toUInt());
        return out;
    }
    return {};
}

// Whether the descriptor table in fdFolder (a thread's fd folder) holds one
// of the objects; none when it may not be read. A thread that is gone holds
// nothing.
std::optional<bool> tableHolds(const QByteArray &fdFolder, const QList<OpenObject> &objects)
{
    const int fds = ::open(fdFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fds < 0 && (errno == EACCES || errno == EPERM))
        return std::nullopt;
    if (fds < 0)
        return false;
    // From here the directory stream owns fds, and closedir closes it too; only when fdopendir
    // fails must it be closed by hand.
    DIR *list = ::fdopendir(fds);
    if (!list) {
        ::close(fds);
        return std::nullopt;
    }
    bool found = false;
    while (const dirent *fd = ::readdir(list)) {
        if (fd->d_name[0] == '.')
            continue;
        struct stat info
        {
        };
        // Flag 0 follows the link to the open object. A descriptor closed since it was listed
        // fails here and is passed over.
        if (::fstatat(fds, fd->d_name, &info, 0) == 0
            && objects.contains(OpenObject { quint64(info.st_dev), quint64(info.st_ino) })) {
            found = true;
            break;
        }
    }
    ::closedir(list);
    return found;
}

} // namespace

std::optional<OpenObject> farEnd(qint64 pid, int fd)
{
    return farEndAt(QFile::encodeName(procPath(pid, "fd/") + QString::number(fd)));
}

std::optional<OpenObject> farEndOf(int ownFd)
{
    return farEndAt("/proc/self/fd/" + QByteArray::number(ownFd));
}

// Walks all processes, their threads and their descriptors while these go on changing, so the
// result is a snapshot. This process isn't left out and is listed when it holds one of the objects
// itself.
Holders holders(const QList<OpenObject> &objects)
{
    Holders out;
    const uid_t self = ::getuid();
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (const dirent *entry = ::readdir(proc)) {
        bool ok = false;
        // Entries of /proc that aren't processes, such as "self" or "meminfo", don't convert to a
        // number and are skipped.
        const qint64 pid = QByteArray(entry->d_name).toLongLong(&ok);
        if (!ok || pid <= 0)
            continue;
        const QByteArray folder = "/proc/" + QByteArray(entry->d_name);
        // A process that is not dumpable shows its folder as root's; its
        // status still tells whose it is.
        if (!uidsOf(folder).contains(self))
            continue;
        // Every thread may have a descriptor table of its own.
        bool holds = false, hidden = false;
        DIR *tasks = ::opendir((folder + "/task").constData());
        if (!tasks) {
            // Only a refused permission makes a process hidden; one that has ended meanwhile is in
            // neither list.
            hidden = errno == EACCES || errno == EPERM;
        } else {
            while (const dirent *task = ::readdir(tasks)) {
                if (task->d_name[0] == '.')
                    continue;
                const auto found = tableHolds(folder + "/task/" + task->d_name + "/fd", objects);
                if (!found)
                    hidden = true;
                else if (*found)
                    holds = true;
            }
            ::closedir(tasks);
        }
        // Holding outweighs hidden: if one thread's table shows the object and another's can't be
        // read, the process goes into holding only.
        if (holds)
            out.holding.append(pid);
        else if (hidden)
            out.hidden.append(pid);
    }
    ::closedir(proc);
    return out;
}

// Takes the text of maps as well as smaps. A size line belongs to the mapping last added, so the
// order of the lines matters; lines that fit neither form are skipped.
QList<Mapping> mappings(const QByteArray &mapText)
{
    QList<Mapping> out;
    for (const QByteArray &line : mapText.split('\n')) {
        // smaps follows each mapping with its sizes: "Anonymous:  4 kB".
        if (!out.isEmpty() && line.startsWith("Anonymous:")) { // untranslated: a /proc field
            bool ok = false;
            const quint64 kb = line.simplified().split(' ').value(1).toULongLong(&ok);
            // Unreadable counts as written: the mapping can't be vouched for.
            out.last().anonymousKb = ok ? kb : ~quint64(0);
            continue;
        }
        // "start-end perms offset major:minor inode   path"
        const QList<QByteArray> fields = line.simplified().split(' ');
        // These tests keep out the other lines of smaps: "Size: 4 kB" has too few fields, and the
        // first field of a long "VmFlags:" line has no hyphen. An anonymous mapping has exactly
        // five fields and gets an empty path.
        if (fields.size() >= 5 && fields[0].contains('-') && fields[1].size() == 4
            && fields[3].contains(':')) {
            const QList<QByteArray> device = fields[3].split(':');
            bool okMajor = false, okMinor = false, okInode = false;
            // Device numbers are hexadecimal here, so "fd:01" is major 253, minor 1. makedev below
            // joins them into the form stat uses, which lets the mapping be compared with other
            // objects.
            const uint major = device.value(0).toUInt(&okMajor, 16);
            const uint minor = device.value(1).toUInt(&okMinor, 16);
            const quint64 inode = fields[4].toULongLong(&okInode);
            if (!okMajor || !okMinor || !okInode)
                continue;
            // A path can hold spaces, as in the " (deleted)" the kernel appends, so the fields
            // from the sixth on are joined again.
            QByteArray path;
            for (qsizetype i = 5; i < fields.size(); ++i)
                path += (i > 5 ? " " : "") + fields[i];
            out.append(Mapping {
                fields[1], OpenObject { quint64(makedev(major, minor)), inode }, QFile::decodeName(path) });
        }
    }
    return out;
}

std::optional<QByteArray> readHandedOver(int fd, qint64 pid, const char *entry)
{
    // The descriptor names the entry of that process on this system's /proc.
    char link[256];
    const ssize_t n = ::readlink(("/proc/self/fd/" + QByteArray::number(fd)).constData(), link, sizeof link);
    struct statfs system
    {
    };
    struct stat info
    {
    }, proc {};
    // The link must name exactly this entry of this process, the file must lie on a proc file
    // system, and that must be the one mounted at /proc here. The link's text has no closing NUL,
    // so its length comes from n.
    if (n <= 0 || QByteArray(link, n) != "/proc/" + QByteArray::number(pid) + '/' + entry
        || ::fstatfs(fd, &system) != 0 || system.f_type != PROC_SUPER_MAGIC || ::fstat(fd, &info) != 0
        || ::stat("/proc/self", &proc) != 0 || info.st_dev != proc.st_dev)
        return std::nullopt;
    QByteArray all;
    char buffer[65536];
    for (off_t offset = 0;;) {
        // Reading at an offset of its own starts at the beginning wherever the descriptor's
        // position was left, and doesn't move that position.
        const ssize_t count = ::pread(fd, buffer, sizeof buffer, offset);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        all.append(buffer, count);
        offset += count;
        // An entry that is too long is refused and not cut short, because the caller is promised
        // the whole of it.
        if (all.size() > 16 * 1024 * 1024)
            return std::nullopt;
    }
    return all;
}

std::optional<QString> workingFolder(qint64 pid)
{
    const QByteArray link = QFile::encodeName(procPath(pid, "cwd"));
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(link.constData(), buffer.data(), size_t(buffer.size()));
    // As in executablePath, a path that fills the buffer may have been cut and gives none.
    if (n <= 0 || n >= buffer.size())
        return std::nullopt;
    return QFile::decodeName(buffer.left(n));
}

} // namespace PeerProcess
