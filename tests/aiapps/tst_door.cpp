// The way in to the MCP socket against programs that try to pass it, with the real helper, a real
// socket and small attacking programs, all run as an ordinary account (root could read what the
// helper hides). The test program makes that account's world before Qt starts: a mount namespace in
// which the password database gives a test account a home folder in a temporary folder and the
// Velka beside the installed helper is this test program, then it becomes that account.

#include "aiapps/launchvetting.h"
#include "aiapps/mcplistener.h"
#include "platform/clock.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_door {

namespace {

// An account of this run's own: every helper of the account counts as one of the user's programs,
// so two runs of this test side by side (two build folders on one machine) must not share it.
const uid_t account = 40000 + uid_t(::getpid()) % 20000;

// The account's world, or empty when this system can't make it.
QString &world()
{
    static QString root;
    return root;
}

bool copyExecutable(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to)
        && QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::ExeOwner | QFileDevice::ExeOther);
}

// Lays out the world and enters it; false (and nothing entered) when it can't be made.
bool enterWorld()
{
    if (::getuid() != 0)
        return false;
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString built = QFileInfo(self).path();
    char folder[] = "/tmp/velka-door-XXXXXX";
    if (!::mkdtemp(folder))
        return false;
    const QString root = QString::fromLocal8Bit(folder);
    const QString home = root + QStringLiteral("/home");
    const QString data = home + QStringLiteral("/.local/share/com.tavemoor.velka");
    QDir().mkpath(data);
    QDir().mkpath(root + QStringLiteral("/bin"));
    if (!copyExecutable(QStringLiteral(VELKA_BIN_DIR "/velka-mcp"), root + QStringLiteral("/bin/velka-mcp"))
        || !copyExecutable(
            built + QStringLiteral("/velka_door_attacker"), root + QStringLiteral("/bin/door-app"))
        || !copyExecutable(
            built + QStringLiteral("/velka_door_attacker"), root + QStringLiteral("/bin/launcher"))
        || !copyExecutable(
            built + QStringLiteral("/libvelka_door_shim.so"), root + QStringLiteral("/bin/shim.so"))
        || !copyExecutable(
            built + QStringLiteral("/libvelka_door_unmapshim.so"), root + QStringLiteral("/bin/unmap.so"))
        || !copyExecutable(
            built + QStringLiteral("/velka_door_attacker"), root + QStringLiteral("/bin/xterm")))
        return false;
    QFile velka(root + QStringLiteral("/bin/velka"));
    velka.open(QIODevice::WriteOnly);
    velka.close();
    QFile passwd(QStringLiteral("/etc/passwd"));
    QFile ours(root + QStringLiteral("/passwd"));
    if (!passwd.open(QIODevice::ReadOnly) || !ours.open(QIODevice::WriteOnly))
        return false;
    ours.write(passwd.readAll());
    ours.write(QStringLiteral("doortest:x:%1:%1::%2:/bin/sh\n").arg(account).arg(home).toLocal8Bit());
    ours.close();
    for (const QString &path :
        { root, home, home + QStringLiteral("/.local"), home + QStringLiteral("/.local/share"), data,
            root + QStringLiteral("/bin"), root + QStringLiteral("/bin/velka-mcp"),
            root + QStringLiteral("/bin/door-app"), root + QStringLiteral("/bin/launcher"),
            root + QStringLiteral("/bin/shim.so"), root + QStringLiteral("/bin/unmap.so"),
            root + QStringLiteral("/bin/xterm"), root + QStringLiteral("/bin/velka") })
        if (::chown(QFile::encodeName(path).constData(), account, account) != 0)
            return false;
    ::chmod(folder, 0755);
    ::chmod(QFile::encodeName(data).constData(), 0700);
    const QByteArray passwdPath = QFile::encodeName(root + QStringLiteral("/passwd"));
    const QByteArray velkaPath = QFile::encodeName(root + QStringLiteral("/bin/velka"));
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || ::mount(passwdPath.constData(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0
        || ::mount(QFile::encodeName(self).constData(), velkaPath.constData(), nullptr, MS_BIND, nullptr)
            != 0)
        return false;
    if (::setgroups(0, nullptr) != 0 || ::setresgid(account, account, account) != 0
        || ::setresuid(account, account, account) != 0)
        std::abort();
    // Changing the account made this process non-dumpable; the helper reads it to know Velka.
    ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    world() = root;
    return true;
}

// Answers every line with who Velka takes the peer for.
class IdentityAnswerer : public LineAnswerer
{
public:
    explicit IdentityAnswerer(const MCPListener::Identity &identity)
        : m_identity(identity)
    { }
    bool isToolCall(const QByteArray &) const override { return false; }
    void handle(const QByteArray &, Answer answer) override
    {
        if (const auto *client = std::get_if<CodeIdentity::Client>(&m_identity))
            answer("client " + client->key.toUtf8() + '\n');
        else
            answer(QByteArray("refused\n"));
    }

private:
    MCPListener::Identity m_identity;
};

QByteArray runUntilEnd(QProcess &process, int timeoutMs = 30000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return process.readAllStandardOutput();
}

} // namespace

