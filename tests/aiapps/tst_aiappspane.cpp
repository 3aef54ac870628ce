// The AI Apps pane's state and what it shows, headless, over a temporary home.

#include "aiapps/aiappspane.h"
#include "aiapps/setuptexts.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tst_aiappspane {

namespace {

// Only the text of this path matters: it is written into settings and copied setups, and no test
// creates or runs the program.
const QString helper = QStringLiteral("/opt/velka/bin/velka-mcp");
using Control = AIAppsPaneView::Control;

// Creates missing folders first, since the temporary home starts empty. The mode is set after
// closing and with chmod, so it is exact whatever the umask; the programs of the fake apps need
// 0755 to be executable.
void writeFile(const QString &path, const QByteArray &bytes, unsigned mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Running copies as a test says: launched at a given time, quitting when asked or not.
class FakeRunningApps : public RunningApps
{
public:
    // The program asked about is ignored, so the copies count as running for every app. Tests that
    // fill the list therefore set up just one app.
    QList<RunningApp> running(const QString &) const override { return copies; }
    void terminate(qint64 pid) override
    {
        // Recorded before looking at quits, so a test can count the requests even when the copy
        // refuses to go.
        terminated.append(pid);
        if (quits)
            copies.removeIf([&](const RunningApp &copy) { return copy.pid == pid; });
    }
    bool isRunning(qint64 pid) const override
    {
        return std::any_of(
            copies.begin(), copies.end(), [&](const RunningApp &copy) { return copy.pid == pid; });
    }
    // Only records the program. No new copy is added, so after a restart the list stays as
    // terminate left it.
    bool open(const QString &program, const QStringList &) override
    {
        opened.append(program);
        return true;
    }

    QList<RunningApp> copies;
    bool quits = true;
    QList<qint64> terminated;
    QStringList opened;
};

// A temporary home with its environment and fake processes. Each test declares it before the pane,
// so it is destroyed after the pane and the folder exists for as long as the pane can use it.
struct Home
{
    QTemporaryDir dir;
    AIAppEnvironment environment;
    // Shared with the environment, so what a test changes here is what the pane sees, and what the
    // pane asks for can be read back here.
    std::shared_ptr<FakeRunningApps> running = std::make_shared<FakeRunningApps>();

    Home()
    {
        environment = AIAppEnvironment::inHome(dir.path());
        environment.running = running;
        // No pause between looks at whether a copy has quit, so the restart that fails gives up
        // without real waiting.
        environment.quitCheckInterval = std::chrono::milliseconds(0);
    }
    QString path(const QString &relative) const { return dir.filePath(relative); }
    // Cursor needs two files here: an executable, and a desktop entry that supplies the name and
    // icon the row shows.
    void addCursor()
    {
        writeFile(path(".local/bin/cursor"), "#!/bin/sh\n", 0755);
        writeFile(path(".local/share/applications/cursor.desktop"),
            "[Desktop Entry]\nName=Cursor\nIcon=cursor\nExec=cursor %F\n");
    }
    // There is no desktop entry for this one; the executable alone is enough for the row to
    // appear.
    void addClaudeCode() { writeFile(path(".local/bin/claude"), "#!/bin/sh\nexit 0\n", 0755); }
};

// True when no row shows a spinner, which also holds for an empty list. Waiting on it works only
// because connectApp puts the spinner up before it returns; otherwise the wait could end before
// the work began.
bool idle(const AIAppsPane &pane)
{
    const AIAppsPaneView view = pane.view();
    return std::none_of(
        view.apps.begin(), view.apps.end(), [](const auto &row) { return row.control == Control::spinner; });
}

// Takes a fresh view on each call, so a row kept from earlier does not change with the pane. An
// unknown id gives a default row, and the comparisons that follow then fail instead of crashing.
AIAppsPaneView::AppRow rowOf(const AIAppsPane &pane, const QString &id)
{
    for (const AIAppsPaneView::AppRow &row : pane.view().apps) {
        if (row.id == id)
            return row;
    }
    return {};
}

} // namespace

class TestAIAppsPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noApps();
    void rowsOfFoundApps();
    void connectAndDisconnect();
    void lastAsked();
    void unreadableAndFailures();
    void restartRequest();
    void restartThatFails();
    void rememberedClients();
    void copyNotes();
    void setupTexts();

private:
    // Kept here as well as in Clipboard, so tests can read back what the pane copied.
    std::shared_ptr<RecordingClipboard> m_clipboard;
};

