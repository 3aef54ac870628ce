#include "shell/singleinstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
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

} // namespace

SingleInstance::SingleInstance(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{ }

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(socketName);
    return QDir(QDir::tempPath()).filePath(socketName + QLatin1Char('-') + QString::number(getuid()));
}

QString SingleInstance::alreadyRunningMessage(qint64 pid)
{
    return QStringLiteral("Velka is already running (pid %1); bringing it forward instead.").arg(pid);
}

std::optional<qint64> SingleInstance::forward(
    const QStringList &addresses, const QString &workingFolder, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime()))))
        return std::nullopt;

    const PeerCredentials peer = peerOf(socket);
    // A socket held by another user is not ours to talk to.
    if (peer.uid >= 0 && peer.uid != qint64(getuid()))
        return std::nullopt;

    QJsonObject request;
    request.insert(QStringLiteral("open"), QJsonArray::fromStringList(addresses));
    request.insert(QStringLiteral("cwd"), workingFolder);
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(int(qMax<qint64>(1, deadline.remainingTime())));

    // The answer only confirms; its outcome is not looked at beyond the process id.
    const QByteArray reply = readLine(socket, deadline);
    qint64 pid = peer.pid;
    const QJsonObject answer = QJsonDocument::fromJson(reply).object();
    if (pid < 0 && answer.value(QStringLiteral("pid")).isDouble())
        pid = qint64(answer.value(QStringLiteral("pid")).toDouble());
    if (pid < 0 && reply.isEmpty())
        return std::nullopt;
    return pid;
}

bool SingleInstance::listen()
{
    if (m_server && m_server->isListening())
        return true;
    // A live copy keeps the name; only a file left by a copy that no longer runs is replaced.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(500))
            return false;
    }
    delete m_server;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const PeerCredentials peer = peerOf(*socket);
    if (peer.uid != qint64(getuid())) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        const qsizetype newline = buffer->indexOf('\n');
        if (newline < 0) {
            if (buffer->size() > maximumLine)
                socket->abort();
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
        socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
        socket->disconnectFromServer();
        Q_EMIT received(addresses, workingFolder);
    });
}