class TestDoor : public QObject
{
    Q_OBJECT

    QList<MCPListener::Identity> m_sessions;

    QString bin(const char *name) const { return world() + QStringLiteral("/bin/") + QLatin1String(name); }
    QString helper() const { return bin("velka-mcp"); }
    QString appKeyStart() const { return QStringLiteral("path:") + bin("door-app") + QLatin1Char('#'); }

    std::unique_ptr<MCPListener> listen()
    {
        auto listener = std::make_unique<MCPListener>(
            world() + QStringLiteral("/home/.local/share/com.tavemoor.velka"), InstalledHelper::at(helper()));
        listener->setSessionMaker([this](const MCPListener::Identity &identity) {
            m_sessions.append(identity);
            return std::make_unique<IdentityAnswerer>(identity);
        });
        listener->listen();
        return listener;
    }

    bool anySessionFor(const QString &keyStart) const
    {
        for (const MCPListener::Identity &identity : m_sessions) {
            const auto *client = std::get_if<CodeIdentity::Client>(&identity);
            if (client && client->key.startsWith(keyStart))
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (world().isEmpty())
            QSKIP("making an ordinary account's world takes root");
    }

    void init() { m_sessions.clear(); }

    void cleanupTestCase()
    {
        if (!world().isEmpty())
            QDir(world()).removeRecursively();
    }

    // The allowed app starting the helper itself is let in, named by its program.
    void theAppItselfIsLetIn()
    {
        auto listener = listen();
        QProcess app;
        app.start(bin("door-app"), { QStringLiteral("app"), helper() });
        QVERIFY(app.waitForStarted());
        const QByteArray said = runUntilEnd(app);
        QVERIFY2(said.startsWith("answer: client " + appKeyStart().toUtf8()), said.constData());
    }

    void aHiddenHolderLeavesTheAppUnknown()
    {
        auto listener = listen();
        QProcess launcher;
        launcher.start(bin("launcher"), { QStringLiteral("hidden"), helper(), bin("door-app") });
        QVERIFY(launcher.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(m_sessions.size(), 1, 30000);
        QCOMPARE(std::get<CodeIdentity::Refusal>(m_sessions.first()), CodeIdentity::Refusal::unknown());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += launcher.readAllStandardOutput()).contains('\n'), 30000);
        QCOMPARE(said, QByteArray("answer: refused\n"));
        launcher.closeWriteChannel();
        runUntilEnd(launcher);
    }

