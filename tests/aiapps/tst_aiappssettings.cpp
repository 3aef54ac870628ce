// The AI Apps pane drawn offscreen: the rows it shows and what its buttons do.

#include "aiapps/views/aiappssettings.h"
#include "aiapps/views/applabelview.h"
#include "people/schemehandlers.h"
#include "people/views/inlinenotice.h"
#include "platform/clipboard.h"
#include "platform/urlopener.h"
#include "support/pseudotranslation.h"
#include "support/testmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace tst_aiappssettings {

namespace {

// Passed to every pane built here and to AIAppConnector::status. The mcp.json that
// isTranslatedWhole writes names this same path as its command, so the two have to be changed
// together.
const QString helper = QStringLiteral("/opt/velka/bin/velka-mcp");

// Makes the parent folders first, since QFile creates a file but not its folders. The mode is set
// by chmod after the file is closed, so the process's umask has no say in it. QVERIFY returns only
// from this helper: after a failed open the test is marked as failed, but the caller's next line
// still runs.
void writeFile(const QString &path, const QByteArray &bytes, unsigned mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// Finds a row by its object name, "app-" plus the app's id, and returns its control only if the
// caption matches exactly. A null result therefore means no visible row offers that action, which
// lets the tests use it to read a row's state as well as to click. It relies on isVisible, so the
// pane has to be shown first.
QPushButton *buttonIn(QWidget *root, const QString &row, const QString &text)
{
    // Rows replaced by a redraw linger hidden until they are deleted.
    for (QWidget *line : root->findChildren<QWidget *>(QStringLiteral("app-") + row)) {
        if (!line->isVisible())
            continue;
        auto *button = line->findChild<QPushButton *>(QStringLiteral("appControl"));
        if (button && button->text() == text)
            return button;
    }
    return nullptr;
}

// Gathers the text of labels only, so button and checkbox captions never appear in the list.
// isVisibleTo(root) leaves out labels hidden inside the pane, such as those of a row that isn't
// offered at the moment.
QStringList shownTexts(QWidget *root)
{
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, except that isTranslatedWhole_data only supplies rows:
// isTranslatedWhole runs once for each of them.
class TestAIAppsSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsAndConnects();
    void getClaudeSaysWhenNothingOpensIt();
    void isTranslatedWhole_data();
    void isTranslatedWhole();
};

void TestAIAppsSettings::isTranslatedWhole_data()
{
    // A connection without an installed app is left out: the connected row also installs the app,
    // so its settings file always belongs to an app that is there.
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("connected");
    QTest::newRow("no app") << false << false;
    QTest::newRow("an app not connected") << true << false;
    QTest::newRow("an app connected") << true << true;
}

// Under a made-up translation the pane shows only translated texts.
void TestAIAppsSettings::isTranslatedWhole()
{
    QFETCH(bool, installed);
    QFETCH(bool, connected);
    // Created before the pane, so that the pane's texts are made while it is in force. It wraps
    // translated texts in guillemets, as the expected «Connect» and «Disconnect» show.
    PseudoTranslation pseudo;
    QTemporaryDir home;
    if (installed) {
        writeFile(home.filePath(".local/bin/cursor"), "#!/bin/sh\n", 0755);
        writeFile(home.filePath(".local/share/applications/cursor.desktop"),
            "[Desktop Entry]\nName=Cursor\nExec=cursor\n");
    }
    // The "velka" entry with the helper's path is what makes the row start out connected, so its
    // button reads Disconnect without any click.
    if (connected)
        writeFile(home.filePath(".cursor/mcp.json"),
            R"({"mcpServers": {"velka": {"command": "/opt/velka/bin/velka-mcp"}}})");
    AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    MemoryAIAppsListener listener;
    // Turned on before the pane is built, because the row for setting up an app by hand shows only
    // while others may ask. With it off, that row's texts would escape the check.
    listener.setOthersCanAsk(true);
    AIAppsPane pane(environment, listener, helper);
    AIAppsSettings settings(pane);
    settings.resize(480, 800);
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    // Each case waits for something only its own state draws: the "Get Claude" button when no app
    // is installed, the app's name when one is. Collecting texts earlier could miss rows that are
    // still to come.
    if (!installed)
        QTRY_VERIFY(settings.findChild<QPushButton *>(QStringLiteral("getClaude"))->isVisible());
    else
        QTRY_VERIFY(shownTexts(&settings).contains(QStringLiteral("Cursor")));
    if (installed)
        QVERIFY(buttonIn(&settings, QStringLiteral("cursor"),
            connected ? QStringLiteral("«Disconnect»") : QStringLiteral("«Connect»")));
    QStringList unwrapped = PseudoTranslation::unwrappedTexts(settings);
    // An app's name is its own in every language.
    unwrapped.removeAll(QStringLiteral("Cursor"));
    // On failure the message lists the leftover texts, separated by bars, so the untranslated ones
    // can be found in the source.
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
}

// Takes one app through a cancelled connection, a confirmed one and a disconnection, all within a
// temporary home folder, so the user's own settings files aren't touched.
void TestAIAppsSettings::drawsAndConnects()
{
    auto clipboard = std::make_shared<RecordingClipboard>();
    // The shared clipboard is replaced before the pane exists and released again on the last line,
    // so later tests don't inherit this one.
    Clipboard::setShared(clipboard);
    QTemporaryDir home;
    writeFile(home.filePath(".local/bin/cursor"), "#!/bin/sh\n", 0755);
    writeFile(home.filePath(".local/share/applications/cursor.desktop"),
        "[Desktop Entry]\nName=Cursor\nExec=cursor\n");
    AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    MemoryAIAppsListener listener;
    AIAppsPane pane(environment, listener, helper);
    AIAppsSettings settings(pane);
    int asked = 0;
    bool answer = false;
    // Stands in for the confirmation dialog. It counts its calls and reads answer by reference, so
    // the test can switch from Cancel to agreement between two clicks without setting a new
    // callback. It agrees only for the id "cursor".
    settings.setConfirm([&](const AIAppTarget &target) {
        ++asked;
        return target.id == QLatin1String("cursor") && answer;
    });
    settings.resize(480, 800);
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));

