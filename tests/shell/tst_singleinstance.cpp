/*
 * Checks that one running copy owns a local socket and that later starts hand their request to it
 * and end. Some tests start real processes in a scratch home; the others drive SingleInstance
 * objects inside the test process, where server and client share one thread and its event loop has
 * to turn for an answer to arrive. Both kinds use ask(), which sends a whole request and returns
 * the process id in the answer, so a test can tell which copy serves. Inode numbers show whether a
 * socket file was kept or replaced. The last test checks which folder the socket path is put in.
 */
#include "shell/singleinstance.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tst_singleinstance {

namespace {

// VELKA_BIN_DIR has to be a string literal set by the build, because the compiler joins it to
// "/velka".
const QString program = QStringLiteral(VELKA_BIN_DIR "/velka");

// A raw client socket connected to `path`, or -1.
int connectRaw(const QString &path)
{
    // Close-on-exec keeps these sockets out of programs started later. The flood test starts a
    // second copy while it holds 1,010 of them, and that copy would otherwise inherit them all.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Zeroed first, and at most 107 bytes are copied into the 108 of sun_path, so the name always
    // ends in a null byte. A longer path is cut short and names a different socket.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), 107)));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Closes the raw sockets it holds when it goes.
struct RawSockets
{
    // Owned here: a descriptor added to this list must not be closed anywhere else.
    std::vector<int> fds;
    ~RawSockets()
    {
        for (int fd : fds)
            ::close(fd);
    }
};

// Sends one request line and waits (for a condition, not a deadline) for the answer's process id.
std::optional<qint64> ask(const QString &path)
{
    QLocalSocket client;
    client.connectToServer(path);
    if (!client.waitForConnected(5000))
        return std::nullopt;
    // The newline ends the request. The tests that send half a request leave it out.
    client.write("{\"open\":[\"velka://keepwarm\"],\"cwd\":\"/\"}\n");
    // Turns the event loop instead of blocking, because the answering SingleInstance may live on
    // this same thread. A connection closed without an answer ends the wait early; the line read
    // is then empty, has no "pid" and gives nullopt.
    if (!QTest::qWaitFor(
            [&] { return client.canReadLine() || client.state() != QLocalSocket::ConnectedState; }, 20000))
        return std::nullopt;
    const QJsonObject answer = QJsonDocument::fromJson(client.readLine()).object();
    if (!answer.value(QStringLiteral("pid")).isDouble())
        return std::nullopt;
    // JSON numbers are read as doubles, which hold a process id exactly.
    return qint64(answer.value(QStringLiteral("pid")).toDouble());
}

// Gives 0 when nothing is at the path. A file removed and made again can have the same path, so
// the tests compare this number before and after to see whether the socket file was left alone.
// lstat looks at the entry itself, not at what a link points to.
ino_t inodeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Sets an environment variable for one scope.
class EnvironmentVariable
{
public:
    // The old value is read in the initialisers, before set() changes it. No value means the
    // variable is unset, which is kept apart from set but empty, both here and when it is put
    // back. Only the pointer to the name is stored, so the name must outlive the object; a string
    // literal does.
    EnvironmentVariable(const char *name, const std::optional<QString> &value)
        : m_name(name)
        , m_was(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt)
    {
        set(value ? std::optional<QByteArray>(QFile::encodeName(*value)) : std::nullopt);
    }
    ~EnvironmentVariable() { set(m_was); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value)
            qputenv(m_name, *value);
        else
            qunsetenv(m_name);
    }
    const char *m_name;
    std::optional<QByteArray> m_was;
};

} // namespace