    void nobodyReachesARunningHelper()
    {
        auto listener = listen();
        QProcess app;
        app.start(bin("door-app"), { QStringLiteral("stay"), helper() });
        QVERIFY(app.waitForStarted());
        // Once the helper was let in and has answered.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += app.readAllStandardOutput()).contains("answer: client"), 30000);
        const QByteArray helperPid = said.mid(7, said.indexOf('\n') - 7);
        QVERIFY(said.startsWith("helper ") && !helperPid.isEmpty());
        QProcess reach;
        reach.start(bin("launcher"), { QStringLiteral("reach"), QString::fromLatin1(helperPid) });
        QVERIFY(reach.waitForStarted());
        reach.write("go\n");
        QCOMPARE(runUntilEnd(reach), QByteArray("fd:denied mem:denied trace:denied\n"));
        app.closeWriteChannel();
        runUntilEnd(app);
    }

    void bytesQueuedBeforeTheHelperRanAreNotRead()
    {
        auto listener = listen();
        QProcess queued;
        queued.start(bin("launcher"), { QStringLiteral("queued"), helper(), listener->socketPath() });
        QVERIFY(queued.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += queued.readAllStandardOutput()).contains("\nend\n"), 30000);
        // The queued request met the challenge and the end of the connection, never an answer.
        QVERIFY2(!said.contains("client") && !said.contains("refused"), said.constData());
        QVERIFY2(said.contains("notifications/velka/challenge"), said.constData());
        runUntilEnd(queued);
    }

    // A preloaded library is seen whatever it hides: its variable, or its code too.
    void aPreloadThatHidesItselfIsTurnedAway_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("its variable renamed") << QStringLiteral("shim.so");
        QTest::newRow("its code unmapped as well") << QStringLiteral("unmap.so");
    }
    void aPreloadThatHidesItselfIsTurnedAway()
    {
        QFETCH(QString, library);
        auto listener = listen();
        QProcess app;
        app.start(bin("door-app"), { QStringLiteral("app"), helper(), bin(qPrintable(library)) });
        QVERIFY(app.waitForStarted());
        QCOMPARE(runUntilEnd(app), QByteArray("answer: "));
        QVERIFY(m_sessions.isEmpty());
        QCOMPARE(listener->tracing(), 0);
    }

    // A terminal that starts the helper is refused by its name.
    void aTerminalIsRefused()
    {
        auto listener = listen();
        QProcess terminal;
        terminal.start(bin("xterm"), { QStringLiteral("app"), helper() });
        QVERIFY(terminal.waitForStarted());
        QCOMPARE(runUntilEnd(terminal), QByteArray("answer: refused\n"));
        QCOMPARE(m_sessions.size(), 1);
        QCOMPARE(std::get<CodeIdentity::Refusal>(m_sessions.first()),
            CodeIdentity::Refusal::terminal(QStringLiteral("xterm")));
    }

    // The pipes came from a process older than the app that hides its descriptors: it may hold
    // them still, so the app is not taken for the one that talks.
    void anOlderHiddenProcessAboveTheAppLeavesItUnknown()
    {
        auto listener = listen();
        QProcess older;
        older.start(bin("launcher"), { QStringLiteral("older"), helper(), bin("door-app") });
        QVERIFY(older.waitForStarted());
        QCOMPARE(runUntilEnd(older), QByteArray("answer: refused\n"));
        QCOMPARE(m_sessions.size(), 1);
        QCOMPARE(std::get<CodeIdentity::Refusal>(m_sessions.first()), CodeIdentity::Refusal::unknown());
    }

    // A helper whose code was patched while it was traced from its exec, or whose reads a seccomp
    // listener of its starter decides on, is not the installed helper, whatever it answers.
    void aHelperChangedBeforeItRanIsTurnedAway_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("patched while traced from its exec") << QStringLiteral("traced");
        QTest::newRow("under a seccomp listener") << QStringLiteral("filtered");
    }
    void aHelperChangedBeforeItRanIsTurnedAway()
    {
        QFETCH(QString, part);
        auto listener = listen();
        QProcess app;
        app.start(bin("door-app"), { part, helper() });
        QVERIFY(app.waitForStarted());
        QCOMPARE(runUntilEnd(app), QByteArray("answer: "));
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(m_sessions.isEmpty());
        QCOMPARE(listener->tracing(), 0);
    }

    // A Java app run by the system's java: its launcher's variables hand it code, so with any of them
    // its script is not known.
    void javasLauncherVariables_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("letIn");
        QTest::newRow("none") << QString() << true;
        QTest::newRow("JDK_JAVA_OPTIONS") << QStringLiteral("JDK_JAVA_OPTIONS=-Dvelka.door=1") << false;
        QTest::newRow("_JAVA_OPTIONS") << QStringLiteral("_JAVA_OPTIONS=-Dvelka.door=1") << false;
        QTest::newRow("JAVA_TOOL_OPTIONS") << QStringLiteral("JAVA_TOOL_OPTIONS=-Dvelka.door=1") << false;
    }
    void javasLauncherVariables()
    {
        QFETCH(QString, entry);
        QFETCH(bool, letIn);
        const QString java = QFileInfo(QStringLiteral("/usr/bin/java")).canonicalFilePath();
        if (java.isEmpty() || !CodeIdentity::isInterpreter(java))
            QSKIP("no java of the system's own on this system");
        const QString source = bin("DoorApp.java");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"(import java.io.*;
public class DoorApp {
    public static void main(String[] arguments) throws Exception {
        Process helper = new ProcessBuilder(arguments[0]).start();
        OutputStream in = helper.getOutputStream();
        try {
            in.write("echo hi\n".getBytes());
            in.flush();
        } catch (IOException closed) {
            // The helper was turned away before it read.
        }
        String line = new BufferedReader(new InputStreamReader(helper.getInputStream())).readLine();
        System.out.print("answer: " + (line == null ? "" : line + "\n"));
        System.out.flush();
        Runtime.getRuntime().halt(0);
    }
}
)");
        file.close();
        auto listener = listen();
        QProcess app;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "JDK_JAVA_OPTIONS", "_JAVA_OPTIONS", "JAVA_TOOL_OPTIONS" })
            environment.remove(QString::fromLatin1(name));
        if (!entry.isEmpty())
            environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        environment.insert(QStringLiteral("HOME"), world() + QStringLiteral("/home"));
        app.setProcessEnvironment(environment);
        app.start(java, { source, helper() });
        QVERIFY(app.waitForStarted());
        const QByteArray said = runUntilEnd(app, 60000);
        // Not let in: refused as an unknown script, or (a variable the helper is checked for too)
        // turned away at the door.
        if (letIn)
            QVERIFY2(said.startsWith("answer: client script:" + source.toUtf8() + '#'), said.constData());
        else
            QVERIFY2(said == "answer: refused\n" || said == "answer: ",
                (said + app.readAllStandardError()).constData());
    }

    // A helper replaced in a folder the user may write makes every app be asked about again, each
    // once, with a question that says the helper changed, whatever the user answers about the first.
    void aReplacedHelperIsAskedAboutAgain_data()
    {
        QTest::addColumn<bool>("allowFirst");
        QTest::newRow("the first app allowed again") << true;
        QTest::newRow("the first app refused") << false;
    }
    void aReplacedHelperIsAskedAboutAgain()
    {
        QFETCH(bool, allowFirst);
        FixedClock clock(QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC));
        auto listener = listen();
        const CodeIdentity::Client app = CodeIdentity::client(bin("door-app"), QStringLiteral("door-app"));
        const CodeIdentity::Client other = CodeIdentity::client(bin("launcher"), QStringLiteral("launcher"));
        listener->approval().allowClients({ app, other });
        // The user answers about the first app as the row says and allows the other.
        QList<QString> asked;
        QList<bool> saidChanged;
        MCPApproval &approval = listener->approval();
        approval.setAsker([&](const CodeIdentity::Client &client, const std::optional<QString> &,
                              MCPApproval::Decided answer) {
            asked.append(client.key);
            saidChanged.append(approval.helperChanged());
            answer(client.key != app.key || allowFirst);
        });
        const auto admitOnce = [&] {
            QProcess peer;
            peer.start(bin("door-app"), { QStringLiteral("app"), helper() });
            const QByteArray said = runUntilEnd(peer);
            if (!said.startsWith("answer: client " + app.key.toUtf8()))
                qWarning("the app was not let in: %s", said.constData());
            return said.startsWith("answer: client " + app.key.toUtf8());
        };
        const auto approved = [&](const CodeIdentity::Client &client) {
            std::optional<bool> allowed;
            listener->approve(client, std::nullopt, [&allowed](bool yes) { allowed = yes; });
            return allowed;
        };
        QVERIFY(admitOnce());
        QCOMPARE(approved(app), std::optional<bool>(true));
        QCOMPARE(approved(other), std::optional<bool>(true));
        QVERIFY(asked.isEmpty());

        // Another file in the helper's place, in a folder the user may write.
        QFile file(helper());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray changed = file.readAll() + "\nanother helper\n";
        file.close();
        const QString staged = helper() + QStringLiteral(".new");
        QFile next(staged);
        QVERIFY(next.open(QIODevice::WriteOnly));
        QCOMPARE(next.write(changed), changed.size());
        next.close();
        QVERIFY(QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::ExeOwner));
        QCOMPARE(::rename(QFile::encodeName(staged).constData(), QFile::encodeName(helper()).constData()), 0);

        QVERIFY(admitOnce());
        // Not served silently: the user is asked, told why, and answered.
        QCOMPARE(approved(app), std::optional<bool>(allowFirst));
        QCOMPARE(asked, QList<QString> { app.key });
        // The other app is asked about too, not let through on the first answer.
        clock.advanceSeconds(MCPApproval::questionSpacingSeconds + 1);
        QCOMPARE(approved(other), std::optional<bool>(true));
        QCOMPARE(asked, (QList<QString> { app.key, other.key }));
        QCOMPARE(saidChanged, (QList<bool> { true, true }));
        // Each is asked once; with every allowed app allowed again the helper is vouched for.
        clock.advanceSeconds(MCPApproval::questionSpacingSeconds + 1);
        QCOMPARE(approved(other), std::optional<bool>(true));
        QCOMPARE(asked.size(), 2);
        QVERIFY(!approval.helperChanged());
        QVERIFY(
            MCPApproval::question(other, std::nullopt, true)
                .informative.startsWith(QStringLiteral("Velka’s helper program for AI apps has changed")));
    }

    void interpretersAreKnownByTheirBinary_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("answer");
        const QString perl = QFileInfo(QStringLiteral("/usr/bin/perl")).canonicalFilePath();
        // The interpreter starts the helper on pipes of its own and asks through it.
        const QString start = QStringLiteral("-euse IPC::Open2; $p = open2($o, $i, \"%1\"); print $i \"echo "
                                             "hi\\n\"; print \"answer: \" . <$o>;")
                                  .arg(helper());
        QTest::newRow("the system's perl with code attached to -e")
            << perl << QStringList { QStringLiteral("perl"), start, QStringLiteral("allowed.pl") }
            << QByteArray("answer: refused\n");
        QTest::newRow("a copy of perl named node is that copy")
            << bin("node") << QStringList { QStringLiteral("node"), start, QStringLiteral("allowed.mjs") }
            << QByteArray("answer: client path:" + bin("node").toUtf8() + '#');
    }
    void interpretersAreKnownByTheirBinary()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, answer);
        if (!QFileInfo(QStringLiteral("/usr/bin/perl")).isExecutable())
            QSKIP("no perl on this system");
        QVERIFY(copyExecutable(QStringLiteral("/usr/bin/perl"), bin("node")));
        auto listener = listen();
        QProcess app;
        app.start(program, arguments.mid(1));
        QVERIFY(app.waitForStarted());
        const QByteArray said = runUntilEnd(app);
        QVERIFY2(said.startsWith(answer), said.constData());
        QVERIFY(!said.contains("script:"));
    }
};

static int runDoorTests(int argc, char *argv[])
{
    enterWorld();
    QCoreApplication app(argc, argv);
    TestDoor test;
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runDoorTests)
} // namespace tst_door

#include "tst_door.moc"
