/*
 * Opens a Unix socket, puts each connecting peer through a challenge and, if it passes, gives it a
 * connection with a session behind it. A peer moves from acceptPeer() to greeted(), then through
 * identify() on a worker thread back to identified(), and ends in admit(); a recognised older
 * helper goes straight from greeted() to admit() with a refusal. Across these steps m_tracing
 * holds the peer's seat and m_pending its descriptor, until m_connections takes over. The second
 * half loads the switches, decisions and helper digest from the store, saves changes and derives
 * from them whether to listen. A session maker must be set, by serveSessions() or directly, before
 * peers can be admitted.
 */
#include "aiapps/mcplistener.h"

#include "aiapps/launchvetting.h"
#include "aiapps/mcpconnection.h"
#include "aiapps/mcpsessionlines.h"
#include "platform/clock.h"
#include "platform/helpergreeting.h"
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

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What the worker thread returns to the main thread. The identity counts only when stillHelper is
// true; otherwise identified() closes the peer without looking at it.
struct Identification
{
    MCPListener::Identity identity;
    bool stillHelper = false;
};

} // namespace

// The trusted digest starts as that of the helper passed in, so noteHelper() sees no change until
// the helper is replaced or refresh() loads a different stored digest.
MCPListener::MCPListener(const QString &dataFolder, const InstalledHelper &helper, QObject *parent)
    : QObject(parent)
    , m_folder(dataFolder)
    , m_helper(helper)
    , m_identify([](const CodeIdentity::HelperPeer &peer) { return CodeIdentity::identify(peer); })
    , m_trustedDigest(helper.digest)
{
    m_activityClear.setSingleShot(true);
    m_activityClear.setInterval(activityMs);
    // noteActivity() restarts this timer, so the activity is cleared one full interval after the
    // latest request, not after the first.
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
    // stop() closes the admitted connections but leaves m_pending alone, so the descriptors of
    // peers still being greeted or identified are closed separately. Handlers connected with this
    // object as context no longer run once it is destroyed.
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

// Opens the socket step by step and sets m_socket last, so isListening() turns true only when
// every step has succeeded. After a failure nothing here retries; the next call starts afresh and
// unlinks whatever file was left.
void MCPListener::listen()
{
    if (isListening() || m_folder.isEmpty())
        return;
    // bind() fails when the path already exists, as it does after a run that ended without stop(),
    // so the file is removed first.
    const QByteArray path = QFile::encodeName(socketPath());
    ::unlink(path.constData());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The size is counted in encoded bytes plus the terminating NUL. With a 108-byte sun_path, a
    // path of 107 bytes gives 108 and fits, while one of 108 bytes gives 109 and is given up.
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
    // The order matters: until ::listen() runs, connection attempts are refused, so nobody can
    // connect between bind() creating the file and chmod() narrowing its mode, or before
    // credentials are switched on.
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
    // The notifier goes before the descriptor is closed; otherwise it would watch a closed number,
    // or one the system has since given to another file.
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    ::close(m_socket);
    // From here on isListening() is false, so greeted() and identified() turn away peers still
    // under way, unless listen() has succeeded again by the time they run.
    m_socket = -1;
    ::unlink(QFile::encodeName(socketPath()).constData());
    // Works on a copy of the keys because close() emits closed(), whose handler in admit() removes
    // the connection from m_connections during the loop.
    const QList<MCPConnection *> open = m_connections.keys();
    for (MCPConnection *connection : open)
        connection->close();
    m_connections.clear();
    m_helpers.clear();
    recomputeConnected();
    Q_EMIT listeningChanged(false);
}

void MCPListener::setMarker(bool on)
{
    // With an empty folder the path would be relative to the working directory, so no marker is
    // touched there.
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

// Uses lstat(), so a symbolic link at the path counts as a missing socket even if it points to
// one. The path is what is tested: the old descriptor stays open after its file is gone, but no
// new peer can reach it.
void MCPListener::checkSocket()
{
    if (!isListening())
        return;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(socketPath()).constData(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        // stop() has to come first because listen() does nothing while m_socket is set. It also
        // ends every open connection, and listeners hear listeningChanged(false) and, if reopening
        // works, listeningChanged(true).
        stop();
        listen();
    }
}

// A peer between its connection and its answer to the challenge.
struct MCPListener::Greeting
{
    // A plain number that the struct does not close, like processHandle below. Whoever ends the
    // greeting must close both or hand them on.
    int fd = -1;
    PeerProcess::Credentials peer;
    int processHandle = -1;
    QByteArray nonce;
    // Also marks whether the greeting is still open: dropGreeting() empties it and returns early
    // when it finds it empty.
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> deadline;
};

namespace {

// Whether an older helper is at the other end: it passes on the app's first
// message instead of answering. Older helpers could be read from outside, so
// it is known by its program.
bool isOlderHelper(qint64 pid, const QByteArray &bytes)
{
    const auto path = PeerProcess::executablePath(pid);
    return bytes.startsWith('{') && path && QFileInfo(*path).fileName() == QLatin1String("velka-mcp");
}

} // namespace

// Takes one waiting peer, applies the cheap checks, sends the challenge and leaves a Greeting
// waiting for the answer. The peer is accepted even when it will be refused, since a connection
// left in the queue would keep the notifier firing.
void MCPListener::acceptPeer()
{
    const int fd = ::accept4(m_socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    if (!m_makeSession) {
        ::close(fd);
        return;
    }
    // Peers in greeting or identification count like admitted ones. With 5 open connections and 3
    // under way the sum is 8 and the newcomer is told busy; with 7 in all it goes on as the
    // eighth.
    if (int(m_connections.size()) + m_tracing >= peerLimit) {
        // The helper tells its app that Velka is busy rather than that it is out of date.
        const QByteArray busy = HelperGreeting::busy();
        (void)::send(fd, busy.constData(), size_t(busy.size()), MSG_NOSIGNAL);
        ::close(fd);
        return;
    }
    const int on = 1;
    const auto peer = PeerProcess::credentials(fd);
    if (!peer || peer->uid != ::getuid() || ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        ::close(fd);
        return;
    }
    // An updated helper is the installed one from now on.
    m_helper = m_helper.current();
    // Runs before the peer is greeted, so that approve() already knows of a changed helper when
    // this peer's session asks. identify() later copies the refreshed m_helper.
    noteHelper();
    // The helper hides itself from other processes, so it shows itself in
    // its answer; whatever was sent before the challenge can't be the answer.
    auto greeting = std::make_shared<Greeting>();
    greeting->fd = fd;
    greeting->peer = *peer;
    greeting->nonce = HelperGreeting::freshNonce();
    const QByteArray challenge = HelperGreeting::challenge(greeting->nonce);
    if (::send(fd, challenge.constData(), size_t(challenge.size()), MSG_NOSIGNAL) != challenge.size()) {
        ::close(fd);
        return;
    }
    greeting->processHandle = PeerProcess::peerProcessHandle(fd);
    // The seat and the descriptor are recorded together; dropGreeting() undoes both.
    ++m_tracing;
    m_pending.insert(fd);
    greeting->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    // The notifier's connection holds the greeting strongly and keeps it alive after this function
    // returns. The greeting in turn owns the notifier, a cycle that dropGreeting() breaks by
    // releasing it. The timer needs no share in that ownership and holds a weak pointer.
    std::weak_ptr<Greeting> weak = greeting;
    connect(
        greeting->notifier.get(), &QSocketNotifier::activated, this, [this, greeting] { greeted(greeting); });
    greeting->deadline = std::make_unique<QTimer>();
    greeting->deadline->setSingleShot(true);
    // A peer that doesn't answer in time is turned away.
    connect(greeting->deadline.get(), &QTimer::timeout, this, [this, weak] {
        const auto waiting = weak.lock();
        if (!waiting)
            return;
        dropGreeting(waiting);
        if (waiting->processHandle >= 0)
            ::close(waiting->processHandle);
        ::close(waiting->fd);
    });
    greeting->deadline->start(m_greetingTime);
}

// Ends the wait and gives back the seat and the m_pending entry, but closes neither the socket nor
// the process handle: the caller decides what becomes of them. A second call returns early, so
// m_tracing is not lowered twice.
void MCPListener::dropGreeting(const std::shared_ptr<Greeting> &greeting)
{
    if (!greeting->notifier)
        return;
    // Deletion is deferred, so the notifier is switched off now; the descriptor may be closed, or
    // watched by a new MCPConnection, before the event loop gets to delete it.
    greeting->notifier->setEnabled(false);
    // The notifier's own signal may be what runs this: delete it later.
    greeting->notifier.release()->deleteLater();
    greeting->deadline.release()->deleteLater();
    --m_tracing;
    m_pending.remove(greeting->fd);
}

// Decides the peer's fate from a single read: the bytes, their sender and the descriptors passed
// along must all arrive together. An answer split over two reads is refused, because the first
// part does not equal the expected bytes.
void MCPListener::greeted(const std::shared_ptr<Greeting> &greeting)
{
    char buffer[512];
    iovec data { buffer, sizeof buffer };
    // Room for one set of credentials and eight descriptors. If more control data arrives the
    // kernel sets MSG_CTRUNC, and the answer is rejected below. The alignment is needed because
    // the CMSG macros read headers in place.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred)) + CMSG_SPACE(sizeof(int) * 8)];
    msghdr message {};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    // MSG_CMSG_CLOEXEC keeps the received descriptors from leaking into programs that Velka
    // starts.
    const ssize_t count = ::recvmsg(greeting->fd, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    // Nothing was read, so the greeting stays open and its deadline keeps running; it is not
    // extended.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    qint64 sender = 0;
    QList<int> handedOver;
    for (cmsghdr *part = CMSG_FIRSTHDR(&message); part; part = CMSG_NXTHDR(&message, part)) {
        if (part->cmsg_level != SOL_SOCKET)
            continue;
        if (part->cmsg_type == SCM_CREDENTIALS && part->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred from {};
            std::memcpy(&from, CMSG_DATA(part), sizeof from);
            sender = from.pid;
        } else if (part->cmsg_type == SCM_RIGHTS) {
            // The length covers the header too. On a 64-bit system CMSG_LEN(0) is 16, so a
            // cmsg_len of 32 leaves 16 bytes, which is 4 descriptors.
            const size_t n = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < n; ++i) {
                int handed = -1;
                std::memcpy(&handed, CMSG_DATA(part) + i * sizeof(int), sizeof handed);
                handedOver.append(handed);
            }
        }
    }
    // Received descriptors belong to this process as soon as recvmsg() returns, so each path that
    // does not pass them to identify() has to close them.
    const auto closeHandedOver = [&handedOver] {
        for (const int handed : std::as_const(handedOver))
            ::close(handed);
    };
    const int fd = greeting->fd;
    dropGreeting(greeting);
    // A negative count must not reach QByteArray, which would take it as a request to measure the
    // buffer up to a NUL.
    const QByteArray bytes(buffer, count > 0 ? count : 0);
    // Compares the process that sent these bytes with the one recorded when the peer was accepted;
    // another process holding the same socket gives a different id.
    const bool fromHelper = sender == greeting->peer.pid;
    if (fromHelper && (message.msg_flags & MSG_CTRUNC) == 0
        && bytes == HelperGreeting::answer(greeting->nonce)
        && handedOver.size() == HelperGreeting::descriptorCount && isListening()) {
        // The descriptors are handed on to the identification, which closes them.
        ++m_tracing;
        // Takes back the seat dropGreeting() just released. Both happen in one call on the main
        // thread, so no other peer can slip in between.
        m_pending.insert(fd);
        identify(fd, greeting->peer, greeting->processHandle, handedOver);
        return;
    }
    closeHandedOver();
    if (greeting->processHandle >= 0)
        ::close(greeting->processHandle);
    // An older helper has already sent its app's first bytes in place of an answer. They go along
    // to admit(), so the session can still reply to that line with the refusal. This path requires
    // that no descriptors came with them.
    if (fromHelper && handedOver.isEmpty() && isListening() && isOlderHelper(sender, bytes)) {
        admit(fd, sender, CodeIdentity::Refusal::olderHelper(), bytes);
        return;
    }
    // Bytes queued before the helper ran, another sender, a wrong answer,
    // or the end of the connection.
    ::close(fd);
}

// Runs the slow identification on a pool thread and returns at once. It takes over the process
// handle and the handed-over descriptors: the worker closes the latter, identified() the former.
void MCPListener::identify(
    int fd, const PeerProcess::Credentials &peer, int processHandle, const QList<int> &handedOver)
{
    auto *watcher = new QFutureWatcher<Identification>(this);
    // Connected before setFuture(), so that a worker finishing quickly is not missed. The handler
    // runs on the main thread, where the members may be used.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, fd, processHandle, pid = peer.pid] {
        const Identification result = watcher->future().result();
        watcher->deleteLater();
        identified(fd, pid, processHandle, result.identity, result.stillHelper);
    });
    // The helper processes behind the open connections, those of refused peers included. Copied
    // here because m_helpers belongs to the main thread.
    const QList<qint64> vouchedFor = m_helpers.values();
    // Everything is captured by value and this is not captured, so the worker touches no member
    // and can outlive the listener.
    watcher->setFuture(QtConcurrent::run([identify = m_identify, helper = m_helper, peer, processHandle,
                                             handedCopy = handedOver, vouchedFor]() -> Identification {
        QList<int> pipes = handedCopy;
        const HelperProof proof { pipes[HelperGreeting::memoryMap], pipes[HelperGreeting::environment] };
        // If the first check fails this goes back unchanged, and the false flag makes identified()
        // close the peer.
        Identification out { CodeIdentity::Refusal::untrustworthy(), false };
        if (runsInstalledHelper(peer, processHandle, helper, proof)) {
            const CodeIdentity::HelperPeer helperPeer { peer.pid,
                PeerProcess::farEndOf(pipes[HelperGreeting::input]),
                PeerProcess::farEndOf(pipes[HelperGreeting::output]), vouchedFor };
            // Velka holds no pipe of the helper while its holders are sought.
            ::close(pipes[HelperGreeting::input]);
            ::close(pipes[HelperGreeting::output]);
            // Both pipe ends are already closed, so they leave the list before the loop below
            // closes the rest; closing a number twice could hit an unrelated file. This relies on
            // input and output being neighbouring positions, input first.
            pipes.remove(HelperGreeting::input, 2);
            out.identity = identify(helperPeer);
            // The walk took time: the helper must still be the same process.
            out.stillHelper = runsInstalledHelper(peer, processHandle, helper, proof);
        }
        for (const int end : pipes)
            ::close(end);
        return out;
    }));
}

// Back on the main thread: releases what identify() held, then admits or closes the peer.
// Listening may have stopped while the worker ran, so that is checked again.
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

// Gives the descriptor to a new connection and registers it. The sender, the bytes already read,
// the closed() handler and both table entries must be in place before start(), since reading may
// close the connection.
void MCPListener::admit(int fd, qint64 helperPid, const Identity &identity, const QByteArray &received)
{
    auto *connection = new MCPConnection(fd, m_makeSession(identity), this);
    connection->setReceived(received);
    // Only the helper is heard: bytes that another process sends on the
    // connection (a child that kept it when the helper was started) close it.
    connection->setSender(helperPid);
    const auto *client = std::get_if<CodeIdentity::Client>(&identity);
    connect(connection, &MCPConnection::closed, this, [this, connection] {
        m_helpers.remove(connection);
        if (m_connections.remove(connection))
            recomputeConnected();
    });
    // A refused peer is stored without a name: it takes up one of the peerLimit seats but does not
    // appear in connected().
    m_connections.insert(connection, client ? std::optional(client->name) : std::nullopt);
    m_helpers.insert(connection, helperPid);
    recomputeConnected();
    connection->start();
    if (!client) {
        // The connection deletes itself after closing, possibly long before the timer fires, so
        // the timer holds a guarded pointer.
        QPointer<MCPConnection> guard(connection);
        QTimer::singleShot(m_refusedLifetime, this, [guard] {
            if (guard)
                guard->close();
        });
    }
}

// Compares the installed helper with the one vouched for. A different one in a place the user can
// write turns on asking again; one elsewhere is adopted and saved without a question.
void MCPListener::noteHelper()
{
    if (!m_helper.isValid() || m_helper.digest == m_trustedDigest)
        return;
    if (m_helper.userWritable) {
        // Replaced where any program of the user could have put it: the
        // user is asked about every app again before it is served.
        if (m_changedDigest != m_helper.digest) {
            // This runs for each peer that gets past the first checks, so the progress is reset
            // only for a digest not seen last time; otherwise every new connection would discard
            // the permissions already renewed.
            m_changedDigest = m_helper.digest;
            m_allowedAgain.clear();
        }
        m_askAgain = true;
        m_approval.setHelperChanged(true);
        return;
    }
    // Updated by the system's packages.
    m_trustedDigest = m_helper.digest;
    save(QStringLiteral("mcp.helper"), QString::fromLatin1(m_trustedDigest.toHex()));
}

// Two connections from the same app list its name twice. The order is that of the hash, so a mere
// change of order also emits the signal.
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

// With no settings at all, others may not ask and logging is on. Any "mcp.canLog" value other than
// "0", even an unknown one, leaves logging on.
MCPListener::Settings MCPListener::readSettings(const QHash<QString, QString> &settings)
{
    Settings out;
    out.othersCanAsk = settings.value(QStringLiteral("mcp.others")) == QLatin1String("1");
    const auto canLog = settings.constFind(QStringLiteral("mcp.canLog"));
    out.canLog = canLog == settings.cend() || *canLog != QLatin1String("0");
    out.decisions = MCPApproval::decode(settings.value(QStringLiteral("mcp.decisions")));
    out.helperDigest = settings.value(QStringLiteral("mcp.helper"));
    return out;
}

void MCPListener::attach(Store *store)
{
    m_store = store;
    // Queued, so that a change made through save() reaches refresh() only after the method that
    // saved it has finished, not in the middle of it.
    if (store)
        connect(store, &Store::networkChanged, this, &MCPListener::refresh, Qt::QueuedConnection);
    refresh();
    m_socketWatch.start();
}

// Copies the stored settings into memory, then settles which helper digest is trusted and whether
// to listen. Without a network the defaults apply.
void MCPListener::refresh()
{
    if (!m_store)
        return;
    const auto network = m_store->network();
    const Settings settings = network ? readSettings(network->settings) : Settings {};
    // Compared before the setters below overwrite the old values; afterwards there would be no
    // difference left to report.
    const bool changed = settings.othersCanAsk != m_approval.othersCanAsk() || settings.canLog != m_canLog
        || settings.decisions != m_approval.decisions();
    m_approval.setOthersCanAsk(settings.othersCanAsk);
    m_canLog = settings.canLog;
    m_approval.setDecisions(settings.decisions);
    // The helper vouched for is remembered; the first one seen is taken as it is.
    const QByteArray stored = QByteArray::fromHex(settings.helperDigest.toLatin1());
    // The stored digest replaces the one assumed at construction, and noteHelper() then judges the
    // installed helper afresh. If A is stored and B is installed where the user can write, A
    // becomes trusted and asking again is switched on.
    if (!stored.isEmpty() && stored != m_trustedDigest) {
        m_trustedDigest = stored;
        m_askAgain = false;
        m_approval.setHelperChanged(false);
        noteHelper();
    } else if (stored.isEmpty() && m_store->isLoaded() && !m_trustedDigest.isEmpty()) {
        save(QStringLiteral("mcp.helper"), QString::fromLatin1(m_trustedDigest.toHex()));
    }
    if (changed)
        Q_EMIT settingsChanged();
    // Before loading, the defaults say that nobody may ask, so applying the rule then would stop
    // listening and delete the marker.
    if (m_store->isLoaded())
        applyListeningRule();
}

// The marker follows the rule and not the outcome: it is written even if listen() failed. Repeated
// calls are harmless, since listen() and stop() return early when there is nothing to do.
void MCPListener::applyListeningRule()
{
    if (shouldListen())
        listen();
    else
        stop();
    setMarker(shouldListen());
}

// Memory is changed first and the rule applied directly, so the switch takes effect without
// waiting for the store to report the saved value.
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

// A decision can change the listening rule. With others not allowed to ask, withdrawing the last
// allowed app closes the socket and all open connections.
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

// Chooses between a renewed question and the ordinary one, and wraps the callback so that a
// permission also counts towards vouching for a changed helper.
void MCPListener::approve(const CodeIdentity::Client &client, const std::optional<QString> &saysItIs,
    std::function<void(bool allowed)> decided)
{
    QPointer<MCPListener> self(this);
    // The flag and the digest are captured when the question is put. If the helper changes again
    // before the answer, the app is still told the answer, but it does not count for the newer
    // helper.
    const bool again = m_askAgain;
    auto answered = [self, again, digest = m_helper.digest, key = client.key, name = client.name,
                        decided = std::move(decided)](bool allowed) {
        if (!self) {
            decided(false);
            return;
        }
        if (allowed && again && self->m_askAgain && self->m_helper.digest == digest) {
            self->m_allowedAgain.insert(key);
            // Once every app the user lets in was allowed through the helper
            // as it is now, the user has vouched for it.
            const auto &decisions = self->m_approval.decisions();
            // Refused apps do not hold this up. With A and B allowed and C refused, allowing A
            // again is not enough; once B is allowed again too, the helper's digest is trusted and
            // saved.
            const bool everyOne
                = std::all_of(decisions.cbegin(), decisions.cend(), [self](const Decision &decision) {
                      return !decision.allowed || self->m_allowedAgain.contains(decision.client.key);
                  });
            if (everyOne) {
                self->m_askAgain = false;
                self->m_approval.setHelperChanged(false);
                self->m_trustedDigest = digest;
                self->save(QStringLiteral("mcp.helper"), QString::fromLatin1(digest.toHex()));
            }
        }
        if (allowed)
            self->noteActivity(name);
        decided(allowed);
    };
    // Only an app that was let in before is asked about again; one that was
    // refused stays refused.
    const bool allowedBefore = std::any_of(
        m_approval.decisions().cbegin(), m_approval.decisions().cend(), [&client](const Decision &decision) {
            return decision.allowed && decision.client.key == client.key;
        });
    // An app allowed again since the change takes the ordinary path, so it gets the renewed
    // question once per helper digest. A new app takes that path as well, and its permission is
    // still recorded in m_allowedAgain.
    if (again && allowedBefore && !m_allowedAgain.contains(client.key))
        m_approval.askAgain(client, saysItIs, std::move(answered));
    else
        m_approval.approve(client, saysItIs, std::move(answered));
}

// m_activity is cleared by the timer, while the entry in m_lastAsked stays and is overwritten by
// the app's next request.
void MCPListener::noteActivity(const QString &name)
{
    const QDateTime now = Clock::now();
    m_activity = Activity { name, now };
    m_lastAsked.insert(name, now);
    m_activityClear.start();
    Q_EMIT activityChanged();
}

// Installs the maker that admit() calls for each peer. It holds guarded pointers, so it can
// outlive the store and the listener: approval then comes back as false and the default logging
// switch reads as off.
void MCPListener::serveSessions(Store *store, const MCPSession::Host &host)
{
    QPointer<Store> data(store);
    QPointer<MCPListener> self(this);
    MCPSession::Host withSwitch = host;
    // A canLog supplied by the host is kept. The default asks the listener at each call, so
    // flipping the switch also affects sessions already open.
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
