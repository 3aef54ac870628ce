/*
 * Checks the removal of everything Velka keeps on a computer, using temporary home folders and an
 * in-memory keychain. places() turns the homes and application names into the folders, files,
 * marker and keychain items that a removal works through. The full removal runs asynchronously and
 * calls back to stop the services and then to close the database. A marker file exists while it is
 * under way, and finishInterrupted() picks up from that marker without any services. Both return a
 * report of what went and what stayed, which the text functions turn into sentences.
 */
#include "aiapps/aiappenvironment.h"
#include "platform/keychain.h"
#include "shell/dataremoval.h"
#include "store/appdatabase.h"
#include "store/databasekey.h"
#include "store/restorepoint.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace tst_dataremoval {

// Writes a fixture file, making its folders first and replacing earlier content. A failed QVERIFY
// returns from this helper only: the failure is recorded, but the calling test goes on. The file
// is flushed and closed when it goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file under root, relative to it.
QStringList filesUnder(const QString &root)
{
    QStringList files;
    // Hidden is needed because the homes are dot folders such as .config and .local, which the
    // iterator would otherwise not enter. Folders themselves are not listed, only the files in
    // them.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, so expected lists are written in sorted order to compare
    // equal.
    files.sort();
    return files;
}

// The slots ending in _data supply rows for the slot of the same name. The remaining tests each
// build their own temporary home and keychain, so none depends on what another left behind.
class TestDataRemoval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The refused ids are those that would name the home folder itself or something outside it
    // once joined to it. With /home/u/.cache, "." is the cache folder itself, ".." is /home/u, and
    // "com.tavemoor.velka/../../" also climbs to /home/u. Removing any of these would take other
    // programs' files along.
    void folderFor_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("made");
        QTest::newRow("the application's") << "com.tavemoor.velka" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("with a slash") << "com.tavemoor.velka/../../" << false;
        QTest::newRow("a leading slash") << "/" << false;
        QTest::newRow("the folder itself") << "." << false;
        QTest::newRow("the parent") << ".." << false;
    }

    void folderFor()
    {
        QFETCH(QString, id);
        QFETCH(bool, made);
        const std::optional<QString> folder = DataRemoval::folderFor(QStringLiteral("/home/u/.cache"), id);
        QCOMPARE(folder.has_value(), made);
        // The comparison above has already returned if the two differ, so made also means that the
        // optional holds a value.
        if (made)
            QCOMPARE(*folder, QStringLiteral("/home/u/.cache/") + id);
        // An empty or unsafe id gives no place to remove at all.
        DataRemoval::Homes homes { QStringLiteral("/h/share"), QStringLiteral("/h/config"),
            QStringLiteral("/h/cache"), QStringLiteral("/h/config/autostart") };
        // The same id is passed as the present and the former name, so a refused id is tried in
        // both roles.
        const DataRemoval::Places places
            = DataRemoval::places(homes, QStringLiteral("/h/share/data"), id, id);
        // The data folder is given as a complete path and not built from the id, so it is the one
        // folder a refused id may still leave in the list.
        for (const QString &path : places.folders)
            QVERIFY2(path == QLatin1String("/h/share/data") || made, qPrintable(path));
        // With a refused id, only files inside the autostart folder may be listed.
        for (const QString &path : places.files)
            QVERIFY2(path.startsWith(QLatin1String("/h/config/autostart/")) || made, qPrintable(path));
    }

    // Leftover items are joined with commas, and the last sentence turns from "it" to "them" once
    // there are two. An AI app is named by its settings rather than by a path. With nothing left
    // the text is empty, so a caller has nothing to show.
    void leftoversText_data()
    {
        QTest::addColumn<QStringList>("leftovers");
        QTest::addColumn<QStringList>("apps");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing left") << QStringList() << QStringList() << "";
        QTest::newRow("one folder") << QStringList { "/h/a" } << QStringList()
                                    << "Velka couldn’t remove /h/a. You can delete it yourself.";
        QTest::newRow("a folder and the key")
            << QStringList { "/h/a", DataRemoval::keyItemText() } << QStringList()
            << "Velka couldn’t remove /h/a, the “Velka database key” item in your keyring. You can delete "
               "them "
               "yourself.";
        QTest::newRow("an app")
            << QStringList() << QStringList { "Cursor" }
            << "Velka couldn’t remove Velka’s entry in Cursor’s settings. You can delete it yourself.";
    }

    void leftoversText()
    {
        QFETCH(QStringList, leftovers);
        QFETCH(QStringList, apps);
        QFETCH(QString, text);
        QCOMPARE(DataRemoval::leftoversText(DataRemoval::Report { leftovers, apps }), text);
    }

    // In a home of its own: an encrypted database with its key, settings, a restore point, the
    // autostart entry, what the former name left and an AI app connected. Afterwards nothing of
    // Velka's is left, and everything else is as it was.
    void removesEverythingOfVelkas()
    {
        const QTemporaryDir home;
        // All four homes lie under the temporary folder, so the paths handed to the removal are
        // not those of the user running the test.
        const DataRemoval::Homes homes { home.filePath(QStringLiteral(".local/share")),
            home.filePath(QStringLiteral(".config")), home.filePath(QStringLiteral(".cache")),
            home.filePath(QStringLiteral(".config/autostart")) };
        const QString data = QDir(homes.dataHome).filePath(AppDatabase::folderName);
        QVERIFY(QDir().mkpath(data));
        MemoryKeychain keychain;
        // Three items: the present key, one under the former service name, and one of another
        // program. The first two must go and the third must stay, which shows that items are
        // picked by service and account.
        keychain.add(DatabaseKey::service, DatabaseKey::account, DatabaseKey::label, EncryptedStore::key());
        keychain.add(QStringLiteral("com.tavemoor.tolva.database"), DatabaseKey::account, QString(), "old");
        keychain.add(QStringLiteral("someone.else"), QStringLiteral("theirs"), QString(), "keep");
        bool closed = false;
        bool stopped = false;
        // The test keeps ownership of the database throughout. The removal can reach it only
        // through the closeDatabase callback below.
        auto database
            = std::make_unique<AppDatabase>(EncryptedStore::open(QDir(data).filePath(AppDatabase::fileName)));
        // A row is written so that the removal meets a database that is open and in use, not just
        // a file on disk.
        database->writer()->write<void>(
            [](db::Connection &c) { c.execute(QStringLiteral("INSERT INTO setting VALUES ('a', 'b')")); });
        writeFile(QDir(data).filePath(QStringLiteral("mcp.on")), "");
        writeFile(QDir(homes.configHome).filePath(QStringLiteral("com.tavemoor.velka/defaults.json")), "{}");
        writeFile(QDir(homes.configHome).filePath(QStringLiteral("com.tavemoor.velka.widgets.json")), "[]");
        // The folder is asked from RestorePoint, so the fixture lands where the application itself
        // would put a restore point.
        const QString points = RestorePoint::folder(homes.cacheHome);
        writeFile(QDir(points).filePath(QStringLiteral("velka-before-restore-1-A.sqlite")), "x");
        writeFile(QDir(homes.autostartFolder).filePath(QStringLiteral("com.tavemoor.velka.desktop")),
            "[Desktop Entry]\n");
        writeFile(QDir(homes.dataHome).filePath(QStringLiteral("com.tavemoor.tolva/tolva.sqlite")), "x");
        writeFile(QDir(homes.configHome).filePath(QStringLiteral("com.tavemoor.tolva/defaults.json")), "{}");
        // Cursor, with Velka's entry beside another server.
        writeFile(home.filePath(QStringLiteral(".local/share/applications/cursor.desktop")),
            "[Desktop Entry]\nType=Application\nName=Cursor\nExec=cursor\n");
        // The command points outside this home, so the entry has to go even though its program is
        // installed elsewhere. The "notes" server beside it must survive.
        writeFile(home.filePath(QStringLiteral(".cursor/mcp.json")),
            R"({"mcpServers": {"velka": {"command": "/opt/elsewhere/velka-mcp"}, "notes": {"command": "notes-mcp"}}})");
        // What Velka's first start registered with the desktop, and the desktop's caches of it.
        // The entry is named after the AppStream id; an earlier build's name may be there too.
        for (const QString &registered :
            { QStringLiteral(".local/share/applications/com.tavemoor.velka.desktop"),
                QStringLiteral(".local/share/applications/velka.desktop"),
                QStringLiteral(".local/share/applications/velka-share.desktop"),
                QStringLiteral(".local/share/mime/packages/velka.xml"),
                QStringLiteral(".local/share/mime/mime.cache"),
                QStringLiteral(".local/share/icons/hicolor/scalable/apps/velka.svg"),
                QStringLiteral(".local/share/krunner/dbusplugins/velka.desktop"),
                QStringLiteral(".local/share/velka/bin/velka") })
            writeFile(home.filePath(registered), "velka");
        // Covers a handler that is Velka's alone and one shared with another program.
        // "text/x-uri=velka-share.desktop;" has no handler left and goes as a whole line, while
        // "text/uri-list=velka-share.desktop;firefox.desktop;" becomes
        // "text/uri-list=firefox.desktop;". Lines that never named Velka stay as they are.
        writeFile(home.filePath(QStringLiteral(".config/mimeapps.list")),
            "[Default Applications]\nx-scheme-handler/velka=velka.desktop\n"
            "application/x-velkabackup=velka.desktop\ntext/html=firefox.desktop\n"
            "[Added Associations]\ntext/uri-list=velka-share.desktop;firefox.desktop;\n"
            "text/x-uri=velka-share.desktop;\ntext/calendar=com.tavemoor.velka.desktop;\n");
        // What isn't Velka's.
        for (const QString &other :
            { QStringLiteral(".local/share/other/file"), QStringLiteral(".config/other.conf"),
                QStringLiteral(".cache/other/c"), QStringLiteral(".config/autostart/other.desktop") })
            writeFile(home.filePath(other), "theirs");

        DataRemoval::Services services;
        // Worked out once before the removal and used again afterwards, so the marker is looked
        // for at the same path each time.
        const DataRemoval::Places places
            = DataRemoval::places(homes, data, AppDatabase::folderName, QStringLiteral("com.tavemoor.tolva"));
        // A QVERIFY that fails in here leaves only the lambda. The flag is then never set, so the
        // check of stopped after the removal fails as well.
        services.stop = [&] {
            // The services stop before the database closes; from the first step on, a start would
            // know the removal was cut short.
            QVERIFY(!closed);
            QVERIFY(DataRemoval::wasInterrupted(places));
            stopped = true;
        };
        // The writer has to let go of the database file before its folder is deleted. The flag is
        // set first, so a stop that came after this would fail its own check.
        services.closeDatabase = [&] {
            closed = true;
            database->writer()->close();
        };
        // Waits for the asynchronous removal to end, which keeps the locals that the callbacks
        // capture by reference alive while they are used.
        const DataRemoval::Report report = await(
            DataRemoval::removeEverything(places, keychain, AIAppEnvironment::inHome(home.path()), services));
        // Still true after the removal has ended: the flag is not lowered on completion.
        QVERIFY(DataRemoval::isRemoving());
        QVERIFY(stopped);
        QVERIFY(closed);
        QVERIFY2(report.isEmpty(), qPrintable(DataRemoval::leftoversText(report)));

        // A completed removal takes its own marker away; otherwise the next start would take it
        // for one cut short.
        QVERIFY(!DataRemoval::wasInterrupted(places));
        // Being an exact list, this catches both a file of Velka's left behind and a foreign file
        // lost. The files mimeapps.list and mcp.json stay because they hold other programs'
        // settings too; they are edited, not deleted.
        QCOMPARE(filesUnder(home.path()),
            QStringList({ QStringLiteral(".cache/other/c"), QStringLiteral(".config/autostart/other.desktop"),
                QStringLiteral(".config/mimeapps.list"), QStringLiteral(".config/other.conf"),
                QStringLiteral(".cursor/mcp.json"),
                QStringLiteral(".local/share/applications/cursor.desktop"),
                QStringLiteral(".local/share/other/file") }));
        QVERIFY(!keychain.item(DatabaseKey::service, DatabaseKey::account));
        QVERIFY(!keychain.item(QStringLiteral("com.tavemoor.tolva.database"), DatabaseKey::account));
        QVERIFY(keychain.item(QStringLiteral("someone.else"), QStringLiteral("theirs")));
        QFile config(home.filePath(QStringLiteral(".cursor/mcp.json")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        // Parsed rather than compared as bytes, so the layout of the rewritten JSON does not
        // matter, only which servers remain.
        const QJsonObject servers = QJsonDocument::fromJson(config.readAll())
                                        .object()
                                        .value(QStringLiteral("mcpServers"))
                                        .toObject();
        QCOMPARE(servers.keys(), QStringList { QStringLiteral("notes") });
        QFile defaults(home.filePath(QStringLiteral(".config/mimeapps.list")));
        QVERIFY(defaults.open(QIODevice::ReadOnly));
        // Compared byte for byte: section headers, order and the closing semicolon of a list must
        // survive the edit.
        QCOMPARE(defaults.readAll(),
            QByteArray("[Default Applications]\ntext/html=firefox.desktop\n"
                       "[Added Associations]\ntext/uri-list=firefox.desktop;\n"));

        // The summary names what went.
        for (const QString &gone :
            { data, home.filePath(QStringLiteral(".local/share/applications/com.tavemoor.velka.desktop")),
                home.filePath(QStringLiteral(".local/share/applications/velka.desktop")),
                home.filePath(QStringLiteral(".local/share/krunner/dbusplugins/velka.desktop")),
                home.filePath(QStringLiteral(".local/share/mime/packages/velka.xml")),
                QStringLiteral("Velka’s entries in ")
                    + home.filePath(QStringLiteral(".config/mimeapps.list")),
                DataRemoval::keyItemText() })
            QVERIFY2(report.removed.contains(gone), qPrintable(gone));
        // An untouched file must not be claimed as removed.
        QVERIFY(!report.removed.contains(home.filePath(QStringLiteral(".config/other.conf"))));
        // One item stands on each line, with the data folder first.
        QVERIFY(
            DataRemoval::summaryText(report).startsWith(QStringLiteral("Velka removed:\n") + data + u'\n'));
    }

    // A removal cut short between its steps (the data folder gone, the settings, the cache and the
    // key still there) is finished by the next start, which says what it removed, instead of
    // opening a new database with the old key.
    void interruptedRemovalIsFinished()
    {
        const QTemporaryDir home;
        const DataRemoval::Homes homes { home.filePath(QStringLiteral(".local/share")),
            home.filePath(QStringLiteral(".config")), home.filePath(QStringLiteral(".cache")),
            home.filePath(QStringLiteral(".config/autostart")) };
        const QString data = QDir(homes.dataHome).filePath(AppDatabase::folderName);
        const DataRemoval::Places places
            = DataRemoval::places(homes, data, AppDatabase::folderName, QStringLiteral("com.tavemoor.tolva"));
        // Missing folders alone do not count as an interruption, so a first start in an empty home
        // is not mistaken for one.
        QVERIFY(!DataRemoval::wasInterrupted(places));
        // The marker is empty: its presence is what counts, not its content. The data folder is
        // never created here, which stands for the step already done.
        writeFile(places.marker, "");
        const QString settings
            = QDir(homes.configHome).filePath(QStringLiteral("com.tavemoor.velka/defaults.json"));
        writeFile(settings, "{}");
        MemoryKeychain keychain;
        keychain.add(DatabaseKey::service, DatabaseKey::account, DatabaseKey::label, EncryptedStore::key());
        QVERIFY(DataRemoval::wasInterrupted(places));

        // Returns its report directly and takes no services, since nothing has been started and no
        // database is open at this point.
        const DataRemoval::Report report = DataRemoval::finishInterrupted(places, keychain);
        QVERIFY(report.isEmpty());
        // The settings folder is reported as one item, not by the file inside it. Places that were
        // already gone are not listed, and neither is the marker.
        QCOMPARE(report.removed,
            QStringList(
                { QDir(homes.configHome).filePath(AppDatabase::folderName), DataRemoval::keyItemText() }));
        QVERIFY(!keychain.item(DatabaseKey::service, DatabaseKey::account));
        QVERIFY(!DataRemoval::wasInterrupted(places));
        // An empty list also proves that the marker file itself is gone.
        QCOMPARE(filesUnder(home.path()), QStringList());
        QCOMPARE(DataRemoval::summaryTitle(report),
            QStringLiteral("Everything Velka kept on this computer is gone"));
    }

    // A keyring that won't remove the key is reported; a missing key is not.
    void keyringFailureIsReported()
    {
        const QTemporaryDir home;
        // Only the keychain names are filled in. With no folders or files listed, the result
        // depends on the keyring alone.
        DataRemoval::Places places;
        places.keychainService = DatabaseKey::service;
        places.keychainAccount = DatabaseKey::account;
        MemoryKeychain keychain;
        // The keychain holds no item, and that is no leftover: the wanted state is already
        // reached.
        QCOMPARE(DataRemoval::removeFiles(places, keychain), QStringList());
        // The item is still absent here, so it is the keychain's error, not a key being present,
        // that puts it among the leftovers.
        keychain.failNextRemove(QStringLiteral("locked"));
        QCOMPARE(DataRemoval::removeFiles(places, keychain), QStringList { DataRemoval::keyItemText() });
    }
};

VELKA_TEST_GUILESS_MAIN(TestDataRemoval)
} // namespace tst_dataremoval
#include "tst_dataremoval.moc"
