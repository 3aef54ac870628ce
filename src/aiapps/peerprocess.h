#pragma once

// What Linux tells about another process: the credentials of a socket's
// peer, and the process table under /proc (parent, state, executable,
// arguments, environment). Every reading yields nothing when the process is
// gone or may not be looked at. Any thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace PeerProcess {

// The process at the other end of a connected unix socket, as the kernel
// recorded it when the peer connected.
struct Credentials
{
    qint64 pid = 0;
    uint uid = 0;
    uint gid = 0;
};
std::optional<Credentials> credentials(int fd);

// A descriptor that stays bound to the peer process itself (not to its
// number), or -1 where the kernel has none. The caller closes it.
int peerProcessHandle(int fd);
// Whether the process behind such a handle is still alive, so that its
// number still names it.
bool isAlive(int processHandle);

// A line of /proc/<pid>/stat.
struct Record
{
    qint64 parent = 0;
    char state = '?';
    quint64 flags = 0;
    // Clock ticks after boot at which the process started; a new process
    // that happens to get the same number has another one.
    quint64 startTime = 0;
};
std::optional<Record> record(qint64 pid);

// Whether a debugger is attached (TracerPid in /proc/<pid>/status).
bool isTraced(qint64 pid);

// Whether a seccomp filter or strict mode governs the process's system calls
// (Seccomp in /proc/<pid>/status); true when that can't be read.
bool isFiltered(qint64 pid);

// Sound: the record can be read and the process is neither stopped, a
// zombie, traced nor exiting.
bool isSound(qint64 pid);

// The executable's path, /proc/<pid>/exe. A replaced or deleted file shows
// as its old path followed by " (deleted)".
std::optional<QString> executablePath(qint64 pid);

// The SHA-256 of the executable the process runs (read through
// /proc/<pid>/exe, so the very file it was started from); empty when it
// can't be read.
QByteArray executableDigest(qint64 pid);

// The arguments (argument 0 first) and the environment entries.
struct Arguments
{
    QStringList arguments;
    QStringList environment;
};
std::optional<Arguments> arguments(qint64 pid);

// A process pinned by what an exec or a new process with the same number
// would change: its start time and the file it runs. Compared before and
// after a process has been judged, so a judgement holds for the process and
// program it was made about.
struct Pin
{
    qint64 pid = 0;
    quint64 startTime = 0;
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const Pin &, const Pin &) = default;
};
std::optional<Pin> pin(qint64 pid);
// True when the process still is what the pin says.
bool stillPinned(const Pin &pin);

// An open file, pipe or socket, as the kernel names it: the device and inode
// behind a descriptor.
struct OpenObject
{
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const OpenObject &, const OpenObject &) = default;
};
// The far end of descriptor fd of process pid, where only processes can hold
// it: for an anonymous pipe the pipe itself (both ends are one object), for a
// unix socket the socket it is connected to. None for anything else (a file,
// a named pipe, a terminal), which anybody could open again by its name.
std::optional<OpenObject> farEnd(qint64 pid, int fd);
// The far end of one of this process's own descriptors (one the helper
// handed over), by the same rule.
std::optional<OpenObject> farEndOf(int ownFd);

// Who holds the objects: every process of this user that holds one of them
// in one of its descriptors, and every process of this user whose
// descriptors can't be read (it made itself non-dumpable), which may hold
// them unseen.
struct Holders
{
    QList<qint64> holding;
    QList<qint64> hidden;
};
Holders holders(const QList<OpenObject> &objects);

// One mapping of a process's memory map (/proc/<pid>/maps or smaps).
struct Mapping
{
    QByteArray permissions;
    OpenObject file;
    QString path;
    // From smaps: the kilobytes of the mapping that are no longer the file's
    // but copies written to since it was mapped (a freshly written file's
    // pages may be dirty without that); 0 for a map without them.
    quint64 anonymousKb = 0;
    bool executable() const { return permissions.contains('x'); }
    bool written() const { return anonymousKb > 0; }
};
QList<Mapping> mappings(const QByteArray &mapText);

// The whole of /proc/<pid>/<entry> read through a descriptor that the process
// opened on itself and handed over, or none when the descriptor is anything
// else (another file, another process's entry, another /proc).
std::optional<QByteArray> readHandedOver(int fd, qint64 pid, const char *entry);

// The working folder of the process.
std::optional<QString> workingFolder(qint64 pid);

// The SHA-256 of a file, or empty when it can't be read or is larger than
// maxSize bytes.
QByteArray fileDigest(const QString &path, qint64 maxSize = -1);

} // namespace PeerProcess
