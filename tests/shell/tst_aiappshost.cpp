// The MCP tools reach the main window through the workspace: a logged touch's notice shows over the
// Keep Warm board and its undo step waits on the window's stack, or in the workspace's queue while
// there is no window; without a workspace nothing is shown.

#include "../history/historytesting.h"
#include "aiapps/installedhelper.h"
#include "aiapps/mcplistener.h"
#include "aiapps/mcpsession.h"
#include "shell/views/aiappshost.h"
#include "support/testmain.h"
#include "window/views/onthiscomputer.h"
#include "window/workspace.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace tst_aiappshost {

class TestAiAppsHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loggedTouchReachesTheWindow();
    void nothingWithoutAWorkspace();
    void footerNamesTheAppUsingVelka();
};

void TestAiAppsHost::loggedTouchReachesTheWindow()
{
    HistoryFixture fixture;
    const Contact ana = fixture.add(QStringLiteral("Ana"), QStringLiteral("Lee"));
    Workspace workspace;
    MCPSession::Host host = aiAppsHost([&] { return &workspace; });
    host.canLog = [] { return true; };
    QCOMPARE(host.undoKeys, QStringLiteral("Ctrl+Z"));
    MCPSession session(
        fixture.store.get(),
        CodeIdentity::Client {
            QStringLiteral("k"), QStringLiteral("Claude"), QStringLiteral("/p"), std::nullopt },
        [](const CodeIdentity::Client &, const std::optional<QString> &, std::function<void(bool)> decided) {
            decided(true);
        },
        host);
    bool answered = false;
    session.handle(R"({"id":1,"method":"tools/call","params":{"name":"log_touch","arguments":)"
                   R"({"person":"Ana","kind":"text"}}})",
        [&](const std::optional<QByteArray> &) { answered = true; });
    HistoryFixture::settle([&] { return answered; });
    QCOMPARE(workspace.keepWarmNotice(),
        QStringLiteral("\u2068Claude\u2069 logged a text with \u2068Ana Lee\u2069. Ctrl+Z undoes."));

    // No main window yet: the step waits in the workspace's queue.
    QCOMPARE(workspace.pendingUndos().size(), 1);
    QCOMPARE(workspace.pendingUndos().first().name, QStringLiteral("Log Text with Ana"));
    HistoryFixture::settle([&] { return !fixture.historyOf(*ana.id).isEmpty(); });
    workspace.pendingUndos().first().perform();
    HistoryFixture::settle([&] { return fixture.historyOf(*ana.id).isEmpty(); });
    QVERIFY(fixture.historyOf(*ana.id).isEmpty());
}

void TestAiAppsHost::nothingWithoutAWorkspace()
{
    const MCPSession::Host host = aiAppsHost([] { return nullptr; });
    bool ran = false;
    host.showNotice(QStringLiteral("x"));
    host.registerUndo(QStringLiteral("x"), [&] { ran = true; });
    QVERIFY(!ran);
}

void TestAiAppsHost::footerNamesTheAppUsingVelka()
{
    QTemporaryDir folder;
    auto listener = std::make_unique<MCPListener>(folder.path(), InstalledHelper {});
    OnThisComputer footer(nullptr, nullptr);
    showActiveApp(footer, listener.get());
    QCOMPARE(footer.detailText(), QString());
    listener->noteActivity(QStringLiteral("Claude"));
    QCOMPARE(footer.detailText(), QStringLiteral("Claude is using Velka"));
    // The listener gone, the footer names nobody.
    listener.reset();
    QCOMPARE(footer.detailText(), QString());
}

VELKA_TEST_WIDGETS_MAIN(TestAiAppsHost)
} // namespace tst_aiappshost
#include "tst_aiappshost.moc"
