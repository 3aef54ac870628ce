#include "backup/backups.h"
#include "store/appdatabase.h"
#include "store/backupscratch.h"
#include "store/db/codec.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <unistd.h>

namespace tst_restorekill {

const QString password = QStringLiteral("a long enough password");

QString ownProgram()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void addPeople(const AppDatabase &database, const QString &lastName, int count)
{
    database.writer()->write<void>([&](db::Connection &c) {
        const QString now = db::encodeDate(QDateTime::currentDateTimeUtc());
        for (int i = 0; i < count; ++i) {
            c.execute(QStringLiteral("INSERT INTO contact (firstName, lastName, createdAt) VALUES (?, ?, ?)"),
                { QStringLiteral("P%1").arg(i), lastName, now });
            c.execute(QStringLiteral(
                          "INSERT INTO interaction (contactId, date, kind, note) VALUES (?, ?, 'text', ?)"),
                { c.lastInsertRowId(), now, lastName });
        }
    });
}

// The people by last name, and the touches by note: a mix of old and new rows shows in either.
QString peopleByName(const QString &path)
{
    const AppDatabase database = EncryptedStore::open(path);
    const QString result = database.writer()->read<QString>([](db::Connection &c) {
        QStringList parts;
        c.forEachRow(QStringLiteral("SELECT lastName, COUNT(*) FROM contact GROUP BY lastName ORDER BY 1"),
            {}, [&](const db::Row &row) {
                parts.append(row.value(0).toString() + u'=' + row.value(1).toString());
            });
        c.forEachRow(QStringLiteral("SELECT note, COUNT(*) FROM interaction GROUP BY note ORDER BY 1"), {},
            [&](const db::Row &row) {
                parts.append(row.value(0).toString() + u'=' + row.value(1).toString());
            });
        return parts.join(u',');
    });
    database.writer()->close();
    return result;
}

// What the child's progress handler needs: the marker to write and the writer connection's change
// count before the restore.
struct Marker
{
    QByteArray path;
    sqlite3 *writer = nullptr;
    int baseline = 0;
};

// Called by SQLite while the writer's statements run: once the restore's transaction has changed
// rows, writes the marker file and waits there to be killed.
int stopMidRestore(void *context)
{
    auto *marker = static_cast<Marker *>(context);
    if (!sqlite3_get_autocommit(marker->writer)
        && sqlite3_total_changes(marker->writer) > marker->baseline + 200) {
        QFile file(QString::fromLocal8Bit(marker->path));
        if (file.open(QIODevice::WriteOnly))
            file.close();
        for (;;)
            ::pause();
    }
    return 0;
}

// The child: restores backup into the database at path; with a marker, stops in the middle of the
// replacing transaction, writes the marker and waits for its end.
int runRestore(const char *databasePath, const char *backupPath, const char *markerPath)
{
    int argc = 1;
    char name[] = "restore";
    char *argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    const AppDatabase database = EncryptedStore::open(QString::fromLocal8Bit(databasePath));
    static Marker marker;
    marker.path = markerPath;
    if (!marker.path.isEmpty()) {
        database.writer()->writeWithoutTransaction([](db::Connection &c) {
            marker.writer = c.handle();
            marker.baseline = sqlite3_total_changes(marker.writer);
            sqlite3_progress_handler(marker.writer, 50, &stopMidRestore, &marker);
        });
    }
    const QTemporaryDir work;
    database.restoreBackup(QString::fromLocal8Bit(backupPath), BackupKey::password(password),
        AppDatabase::RestoreSource::backup, work.path());
    database.writer()->close();
    return 0;
}

// Called by SQLite while the writer's statements run: once the backup's file is attached (its
// export has begun), writes the marker file and waits there to be killed.
int stopMidBackup(void *context)
{
    auto *marker = static_cast<Marker *>(context);
    if (sqlite3_db_filename(marker->writer, "backup")) {
        QFile file(QString::fromLocal8Bit(marker->path));
        if (file.open(QIODevice::WriteOnly))
            file.close();
        for (;;)
            ::pause();
    }
    return 0;
}

// The child: backs the database at path up to destination, noting its scratch folder in notes, and
// stops in the middle of the export, writes the marker and waits for its end.
int runBackup(const char *databasePath, const char *destination, const char *notes, const char *markerPath)
{
    int argc = 1;
    char name[] = "backup";
    char *argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    const AppDatabase database = EncryptedStore::open(QString::fromLocal8Bit(databasePath));
    static Marker marker;
    marker.path = markerPath;
    database.writer()->writeWithoutTransaction([](db::Connection &c) {
        marker.writer = c.handle();
        sqlite3_progress_handler(marker.writer, 50, &stopMidBackup, &marker);
    });
    database.writeBackup(QString::fromLocal8Bit(destination), BackupKey::password(password),
        QDateTime::currentDateTimeUtc(), QString::fromLocal8Bit(notes));
    return 0;
}

class TestRestoreKill : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Killed in the middle of replacing the data, a restore leaves the old data; let finish, it
    // leaves the new; never a mix of both.
    void killedRestoreLeavesOldOrNew_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("killed mid-restore") << true << "old=500,old=500";
        QTest::newRow("left to finish") << false << "new=300,new=300";
    }

    void killedRestoreLeavesOldOrNew()
    {
        QFETCH(bool, killed);
        QFETCH(QString, expected);
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
        const QString backup = dir.filePath(QStringLiteral("new.velkabackup"));
        {
            const AppDatabase database = EncryptedStore::open(path);
            addPeople(database, QStringLiteral("new"), 300);
            database.writeBackup(backup, BackupKey::password(password), QDateTime::currentDateTimeUtc());
            database.writer()->write<void>(
                [](db::Connection &c) { c.execute(QStringLiteral("DELETE FROM contact")); });
            addPeople(database, QStringLiteral("old"), 500);
            database.writer()->close();
        }
        QCOMPARE(peopleByName(path), QStringLiteral("old=500,old=500"));

        const QString marker = dir.filePath(QStringLiteral("restoring"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--restore"), path, backup,
                killed ? marker : QString() });
        QVERIFY(child.waitForStarted());
        if (killed) {
            QVERIFY(
                settle([&] { return QFileInfo::exists(marker) || child.state() == QProcess::NotRunning; }));
            QVERIFY(QFileInfo::exists(marker));
            child.kill(); // SIGKILL
        }
        QVERIFY(settle([&] { return child.state() == QProcess::NotRunning; }));
        if (killed)
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        else
            QCOMPARE(child.exitCode(), 0);
        QCOMPARE(peopleByName(path), expected);
    }

    // Killed in the middle of its export, a backup leaves its scratch folder beside the
    // destination; the next start removes it by its note. A backup that finishes leaves neither.
    void killedBackupIsClearedAtTheNextStart()
    {
        const QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("velka.sqlite"));
        const QString destination = dir.filePath(QStringLiteral("backups"));
        const QString notes = dir.filePath(QStringLiteral("notes"));
        QVERIFY(QDir().mkpath(destination));
        QVERIFY(QDir().mkpath(notes));
        const auto entries = [](const QString &folder) {
            return QDir(folder).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        {
            const AppDatabase database = EncryptedStore::open(path);
            addPeople(database, QStringLiteral("kept"), 300);
            database.writeBackup(QDir(destination).filePath(QStringLiteral("finished.velkabackup")),
                BackupKey::password(password), QDateTime::currentDateTimeUtc(), notes);
            database.writer()->close();
        }
        QCOMPARE(entries(destination), QStringList { QStringLiteral("finished.velkabackup") });
        QCOMPARE(entries(notes), QStringList());

        const QString marker = dir.filePath(QStringLiteral("backing-up"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(ownProgram(),
            { TestMain::currentName(), QStringLiteral("--backup"), path,
                QDir(destination).filePath(QStringLiteral("killed.velkabackup")), notes, marker });
        QVERIFY(child.waitForStarted());
        QVERIFY(settle([&] { return QFileInfo::exists(marker) || child.state() == QProcess::NotRunning; }));
        QVERIFY(QFileInfo::exists(marker));
        child.kill(); // SIGKILL
        QVERIFY(settle([&] { return child.state() == QProcess::NotRunning; }));
        QCOMPARE(entries(destination).size(), 2);
        QCOMPARE(entries(notes).size(), 1);

        // A note of a process still running (this one) is left alone.
        QFile running(QDir(notes).filePath(BackupScratch::notePrefix
            + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-A")));
        QVERIFY(running.open(QIODevice::WriteOnly));
        running.write(QFile::encodeName(destination));
        running.close();

        BackupScratch::removeLeftovers(notes);
        QCOMPARE(entries(destination), QStringList { QStringLiteral("finished.velkabackup") });
        QCOMPARE(entries(notes), QStringList { QFileInfo(running).fileName() });
    }
};

} // namespace tst_restorekill

static int runRestoreKillTests(int argc, char *argv[])
{
    if (argc == 5 && qstrcmp(argv[1], "--restore") == 0)
        return tst_restorekill::runRestore(argv[2], argv[3], argv[4]);
    if (argc == 6 && qstrcmp(argv[1], "--backup") == 0)
        return tst_restorekill::runBackup(argv[2], argv[3], argv[4], argv[5]);
    QCoreApplication app(argc, argv);
    tst_restorekill::TestRestoreKill test;
    return QTest::qExec(&test, argc, argv);
}

VELKA_TEST_ENTRY(runRestoreKillTests)
#include "tst_restorekill.moc"
