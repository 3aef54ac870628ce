#include "aiapps/mcplistener.h"

#include "aiapps/launchvetting.h"
#include "aiapps/mcpconnection.h"
#include "aiapps/mcpsessionlines.h"
#include "platform/clock.h"
#include "store/network.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QtConcurrent>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct Identification
{
    MCPListener::Identity identity;
    bool stillHelper = false;
};

} // namespace

MCPListener::MCPListener(const QString &dataFolder, const InstalledHelper &helper, QObject *parent)
    : QObject(parent)
    , m_folder(dataFolder)
    , m_helper(helper)
    , m_identify(&CodeIdentity::identify)
{
    m_activityClear.setSingleShot(true);
    m_activityClear.setInterval(activityMs);
    connect(&m_activityClear, &QTimer::timeout, this, [this] {
        if (std::exchange(m_activity, std::nullopt))
            Q_EMIT activityChanged();
    });
    m_socketWatch.setInterval(socketWatchMs);
    connect(&m_socketWatch, &QTimer::timeout, this, &MCPListener::checkSocket);
    connect(&m_approval, &MCPApproval::decisionsChanged, this, &MCPListener::saveDecisions);
}

MCPListener::~MCPListener()
{
    stop();
    for (int fd : std::as_const(m_pending))
        ::close(fd);
}

QString MCPListener::socketPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("mcp.sock"));
}

QString MCPListener::markerPath() const
{
    return QDir(m_folder).filePath(QStringLiteral("mcp.on"));
}

void MCPListener::listen()
{
    if (isListening() || m_folder.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(socketPath());
    ::unlink(path.constData());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() + 1 > qsizetype(sizeof address.sun_path)) {
        ::close(fd);
        return;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()) + 1);
    // Only the owner may connect; the folder is the owner's alone as well.
    // Every connection tells who sent each of its bytes (the kernel notes the
    // sender of what arrives even before the connection is accepted), so
    // that only the helper that was admitted is heard.
    const int on = 1;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0
        || ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0 || ::listen(fd, backlog) != 0) {
        ::close(fd);
        return;
    }
    m_socket = fd;
    m_acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &MCPListener::acceptPeer);
    Q_EMIT listeningChanged(true);
}

void MCPListener::stop()
{
    if (!isListening())
        return;
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    ::close(m_socket);
    m_socket = -1;
    ::unlink(QFile::encodeName(socketPath()).constData());
    const QList<MCPConnection *> open = m_connections.keys();
    for (MCPConnection *connection : open)
        connection->close();
    m_connections.clear();
    recomputeConnected();
    Q_EMIT listeningChanged(false);
}

void MCPListener::setMarker(bool on)
{
    if (m_folder.isEmpty())
        return;
    const QString path = markerPath();
    if (on) {
        QFile marker(path);
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.close();
    } else {
        QFile::remove(path);
    }
}

void MCPListener::checkSocket()
{
    if (!isListening())
        return;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(socketPath()).constData(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        stop();
        listen();
    }
}

void MCPListener::acceptPeer()
{
    const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (!m_makeSession || int(m_connections.size()) + m_tracing >= peerLimit) {
        ::close(fd);
        return;
    }
    const int on = 1;
    const auto peer = PeerProcess::credentials(fd);
    if (!peer || ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        ::close(fd);
        return;
    }
    // An updated helper is the installed one from now on.
    m_helper = m_helper.current();
    const int processHandle = PeerProcess::peerProcessHandle(fd);
    if (!runsInstalledHelper(*peer, processHandle, m_helper)) {
        if (processHandle >= 0)
            ::close(processHandle);
        ::close(fd);
        return;
    }

    ++m_tracing;
    m_pending.insert(fd);
    auto *watcher = new QFutureWatcher<Identification>(this);
    connect(
        watcher, &QFutureWatcherBase::finished, this, [this, watcher, fd, processHandle, pid = peer->pid] {
            const Identification result = watcher->future().result();
            watcher->deleteLater();
            identified(fd, pid, processHandle, result.identity, result.stillHelper);
        });
    watcher->setFuture(QtConcurrent::run(
        [identify = m_identify, helper = m_helper, peer = *peer, processHandle]() -> Identification {
            Identification out { identify(peer.pid), false };
            // The walk took time: the helper must still be the same process.
            out.stillHelper = runsInstalledHelper(peer, processHandle, helper);
            return out;
        }));
}

void MCPListener::identified(
    int fd, qint64 helperPid, int processHandle, const Identity &identity, bool stillHelper)
{
    --m_tracing;
    m_pending.remove(fd);
    if (processHandle >= 0)
        ::close(processHandle);
    if (!stillHelper || !isListening() || !m_makeSession) {
        ::close(fd);
        return;
    }
    admit(fd, helperPid, identity);
}