    // New rows show once the event loop has run.
    QTRY_VERIFY(shownTexts(&settings).contains("Cursor"));
    QStringList texts = shownTexts(&settings);
    QVERIFY(texts.contains("Not connected"));
    QVERIFY(texts.contains("Grok"));
    // What is true, in one plain sentence.
    QVERIFY(texts.contains("Grok can’t use Velka: it reaches apps only over the internet, and Velka keeps "
                           "your people on this computer."));
    QVERIFY(!texts.join(u' ').contains(QStringLiteral("Not possible yet")));
    QVERIFY(!texts.contains("No AI app that can use Velka is on this computer"));
    // The sample question must be absent while nothing is connected; the same text is expected
    // once Cursor is.
    QVERIFY(!texts.contains("“Who’s going cold in Velka?”"));

    // Cancel in the confirmation changes nothing.
    QPushButton *connectButton = buttonIn(&settings, "cursor", "Connect");
    QVERIFY(connectButton);
    connectButton->click();
    // Compared without waiting, so the confirmation has to be asked for within click() itself.
    QCOMPARE(asked, 1);
    QVERIFY(!QFile::exists(home.filePath(".cursor/mcp.json")));

    answer = true;
    // Looked up afresh instead of reusing connectButton, since a redraw may have replaced the row
    // that pointer belongs to.
    QVERIFY(buttonIn(&settings, "cursor", "Connect"));
    buttonIn(&settings, "cursor", "Connect")->click();
    QTRY_VERIFY(buttonIn(&settings, "cursor", "Disconnect"));
    // Asks the connector directly, with the same environment and helper, so the result doesn't
    // rest only on what the row displays.
    QCOMPARE(AIAppConnector::status(environment, *pane.target("cursor"), helper),
        AIAppConnector::Status::connected);
    QTRY_VERIFY(shownTexts(&settings).contains("Connected"));
    texts = shownTexts(&settings);
    QVERIFY(texts.contains("“Who’s going cold in Velka?”"));

