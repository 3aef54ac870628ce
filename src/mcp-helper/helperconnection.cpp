/*
 * Connects the helper to Velka over a Unix socket, starting Velka first when asked to.
 * HelperPlaces says where the socket and the program should be; connectToVelka opens the socket
 * and keeps it only if verifyServer accepts the process at the other end. answerChallenge then
 * replies to the greeting on that connection. launchAndConnect checks for a running copy, launches
 * one and tries connectToVelka repeatedly. A descriptor returned from here belongs to the caller,
 * while failed attempts close their own.
 */
#include "mcp-helper/helperconnection.h"

#include "platform/datafolder.h"
#include "platform/helpergreeting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString ownProgram()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink reports a path that is too long by filling the buffer, so a full buffer counts as
    // failure. It adds no zero byte either, so the length is passed on.
    if (n <= 0 || n >= ssize_t(sizeof buffer))
        return {};
    return QFile::decodeName(QByteArray(buffer, n));
}

// The same file: device and inode of what a path (or /proc link) leads to.
bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat first
    {
    }, second {};
    if (::stat(a.constData(), &first) != 0 || ::stat(b.constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The start time of a process in clock ticks since boot, which tells apart two processes that had
// the same id one after the other. Nothing is returned once the process has gone.
std::optional<unsigned long long> startTime(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or ")", so counting starts
    // after the last one.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    bool ok = false;
    // Skipping ") " makes index 0 the third field of the line, the state, so index 19 is field 22,
    // the start time. A line that is too short gives an empty value, which fails the conversion.
    const unsigned long long time = fields.value(19).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return time;
}

// Whether the process runs the Velka program: that very file, or the file
// that stood at its path before an update replaced it (the kernel then shows
// the old path followed by " (deleted)"). Only who may write the program's
// folder can put a file there.
bool runsProgram(pid_t pid, const QString &velkaProgram)
{
    const QByteArray exe = QStringLiteral("/proc/%1/exe").arg(pid).toLatin1();
    if (sameFile(exe, QFile::encodeName(velkaProgram)))
        return true;
    char buffer[4096];
    const ssize_t n = ::readlink(exe.constData(), buffer, sizeof buffer);
    if (n <= 0 || n >= ssize_t(sizeof buffer))
        return false;
    const QString canonical = QFileInfo(velkaProgram).canonicalFilePath();
    return !canonical.isEmpty()
        && QFile::decodeName(QByteArray(buffer, n)) == canonical + QStringLiteral(" (deleted)");
}

int connectOnce(const QString &socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    // The path must fit with its ending zero byte: Linux has 108 bytes here, so a path of 107 fits
    // and one of 108 is refused. The copy below takes that zero byte along.
    if (path.size() + 1 > qsizetype(sizeof address.sun_path))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

HelperPlaces HelperPlaces::forThisHelper()
{
    HelperPlaces places;
    try {
        places.dataFolder = ::dataFolder();
    } catch (const DataFolderError &) {
        // No home folder: nothing to connect to; the offline answers follow.
    }
    // Velka is expected in the helper's own folder: a helper at /opt/app/helper gives
    // /opt/app/velka. If the helper's path can't be read, velkaProgram stays empty, and checking
    // and launching both refuse.
    const QString program = ownProgram();
    if (!program.isEmpty())
        places.velkaProgram
            = QDir(program.section(QLatin1Char('/'), 0, -2)).filePath(QStringLiteral("velka"));
    return places;
}

namespace HelperConnection {

// Waits for Velka's first line and replies to a challenge with a text and four open descriptors.
// The caller keeps ownership of fd and environment.
Greeting answerChallenge(int fd, int environment, int waitMs)
{
    // The challenge is all Velka sends before the answer: read it byte by
    // byte up to its line feed.
    QByteArray line;
    while (!line.endsWith('\n')) {
        pollfd ready { fd, POLLIN, 0 };
        // The wait starts afresh for each byte, so waitMs limits a pause and not the whole line. A
        // timeout and an error both end the greeting.
        if (::poll(&ready, 1, waitMs) <= 0)
            return Greeting::none;
        char c = 0;
        // The length is tested before the byte is added, so a line can reach 513 bytes, line feed
        // included.
        if (::read(fd, &c, 1) != 1 || line.size() > 512)
            return Greeting::none;
        line.append(c);
    }
    if (line == HelperGreeting::busy())
        return Greeting::busy;
    const auto nonce = HelperGreeting::nonceOf(line);
    if (!nonce)
        return Greeting::none;
    // The order has to match the indexes in HelperGreeting, since the receiver can tell the
    // descriptors apart only by position.
    int descriptors[HelperGreeting::descriptorCount]
        = { ::open("/proc/self/smaps", O_RDONLY | O_CLOEXEC), environment, STDIN_FILENO, STDOUT_FILENO };
    bool sent = false;
    if (descriptors[HelperGreeting::memoryMap] >= 0 && descriptors[HelperGreeting::environment] >= 0) {
        QByteArray text = HelperGreeting::answer(*nonce);
        iovec data { text.data(), size_t(text.size()) };
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof descriptors)] = {};
        msghdr message {};
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *part = CMSG_FIRSTHDR(&message);
        part->cmsg_level = SOL_SOCKET;
        part->cmsg_type = SCM_RIGHTS;
        // CMSG_LEN counts the header and the data, while the buffer was sized with CMSG_SPACE,
        // which adds the padding after them.
        part->cmsg_len = CMSG_LEN(sizeof descriptors);
        std::memcpy(CMSG_DATA(part), descriptors, sizeof descriptors);
        // A partly sent answer counts as not sent. MSG_NOSIGNAL turns a closed connection into an
        // error here instead of a SIGPIPE that would end the helper.
        sent = ::sendmsg(fd, &message, MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // Only the memory map was opened here. Closing it after sendmsg is fine, as the message
    // carries its own reference to the open file.
    if (descriptors[HelperGreeting::memoryMap] >= 0)
        ::close(descriptors[HelperGreeting::memoryMap]);
    return sent ? Greeting::answered : Greeting::none;
}

bool verifyServer(int fd, const QString &velkaProgram)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    if (velkaProgram.isEmpty() || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0
        || length != sizeof peer || peer.pid <= 0)
        return false;
    if (peer.uid != ::getuid())
        return false;
    // The process could end and its id be reused while its program is looked up. Equal start times
    // on both sides show that one process was looked at: 5000 and 5000 passes, 5000 and 7200 does
    // not.
    const auto before = startTime(peer.pid);
    const bool isVelka = runsProgram(peer.pid, velkaProgram);
    const auto after = startTime(peer.pid);
    return isVelka && before && after && *before == *after;
}

std::optional<int> connectToVelka(const HelperPlaces &places)
{
    if (places.dataFolder.isEmpty())
        return std::nullopt;
    const int fd = connectOnce(places.socketPath());
    if (fd < 0)
        return std::nullopt;
    if (!verifyServer(fd, places.velkaProgram)) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

bool isAnotherVelkaListening(const HelperPlaces &places)
{
    if (places.dataFolder.isEmpty())
        return false;
    const int fd = connectOnce(places.socketPath());
    if (fd < 0)
        return false;
    ucred peer {};
    socklen_t length = sizeof peer;
    // True needs a listener run by the same user that verifyServer turns down; no listener, or one
    // of another user, gives false.
    const bool another = ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
        && length == sizeof peer && peer.uid == ::getuid() && !verifyServer(fd, places.velkaProgram);
    ::close(fd);
    return another;
}

bool isVelkaRunning(const QString &velkaProgram)
{
    if (velkaProgram.isEmpty())
        return false;
    const QByteArray program = QFile::encodeName(velkaProgram);
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        // /proc also holds folders that are not processes, such as "sys"; their names are not
        // numbers and are skipped.
        if (!ok || pid == ::getpid())
            continue;
        struct stat info
        {
        };
        const QByteArray folder = QStringLiteral("/proc/%1").arg(pid).toLatin1();
        // A process may end between the listing and this call; stat then fails and the entry is
        // passed over.
        if (::stat(folder.constData(), &info) != 0 || info.st_uid != ::getuid())
            continue;
        if (runsProgram(pid, velkaProgram))
            return true;
    }
    return false;
}

bool launchVelka(const QString &velkaProgram)
{
    if (velkaProgram.isEmpty() || ::access(QFile::encodeName(velkaProgram).constData(), X_OK) != 0)
        return false;
    // Encoded before the fork, so the child needs no memory allocation, which can hang in a
    // process forked while another thread held the allocator's lock.
    const QByteArray program = QFile::encodeName(velkaProgram);
    // Started twice removed and in a session of its own, so that Velka
    // neither holds the AI app's pipes nor ends with the helper.
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        // The middle process leaves at once, so the wait below is short and Velka gets a new
        // parent that will collect its exit status.
        if (::fork() != 0)
            ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        // "--login" starts Velka without a window, as at login.
        const char *arguments[] = { program.constData(), "--login", nullptr };
        ::execv(program.constData(), const_cast<char *const *>(arguments));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // This is the middle process's status, not Velka's: a failed execv does not show here, and
    // launchAndConnect notices it when no connection comes about.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<int> launchAndConnect(const HelperPlaces &places, bool featureOn)
{
    if (!featureOn || places.dataFolder.isEmpty())
        return std::nullopt;
    // Running but not answering (or not passing the check): never a second copy.
    if (isVelkaRunning(places.velkaProgram))
        return std::nullopt;
    if (!launchVelka(places.velkaProgram))
        return std::nullopt;
    // Velka needs time to open its socket, so a refused connection is expected at first. A pause
    // follows each failed try, which makes the total wait at least launchTries times
    // launchPauseMs.
    for (int attempt = 0; attempt < launchTries; ++attempt) {
        if (const auto fd = connectToVelka(places))
            return fd;
        ::usleep(launchPauseMs * 1000);
    }
    return std::nullopt;
}

} // namespace HelperConnection
