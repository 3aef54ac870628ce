/*
 * Checks where the data folder lies and how it is created. The location is compared with the
 * password database, and creation is tried in temporary folders, so the user's real data folder is
 * not touched.
 */
#include "platform/datafolder.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_datafolder {

class TestDataFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comesFromThePasswordDatabase();
    void makesFolderOnlyTheOwnerCanEnter();
    void existingFolderIsKept();
    void fileInTheWayFails();
};

void TestDataFolder::comesFromThePasswordDatabase()
{
    const QString home = QDir::cleanPath(QString::fromLocal8Bit(getpwuid(getuid())->pw_dir));
    QCOMPARE(homeFolder(), home);
    QCOMPARE(dataFolder(), home + QStringLiteral("/.local/share/com.tavemoor.velka"));

    // No environment variable moves it.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", "/tmp/somewhere-else");
    qputenv("XDG_DATA_HOME", "/tmp/somewhere-else/data");
    // The result is kept and the environment restored before comparing, because a failed QCOMPARE
    // leaves the function at once and later tests would run with the wrong HOME.
    const QString folder = dataFolder();
    qputenv("HOME", savedHome);
    // A null value means the variable was not set, which differs from set but empty, so it is
    // unset again.
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
    QCOMPARE(folder, home + QStringLiteral("/.local/share/com.tavemoor.velka"));
}

void TestDataFolder::makesFolderOnlyTheOwnerCanEnter()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("support/deeper/com.tavemoor.velka"));
    // With umask 0 no permission bits are masked away, so the mode checked below must come from
    // makeDataFolder() itself.
    const mode_t previous = umask(0); // even a permissive umask gives 0700
    makeDataFolder(folder);
    umask(previous);
    QVERIFY(QFileInfo(folder).isDir());
    struct stat info
    {
    };
    QCOMPARE(stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits, leaving only the permissions to compare.
    QCOMPARE(info.st_mode & 0777, mode_t(0700));
}

void TestDataFolder::existingFolderIsKept()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    makeDataFolder(folder);
    QFile file(folder + QStringLiteral("/velka.sqlite"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The second call must neither throw nor empty the folder.
    makeDataFolder(folder);
    QVERIFY(QFile::exists(folder + QStringLiteral("/velka.sqlite")));
}

void TestDataFolder::fileInTheWayFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY_THROWS_EXCEPTION(DataFolderError, makeDataFolder(path));
    // Here the file stands where a parent folder is needed, and the same error type is expected.
    QVERIFY_THROWS_EXCEPTION(DataFolderError, makeDataFolder(path + QStringLiteral("/inside")));
}

VELKA_TEST_GUILESS_MAIN(TestDataFolder)
} // namespace tst_datafolder
#include "tst_datafolder.moc"
