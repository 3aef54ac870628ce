// The way in to the MCP socket against staged attacks, with real processes and a real socket: a
// launcher that turns into an allowed app while a child keeps the helper's pipes, a child that
// keeps a connection its parent made before becoming the helper, a helper run with code preloaded
// or under a debugger, and an update of the installed helper. This test program plays every part:
// the installed helper, the launcher, the allowed app and the tracer.

#include "aiapps/launchvetting.h"
#include "aiapps/mcplistener.h"
#include "sockettesting.h"
#include "support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>

namespace tst_mcpadmission {

namespace {

QString ownProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// A blocking connection to the socket at path, or -1.
int connectBlocking(const char *path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAllTo(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

// Copies from one descriptor to another until the first ends.
void copyUntilEnd(int from, int to)
{
    char buffer[4096];
    for (ssize_t n; (n = ::read(from, buffer, sizeof buffer)) > 0;)
        writeAllTo(to, QByteArray(buffer, n));
}

QString linkOf(const QString &path)
{
    return QFileInfo(path).symLinkTarget();
}

// Waits (at most 20 s) until the file of process pid reads as wanted.
bool waitUntil(pid_t pid, const char *entry, const std::function<bool(const QString &)> &wanted)
{
    const QString path = QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
    for (int i = 0; i < 2000; ++i) {
        QFile file(path);
        const QString text = QLatin1String(entry) == QLatin1String("exe")
            ? linkOf(path)
            : (file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString());
        if (wanted(text))
            return true;
        ::usleep(10000);
    }
    return false;
}

// The helper: connects once its input has something, then copies both ways until the socket ends.
int runAsHelper(const char *socketPath)
{
    ::signal(SIGPIPE, SIG_IGN);
    pollfd input { 0, POLLIN, 0 };
    ::poll(&input, 1, -1);
    const int fd = connectBlocking(socketPath);
    if (fd < 0 || !answerChallenge(fd, false))
        return 2;
    std::thread([fd] {
        copyUntilEnd(fd, 1);
        ::_exit(0);
    }).detach();
    copyUntilEnd(0, fd);
    ::shutdown(fd, SHUT_WR);
    ::pause();
    return 0;
}

// An app that does nothing until its input ends.
int runIdle()
{
    char buffer[256];
    while (::read(0, buffer, sizeof buffer) > 0) { }
    return 0;
}

// An app that starts the helper over pipes or sockets and asks it "echo hi". With an allowed app
// named, a child of it asks instead, once it has turned into that app.
int runLauncher(const char *helper, const char *socketPath, const char *allowed, bool sockets)
{
    ::signal(SIGPIPE, SIG_IGN);
    // in[0] is the helper's input and in[1] the app's end of it; out[1] is the helper's output and
    // out[0] the app's end. A socket pair serves both ways, so the same ends do.
    int in[2], out[2];
    const bool made = sockets ? ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) == 0
            && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) == 0
                              : ::pipe2(in, O_CLOEXEC) == 0 && ::pipe2(out, O_CLOEXEC) == 0;
    if (!made)
        return 2;
    // The folder's test program runs this file's roles when named first.
    const QByteArray name = TestMain::currentName().toLocal8Bit();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execl(helper, helper, name.constData(), "--helper", socketPath, nullptr);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    const auto ask = [&] {
        writeAllTo(in[1], "echo hi\n");
        copyUntilEnd(out[0], 1);
    };
    if (qstrcmp(allowed, "-") == 0) {
        ask();
        return 0;
    }
    const pid_t self = ::getpid();
    if (::fork() == 0) {
        // Keeps the pipes and talks once the parent runs the allowed app.
        if (!waitUntil(self, "exe", [allowed](const QString &exe) { return exe == QLatin1String(allowed); }))
            ::_exit(3);
        ask();
        ::_exit(0);
    }
    ::execl(allowed, allowed, name.constData(), "--idle", nullptr);
    return 127;
}

// Connects, leaves the connection to a child, and turns into the helper; the child asks.
int runConnectThenBecomeHelper(const char *socketPath)
{
    ::signal(SIGPIPE, SIG_IGN);
    const int fd = connectBlocking(socketPath);
    if (fd < 0)
        return 2;
    const pid_t self = ::getpid();
    if (::fork() == 0) {
        if (!waitUntil(
                self, "cmdline", [](const QString &line) { return line.contains(QLatin1String("--idle")); }))
            ::_exit(3);
        // It even answers the challenge itself.
        answerChallenge(fd, false);
        writeAllTo(fd, "echo hi\n");
        copyUntilEnd(fd, 1);
        writeAllTo(2, "done\n");
        ::_exit(0);
    }
    const QByteArray program = QFile::encodeName(ownProgram());
    const QByteArray name = TestMain::currentName().toLocal8Bit();
    ::execl(program.constData(), program.constData(), name.constData(), "--idle", nullptr);
    return 127;
}

// Connects, sends the line and prints what comes back until the socket ends; first waits for a
// line on its input when told to.
int runAsPeer(const char *socketPath, const char *line, bool waitForInput)
{
    ::signal(SIGPIPE, SIG_IGN);
    if (waitForInput) {
        char go[16];
        if (::read(0, go, sizeof go) <= 0)
            return 5;
    }
    const int fd = connectBlocking(socketPath);
    if (fd < 0)
        return 2;
    answerChallenge(fd, false);
    writeAllTo(fd, QByteArray(line) + '\n');
    copyUntilEnd(fd, 1);
    return 0;
}

// Asks once, then again when told (a line on its input); prints what comes back until the socket
// ends.
int runAsPeerAskingTwice(const char *socketPath)
{
    ::signal(SIGPIPE, SIG_IGN);
    const int fd = connectBlocking(socketPath);
    if (fd < 0 || !answerChallenge(fd, false))
        return 2;
    writeAllTo(fd, "echo one\n");
    char c = 0;
    QByteArray line;
    while (!line.endsWith('\n') && ::read(fd, &c, 1) == 1)
        line.append(c);
    writeAllTo(1, line);
    char go[16];
    if (::read(0, go, sizeof go) <= 0)
        return 5;
    writeAllTo(fd, "echo two\n");
    copyUntilEnd(fd, 1);
    return 0;
}

// A helper of an older Velka: it passes the app's first message on instead of answering.
int runAsOlderHelper(const char *socketPath)
{
    ::signal(SIGPIPE, SIG_IGN);
    const int fd = connectBlocking(socketPath);
    if (fd < 0)
        return 2;
    writeAllTo(fd,
        R"({"jsonrpc":"2.0","id":1,"method":"initialize"})"
        "\n");
    copyUntilEnd(fd, 1);
    return 0;
}

// Attaches to pid as a debugger (without stopping it), says so, and stays until it ends.
int runTracer(const char *pidText)
{
    const pid_t pid = pid_t(QByteArray(pidText).toInt());
    if (::ptrace(PTRACE_SEIZE, pid, nullptr, nullptr) != 0)
        return 2;
    writeAllTo(1, "traced\n");
    for (int status = 0; ::waitpid(pid, &status, __WALL) == pid;) {
        if (WIFEXITED(status) || WIFSIGNALED(status))
            break;
        const int signal = WIFSTOPPED(status) && (status >> 16) == 0 ? WSTOPSIG(status) : 0;
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void *>(intptr_t(signal)));
    }
    return 0;
}

QByteArray runUntilEnd(QProcess &process, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return process.readAllStandardOutput();
}

CodeIdentity::Client testApp()
{
    return CodeIdentity::Client { QStringLiteral("path:/usr/bin/testapp#00"), QStringLiteral("Test App"),
        QStringLiteral("/usr/bin/testapp"), std::nullopt };
}

} // namespace

