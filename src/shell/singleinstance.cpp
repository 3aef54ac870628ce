#include "shell/singleinstance.h"

#include "shell/shelllog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString socketName = QStringLiteral("com.tavemoor.velka.instance");
constexpr qint64 maximumLine = 1 << 20;

struct PeerCredentials
{
    qint64 pid = -1;
    qint64 uid = -1;
};

PeerCredentials peerOf(const QLocalSocket &socket)
{
    PeerCredentials peer;
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return peer;
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0) {
        peer.pid = credentials.pid;
        peer.uid = credentials.uid;
    }
    return peer;
}

// Reads one line within the deadline; empty when none arrives.
QByteArray readLine(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    QByteArray buffer;
    while (true) {
        buffer += socket.readAll();
        const qsizetype newline = buffer.indexOf('\n');
        if (newline >= 0)
            return buffer.left(newline);
        if (buffer.size() > maximumLine || deadline.hasExpired()
            || socket.state() != QLocalSocket::ConnectedState)
            return {};
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

int openLockFile(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{ }

SingleInstance::~SingleInstance()
{
    // The server removes its socket file while this copy still holds the lock; only then is the lock
    // let go.
    for (QLocalSocket *socket : std::as_const(m_connections))
        socket->disconnect(this);
    delete m_server;
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::isPrivateFolder(const QString &folder)
{
    struct stat info
    {
    };
    if (folder.isEmpty() || ::lstat(QFile::encodeName(folder).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

QString SingleInstance::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (isPrivateFolder(runtime))
        return QDir(runtime).filePath(socketName);

    // The temporary folder is shared with every user: the socket goes into a folder of our own there,
    // and only when that folder turns out to be ours alone (another user may have made it first).
    const QString folder
        = QDir(QDir::tempPath()).filePath(QStringLiteral("velka-") + QString::number(::getuid()));
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
        qCWarning(lcShell) << "Can't make the folder for the instance socket" << folder << ::strerror(errno);
    if (isPrivateFolder(folder))
        return QDir(folder).filePath(socketName);
    // untranslated: a log line
    qCWarning(lcShell) << "No private folder for the instance socket;" << folder
                       << "is not this user's alone. Copies of Velka won't find each other.";
    return {};
}

QString SingleInstance::lockPath() const
{
    return m_socketPath.isEmpty() ? QString() : m_socketPath + QStringLiteral(".lock");
}

QString SingleInstance::alreadyRunningMessage(qint64 pid)
{
    return tr("Velka is already running (pid %1); bringing it forward instead.").arg(pid);
}

bool SingleInstance::lockIsHeldElsewhere() const
{
    if (m_socketPath.isEmpty() || m_lockFd >= 0)
        return false;
    const int fd = openLockFile(lockPath());
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also lets go of the lock when it was free
    return held;
}

std::optional<qint64> SingleInstance::runningCopyPid() const
{
    if (!lockIsHeldElsewhere())
        return std::nullopt;
    QFile file(lockPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const qint64 pid = file.read(32).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? std::optional<qint64>(pid) : std::nullopt;
}

std::optional<qint64> SingleInstance::forward(
    const QStringList &addresses, const QString &workingFolder, int timeoutMs)
{
    if (m_socketPath.isEmpty())
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_socketPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            const PeerCredentials peer = peerOf(socket);
            // A socket held by another user is not ours to talk to.
            if (peer.uid >= 0 && peer.uid != qint64(::getuid()))
                return std::nullopt;

            QJsonObject request;
            request.insert(QStringLiteral("open"), QJsonArray::fromStringList(addresses));
            request.insert(QStringLiteral("cwd"), workingFolder);
            socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
            socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));

            // The answer only confirms; its outcome is not looked at beyond the process id.
            const QByteArray reply = readLine(socket, deadline);
            const QJsonObject answer = QJsonDocument::fromJson(reply).object();
            qint64 pid = peer.pid;
            if (pid < 0 && answer.value(QStringLiteral("pid")).isDouble())
                pid = qint64(answer.value(QStringLiteral("pid")).toDouble());
            if (pid >= 0 || !reply.isEmpty())
                return pid;
        }
        // The copy that holds the lock may not listen yet: try again while it holds it.
        if (deadline.hasExpired() || !lockIsHeldElsewhere())
            return std::nullopt;
        QThread::msleep(20);
    }
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    if (m_socketPath.isEmpty())
        return false;
    if (m_lockFd < 0) {
        const int fd = openLockFile(lockPath());
        if (fd < 0) {
            qCWarning(lcShell) << "Can't open the instance lock" << lockPath() << ::strerror(errno);
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Another copy runs (or is starting): it keeps the name.
            ::close(fd);
            return false;
        }
        m_lockFd = fd;
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
            qCWarning(lcShell) << "Can't write the process id into" << lockPath();
    }

    // Holding the lock, this is the only copy: a socket file here was left by one that has gone.
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        qCWarning(lcShell) << "Can't listen on" << m_socketPath << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        ::close(m_lockFd);
        m_lockFd = -1;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            accept(socket);
    });
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::drop(QLocalSocket *socket)
{
    if (!m_connections.removeOne(socket))
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void SingleInstance::accept(QLocalSocket *socket)
{
    const PeerCredentials peer = peerOf(*socket);
    if (peer.uid != qint64(::getuid())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    while (m_connections.size() >= m_connectionLimit) {
        qCWarning(lcShell) << "Too many open instance connections; dropping the oldest";
        drop(m_connections.constFirst());
    }
    m_connections.append(socket);

    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
    // A copy that has not said what it wants in time is not waited for.
    QTimer::singleShot(m_readTimeoutMs, socket, [this, socket] { drop(socket); });

    auto buffer = std::make_shared<QByteArray>();
    const auto read = [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype newline = buffer->indexOf('\n');
        if (newline < 0) {
            if (buffer->size() > maximumLine)
                drop(socket);
            return;
        }
        const QJsonObject request = QJsonDocument::fromJson(buffer->left(newline)).object();
        buffer->clear();
        QStringList addresses;
        for (const QJsonValue &value : request.value(QStringLiteral("open")).toArray()) {
            if (value.isString())
                addresses.append(value.toString());
        }
        const QString workingFolder = request.value(QStringLiteral("cwd")).toString();

        QJsonObject answer;
        answer.insert(QStringLiteral("pid"), QCoreApplication::applicationPid());
        answer.insert(QStringLiteral("accepted"), addresses.size());
        // Answered: no longer counted or timed; the socket goes once the answer is out.
        m_connections.removeOne(socket);
        socket->disconnect(this);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
        socket->disconnectFromServer();
        Q_EMIT received(addresses, workingFolder);
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Bytes that arrived before the connection was taken.
    if (socket->bytesAvailable() > 0)
        read();
}

#include "moc_singleinstance.cpp"
