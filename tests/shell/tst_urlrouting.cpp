/*
 * Tests how an address or file path given to the application becomes actions, or is ignored. Calls
 * plays the application: its flags answer the router's questions, and its callbacks write each
 * action into a log. The tests route addresses and compare the whole log, so a wrong order or an
 * extra action fails as well as a missing one. The callbacks point back into the Calls object,
 * which therefore has to outlive the router and stay where it is.
 */
#include "shell/urlrouter.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_urlrouting {

// What the router asked of the application, in order.
struct Calls
{
    QStringList log;
    // This flag and sheetUp are read whenever the router asks, so a test can change them after
    // building the router. captureRunning is read once, inside targets(), and has to be set before
    // that.
    bool workspace = true;
    bool sheetUp = false;
    bool captureRunning = true;

    UrlRouter::Targets targets()
    {
        UrlRouter::Targets t;
        t.hasWorkspace = [this] { return workspace; };
        t.showMainWindow = [this] { log << QStringLiteral("show"); };
        t.showsSheet = [this] { return sheetUp; };
        t.beep = [this] { log << QStringLiteral("beep"); };
        t.requestRestore = [this](const QString &path) { log << QStringLiteral("restore ") + path; };
        t.showKeepWarm = [this] { log << QStringLiteral("keepWarm"); };
        t.selectIntro = [this](const QString &key) { log << QStringLiteral("intro ") + key; };
        // When capture isn't running, the callback stays an empty function, and the router has to
        // notice that before calling it.
        if (captureRunning) {
            t.showCapture = [this](const std::optional<QString> &link, const std::optional<QString> &text) {
                log << QStringLiteral("capture ") + link.value_or(QStringLiteral("<none>"))
                        + QStringLiteral(" | ") + text.value_or(QStringLiteral("<none>"));
            };
        }
        return t;
    }
};

class TestUrlRouting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routes_data();
    void routes();
    void failedLaunchDropsWorkspaceRoutes();
    void backupWhileASheetIsUpOnlyBeeps();
    void captureBeforeQuickCaptureStartsIsDropped();
    void emptyTargetsNeverCrash();
};

// Each row gives an address and the complete log expected from it; an empty list means that the
// address is ignored.
void TestUrlRouting::routes_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("expected");

    // The intro rows begin with the same two steps, and a selection, if there is one, comes after
    // them.
    const QStringList keepWarm { QStringLiteral("show"), QStringLiteral("keepWarm") };
    QTest::newRow("keepwarm") << QStringLiteral("velka://keepwarm") << keepWarm;
    // The key is read only for the host "intro".
    QTest::newRow("keepwarm ignores key") << QStringLiteral("velka://keepwarm?key=intro:1-2") << keepWarm;
    // The key is passed on whole, prefix included, which is why "intro" appears twice in the log
    // entry.
    QTest::newRow("intro selects") << QStringLiteral("velka://intro?key=intro:3-14")
                                   << (keepWarm + QStringList { QStringLiteral("intro intro:3-14") });
    // %3A is a colon, so decoding has to come before the check for the "intro:" prefix.
    QTest::newRow("intro percent-decoded") << QStringLiteral("velka://intro?key=intro%3A3-14")
                                           << (keepWarm + QStringList { QStringLiteral("intro intro:3-14") });
    // A key of another kind is no reason to drop the address: Keep Warm still opens, just with
    // nothing selected.
    QTest::newRow("intro without prefix") << QStringLiteral("velka://intro?key=ask:1:2") << keepWarm;
    QTest::newRow("intro without key") << QStringLiteral("velka://intro") << keepWarm;
    QTest::newRow("intro key without value") << QStringLiteral("velka://intro?key") << keepWarm;
    // Only the first "key" item counts.
    QTest::newRow("intro first key wins") << QStringLiteral("velka://intro?key=&key=intro:1-2") << keepWarm;
    // The link has its own "?" and "=", encoded as %3F and %3D. They must not be decoded until the
    // outer query has been split, or the link would be cut apart.
    QTest::newRow("capture") << QStringLiteral(
        "velka://capture?url=https%3A%2F%2Fexample.com%2Fa%3Fb%3D1&text=Hi%20there")
                             << QStringList { QStringLiteral(
                                    "capture https://example.com/a?b=1 | Hi there") };
    QTest::newRow("capture first items win")
        << QStringLiteral("velka://capture?text=one&url=u1&text=two&url=u2")
        << QStringList { QStringLiteral("capture u1 | one") };
    QTest::newRow("capture without query")
        << QStringLiteral("velka://capture") << QStringList { QStringLiteral("capture <none> | <none>") };
    // "url" without an equals sign counts as missing, while "text=" is present and empty.
    QTest::newRow("capture item without value")
        << QStringLiteral("velka://capture?url&text=") << QStringList { QStringLiteral("capture <none> | ") };
    // A plus sign is not read as a space, as it would be in form data; a space has to be written
    // as %20.
    QTest::newRow("capture plus stays plus") << QStringLiteral("velka://capture?text=a+b")
                                             << QStringList { QStringLiteral("capture <none> | a+b") };
    // Scheme and host are compared exactly as written.
    QTest::newRow("scheme capitals") << QStringLiteral("Velka://keepwarm") << QStringList();
    // QUrl turns the scheme and host into lower case when it parses, so a comparison with its
    // results would let the capitals through.
    QTest::newRow("host capitals") << QStringLiteral("velka://KeepWarm") << QStringList();
    QTest::newRow("capture capitals") << QStringLiteral("velka://Capture?url=x") << QStringList();
    // %77 is "w", so a decoded host would match.
    QTest::newRow("host percent-encoded") << QStringLiteral("velka://keep%77arm") << QStringList();
    QTest::newRow("unknown host") << QStringLiteral("velka://settings") << QStringList();
    QTest::newRow("other scheme") << QStringLiteral("https://keepwarm") << QStringList();
    QTest::newRow("no authority") << QStringLiteral("velka:keepwarm") << QStringList();
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("backup file") << QStringLiteral("/home/ada/Backups/May.velkabackup")
                                 << QStringList { QStringLiteral("show"),
                                        QStringLiteral("restore /home/ada/Backups/May.velkabackup") };
    // The path is percent-decoded, and the ending matches in other capitals too, while the logged
    // path keeps the capitals it came with.
    QTest::newRow("backup file url") << QStringLiteral("file:///home/ada/My%20Backup.VelkaBackup")
                                     << QStringList { QStringLiteral("show"),
                                            QStringLiteral("restore /home/ada/My Backup.VelkaBackup") };
    // Resolved against the folder that routes() passes in: /work/b/../May.velkabackup becomes
    // /work/May.velkabackup.
    QTest::newRow("relative backup") << QStringLiteral("b/../May.velkabackup")
                                     << QStringList { QStringLiteral("show"),
                                            QStringLiteral("restore /work/May.velkabackup") };
    QTest::newRow("other file") << QStringLiteral("/home/ada/notes.txt") << QStringList();
    // The name ends in the right letters but has no dot before them, so it is not a backup.
    QTest::newRow("backup-like name") << QStringLiteral("/home/ada/velkabackup") << QStringList();
}