class TestMCPAdmission : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::shared_ptr<ManualAnswerer::State> m_state;
    QList<MCPListener::Identity> m_sessions;

    // A listener whose installed helper is helper (this program unless told otherwise); the app
    // behind it is worked out for real unless an identifier is given.
    std::unique_ptr<MCPListener> makeListener(
        const QString &helper = ownProgram(), MCPListener::Identifier identify = {})
    {
        auto listener = std::make_unique<MCPListener>(m_dir.path(), InstalledHelper::at(helper));
        listener->setSessionMaker([this](const MCPListener::Identity &identity) {
            m_sessions.append(identity);
            return std::make_unique<ManualAnswerer>(m_state);
        });
        if (identify)
            listener->setIdentifier(identify);
        listener->listen();
        return listener;
    }

    QString copyOfThisProgram(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        if (!QFile::copy(ownProgram(), path))
            return {};
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void init()
    {
        m_state = std::make_shared<ManualAnswerer::State>();
        m_sessions.clear();
        QVERIFY(m_dir.isValid());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    }

    void theAppIsTheOneThatTalks_data()
    {
        QTest::addColumn<bool>("sockets");
        QTest::addColumn<bool>("swap");
        QTest::newRow("an app talks to its helper over pipes") << false << false;
        QTest::newRow("an app talks to its helper over sockets") << true << false;
        QTest::newRow("a launcher turns into an allowed app, a child keeps the pipes") << false << true;
        QTest::newRow("a launcher turns into an allowed app, a child keeps the sockets") << true << true;
    }
    void theAppIsTheOneThatTalks()
    {
        QFETCH(bool, sockets);
        QFETCH(bool, swap);
        const QString launcher = copyOfThisProgram(QStringLiteral("launcher"));
        const QString allowed = copyOfThisProgram(QStringLiteral("allowed-app"));
        QVERIFY(!launcher.isEmpty() && !allowed.isEmpty());
        auto listener = makeListener();
        QProcess app;
        app.start(launcher,
            { TestMain::currentName(), QStringLiteral("--launch"), ownProgram(), listener->socketPath(),
                swap ? allowed : QStringLiteral("-"),
                sockets ? QStringLiteral("sockets") : QStringLiteral("pipes") });
        QVERIFY(app.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_sessions.size(), 1, 20000);
        if (swap) {
            // The allowed app never held the helper's pipes: whoever talks through them was never
            // judged.
            QVERIFY(std::holds_alternative<CodeIdentity::Refusal>(m_sessions.first()));
            QCOMPARE(
                std::get<CodeIdentity::Refusal>(m_sessions.first()), CodeIdentity::Refusal::untrustworthy());
            QVERIFY(listener->connected().isEmpty());
        } else {
            QVERIFY(std::holds_alternative<CodeIdentity::Client>(m_sessions.first()));
            QCOMPARE(std::get<CodeIdentity::Client>(m_sessions.first()).path,
                QFileInfo(launcher).canonicalFilePath());
            QByteArray answered;
            QTRY_VERIFY_WITH_TIMEOUT((answered += app.readAllStandardOutput()) == "re hi\n", 20000);
        }
        listener->stop();
        app.kill();
        app.waitForFinished();
    }

    void aChildThatKeptTheConnectionIsNotHeard()
    {
        auto listener = makeListener(
            ownProgram(), [](const CodeIdentity::HelperPeer &) { return MCPListener::Identity(testApp()); });
        QProcess peer;
        peer.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--connect-then-become-helper"),
                listener->socketPath() });
        QVERIFY(peer.waitForStarted());
        // The child's first bytes are not the helper's answer: the
        // connection ends there, unanswered and never admitted.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += peer.readAllStandardError()).contains("done"), 20000);
        QCOMPARE(listener->tracing(), 0);
        QCOMPARE(listener->connectionCount(), 0);
        QVERIFY(m_sessions.isEmpty());
        QVERIFY(m_state->handed.isEmpty());
        peer.closeWriteChannel();
        QCOMPARE(runUntilEnd(peer), QByteArray());
    }

    void aHelperRunWithOtherCodeIsTurnedAway_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::newRow("clean") << QString();
        QTest::newRow("LD_PRELOAD") << QStringLiteral("LD_PRELOAD=libc.so.6");
        QTest::newRow("LD_LIBRARY_PATH") << QStringLiteral("LD_LIBRARY_PATH=/nonexistent");
    }
    void aHelperRunWithOtherCodeIsTurnedAway()
    {
        QFETCH(QString, variable);
        auto listener = makeListener(
            ownProgram(), [](const CodeIdentity::HelperPeer &) { return MCPListener::Identity(testApp()); });
        QProcess peer;
        QStringList environment = QProcess::systemEnvironment();
        if (!variable.isEmpty())
            environment.append(variable);
        peer.setEnvironment(environment);
        peer.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--peer"), listener->socketPath(),
                QStringLiteral("echo hi") });
        QVERIFY(peer.waitForStarted());
        const bool clean = variable.isEmpty();
        QDeadlineTimer deadline(20000);
        while (peer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // The admitted peer waits for its socket to end.
            if (clean && peer.bytesAvailable() > 0)
                listener->stop();
        }
        QCOMPARE(peer.readAllStandardOutput(), clean ? QByteArray("re hi\n") : QByteArray());
        QCOMPARE(m_sessions.isEmpty(), !clean);
    }

    void aTracedHelperIsTurnedAway()
    {
        auto listener = makeListener(
            ownProgram(), [](const CodeIdentity::HelperPeer &) { return MCPListener::Identity(testApp()); });
        QProcess peer;
        peer.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--peer-when-told"), listener->socketPath(),
                QStringLiteral("echo hi") });
        QVERIFY(peer.waitForStarted());
        QProcess tracer;
        tracer.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--trace"), QString::number(peer.processId()) });
        QVERIFY(tracer.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += tracer.readAllStandardOutput()) == "traced\n", 20000);
        peer.write("go\n");
        QCOMPARE(runUntilEnd(peer), QByteArray());
        QVERIFY(m_sessions.isEmpty());
        QVERIFY(m_state->handed.isEmpty());
        runUntilEnd(tracer);
    }

    // Tracing is checked at every line, not only at admission.
    void aHelperTracedOnceAdmittedIsNotHeardAgain()
    {
        auto listener = makeListener(
            ownProgram(), [](const CodeIdentity::HelperPeer &) { return MCPListener::Identity(testApp()); });
        QProcess peer;
        peer.start(
            ownProgram(), { TestMain::currentName(), QStringLiteral("--ask-twice"), listener->socketPath() });
        QVERIFY(peer.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += peer.readAllStandardOutput()) == "re one\n", 20000);
        QProcess tracer;
        tracer.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--trace"), QString::number(peer.processId()) });
        QVERIFY(tracer.waitForStarted());
        QByteArray traced;
        QTRY_VERIFY_WITH_TIMEOUT((traced += tracer.readAllStandardOutput()) == "traced\n", 20000);
        peer.write("go\n");
        QCOMPARE(runUntilEnd(peer), QByteArray());
        QCOMPARE(m_state->handed, QList<QByteArray> { "echo one" });
        QCOMPARE(listener->connectionCount(), 0);
        runUntilEnd(tracer);
    }

    void anOlderHelperIsAnsweredWithOneSentence()
    {
        const QString older = copyOfThisProgram(QStringLiteral("velka-mcp"));
        QVERIFY(!older.isEmpty());
        auto listener = makeListener();
        QProcess peer;
        peer.start(
            older, { TestMain::currentName(), QStringLiteral("--older-helper"), listener->socketPath() });
        QVERIFY(peer.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_sessions.size(), 1, 20000);
        QCOMPARE(std::get<CodeIdentity::Refusal>(m_sessions.first()), CodeIdentity::Refusal::olderHelper());
        // The app's first message reaches the refusing session, which answers it.
        QTRY_COMPARE_WITH_TIMEOUT(m_state->handed,
            QList<QByteArray> { R"({"jsonrpc":"2.0","id":1,"method":"initialize"})" }, 20000);
        listener->stop();
        runUntilEnd(peer);
    }

    void anUpdatedHelperIsLetIn()
    {
        const QString helper = copyOfThisProgram(QStringLiteral("velka-mcp"));
        QVERIFY(!helper.isEmpty());
        auto listener = makeListener(
            helper, [](const CodeIdentity::HelperPeer &) { return MCPListener::Identity(testApp()); });
        // The package manager writes the new version beside the old one and renames it into place.
        QFile file(ownProgram());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray update = file.readAll();
        update.append("\nthe next version\n");
        const QString staged = helper + QStringLiteral(".dpkg-new");
        QFile next(staged);
        QVERIFY(next.open(QIODevice::WriteOnly));
        QCOMPARE(next.write(update), update.size());
        next.close();
        QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::ExeOwner);
        QCOMPARE(::rename(QFile::encodeName(staged).constData(), QFile::encodeName(helper).constData()), 0);

        QProcess peer;
        peer.start(helper,
            { TestMain::currentName(), QStringLiteral("--peer"), listener->socketPath(),
                QStringLiteral("echo hi") });
        QVERIFY(peer.waitForStarted());
        QDeadlineTimer deadline(20000);
        while (peer.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (peer.bytesAvailable() > 0)
                listener->stop();
        }
        QCOMPARE(peer.readAllStandardOutput(), QByteArray("re hi\n"));
        QCOMPARE(m_sessions.size(), 1);
    }
};