// QTest calls this before each test function, so each starts with an empty recording clipboard and
// no text carries over from the one before.
void TestAIAppsPane::init()
{
    m_clipboard = std::make_shared<RecordingClipboard>();
    Clipboard::setShared(m_clipboard);
}

// Runs after each test function, failed ones too, so the recording clipboard does not stay
// installed.
void TestAIAppsPane::cleanup()
{
    Clipboard::setShared(nullptr);
}

void TestAIAppsPane::noApps()
{
    Home home;
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    const AIAppsPaneView view = pane.view();
    QVERIFY(view.apps.isEmpty());
    QVERIFY(view.noApps);
    QVERIFY(view.examples.isEmpty());
    QVERIFY(!view.manualSetup);
    // The view is worked out from the listener when asked for: manual setup appears with no second
    // refresh, though the copy taken above stays as it was.
    listener.setOthersCanAsk(true);
    QVERIFY(pane.view().manualSetup);
}

void TestAIAppsPane::rowsOfFoundApps()
{
    Home home;
    home.addCursor();
    home.addClaudeCode();
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    const AIAppsPaneView view = pane.view();
    QVERIFY(!view.noApps);
    QCOMPARE(view.apps.size(), 2);
    QCOMPARE(view.apps.at(0).id, QStringLiteral("cursor"));
    QCOMPARE(view.apps.at(0).label, (AppLabel { "Cursor", "cursor", {}, "Not connected", false }));
    QCOMPARE(view.apps.at(0).control, Control::connect);
    QCOMPARE(view.apps.at(0).controlText, QStringLiteral("Connect"));
    // The name, icon and extra words come from what Velka knows about Claude Code, as the home
    // holds nothing but its executable.
    QCOMPARE(view.apps.at(1).label,
        (AppLabel { "Claude Code", "utilities-terminal", {}, "Not connected — the Terminal version of Claude",
            false }));
    QCOMPARE(
        AIAppsPane::confirmationMessage(*pane.target("cursor")), QStringLiteral("Connect Cursor to Velka?"));
    // Only the end is compared: the part that must name the app whose AI company gets the data and
    // say that connecting can be undone.
    QVERIFY(AIAppsPane::confirmationText(*pane.target("cursor"))
                .endsWith(QStringLiteral(
                    "the AI company Cursor is using, as it does with everything you type there. "
                    "You can disconnect it here anytime.")));
}

void TestAIAppsPane::connectAndDisconnect()
{
    Home home;
    home.addCursor();
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    pane.connectApp("cursor");
    // Checked before the event loop runs: the spinner is there at once, and the result arrives
    // only while settle turns the loop.
    QCOMPARE(rowOf(pane, "cursor").control, Control::spinner);
    QVERIFY(settle([&] { return idle(pane); }));
    AIAppsPaneView::AppRow row = rowOf(pane, "cursor");
    QCOMPARE(row.control, Control::disconnect);
    QCOMPARE(row.label.detail, QStringLiteral("Connected"));
    QVERIFY(row.label.highlight);
    QCOMPARE(listener.decisions().size(), 1);
    QVERIFY(listener.decisions().first().allowed);
    // Connecting also allows the app, under the first identity of its target, so that the user
    // isn't asked again when it launches the helper.
    QCOMPARE(listener.decisions().first().client, pane.target("cursor")->identities.first());
    // Not running: no restart.
    QVERIFY(home.running->terminated.isEmpty());
    const QStringList examples = pane.view().examples;
    QCOMPARE(examples.size(), 5);
    QCOMPARE(examples.first(), QStringLiteral("“Who’s going cold in Velka?”"));
    QCOMPARE(examples.at(2), QStringLiteral("“I just had coffee with Maya — log it in Velka.”"));
    // The app's own identities are not listed among other apps.
    QVERIFY(pane.view().remembered.isEmpty());

    pane.disconnectApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    row = rowOf(pane, "cursor");
    QCOMPARE(row.control, Control::connect);
    // Disconnecting removes the decision altogether instead of turning it into a refusal, so the
    // app is back to being unknown.
    QVERIFY(listener.decisions().isEmpty());
    QVERIFY(pane.view().examples.isEmpty());
}

