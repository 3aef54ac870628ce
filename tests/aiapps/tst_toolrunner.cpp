// Running AI apps' command-line tools: arguments as a list, nothing on standard input, a time
// limit, and what connect and disconnect make of the outcome.

#include "aiapps/aiappconnector.h"
#include "aiapps/toolrunner.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tst_toolrunner {

namespace {

// A tool that writes its arguments (one a line) and what it read from standard input to files
// beside it, then exits with the status in the file "status" (0 when missing), or waits.
const QByteArray fakeTool = R"sh(#!/bin/sh
here=$(dirname "$0")
for a in "$@"; do printf '%s\n' "$a"; done >> "$here/calls"
echo "--" >> "$here/calls"
cat > "$here/stdin"
if [ -f "$here/hang" ]; then sleep 30; fi
if [ -f "$here/status" ]; then exit "$(cat "$here/status")"; fi
exit 0
)sh";

// Writes the script into the test's folder, where it also finds its status and hang files and
// leaves calls and stdin.
QString makeTool(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("tool"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(fakeTool);
    // The file has to be closed before it is run: the script must be on disk in full, and Linux
    // refuses to execute a file that is still open for writing.
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

// A file that isn't there gives a marker text, so a tool that never ran can't pass for one that
// read empty input.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Waits by running the event loop in turns of up to 10 ms, since blocking this thread would hold
// up work that is delivered through its events.
template <typename T> QFuture<T> settled(QFuture<T> future)
{
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future;
}

// Returns the error's text, or an empty string on success. waitForFinished is what throws the
// stored exception again; by then the future has finished, so it doesn't block.
QString failureOf(QFuture<void> future)
{
    settled(future);
    try {
        future.waitForFinished();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

void setStatus(const QTemporaryDir &dir, int status)
{
    QFile file(dir.filePath(QStringLiteral("status")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::number(status));
}

} // namespace

class TestToolRunner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void argumentsAreAList();
    void exitStatus();
    void timeLimit();
    void missingTool();
    void claudeCodeConnect();
    void codexDisconnect();
};

void TestToolRunner::argumentsAreAList()
{
    QTemporaryDir dir;
    const QString tool = makeTool(dir);
    // The last argument is full of characters a shell would act on: spaces, a quote, substitutions
    // and a semicolon. It has to arrive as one line, unchanged.
    const QStringList arguments { "mcp", "add", "--", "/a b/it's $(x) `y`;rm -rf ~" };
    QFuture<bool> run = settled(ToolRunner::run(tool, arguments));
    QVERIFY(run.result());
    // The script ends each argument with a line break and each call with a line of two dashes,
    // hence the text added after the joined list.
    QCOMPARE(readFile(dir.filePath("calls")), arguments.join(u'\n').toUtf8() + "\n--\n");
    // Standard input is empty, not the test's own.
    QCOMPARE(readFile(dir.filePath("stdin")), QByteArray());
}

void TestToolRunner::exitStatus()
{
    QTemporaryDir dir;
    const QString tool = makeTool(dir);
    setStatus(dir, 3);
    QVERIFY(!settled(ToolRunner::run(tool, {})).result());
}

void TestToolRunner::timeLimit()
{
    QTemporaryDir dir;
    const QString tool = makeTool(dir);
    QFile(dir.filePath("hang")).open(QIODevice::WriteOnly);
    QElapsedTimer elapsed;
    elapsed.start();
    // The script would sleep for 30 seconds. A limit of 200 ms must end it with a false result,
    // and the 20-second bound leaves room for a slow machine while staying below that sleep.
    QVERIFY(!settled(ToolRunner::run(tool, {}, std::chrono::milliseconds(200))).result());
    QVERIFY(elapsed.elapsed() < 20000);
}

void TestToolRunner::missingTool()
{
    QTemporaryDir dir;
    QFuture<bool> run = settled(ToolRunner::run(dir.filePath("nothing"), {}));
    // A tool that can't be started is an exception in the future, unlike a bad exit status or a
    // timeout, which give false.
    QVERIFY_THROWS_EXCEPTION(ToolStartError, run.waitForFinished());
}

void TestToolRunner::claudeCodeConnect()
{
    QTemporaryDir dir;
    QTemporaryDir home;
    AIAppTarget target;
    target.id = QStringLiteral("claude-code");
    target.name = QStringLiteral("Claude Code");
    target.setup = { AIAppTarget::Setup::Kind::commandLine, makeTool(dir), {} };
    QFile config(home.filePath(".claude.json"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // An entry under another name whose command is tolva-mcp. Connecting has to remove it as well,
    // which is the first call expected below.
    config.write(R"({"mcpServers": {"tolva": {"command": "/usr/lib/tolva/tolva-mcp"}}})");
    config.close();
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());

    QCOMPARE(failureOf(AIAppConnector::connect(environment, target, "/v/velka-mcp")), QString());
    // Three calls in this order: the tolva entry goes, then any velka entry, and last velka is
    // added afresh. The script appends to calls, so this is read before the tool runs again.
    QCOMPARE(readFile(dir.filePath("calls")),
        QByteArray("mcp\nremove\n--scope\nuser\ntolva\n--\n"
                   "mcp\nremove\n--scope\nuser\nvelka\n--\n"
                   "mcp\nadd\n--scope\nuser\nvelka\n--\n/v/velka-mcp\n--\n"));

    // From here on each run of the tool exits with 1, so connect has to report the refusal.
    setStatus(dir, 1);
    QCOMPARE(failureOf(AIAppConnector::connect(environment, target, "/v/velka-mcp")),
        QStringLiteral("Claude Code didn’t accept the change. Copy the setup and add it yourself."));

    // A tool that is gone: the start failure itself, not the sentence about the change.
    target.setup.file = dir.filePath("gone");
    const QString failure = failureOf(AIAppConnector::connect(environment, target, "/v/velka-mcp"));
    QVERIFY2(failure.startsWith(QStringLiteral("Velka couldn’t start")), qPrintable(failure));
}

void TestToolRunner::codexDisconnect()
{
    QTemporaryDir dir;
    QTemporaryDir home;
    AIAppTarget target;
    target.id = QStringLiteral("codex");
    target.name = QStringLiteral("Codex");
    target.setup = { AIAppTarget::Setup::Kind::codex, makeTool(dir), {} };
    const AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, target)), QString());
    // Disconnecting is a single call that names the entry; no scope is passed here.
    QCOMPARE(readFile(dir.filePath("calls")), QByteArray("mcp\nremove\nvelka\n--\n"));
    setStatus(dir, 1);
    QCOMPARE(failureOf(AIAppConnector::disconnect(environment, target)),
        QStringLiteral("Codex didn’t accept the change. Copy the setup and add it yourself."));
}

VELKA_TEST_GUILESS_MAIN(TestToolRunner)
} // namespace tst_toolrunner
#include "tst_toolrunner.moc"