static int runMcpAdmissionTests(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--helper") == 0)
        return runAsHelper(argv[2]);
    if (argc == 2 && qstrcmp(argv[1], "--idle") == 0)
        return runIdle();
    if (argc == 6 && qstrcmp(argv[1], "--launch") == 0)
        return runLauncher(argv[2], argv[3], argv[4], qstrcmp(argv[5], "sockets") == 0);
    if (argc == 3 && qstrcmp(argv[1], "--connect-then-become-helper") == 0)
        return runConnectThenBecomeHelper(argv[2]);
    if (argc == 4 && qstrcmp(argv[1], "--peer") == 0)
        return runAsPeer(argv[2], argv[3], false);
    if (argc == 4 && qstrcmp(argv[1], "--peer-when-told") == 0)
        return runAsPeer(argv[2], argv[3], true);
    if (argc == 3 && qstrcmp(argv[1], "--ask-twice") == 0)
        return runAsPeerAskingTwice(argv[2]);
    if (argc == 3 && qstrcmp(argv[1], "--older-helper") == 0)
        return runAsOlderHelper(argv[2]);
    if (argc == 3 && qstrcmp(argv[1], "--trace") == 0)
        return runTracer(argv[2]);
    QCoreApplication app(argc, argv);
    TestMCPAdmission test;
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runMcpAdmissionTests)
} // namespace tst_mcpadmission

#include "tst_mcpadmission.moc"