void TestAIAppsPane::lastAsked()
{
    Home home;
    home.addCursor();
    home.addClaudeCode();
    // The settings are written before the first refresh and connectApp is never called, so being
    // connected is read from the files, not remembered by the pane.
    writeFile(home.path(".cursor/mcp.json"),
        R"({"mcpServers": {"velka": {"command": "/opt/velka/bin/velka-mcp"}}})");
    writeFile(
        home.path(".claude.json"), R"({"mcpServers": {"velka": {"command": "/opt/velka/bin/velka-mcp"}}})");
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    FixedClock clock(now);
    MemoryAIAppsListener listener;
    // Activity is noted under the app's name. Sixty seconds before the fixed time reads as "asked
    // 1 min ago"; Claude Code has no activity, so its row falls back to the general sentence.
    listener.noteActivity("Cursor", now.addSecs(-60));
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    QCOMPARE(rowOf(pane, "cursor").label.detail, QStringLiteral("Connected · asked 1 min ago"));
    QCOMPARE(
        rowOf(pane, "claude-code").label.detail, QStringLiteral("Connected — new sessions can use Velka"));
}

void TestAIAppsPane::unreadableAndFailures()
{
    Home home;
    home.addCursor();
    // JSON has no comments, so a strict parser rejects this file although a person can read it.
    // Velka has to leave it alone, since rewriting it would lose the comment.
    writeFile(home.path(".cursor/mcp.json"), "{ // mine\n}");
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    AIAppsPaneView::AppRow row = rowOf(pane, "cursor");
    QCOMPARE(row.control, Control::copySetup);
    QCOMPARE(row.label.detail,
        QStringLiteral("Velka can’t change Cursor’s settings for you — copy the setup and add it yourself."));

    // A connect that fails keeps its sentence as the detail and offers only Copy Setup.
    pane.connectApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    row = rowOf(pane, "cursor");
    QCOMPARE(row.label.detail,
        QStringLiteral("Cursor’s settings have things Velka can’t read, so Velka left them alone. Copy the "
                       "setup and add it yourself."));
    QCOMPARE(row.control, Control::copySetup);
    QVERIFY(!row.label.highlight);
    // A failed connect must not leave the app allowed.
    QVERIFY(listener.decisions().isEmpty());

    // The note after Copy Setup stands in front of the problem until it goes.
    pane.setNoteDurations(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    pane.copyAppSetup("cursor");
    QCOMPARE(rowOf(pane, "cursor").label.detail,
        QStringLiteral("Copied, and Cursor is allowed. Add it to Cursor’s MCP settings, then restart it."));
    QCOMPARE(m_clipboard->text(), SetupTexts::setupJSON(helper));
    // Copying the setup allows the app, as the user is about to add it by hand and the pane can't
    // see that happen.
    QCOMPARE(listener.decisions().size(), 1);
    // Once the note is gone the sentence of the failed connect is back, so the note covered the
    // problem without clearing it.
    QVERIFY(settle(
        [&] { return rowOf(pane, "cursor").label.detail.startsWith(QStringLiteral("Cursor’s settings")); }));
}

void TestAIAppsPane::restartRequest()
{
    Home home;
    home.addCursor();
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    FixedClock clock(now);
    // This copy started an hour before the fixed time, so it was running before Velka was added to
    // its settings and can't have read them.
    home.running->copies = { { 41, now.addSecs(-3600) } };
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    pane.connectApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    AIAppsPaneView::AppRow row = rowOf(pane, "cursor");
    QCOMPARE(row.control, Control::restart);
    QCOMPARE(row.controlText, QStringLiteral("Restart Cursor"));
    QCOMPARE(row.label.detail, QStringLiteral("Restart Cursor to start using Velka."));

    // Opened again by hand.
    pane.appDidLaunch(pane.target("cursor")->app);
    QCOMPARE(rowOf(pane, "cursor").control, Control::disconnect);

    // Or through the button: the copy quits, the app is opened again.
    pane.disconnectApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    pane.connectApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    QCOMPARE(rowOf(pane, "cursor").control, Control::restart);
    pane.restartApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    QCOMPARE(home.running->terminated, QList<qint64> { 41 });
    // The app is opened once, after its copy has gone; the request is then settled and the row
    // offers Disconnect.
    QCOMPARE(home.running->opened.size(), 1);
    QCOMPARE(rowOf(pane, "cursor").control, Control::disconnect);
}

void TestAIAppsPane::restartThatFails()
{
    Home home;
    home.addCursor();
    const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    FixedClock clock(now);
    // No start time is known for this copy. It has to count as older than the connection, or the
    // user would never be told to restart it.
    home.running->copies = { { 7, std::nullopt } };
    home.running->quits = false;
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    pane.connectApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    QCOMPARE(rowOf(pane, "cursor").control, Control::restart);
    pane.restartApp("cursor");
    QVERIFY(settle([&] { return idle(pane); }));
    const AIAppsPaneView::AppRow row = rowOf(pane, "cursor");
    QCOMPARE(row.label.detail, QStringLiteral("Cursor didn’t quit — quit it yourself, then open it again."));
    // The button stays, so the user can try again after the failure.
    QCOMPARE(row.control, Control::restart);
    // Opening the app while the old copy is running could just bring that copy forward, still
    // without Velka.
    QVERIFY(home.running->opened.isEmpty());
    // Asked once, then only looked at.
    QCOMPARE(home.running->terminated, QList<qint64> { 7 });
}

void TestAIAppsPane::rememberedClients()
{
    Home home;
    home.addCursor();
    MemoryAIAppsListener listener;
    AIAppsPane pane(home.environment, listener, helper);
    pane.refresh();
    // Taken from the found app itself, so the decision below carries the very key the pane knows
    // Cursor by.
    const AIAppClient cursor = pane.target("cursor")->identities.first();
    const AIAppClient zed { "path:/usr/bin/zed#ab", "Zed", "/usr/bin/zed", std::nullopt };
    const AIAppClient signedApp { "team:X:y", "Goose", "/opt/goose/goose", QStringLiteral("Block, Inc.") };
    // Three decisions but two rows: Cursor has its own row above and is left out. Zed and Goose
    // keep the order given here.
    listener.setDecisions({ { zed, true }, { cursor, true }, { signedApp, false } });
    const AIAppsPaneView view = pane.view();
    QCOMPARE(view.remembered.size(), 2);
    QCOMPARE(view.remembered.at(0).label.detail, QStringLiteral("Not signed by a known developer"));
    QCOMPARE(view.remembered.at(0).tooltip, QStringLiteral("/usr/bin/zed"));
    QCOMPARE(view.remembered.at(0).forgetText, QStringLiteral("Forget Zed"));
    QVERIFY(view.remembered.at(0).allowed);
    QCOMPARE(view.remembered.at(1).label.detail, QStringLiteral("Signed by Block, Inc."));
    QVERIFY(!view.remembered.at(1).allowed);
    listener.setAllowed(zed.key, false);
    // A refusal is still a remembered answer, so the row stays; only forgetting the key takes it
    // away.
    QCOMPARE(pane.view().remembered.size(), 2);
    listener.forget(zed.key);
    QCOMPARE(pane.view().remembered.size(), 1);
}

void TestAIAppsPane::copyNotes()
{
    Home home;
    const QString codex = home.path(".local/bin/codex");
    writeFile(codex, "#!/bin/sh\n", 0755);
    MemoryAIAppsListener listener;
    // The apostrophe in the helper's path shows which copied texts are quoted for a shell and
    // which are plain.
    AIAppsPane pane(home.environment, listener, QStringLiteral("/it's/velka-mcp"));
    pane.refresh();
    pane.setNoteDurations(std::chrono::milliseconds(0), std::chrono::milliseconds(0));

    pane.copyCommand();
    // The bare path, without quoting, since it goes into an app's settings and not into a shell.
    QCOMPARE(m_clipboard->text(), QStringLiteral("/it's/velka-mcp"));
    QCOMPARE(pane.view().copied, QStringLiteral("Copied. Any app that runs MCP servers can use it."));
    QVERIFY(settle([&] { return pane.view().copied.isEmpty(); }));

    pane.copyClaudeCodeCommand();
    // Inside single quotes an apostrophe can't be escaped, so the quotes are closed, \' is added
    // and they are opened again: /it's becomes '/it'\''s.
    QCOMPARE(
        m_clipboard->text(), QStringLiteral("claude mcp add --scope user velka -- '/it'\\''s/velka-mcp'"));
    QCOMPARE(pane.view().copied, QStringLiteral("Copied. Paste it into Terminal."));

    pane.copyAppSetup("codex");
    // Codex gets a command to paste instead of JSON. It names the program by its full path, so it
    // works even when that folder is not on the shell's PATH.
    QCOMPARE(m_clipboard->text(), u'\'' + codex + QStringLiteral("' mcp add velka -- '/it'\\''s/velka-mcp'"));
    QCOMPARE(rowOf(pane, "codex").label.detail,
        QStringLiteral("Copied, and Codex is allowed. Paste it into Terminal."));
    // One decision after three copies: the two general ones name no app found here and so allow
    // nothing.
    QCOMPARE(listener.decisions().size(), 1);
}

// Checks the copied texts by giving them to what will read them, a JSON parser and a real shell,
// instead of only comparing strings.
void TestAIAppsPane::setupTexts()
{
    const QString json = SetupTexts::setupJSON(helper);
    QVERIFY(json.contains(QStringLiteral("\"/opt/velka/bin/velka-mcp\"")));
    // Comparing whole objects also proves there is nothing besides the one server and its command.
    QCOMPARE(QJsonDocument::fromJson(json.toUtf8()).object(),
        (QJsonObject {
            { "mcpServers", QJsonObject { { "velka", QJsonObject { { "command", helper } } } } } }));
    // What a shell makes of the command is the path itself, spaces and quotes included.
    const QString path = QStringLiteral("/My Apps/it's here/velka-mcp");
    QProcess shell;
    // shellQuoted escapes only the inside, so the caller adds the outer quotes. The space would
    // split an unquoted path into two arguments, and printf '%s' writes its argument without a
    // newline, so the output can be compared exactly.
    shell.start(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"), QStringLiteral("printf '%s' '") + SetupTexts::shellQuoted(path) + u'\'' });
    QVERIFY(shell.waitForFinished());
    QCOMPARE(QString::fromUtf8(shell.readAllStandardOutput()), path);
}

VELKA_TEST_GUILESS_MAIN(TestAIAppsPane)
} // namespace tst_aiappspane
#include "tst_aiappspane.moc"