// Real copies of Velka in a scratch home. They cannot reach a keyring, so each shows the failure
// screen; the single-instance rule comes before the data is opened, so it still serves.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondCopyHandsOverAndEnds();
    void copiesStartedTogetherLeaveOne();
    void hiddenStartThatFailsEnds();
    void floodOfHalfRequestsLeavesTheSocketServing();
    void liveSocketIsNeverTaken();
    void staleSocketIsReplaced();
    void halfRequestIsDroppedAfterTheReadTimeout();
    void connectionLimitPushesOutTheOldest();
    // Qt Test calls this for the rows and then runs socketFolder() once for each; it is not a test
    // of its own.
    void socketFolder_data();
    void socketFolder();

private:
    // A scratch home with a private runtime folder.
    struct Scratch
    {
        // Removed with everything in it when the Scratch goes. The tests make the Scratch before
        // their QProcess objects, so it is destroyed after them, and a QProcess kills a copy still
        // running when it is destroyed.
        QTemporaryDir home;
        QString socketPath() const
        {
            // Has to match the path the program works out from the XDG_RUNTIME_DIR that
            // environment() sets.
            return home.filePath(QStringLiteral("run/com.tavemoor.velka.instance"));
        }
    };
    static std::unique_ptr<Scratch> makeScratch();
    static QProcessEnvironment environment(const Scratch &scratch);
    static bool waitUntilServing(QProcess &copy, const QString &socketPath);
    static void stop(QProcess &copy);
};

// Returns null when the folder can't be prepared, so callers check the result before using it.
std::unique_ptr<TestSingleInstance::Scratch> TestSingleInstance::makeScratch()
{
    auto scratch = std::make_unique<Scratch>();
    const QString run = scratch->home.filePath(QStringLiteral("run"));
    // The mode is set outright because mkdir leaves it to the umask. It must be 0700: a runtime
    // folder open to others is passed over, as socketFolder() checks, and the socket would then
    // not be at socketPath().
    if (!QDir().mkdir(run) || ::chmod(QFile::encodeName(run).constData(), 0700) != 0)
        return nullptr;
    return scratch;
}

// Starts from this process's own environment and points home, config, data, cache and runtime
// folders into the scratch home, so a copy neither reads nor changes the user's own and can't meet
// a copy the user is running.
QProcessEnvironment TestSingleInstance::environment(const Scratch &scratch)
{
    const QTemporaryDir &home = scratch.home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VELKA_TEST_HARNESS"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    // Names a socket that nothing in the scratch home creates, so connecting to the session bus
    // fails.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + home.filePath(QStringLiteral("no-bus")));
    // Lets the copies run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Waits until the copy answers on its socket (a condition, not a deadline).
bool TestSingleInstance::waitUntilServing(QProcess &copy, const QString &socketPath)
{
    // Also stops when the process ends, so a failed start doesn't use up the whole minute. The
    // process must have been started already, or the wait ends at once and the result is false.
    if (!QTest::qWaitFor(
            [&] { return QFile::exists(socketPath) || copy.state() == QProcess::NotRunning; }, 60000))
        return false;
    // The file alone proves little, as another copy could have made it. The answer must carry this
    // copy's own process id; no answer compares as unequal.
    return copy.state() == QProcess::Running && ask(socketPath) == copy.processId();
}

// Asks the copy to end, and kills it after ten seconds. The last wait collects a killed process
// and returns at once for one that has already ended.
void TestSingleInstance::stop(QProcess &copy)
{
    copy.terminate();
    if (!copy.waitForFinished(10000))
        copy.kill();
    copy.waitForFinished(10000);
}

void TestSingleInstance::secondCopyHandsOverAndEnds()
{
    const auto scratch = makeScratch();
    QVERIFY(scratch);
    QProcess first;
    first.setProcessEnvironment(environment(*scratch));
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QVERIFY(waitUntilServing(first, scratch->socketPath()));

    // The second copy writes the message with the first copy's pid and ends with status 0.
    QProcess second;
    // The same scratch home gives both copies the same socket path, which is how the second finds
    // the first.
    second.setProcessEnvironment(environment(*scratch));
    second.start(program, { QStringLiteral("velka://intro?key=intro:1-2") });
    QVERIFY(second.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The whole of standard error is compared, so one extra warning line fails the test as well.
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()),
        SingleInstance::alreadyRunningMessage(first.processId()) + u'\n');
    QCOMPARE(first.state(), QProcess::Running);
    stop(first);
}

