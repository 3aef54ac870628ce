#include "people/views/inlinenotice.h"
#include "platform/defaults.h"
#include "shell/views/settingswindow.h"
#include "store/appdatabase.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace tst_showinfiles {

// A file manager on the private session bus: records the items it was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &)
    {
        QMetaObject::invokeMethod(
            qApp, [this, uris] { shown += uris; }, Qt::QueuedConnection);
    }
    void ShowFolders(const QStringList &, const QString &) { }
};

// Takes the folders the desktop would open.
class FolderOpener : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// "Show in Files" on the Your Data tab, against a private session bus: the file manager is asked to
// show the database file itself, selected; only when no file manager answers does the folder open,
// and only when a program here opens folders (xdg-mime, stood in for on the path); else the tab
// says so.
class TestShowInFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void showsTheFileSelected_data();
    void showsTheFileSelected();

private:
    QPushButton *showInFiles(SettingsWindow &window) const;
    QThread m_managerThread;
};

void TestShowInFiles::initTestCase()
{
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestShowInFiles::cleanupTestCase()
{
    m_managerThread.quit();
    m_managerThread.wait();
}

QPushButton *TestShowInFiles::showInFiles(SettingsWindow &window) const
{
    return window.findChild<QPushButton *>(QStringLiteral("showInFiles"));
}

void TestShowInFiles::showsTheFileSelected_data()
{
    QTest::addColumn<bool>("fileManagerRuns");
    QTest::addColumn<bool>("foldersOpen");
    QTest::newRow("no file manager: the folder opens") << false << true;
    QTest::newRow("a file manager shows the file") << true << false;
    QTest::newRow("nothing opens folders: the tab says so") << false << false;
}

void TestShowInFiles::showsTheFileSelected()
{
    QFETCH(bool, fileManagerRuns);
    QFETCH(bool, foldersOpen);
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile script(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write(foldersOpen ? "#!/bin/sh\necho org.example.Files.desktop\n" : "#!/bin/sh\nexit 0\n");
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    FakeFileManager *manager = nullptr;
    QDBusConnection managerBus = QDBusConnection::connectToBus(
        qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("file-manager"));
    if (fileManagerRuns) {
        // On a thread of its own: the settings window waits for the answer on the main thread.
        if (!m_managerThread.isRunning())
            m_managerThread.start();
        manager = new FakeFileManager;
        manager->moveToThread(&m_managerThread);
        QVERIFY(managerBus.registerObject(
            QStringLiteral("/org/freedesktop/FileManager1"), manager, QDBusConnection::ExportAllSlots));
        QVERIFY(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }

    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    FolderOpener folders;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
    QPushButton *button = showInFiles(window);
    QVERIFY(button);
    button->click();

    const QString file = QFileInfo(AppDatabase::fileURL()).absoluteFilePath();
    if (fileManagerRuns) {
        QTRY_COMPARE(manager->shown, QStringList { QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) });
        QVERIFY(folders.opened.isEmpty());
        managerBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        managerBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        manager->deleteLater();
    } else if (foldersOpen) {
        QCOMPARE(folders.opened, QList<QUrl> { QUrl::fromLocalFile(QFileInfo(file).absolutePath()) });
    } else {
        QVERIFY(folders.opened.isEmpty());
        QStringList said;
        for (InlineNotice *notice : window.findChildren<InlineNotice *>())
            said << notice->text();
        QVERIFY(said.contains(QStringLiteral("No file manager on this computer can show the folder.")));
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

static int runShowInFilesTests(int argc, char *argv[])
{
    Defaults::keepStandardInMemory();
    // A private session bus for this test alone, with nothing on it but what the test puts there.
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--nopidfile") });
    if (!bus.waitForStarted() || !bus.waitForReadyRead(20000)) {
        qWarning("dbus-daemon could not be started");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.readLine().trimmed());
    int status = 0;
    {
        QApplication app(argc, argv);
        TestShowInFiles test;
        status = QTest::qExec(&test, argc, argv);
    }
    bus.terminate();
    bus.waitForFinished(10000);
    return status;
}
VELKA_TEST_ENTRY(runShowInFilesTests)
} // namespace tst_showinfiles

#include "tst_showinfiles.moc"