void MCPListener::admit(int fd, qint64 helperPid, const Identity &identity)
{
    auto *connection = new MCPConnection(fd, m_makeSession(identity), this);
    // Only the helper is heard: bytes that another process sends on the
    // connection (a child that kept it when the helper was started) close it.
    connection->setSender(helperPid);
    const auto *client = std::get_if<CodeIdentity::Client>(&identity);
    connect(connection, &MCPConnection::closed, this, [this, connection] {
        if (m_connections.remove(connection))
            recomputeConnected();
    });
    m_connections.insert(connection, client ? std::optional(client->name) : std::nullopt);
    recomputeConnected();
    connection->start();
    if (!client) {
        QPointer<MCPConnection> guard(connection);
        QTimer::singleShot(m_refusedLifetime, this, [guard] {
            if (guard)
                guard->close();
        });
    }
}

void MCPListener::recomputeConnected()
{
    QStringList names;
    for (auto it = m_connections.cbegin(); it != m_connections.cend(); ++it) {
        if (it.value())
            names.append(*it.value());
    }
    if (names != m_connected) {
        m_connected = names;
        Q_EMIT connectedChanged(m_connected);
    }
}

MCPListener::Settings MCPListener::readSettings(const QHash<QString, QString> &settings)
{
    Settings out;
    out.othersCanAsk = settings.value(QStringLiteral("mcp.others")) == QLatin1String("1");
    const auto canLog = settings.constFind(QStringLiteral("mcp.canLog"));
    out.canLog = canLog == settings.cend() || *canLog != QLatin1String("0");
    out.decisions = MCPApproval::decode(settings.value(QStringLiteral("mcp.decisions")));
    return out;
}

void MCPListener::attach(Store *store)
{
    m_store = store;
    if (store)
        connect(store, &Store::networkChanged, this, &MCPListener::refresh, Qt::QueuedConnection);
    refresh();
    m_socketWatch.start();
}

void MCPListener::refresh()
{
    if (!m_store)
        return;
    const auto network = m_store->network();
    const Settings settings = network ? readSettings(network->settings) : Settings {};
    const bool changed = settings.othersCanAsk != m_approval.othersCanAsk() || settings.canLog != m_canLog
        || settings.decisions != m_approval.decisions();
    m_approval.setOthersCanAsk(settings.othersCanAsk);
    m_canLog = settings.canLog;
    m_approval.setDecisions(settings.decisions);
    if (changed)
        Q_EMIT settingsChanged();
    if (m_store->isLoaded())
        applyListeningRule();
}

void MCPListener::applyListeningRule()
{
    if (shouldListen())
        listen();
    else
        stop();
    setMarker(shouldListen());
}

void MCPListener::setOthersCanAsk(bool on)
{
    if (m_approval.othersCanAsk() != on) {
        m_approval.setOthersCanAsk(on);
        Q_EMIT settingsChanged();
    }
    save(QStringLiteral("mcp.others"), on ? QStringLiteral("1") : QStringLiteral("0"));
    applyListeningRule();
}

void MCPListener::setCanLog(bool on)
{
    if (m_canLog != on) {
        m_canLog = on;
        Q_EMIT settingsChanged();
    }
    save(QStringLiteral("mcp.canLog"), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void MCPListener::saveDecisions()
{
    Q_EMIT settingsChanged();
    applyListeningRule();
    save(QStringLiteral("mcp.decisions"), QString::fromUtf8(MCPApproval::encode(m_approval.decisions())));
}

void MCPListener::save(const QString &key, const QString &value)
{
    // A failed write is dropped: the value in memory stays, and the next
    // start reads the old one.
    if (m_store)
        m_store->setSetting(key, value);
}

void MCPListener::approve(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
    std::function<void(bool allowed)> decided)
{
    QPointer<MCPListener> self(this);
    m_approval.approve(
        client, saysItIs, [self, name = client.name, decided = std::move(decided)](bool allowed) {
            if (!self) {
                decided(false);
                return;
            }
            if (allowed)
                self->noteActivity(name);
            decided(allowed);
        });
}

void MCPListener::noteActivity(const QString &name)
{
    const QDateTime now = Clock::now();
    m_activity = Activity { name, now };
    m_lastAsked.insert(name, now);
    m_activityClear.start();
    Q_EMIT activityChanged();
}

void MCPListener::serveSessions(Store *store, const MCPSession::Host &host)
{
    QPointer<Store> data(store);
    QPointer<MCPListener> self(this);
    MCPSession::Host withSwitch = host;
    if (!withSwitch.canLog)
        withSwitch.canLog = [self] { return self && self->canLog(); };
    m_makeSession
        = [data, self, host = withSwitch](const Identity &identity) -> std::unique_ptr<LineAnswerer> {
        if (const auto *refusal = std::get_if<CodeIdentity::Refusal>(&identity))
            return std::make_unique<MCPSessionLines>(
                std::make_unique<MCPSession>(data.data(), *refusal, host));
        auto approve = [self](const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
                           std::function<void(bool)> decided) {
            if (!self) {
                decided(false);
                return;
            }
            self->approve(client, saysItIs, std::move(decided));
        };
        return std::make_unique<MCPSessionLines>(std::make_unique<MCPSession>(
            data.data(), std::get<CodeIdentity::Client>(identity), std::move(approve), host));
    };
}

#include "moc_mcplistener.cpp"