// Five copies started at once: one keeps running and serves, the four others name it and end.
void TestSingleInstance::copiesStartedTogetherLeaveOne()
{
    const auto scratch = makeScratch();
    QVERIFY(scratch);
    std::vector<std::unique_ptr<QProcess>> copies;
    // Everything is prepared before the first start, so the five starts come as close together as
    // they can.
    for (int i = 0; i < 5; ++i) {
        copies.push_back(std::make_unique<QProcess>());
        copies.back()->setProcessEnvironment(environment(*scratch));
    }
    for (const auto &copy : copies)
        copy->start(program, {});
    // A QProcess not yet started counts as NotRunning too, so this may only be used once start()
    // has been called on all of them.
    const auto finished = [&] {
        return std::count_if(copies.cbegin(), copies.cend(),
            [](const auto &copy) { return copy->state() == QProcess::NotRunning; });
    };
    // Waiting for at least four lets the wait end even if all five copies quit; the exact
    // comparison after it then reports 5 instead of a timeout.
    QVERIFY(QTest::qWaitFor([&] { return finished() >= 4; }, 120000));
    QCOMPARE(finished(), 4);

    QProcess *running = nullptr;
    for (const auto &copy : copies) {
        if (copy->state() == QProcess::Running)
            running = copy.get();
    }
    QVERIFY(running);
    // The survivor must also be the one that holds the socket, not merely a process that is still
    // alive.
    QCOMPARE(ask(scratch->socketPath()), running->processId());
    for (const auto &copy : copies) {
        if (copy.get() == running)
            continue;
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
        QCOMPARE(QString::fromUtf8(copy->readAllStandardError()),
            SingleInstance::alreadyRunningMessage(running->processId()) + u'\n');
    }
    stop(*running);
}

// A start without its window (at login, or for an intent) whose data doesn't open says why on
// standard error and ends: nothing would show its failure screen, and every later start would only
// bring forward a copy nobody sees. The next start then serves.
void TestSingleInstance::hiddenStartThatFailsEnds()
{
    const auto scratch = makeScratch();
    QVERIFY(scratch);
    QProcess hidden;
    hidden.setProcessEnvironment(environment(*scratch));
    hidden.start(program, { QStringLiteral("--login") });
    QVERIFY(hidden.waitForStarted());
    // A copy that stays up is stopped before the failure is reported, since QFAIL returns from the
    // test at once.
    if (!hidden.waitForFinished(60000)) {
        stop(hidden);
        QFAIL("the hidden copy kept running without its data");
    }
    QCOMPARE(hidden.exitStatus(), QProcess::NormalExit);
    // Status 1 tells a failed start from a handover, which ends with 0.
    QCOMPARE(hidden.exitCode(), 1);
    const QString said = QString::fromUtf8(hidden.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("Velka couldn’t open your data. Nothing was changed or deleted. ")),
        qPrintable(said));

    // Started without --login, so it stays up with its failure screen. It shows that the hidden
    // copy left nothing behind that keeps a new one from serving.
    QProcess next;
    next.setProcessEnvironment(environment(*scratch));
    next.start(program, {});
    QVERIFY(next.waitForStarted());
    QVERIFY(waitUntilServing(next, scratch->socketPath()));
    stop(next);
}