    // The switches reach the listener; the manual setup row shows only while others may ask.
    auto *others = settings.findChild<QCheckBox *>(QStringLiteral("othersCanAsk"));
    QVERIFY(others);
    QCOMPARE(others->text(), QStringLiteral("Let other apps ask to use Velka"));
    QVERIFY(!shownTexts(&settings).contains("Set up another app by hand"));
    others->click();
    // The listener must know of the change as soon as click() returns, while the new row may take
    // a turn of the event loop and is waited for.
    QVERIFY(listener.othersCanAsk());
    QTRY_VERIFY(shownTexts(&settings).contains("Set up another app by hand"));

    // Waits for the app's row again, because the switch may have caused a redraw.
    QTRY_VERIFY(buttonIn(&settings, "cursor", "Disconnect"));
    buttonIn(&settings, "cursor", "Disconnect")->click();
    QTRY_VERIFY(buttonIn(&settings, "cursor", "Connect"));
    Clipboard::setShared(nullptr);
}

// No AI app here: "Get Claude" opens the download page, or says why it can't.
void TestAIAppsSettings::getClaudeSaysWhenNothingOpensIt()
{
    auto opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    // Without arguments no scheme has a handler, which gives the case of a computer with no
    // browser. Both replacements are made before the pane is built and released at the end.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>());
    QTemporaryDir home;
    AIAppEnvironment environment = AIAppEnvironment::inHome(home.path());
    MemoryAIAppsListener listener;
    AIAppsPane pane(environment, listener, helper);
    AIAppsSettings settings(pane);
    settings.resize(480, 800);
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QTRY_VERIFY(shownTexts(&settings).contains("No AI app that can use Velka is on this computer"));
    // With no AI app here, nothing speaks of one that can't use Velka.
    QVERIFY(!shownTexts(&settings).join(u' ').contains(QStringLiteral("Grok")));
    auto *get = settings.findChild<QPushButton *>(QStringLiteral("getClaude"));
    QVERIFY(get);
    QCOMPARE(get->text(), QStringLiteral("Get Claude"));
    // Searched for from the button's parent, so this is the notice beside the button and not one
    // elsewhere in the pane.
    InlineNotice *note = get->parentWidget()->findChild<InlineNotice *>();
    QVERIFY(note);
    QCOMPARE(note->text(), QString());

    get->click();
    // With no handler for https the click ends before the opener is called, so nothing is
    // recorded.
    QVERIFY(opener->opened.isEmpty());
    QCOMPARE(note->text(), QStringLiteral("No browser on this computer opens web links."));

    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("https") }));
    // A handler now exists but the opener reports failure. The attempt is still recorded, which
    // makes it the first of the two counted below.
    opener->answer = false;
    get->click();
    QCOMPARE(note->text(), QStringLiteral("The link didn’t open on this computer."));
    opener->answer = true;
    get->click();
    QCOMPARE(opener->opened.size(), 2);
    QCOMPARE(opener->opened.last(), QUrl(QStringLiteral("https://claude.ai/download")));
    // Checked right after a failure had set the text, so an empty notice shows that a successful
    // opening clears the earlier message.
    QCOMPARE(note->text(), QString());
    SchemeHandlers::setShared(nullptr);
    UrlOpener::setShared(nullptr);
}

VELKA_TEST_WIDGETS_MAIN(TestAIAppsSettings)
} // namespace tst_aiappssettings
#include "tst_aiappssettings.moc"