void TestUrlRouting::routes()
{
    QFETCH(QString, address);
    QFETCH(QStringList, expected);
    Calls calls;
    UrlRouter(calls.targets()).route(address, QStringLiteral("/work"));
    QCOMPARE(calls.log, expected);
}

void TestUrlRouting::failedLaunchDropsWorkspaceRoutes()
{
    Calls calls;
    calls.workspace = false;
    const UrlRouter router(calls.targets());
    router.route(QStringLiteral("velka://keepwarm"));
    router.route(QStringLiteral("velka://intro?key=intro:1-2"));
    router.route(QStringLiteral("/tmp/x.velkabackup"));
    // The window isn't shown either, so the workspace is asked about before the first action.
    QCOMPARE(calls.log, QStringList());
    // Capture needs no workspace.
    router.route(QStringLiteral("velka://capture?text=hi"));
    QCOMPARE(calls.log, QStringList { QStringLiteral("capture <none> | hi") });
}

void TestUrlRouting::backupWhileASheetIsUpOnlyBeeps()
{
    Calls calls;
    const UrlRouter router(calls.targets());
    router.route(QStringLiteral("/tmp/first.velkabackup"));
    calls.sheetUp = true; // the restore sheet for the first file is up
    router.route(QStringLiteral("/tmp/second.velkabackup"));
    // The second file still brings the window forward, but gets a beep where the restore request
    // would have been, so the sheet that is up is left alone.
    QCOMPARE(calls.log,
        (QStringList { QStringLiteral("show"), QStringLiteral("restore /tmp/first.velkabackup"),
            QStringLiteral("show"), QStringLiteral("beep") }));
}

void TestUrlRouting::captureBeforeQuickCaptureStartsIsDropped()
{
    Calls calls;
    // Set before targets() is called, since that is where the capture callback is left out.
    calls.captureRunning = false;
    UrlRouter(calls.targets()).route(QStringLiteral("velka://capture?url=https://example.com"));
    QCOMPARE(calls.log, QStringList());
}

// Calling an empty std::function throws, so the router has to check each target first. There is
// nothing to compare: the test passes by reaching its end.
void TestUrlRouting::emptyTargetsNeverCrash()
{
    const UrlRouter router;
    for (const QString &address :
        { QStringLiteral("velka://keepwarm"), QStringLiteral("velka://intro?key=intro:1"),
            QStringLiteral("velka://capture?url=x"), QStringLiteral("/tmp/a.velkabackup") })
        router.route(address);
    // With no targets at all, routing can stop at the question about the workspace. Answering yes
    // here takes it further, to the empty window, sheet, restore and selection callbacks.
    UrlRouter::Targets onlyWorkspace;
    onlyWorkspace.hasWorkspace = [] { return true; };
    const UrlRouter partial(onlyWorkspace);
    partial.route(QStringLiteral("velka://intro?key=intro:1"));
    partial.route(QStringLiteral("/tmp/a.velkabackup"));
}

VELKA_TEST_GUILESS_MAIN(TestUrlRouting)
} // namespace tst_urlrouting
#include "tst_urlrouting.moc"