// 1,010 connections that each send half a request, against a copy that may open only 1,024 files: it
// keeps its socket and still hands over to a later copy.
void TestSingleInstance::floodOfHalfRequestsLeavesTheSocketServing()
{
    constexpr int flood = 1010;
    rlimit limit {};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
    // The test holds one descriptor for each connection and allows 200 for the rest, so it needs
    // 1,210. With a soft limit of 1,024 and a hard limit of 4,096 the soft limit is raised to
    // 1,210. With a hard limit of 1,024 it can't be, and the test is skipped.
    if (limit.rlim_cur < flood + 200) {
        limit.rlim_cur = qMin<rlim_t>(limit.rlim_max, flood + 200);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        // Read back instead of trusting the call, so that a refused change leads to the skip
        // below.
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &limit) == 0);
        if (limit.rlim_cur < flood + 200)
            QSKIP("This test process may not open enough files for the flood");
    }

    const auto scratch = makeScratch();
    QVERIFY(scratch);
    QProcess first;
    first.setProcessEnvironment(environment(*scratch));
    // Runs in the child process before the program is loaded, so only that copy is limited.
    // Without it the copy would inherit the limit raised above, and the flood would not bring it
    // near its own.
    first.setChildProcessModifier([] {
        rlimit few { 1024, 1024 };
        ::setrlimit(RLIMIT_NOFILE, &few);
    });
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    QVERIFY(waitUntilServing(first, scratch->socketPath()));
    const ino_t socketFile = inodeOf(scratch->socketPath());

    // Keeps the connections open to the end of the test, so the later copy and ask() have to get
    // through while they are held. It also closes them when a check fails and returns early.
    RawSockets half;
    for (int i = 0; i < flood; ++i) {
        const int fd = connectRaw(scratch->socketPath());
        QVERIFY2(fd >= 0, qPrintable(QStringLiteral("connection %1 failed").arg(i)));
        half.fds.push_back(fd);
        QCOMPARE(::write(fd, "{\"open\":[\"velka://", 18), ssize_t(18));
    }

    QProcess second;
    second.setProcessEnvironment(environment(*scratch));
    second.start(program, { QStringLiteral("velka://keepwarm") });
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(second.readAllStandardError()),
        SingleInstance::alreadyRunningMessage(first.processId()) + u'\n');
    QCOMPARE(first.state(), QProcess::Running);
    // The same inode means the first copy still has its original socket file, not one made anew
    // during the flood.
    QCOMPARE(inodeOf(scratch->socketPath()), socketFile);
    QCOMPARE(ask(scratch->socketPath()), first.processId());
    stop(first);
}

// A copy that listens keeps its socket file: a later copy neither removes nor replaces it.
void TestSingleInstance::liveSocketIsNeverTaken()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    SingleInstance live(path);
    QVERIFY(live.listen());
    const ino_t socketFile = inodeOf(path);
    // Without this, two failed lookups would both give 0 and the comparison below would pass with
    // no file there.
    QVERIFY(socketFile != 0);

    SingleInstance later(path);
    QVERIFY(!later.listen());
    QVERIFY(!later.isListening());
    QCOMPARE(inodeOf(path), socketFile);
    // Both objects live in this process, so the running copy's id is the test's own.
    QCOMPARE(later.runningCopyPid(), std::optional<qint64>(QCoreApplication::applicationPid()));

    // Attached only now, so the single signal counted below comes from the request ask() sends.
    QSignalSpy received(&live, &SingleInstance::received);
    QCOMPARE(ask(path), std::optional<qint64>(QCoreApplication::applicationPid()));
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toStringList(), QStringList { QStringLiteral("velka://keepwarm") });
}

void TestSingleInstance::staleSocketIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    {
        // Listens and is destroyed at the end of the block, which stands for a copy that ended in
        // the ordinary way.
        SingleInstance gone(path);
        QVERIFY(gone.listen());
    }
    // Nothing listens now: no copy is found, and a new copy can take the name.
    SingleInstance next(path);
    QVERIFY(!next.forward({ QStringLiteral("velka://keepwarm") }, QString(), 500));
    QVERIFY(!next.runningCopyPid());
    QVERIFY(next.listen());
    SingleInstance taken(path);
    QVERIFY(!taken.listen());

    // A socket file left by a copy that ended without cleaning up (bound, never removed).
    const QString crashed = dir.filePath(QStringLiteral("crashed"));
    {
        // Bound but never listening, so connecting to it is refused. Closing a Unix socket leaves
        // its file in place, just as a crash would.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(crashed);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    // Makes sure the leftover file is really there; without it the rest would only test an unused
    // path.
    QVERIFY(QFileInfo::exists(crashed));
    SingleInstance after(crashed);
    QVERIFY(!after.forward({}, QString(), 500));
    QVERIFY(after.listen());
    // An answer shows that the new copy serves at the very path the dead file held.
    QCOMPARE(ask(crashed), std::optional<qint64>(QCoreApplication::applicationPid()));
}

