#include "aiapps/mcpconnection.h"
#include "aiapps/mcplistener.h"
#include "sockettesting.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace tst_mcplistener {

namespace {

// Connects to the socket at path and, when told, answers the challenge as
// the helper does; -1 when connecting fails. Non-blocking descriptor.
int connectTo(const QString &path, bool greet = true, bool turnEventLoop = true)
{
    const QByteArray bytes = QFile::encodeName(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()) + 1);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (greet)
        answerChallenge(fd, turnEventLoop);
    return fd;
}

// As a peer program: connect, send one line, print whatever comes back until
// the socket ends.
int runAsPeer(const char *path, const char *line)
{
    const int fd = connectTo(QString::fromLocal8Bit(path), true, false);
    if (fd < 0)
        return 2;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // A peer turned away may find its socket closed before it writes.
    ::signal(SIGPIPE, SIG_IGN);
    const QByteArray bytes = QByteArray(line) + '\n';
    if (::write(fd, bytes.constData(), size_t(bytes.size())) < 0)
        return 0;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        if (::write(1, buffer, size_t(n)) < 0)
            return 4;
    }
    return 0;
}

QString ownProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

CodeIdentity::Client testApp(const QString &name = QStringLiteral("Test App"))
{
    return CodeIdentity::Client { QStringLiteral("path:/usr/bin/testapp#00"), name,
        QStringLiteral("/usr/bin/testapp"), std::nullopt };
}

} // namespace

class TestMCPListener : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<ManualAnswerer::State> m_state;
    QList<MCPListener::Identity> m_sessions;

    // A listener whose installed helper is this very test program, so the
    // test itself is a genuine peer.
    std::unique_ptr<MCPListener> makeListener(const QString &folder, MCPListener::Identifier identify = {})
    {
        auto listener = std::make_unique<MCPListener>(folder, InstalledHelper::at(ownProgram()));
        listener->setSessionMaker([this](const MCPListener::Identity &identity) {
            m_sessions.append(identity);
            return std::make_unique<ManualAnswerer>(m_state);
        });
        listener->setIdentifier(identify ? identify : [](const CodeIdentity::HelperPeer &) {
            return MCPListener::Identity(testApp());
        });
        return listener;
    }