void TestSingleInstance::halfRequestIsDroppedAfterTheReadTimeout()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    SingleInstance live(path);
    // Short, so the drop comes quickly, and set before listening, so it is in place for the first
    // connection.
    live.setReadTimeout(50);
    QVERIFY(live.listen());
    QSignalSpy received(&live, &SingleInstance::received);

    QLocalSocket client;
    client.connectToServer(path);
    QVERIFY(client.waitForConnected(5000));
    client.write("{\"open\":[");
    QVERIFY(client.waitForBytesWritten(5000));
    // The connection has to be seen open first. Otherwise the later count of 0 could mean that it
    // was never accepted.
    QVERIFY(QTest::qWaitFor([&] { return live.openConnections() == 1; }, 5000));
    // The client never disconnects itself, so this state can only come from the other side closing
    // the connection.
    QVERIFY(QTest::qWaitFor([&] { return client.state() == QLocalSocket::UnconnectedState; }, 10000));
    QCOMPARE(live.openConnections(), 0);
    // The unfinished text must not be passed on as a request, not even an empty one.
    QCOMPARE(received.size(), 0);
}

void TestSingleInstance::connectionLimitPushesOutTheOldest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instance"));
    SingleInstance live(path);
    live.setConnectionLimit(4);
    QVERIFY(live.listen());

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    // With a limit of 4, the first four connections bring the count to 1, 2, 3 and 4. The fifth
    // pushes out client 0 and the sixth client 1, and the count stays at 4. The requests are left
    // unfinished so that none is answered and closed in the meantime.
    for (int i = 0; i < 6; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(path);
        QVERIFY(clients.back()->waitForConnected(5000));
        clients.back()->write("{\"open\":");
        // One at a time, so the order of arrival is the order here.
        QVERIFY(QTest::qWaitFor([&] { return live.openConnections() == qMin(i + 1, 4); }, 5000));
    }
    QCOMPARE(live.openConnections(), 4);
    // A client learns that it was closed only when its events are handled, so its state can lag
    // behind the server's count.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return clients[0]->state() == QLocalSocket::UnconnectedState
                && clients[1]->state() == QLocalSocket::UnconnectedState;
        },
        10000));
    // Checked before ask() opens a seventh connection, which may push out another of these.
    for (int i = 2; i < 6; ++i)
        QCOMPARE(clients[size_t(i)]->state(), QLocalSocket::ConnectedState);

    // A whole request is still answered.
    QCOMPARE(ask(path), std::optional<qint64>(QCoreApplication::applicationPid()));
}

void TestSingleInstance::socketFolder_data()
{
    QTest::addColumn<QString>("runtime"); // "none", "private", "open"
    QTest::addColumn<QString>("temporary"); // state of "velka-<uid>" in the temporary folder beforehand
    QTest::addColumn<QString>("expected"); // "runtime", "temporary" or "none"

    QTest::newRow("private runtime folder") << "private"
                                            << "absent"
                                            << "runtime";
    QTest::newRow("no runtime folder") << "none"
                                       << "absent"
                                       << "temporary";
    QTest::newRow("runtime folder open to others") << "open"
                                                   << "absent"
                                                   << "temporary";
    QTest::newRow("own private folder already there") << "none"
                                                      << "private"
                                                      << "temporary";
    // A folder already there with the wrong mode is refused, not corrected: no path is given at
    // all.
    QTest::newRow("folder there open to others") << "none"
                                                 << "open"
                                                 << "none";
    QTest::newRow("a link to a private folder") << "none"
                                                << "link"
                                                << "none";
    QTest::newRow("a file in its place") << "none"
                                         << "file"
                                         << "none";
    QTest::newRow("another user's folder") << "none"
                                           << "foreign"
                                           << "none";
}