private Q_SLOTS:
    void init()
    {
        m_state = std::make_shared<ManualAnswerer::State>();
        m_sessions.clear();
        QVERIFY(m_dir.isValid());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    }

    void theSocketIsTheOwnersAlone()
    {
        auto listener = makeListener(m_dir.path());
        QSignalSpy changes(listener.get(), &MCPListener::listeningChanged);
        listener->listen();
        QVERIFY(listener->isListening());
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(listener->socketPath()).constData(), &info), 0);
        QVERIFY(S_ISSOCK(info.st_mode));
        QCOMPARE(info.st_mode & 0777, 0600u);
        listener->listen();
        QCOMPARE(changes.size(), 1);
        listener->stop();
        QVERIFY(!listener->isListening());
        QVERIFY(!QFileInfo::exists(listener->socketPath()));
        // Stopping when stopped leaves whatever file is there alone.
        QFile stray(listener->socketPath());
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.close();
        listener->stop();
        QVERIFY(QFileInfo::exists(listener->socketPath()));
        QCOMPARE(changes.size(), 2);
    }

    void aStaleSocketFileIsReplaced()
    {
        QFile stale(m_dir.filePath(QStringLiteral("mcp.sock")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("left over");
        stale.close();
        auto listener = makeListener(m_dir.path());
        listener->listen();
        QVERIFY(listener->isListening());
        const int fd = connectTo(listener->socketPath());
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    void socketPathLimit()
    {
        // sockaddr_un holds 108 bytes with the NUL: a 107-byte path is served,
        // a 108-byte one is not, and an old file there goes all the same.
        for (const int length : { 107, 108 }) {
            QString folder = m_dir.path() + QLatin1Char('/');
            const int padding = length - int(folder.size()) - int(strlen("/mcp.sock"));
            folder += QString(padding, QLatin1Char('f'));
            QVERIFY(QDir().mkpath(folder));
            auto listener = makeListener(folder);
            QCOMPARE(listener->socketPath().size(), length);
            QFile old(listener->socketPath());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.close();
            listener->listen();
            QCOMPARE(listener->isListening(), length == 107);
            if (length == 108)
                QVERIFY(!QFileInfo::exists(listener->socketPath()));
        }
    }

    void theMarker()
    {
        auto listener = makeListener(m_dir.path());
        listener->setMarker(true);
        QVERIFY(QFileInfo(listener->markerPath()).isFile());
        QCOMPARE(QFileInfo(listener->markerPath()).size(), 0);
        listener->setMarker(true);
        QVERIFY(QFileInfo(listener->markerPath()).isFile());
        listener->setMarker(false);
        QVERIFY(!QFileInfo::exists(listener->markerPath()));
        listener->setMarker(false);
    }

    void theHelperOfThisUserIsAdmitted()
    {
        auto listener = makeListener(m_dir.path());
        QSignalSpy names(listener.get(), &MCPListener::connectedChanged);
        listener->listen();
        const int fd = connectTo(listener->socketPath());
        QVERIFY(fd >= 0);
        QVERIFY(sendAll(fd, "echo hello\n"));
        QCOMPARE(readLines(fd, 1), QByteArray("re hello\n"));
        QCOMPARE(listener->connected(), QStringList { QStringLiteral("Test App") });
        QCOMPARE(m_sessions.size(), 1);
        QVERIFY(std::holds_alternative<CodeIdentity::Client>(m_sessions.first()));
        ::close(fd);
        QTRY_COMPARE(listener->connectionCount(), 0);
        QVERIFY(listener->connected().isEmpty());
        QCOMPARE(names.size(), 2);
    }

    void twoConnectionsOfOneAppAreNamedTwice()
    {
        auto listener = makeListener(m_dir.path());
        listener->listen();
        const int first = connectTo(listener->socketPath());
        const int second = connectTo(listener->socketPath());
        QTRY_COMPARE(
            listener->connected(), (QStringList { QStringLiteral("Test App"), QStringLiteral("Test App") }));
        ::close(first);
        QTRY_COMPARE(listener->connected(), QStringList { QStringLiteral("Test App") });
        ::close(second);
        QTRY_COMPARE(listener->connectionCount(), 0);
    }

    void aCopyOfTheHelperElsewhereIsRefused()
    {
        auto listener = makeListener(m_dir.path());
        listener->listen();
        const QString copy = m_dir.filePath(QStringLiteral("copy-of-helper"));
        QVERIFY(QFile::copy(ownProgram(), copy));
        QProcess peer;
        peer.start(copy,
            { TestMain::currentName(), QStringLiteral("--peer"), listener->socketPath(),
                QStringLiteral("echo hello") });
        QVERIFY(peer.waitForStarted());
        while (peer.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(peer.exitCode(), 0);
        // Its socket ended without a byte, and nothing it sent was read.
        QCOMPARE(peer.readAllStandardOutput(), QByteArray());
        QVERIFY(m_state->handed.isEmpty());
        QVERIFY(m_sessions.isEmpty());
        QCOMPARE(listener->tracing(), 0);
    }

    void theSameProgramUnderAnotherAccountIsRefused_data()
    {
        QTest::addColumn<bool>("otherAccount");
        QTest::newRow("this account") << false;
        QTest::newRow("another account") << true;
    }
    void theSameProgramUnderAnotherAccountIsRefused()
    {
        QFETCH(bool, otherAccount);
        if (::getuid() != 0)
            QSKIP("running a peer under another account needs root");
        // The installed helper is a copy of this program that every account
        // may run, in a folder and behind a socket opened to everyone, so
        // that only the listener's own check of the account stands in the way.
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        const QString helper = m_dir.filePath(QStringLiteral("velka-mcp"));
        QFile::remove(helper);
        QVERIFY(QFile::copy(ownProgram(), helper));
        ::chmod(QFile::encodeName(helper).constData(), 0755);
        MCPListener listener(m_dir.path(), InstalledHelper::at(helper));
        listener.setSessionMaker([this](const MCPListener::Identity &identity) {
            m_sessions.append(identity);
            return std::make_unique<ManualAnswerer>(m_state);
        });
        listener.setIdentifier(
            [](const CodeIdentity::HelperPeer &) { return MCPListener::Identity(testApp()); });
        listener.listen();
        ::chmod(QFile::encodeName(listener.socketPath()).constData(), 0666);
        QProcess peer;
        if (otherAccount) {
            peer.setChildProcessModifier([] {
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(9);
            });
        }
        peer.start(helper,
            { TestMain::currentName(), QStringLiteral("--peer"), listener.socketPath(),
                QStringLiteral("echo hello") });
        QVERIFY(peer.waitForStarted());
        while (peer.state() != QProcess::NotRunning) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The admitted peer waits for its socket to end.
            if (!otherAccount && peer.bytesAvailable() > 0 && listener.connectionCount() == 1)
                listener.stop();
        }
        QCOMPARE(peer.exitCode(), 0);
        QCOMPARE(peer.readAllStandardOutput(), otherAccount ? QByteArray() : QByteArray("re hello\n"));
        QCOMPARE(m_state->handed.isEmpty(), otherAccount);
        QCOMPARE(m_sessions.isEmpty(), otherAccount);
    }

    void atMostEightPeersAtOnce()
    {
        QSemaphore release;
        auto listener = makeListener(m_dir.path(), [&release](const CodeIdentity::HelperPeer &) {
            release.acquire();
            return MCPListener::Identity(testApp());
        });
        listener->listen();
        QList<int> peers;
        for (int i = 0; i < MCPListener::peerLimit; ++i)
            peers.append(connectTo(listener->socketPath()));
        QTRY_COMPARE(listener->tracing(), MCPListener::peerLimit);
        // The ninth hears only that Velka is busy.
        const int ninth = connectTo(listener->socketPath(), false);
        QByteArray seen;
        QVERIFY(waitForEnd(ninth, &seen));
        QCOMPARE(seen, HelperGreeting::busy());
        release.release(MCPListener::peerLimit);
        QTRY_COMPARE(listener->connectionCount(), MCPListener::peerLimit);
        QCOMPARE(listener->tracing(), 0);
        for (int fd : peers)
            ::close(fd);
        ::close(ninth);
    }

    void stoppingWhileIdentifying()
    {
        QSemaphore release;
        auto listener = makeListener(m_dir.path(), [&release](const CodeIdentity::HelperPeer &) {
            release.acquire();
            return MCPListener::Identity(testApp());
        });
        listener->listen();
        const int fd = connectTo(listener->socketPath());
        QTRY_COMPARE(listener->tracing(), 1);
        listener->stop();
        release.release();
        QTRY_COMPARE(listener->tracing(), 0);
        QVERIFY(waitForEnd(fd));
        QCOMPARE(listener->connectionCount(), 0);
        QVERIFY(m_sessions.isEmpty());
        ::close(fd);
    }

    void stoppingClosesEveryConnection()
    {
        auto listener = makeListener(m_dir.path());
        listener->listen();
        const int fd = connectTo(listener->socketPath());
        QTRY_COMPARE(listener->connectionCount(), 1);
        listener->stop();
        QCOMPARE(listener->connectionCount(), 0);
        QVERIFY(listener->connected().isEmpty());
        QVERIFY(waitForEnd(fd));
        ::close(fd);
    }

    void aRefusedPeerIsAnsweredThenClosed()
    {
        auto listener = makeListener(m_dir.path(), [](const CodeIdentity::HelperPeer &) {
            return MCPListener::Identity(CodeIdentity::Refusal::terminal(QStringLiteral("xterm")));
        });
        listener->setRefusedLifetime(1500);
        listener->listen();
        const int fd = connectTo(listener->socketPath());
        QVERIFY(sendAll(fd, "echo still here\n"));
        QCOMPARE(readLines(fd, 1), QByteArray("re still here\n"));
        QVERIFY(listener->connected().isEmpty());
        QCOMPARE(listener->connectionCount(), 1);
        QVERIFY(waitForEnd(fd));
        QCOMPARE(listener->connectionCount(), 0);
        ::close(fd);
    }

    void aVanishedSocketIsMadeAgain()
    {
        auto listener = makeListener(m_dir.path());
        listener->listen();
        const int fd = connectTo(listener->socketPath());
        QTRY_COMPARE(listener->connectionCount(), 1);
        listener->checkSocket();
        QCOMPARE(listener->connectionCount(), 1);
        QFile::remove(listener->socketPath());
        listener->checkSocket();
        QVERIFY(listener->isListening());
        QVERIFY(QFileInfo::exists(listener->socketPath()));
        QCOMPARE(listener->connectionCount(), 0);
        QVERIFY(waitForEnd(fd));
        ::close(fd);
    }

    // The challenge is all a peer hears until it answers; one that doesn't
    // answer in time, or sends anything else first, is turned away unheard.
    void aPeerThatDoesNotAnswerTheChallengeIsTurnedAway_data()
    {
        QTest::addColumn<QByteArray>("first");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("a request first") << QByteArray("echo hi\n");
        QTest::newRow("a wrong answer") << QByteArray("velka-mcp 00000000000000000000000000000000\n");
    }
    void aPeerThatDoesNotAnswerTheChallengeIsTurnedAway()
    {
        QFETCH(QByteArray, first);
        auto listener = makeListener(m_dir.path());
        listener->setGreetingTime(500);
        listener->listen();
        const int fd = connectTo(listener->socketPath(), false);
        if (!first.isEmpty())
            QVERIFY(sendAll(fd, first));
        QByteArray seen;
        QVERIFY(waitForEnd(fd, &seen, 30000));
        QVERIFY(HelperGreeting::nonceOf(seen).has_value());
        QVERIFY(m_sessions.isEmpty());
        QVERIFY(m_state->handed.isEmpty());
        QCOMPARE(listener->tracing(), 0);
        ::close(fd);
    }

    void withoutASessionMakerEveryPeerIsTurnedAway()
    {
        auto listener = makeListener(m_dir.path());
        listener->setSessionMaker({});
        listener->listen();
        const int fd = connectTo(listener->socketPath(), false);
        QVERIFY(waitForEnd(fd));
        QCOMPARE(listener->tracing(), 0);
        ::close(fd);
    }
};

static int runMcpListenerTests(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--peer") == 0)
        return runAsPeer(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestMCPListener test;
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runMcpListenerTests)
} // namespace tst_mcplistener

#include "tst_mcplistener.moc"