void TestSingleInstance::socketFolder()
{
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    QFETCH(QString, expected);

    // Made before TMPDIR is changed below, so it lies in the usual temporary folder and not inside
    // itself.
    QTemporaryDir root;
    const QString runtimeFolder = root.filePath(QStringLiteral("run"));
    const QString tempFolder = root.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkdir(runtimeFolder) && QDir().mkdir(tempFolder));
    // The folder is made even for "none"; in that row only the variable is missing.
    QCOMPARE(::chmod(QFile::encodeName(runtimeFolder).constData(), runtime == "open" ? 0755 : 0700), 0);
    // The user id is part of the name, so user 1000 gets "velka-1000" and users sharing a
    // temporary folder don't collide.
    const QString ours = QDir(tempFolder).filePath(QStringLiteral("velka-") + QString::number(::getuid()));
    const QByteArray oursName = QFile::encodeName(ours);
    if (temporary == "private" || temporary == "open" || temporary == "foreign") {
        QCOMPARE(::mkdir(oursName.constData(), 0700), 0);
        // The mode given to mkdir is cut down by the umask: with 022, 0777 would become 0755.
        // chmod sets it exactly.
        QCOMPARE(::chmod(oursName.constData(), temporary == "open" ? 0777 : 0700), 0);
        // The mode stays 0700, so the owner is the only thing wrong with this folder.
        if (temporary == "foreign") {
            if (::getuid() != 0)
                QSKIP("Only the superuser can give a folder to another user");
            QCOMPARE(::chown(oursName.constData(), 65534, 65534), 0);
        }
    } else if (temporary == "link") {
        // The target is private and the user's own, so the row fails if the link is followed
        // instead of being seen as a link.
        const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
        QCOMPARE(::mkdir(QFile::encodeName(elsewhere).constData(), 0700), 0);
        QVERIFY(QFile::link(elsewhere, ours));
    } else if (temporary == "file") {
        QFile file(ours);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    // Both variables must be set before the path is asked for. They are put back when the test
    // returns, also when a check fails halfway, so one row can't affect the next.
    const EnvironmentVariable runtimeVariable(
        "XDG_RUNTIME_DIR", runtime == "none" ? std::nullopt : std::optional<QString>(runtimeFolder));
    const EnvironmentVariable tempVariable("TMPDIR", tempFolder);
    const QString path = SingleInstance::defaultSocketPath();

    const QString name = QStringLiteral("com.tavemoor.velka.instance");
    if (expected == "runtime") {
        QCOMPARE(path, QDir(runtimeFolder).filePath(name));
    } else if (expected == "temporary") {
        QCOMPARE(path, QDir(ours).filePath(name));
        struct stat info
        {
        };
        // In the rows that start with "absent", nothing here made this folder, so these checks
        // cover the one made while the path was worked out: a real folder, not a link, with mode
        // 0700 and owned by this user.
        QCOMPARE(::lstat(oursName.constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
        QCOMPARE(info.st_uid, ::getuid());
    } else {
        // An empty path is how the lack of a usable folder is reported, and SingleInstance has to
        // cope with being given one.
        QVERIFY(path.isEmpty());
        // Without a folder no copy is found and none listens.
        SingleInstance nowhere(path);
        QVERIFY(!nowhere.forward({}, QString(), 100));
        QVERIFY(!nowhere.listen());
    }
}

VELKA_TEST_GUILESS_MAIN(TestSingleInstance)
} // namespace tst_singleinstance
#include "tst_singleinstance.moc"
